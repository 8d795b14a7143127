#include "Segredos.h"

#include <QUrl>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace orvex::payment {

namespace {

using Json = nlohmann::ordered_json;

const QString kMascara = QStringLiteral("***");

// The text as it stands between the quotes of a JSON string.
QString jsonEscapado(const QString &texto, bool soAscii)
{
    const std::string dump = Json(texto.toStdString()).dump(-1, ' ', soAscii);
    return QString::fromStdString(dump.substr(1, dump.size() - 2));
}

// Replaces the values of secret keys; true when it replaced any.
bool mascaraJson(Json &no)
{
    bool mudou = false;
    if (no.is_object()) {
        for (auto it = no.begin(); it != no.end(); ++it) {
            if (Segredos::chaveSecreta(QString::fromStdString(it.key()))) {
                if (!it.value().is_null() && it.value() != Json(kMascara.toStdString())) {
                    it.value() = kMascara.toStdString();
                    mudou = true;
                }
            } else if (mascaraJson(it.value())) {
                mudou = true;
            }
        }
    } else if (no.is_array()) {
        for (Json &item : no)
            if (mascaraJson(item))
                mudou = true;
    }
    return mudou;
}

} // namespace

bool Segredos::chaveSecreta(const QString &chave)
{
    QString k = chave.toLower();
    k.remove(u'_');
    k.remove(u'-');
    static const char *const palavras[] = {"token", "secret", "password", "senha", "authorization"};
    for (const char *p : palavras)
        if (k.contains(QLatin1String(p)))
            return true;
    return false;
}

void Segredos::adicionaFormas(const QString &forma)
{
    QStringList novas{forma};
    for (const bool soAscii : {false, true}) {
        const QString uma = jsonEscapado(forma, soAscii);
        QString barras = uma;
        barras.replace(u'/', QStringLiteral("\\/"));
        novas << uma << barras << jsonEscapado(uma, soAscii) << jsonEscapado(barras, soAscii);
    }
    for (const QString &n : std::as_const(novas))
        if (n.size() >= 4 && !m_formas.contains(n))
            m_formas << n;
    // Longer forms first, so that no shorter one eats a part of a longer one.
    std::stable_sort(m_formas.begin(), m_formas.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

void Segredos::adiciona(const QString &segredo)
{
    if (segredo.size() < 4)
        return;
    const QByteArray utf8 = segredo.toUtf8();
    adicionaFormas(segredo);
    adicionaFormas(QString::fromUtf8(QUrl::toPercentEncoding(segredo)));
    for (const auto opcoes : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
        adicionaFormas(QString::fromLatin1(utf8.toBase64(opcoes)));
        adicionaFormas(QString::fromLatin1(utf8.toBase64(opcoes | QByteArray::OmitTrailingEquals)));
    }
}

void Segredos::adicionaBasic(const QString &usuario, const QString &senha)
{
    adiciona(senha);
    if (senha.size() < 4)
        return;
    const QString credencial = usuario + u':' + senha;
    const QByteArray utf8 = credencial.toUtf8();
    adicionaFormas(credencial);
    for (const auto opcoes : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
        adicionaFormas(QString::fromLatin1(utf8.toBase64(opcoes)));
        adicionaFormas(QString::fromLatin1(utf8.toBase64(opcoes | QByteArray::OmitTrailingEquals)));
    }
}

QString Segredos::mascara(const QString &texto) const
{
    QString saida = texto;
    const QString inicio = texto.trimmed();
    if (inicio.startsWith(u'{') || inicio.startsWith(u'[')) {
        Json doc = Json::parse(texto.toStdString(), nullptr, false);
        if (!doc.is_discarded() && mascaraJson(doc))
            saida = QString::fromStdString(doc.dump());
    }
    for (const QString &forma : m_formas)
        saida.replace(forma, kMascara);
    return saida;
}

} // namespace orvex::payment
