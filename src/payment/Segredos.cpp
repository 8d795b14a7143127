/*
 * Masks credentials in texts in two passes. Callers first register each secret through adiciona or
 * adicionaBasic, which expand it into its encoded spellings and store one pattern per distinct
 * spelling in m_formas. mascara then rewrites JSON values by key name and runs the stored patterns
 * over the result. Registration has to come before masking, since mascara knows just the patterns
 * stored so far.
 */
#include "Segredos.h"

#include <QUrl>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace orvex::payment {

namespace {

using Json = nlohmann::ordered_json;

const QString kMascara = QStringLiteral("***");

// A pattern that finds `forma` in a text as given or inside JSON strings,
// escaped any number of times: each character stands as itself or as a
// "\u" escape (hex digits in either case) after one or more backslashes;
// the characters JSON escapes with a letter or by themselves may also take
// that form.
QString padraoDe(const QString &forma)
{
    QString p;
    for (const QChar c : forma) {
        QStringList alternativas{QRegularExpression::escape(QString(c))};
        // Four hex digits, zero-padded: '=' is "003d", so its group matches a plain = or one or
        // more backslashes followed by u003 and d or D.
        QString hex = QStringLiteral("%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
        QString u = QStringLiteral("\\\\+u");
        for (const QChar h : hex)
            u += h.isLetter() ? QStringLiteral("[%1%2]").arg(h.toLower(), h.toUpper()) : QString(h);
        alternativas << u;
        switch (c.unicode()) {
        case '"': case '/': alternativas << QStringLiteral("\\\\+") + QRegularExpression::escape(QString(c)); break;
        // A run of backslashes counts as one, because each level of JSON escaping doubles them.
        case '\\': alternativas << QStringLiteral("\\\\+"); break;
        case '\b': alternativas << QStringLiteral("\\\\+b"); break;
        case '\f': alternativas << QStringLiteral("\\\\+f"); break;
        case '\n': alternativas << QStringLiteral("\\\\+n"); break;
        case '\r': alternativas << QStringLiteral("\\\\+r"); break;
        case '\t': alternativas << QStringLiteral("\\\\+t"); break;
        default: break;
        }
        p += QStringLiteral("(?:") + alternativas.join(u'|') + u')';
    }
    return p;
}

// Replaces the values of secret keys; true when it replaced any.
bool mascaraJson(Json &no)
{
    bool mudou = false;
    if (no.is_object()) {
        for (auto it = no.begin(); it != no.end(); ++it) {
            // The value under a secret key is replaced whole, without descending, so nested
            // objects go with it. Null stays, and a value that is already "***" does not count as
            // a change.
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
    // Card_Number becomes cardnumber and matches "card". The test is for a substring, so "keyword"
    // counts as secret too.
    QString k = chave.toLower();
    k.remove(u'_');
    k.remove(u'-');
    static const char *const palavras[] = {"key",  "secret", "token", "password", "senha",
                                           "authorization", "card", "cvv", "merchant"};
    for (const char *p : palavras)
        if (k.contains(QLatin1String(p)))
            return true;
    return false;
}

void Segredos::adicionaFormas(const QString &forma)
{
    if (forma.size() < 4)
        return;
    // A stored pattern that matches all of `forma` already covers it. Base64 without "+", "/" or
    // padding reads the same in all four variants and is stored once.
    for (const Forma &f : std::as_const(m_formas))
        if (f.padrao.match(forma, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                .capturedLength()
            == forma.size())
            return;
    m_formas << Forma{forma.size(), QRegularExpression(padraoDe(forma))};
    // Padded Base64 has to run before the unpadded form, or its "=" would be left behind after the
    // "***".
    std::stable_sort(m_formas.begin(), m_formas.end(),
                     [](const Forma &a, const Forma &b) { return a.tamanho > b.tamanho; });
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
    // The joined pair needs forms of its own, because the Base64 of "user:password" need not
    // contain the Base64 of the password.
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
        // Parsing runs without exceptions: a truncated or malformed text comes back discarded and
        // goes on to the patterns unchanged.
        Json doc = Json::parse(texto.toStdString(), nullptr, false);
        // The text is dumped anew only when a value was replaced, so other JSON keeps its spacing
        // and number spelling.
        if (!doc.is_discarded() && mascaraJson(doc))
            saida = QString::fromStdString(doc.dump());
    }
    // This also runs over the rewritten JSON, to catch a secret quoted inside the value of a
    // harmless key.
    for (const Forma &forma : m_formas)
        saida.replace(forma.padrao, kMascara);
    return saida;
}

} // namespace orvex::payment
