/*
 * Reads gateway JSON leniently in its names and strictly in its values. objeto parses the reply,
 * texto and membro look fields up through procura, and inteiro, valorDeCentavos and data convert
 * the resulting text. Problems are thrown as CheckoutError with a Portuguese text.
 */
#include "RetornoApi.h"

#include "CheckoutError.h"
#include "db/ModuleSettings.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace orvex::payment {

namespace {

// Names match without regard to case or surrounding spaces, by scanning the members. The pointer
// returned points into objeto, so it must not outlive it.
const Json *procura(const Json &objeto, const char *nome)
{
    if (!objeto.is_object())
        return nullptr;
    const QString alvo = QString::fromUtf8(nome).trimmed();
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        if (QString::fromStdString(it.key()).trimmed().compare(alvo, Qt::CaseInsensitive) == 0)
            return &it.value();
    return nullptr;
}

[[noreturn]] void faltaCampo(const char *nome)
{
    throw CheckoutError(QStringLiteral("Retorno da API sem o campo \"%1\". Por favor verifique.")
                            .arg(QString::fromUtf8(nome)));
}

} // namespace

Json RetornoApi::objeto(const QString &resposta)
{
    if (resposta.trimmed().isEmpty())
        throw CheckoutError(QStringLiteral("Retorno da API vazio. Por favor verifique."));
    // The false argument makes a syntax error yield a discarded value instead of an exception. A
    // reply that is a bare array or number is refused as well.
    Json json = Json::parse(resposta.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw CheckoutError(QStringLiteral("Retorno da API não é um JSON válido. Por favor verifique."));
    return json;
}

// Numbers and booleans become their JSON text, so 12345 and "12345" read alike. JSON null gives a
// null string, just like an absent field.
QString RetornoApi::textoDoValor(const Json &valor)
{
    if (valor.is_string())
        return QString::fromStdString(valor.get<std::string>());
    if (valor.is_null())
        return QString();
    return QString::fromStdString(valor.dump());
}

// obrigatorio demands presence, not content: a field holding null passes.
QString RetornoApi::texto(const Json &objeto, const char *nome, bool obrigatorio)
{
    const Json *v = procura(objeto, nome);
    if (!v) {
        if (obrigatorio)
            faltaCampo(nome);
        return QString();
    }
    return textoDoValor(*v);
}

// A field holding null, text or a number counts as absent here.
const Json *RetornoApi::membro(const Json &objeto, const char *nome, bool obrigatorio)
{
    const Json *v = procura(objeto, nome);
    if (v && (v->is_object() || v->is_array()))
        return v;
    if (obrigatorio)
        faltaCampo(nome);
    return nullptr;
}

qint64 RetornoApi::inteiro(const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw CheckoutError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto));
    return n;
}

QString RetornoApi::valorDeCentavos(qint64 centavos)
{
    const bool negativo = centavos < 0;
    // Negating the smallest qint64 would overflow, so one is added before and after: -5 gives 4,
    // then 5. The sign is printed apart, which yields "-0.05".
    const quint64 abs = negativo ? quint64(-(centavos + 1)) + 1 : quint64(centavos);
    return QStringLiteral("%1%2.%3")
        .arg(negativo ? QStringLiteral("-") : QString())
        .arg(abs / 100)
        .arg(abs % 100, 2, 10, QLatin1Char('0'));
}

QDateTime RetornoApi::data(const QString &iso)
{
    static const QRegularExpression comFuso(QStringLiteral("(Z|[+-]\\d\\d(:?\\d\\d)?)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString texto = iso.trimmed();
    // The "T" is required because a plain date such as "2024-03-01" ends in "-01", which looks
    // like an offset.
    const bool temFuso = texto.contains(u'T') && comFuso.match(texto).hasMatch();
    // Without a zone the text is read as UTC only to keep its wall clock
    // untouched by the machine's own zone.
    QDateTime lido = QDateTime::fromString(temFuso ? texto : texto + u'Z', Qt::ISODateWithMs);
    // Second try for text that the added "Z" made unreadable, such as a date alone.
    if (!lido.isValid())
        lido = QDateTime::fromString(texto, Qt::ISODateWithMs);
    if (!lido.isValid())
        throw CheckoutError(QStringLiteral("'%1' não é uma data válida.").arg(iso));
    if (temFuso) {
        // The local wall clock is relabelled as UTC so that no later step shifts it: 12:00Z in a
        // zone three hours behind becomes 09:00, marked UTC.
        const QDateTime local = lido.toTimeZone(QTimeZone(db::ModuleSettings::timeZone().toUtf8()));
        return QDateTime(local.date(), local.time(), Qt::UTC);
    }
    return QDateTime(lido.date(), lido.time(), Qt::UTC);
}

} // namespace orvex::payment
