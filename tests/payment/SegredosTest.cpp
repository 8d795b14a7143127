// Masking of credentials in texts bound for logs, tables and messages.
#include "QtPrinters.h"
#include "payment/Segredos.h"

#include <QUrl>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using orvex::payment::Segredos;

namespace {

// Serialises the text as a JSON string and strips the outer quotes, so pa"ss comes back as pa\"ss
// and can be pasted inside a larger text. A slash passes through unescaped, which is why the "\/"
// spelling has to be built separately.
QString jsonEscapado(const QString &t)
{
    const std::string d = nlohmann::json(t.toStdString()).dump();
    return QString::fromStdString(d.substr(1, d.size() - 2));
}

TEST(SegredosTest, EveryFormOfAKnownSecretIsMasked)
{
    // Both values carry "/", "+" and "=", which percent-encoding rewrites, and the password adds a
    // double quote for JSON escaping. With plain letters most of the forms below would be
    // identical and prove nothing.
    const QString token = QStringLiteral("ab/cd+ef=gh/ij==");
    const QString senha = QStringLiteral("pa\"ss'wo/rd+=");
    Segredos s;
    s.adicionaBasic(QStringLiteral("cliente-id"), senha);
    s.adiciona(token);
    // The user:password pair as adicionaBasic has to know it: the Base64 of the joined pair shares
    // no readable part with the password, so it needs masking in its own right.
    const QByteArray basic = QStringLiteral("cliente-id:%1").arg(senha).toUtf8();

    for (const QString &segredo : {token, senha}) {
        const QString barras = QString(jsonEscapado(segredo)).replace(u'/', QStringLiteral("\\/"));
        // Escaping barras a second time gives the spelling of a JSON text carried inside another
        // JSON string, where each backslash is doubled.
        const QString formas[] = {
            segredo,
            jsonEscapado(segredo),
            barras,
            jsonEscapado(barras),
            QString::fromUtf8(QUrl::toPercentEncoding(segredo)),
            QString::fromLatin1(segredo.toUtf8().toBase64()),
            QString::fromLatin1(segredo.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)),
            QString::fromLatin1(basic.toBase64()),
        };
        for (const QString &forma : formas) {
            // The surrounding words show that the whole form collapses into a single "***": a
            // partial match would leave remains of the secret beside the asterisks.
            const QString texto = QStringLiteral("antes %1 depois").arg(forma);
            EXPECT_EQ(s.mascara(texto), QStringLiteral("antes *** depois")) << forma.toStdString();
        }
    }
    // Text without secrets stays as it is, JSON included.
    const QString limpo = QStringLiteral(R"({"id": "L1",  "price": 1.50, "shortUrl": "https://x/y"})");
    // The double space and the 1.50 would be lost if the JSON were parsed and written again, so
    // this requires a text with nothing to hide to come back unchanged.
    EXPECT_EQ(s.mascara(limpo), limpo);
}

TEST(SegredosTest, ValuesOfSecretKeysAreMaskedWhateverTheyHold)
{
    Segredos s;
    // No secret is registered here, so the key alone decides. Inside the array, objects are
    // searched too; the number under expires_in stays.
    const QString texto = QStringLiteral(
        R"({"access_token":"nunca-visto","token_type":"Bearer","expires_in":1200,)"
        R"("dados":[{"Client-Secret":"x"},{"senhaCartao":"1234"},{"nome":"ok"}],"Authorization":"Basic abc",)"
        R"("refreshToken":null,"password":{"a":1}})");
    // A null under a secret key stays null, while an object is replaced as a whole by one "***"
    // instead of being masked member by member.
    EXPECT_EQ(s.mascara(texto).toStdString(),
              R"({"access_token":"***","token_type":"***","expires_in":1200,)"
              R"("dados":[{"Client-Secret":"***"},{"senhaCartao":"***"},{"nome":"ok"}],"Authorization":"***",)"
              R"("refreshToken":null,"password":"***"})");
    // Not JSON: only the known secrets go.
    EXPECT_EQ(s.mascara(QStringLiteral("{\"access_token\": sem fim")), QStringLiteral("{\"access_token\": sem fim"));
}

// A secret may reach a text with any of its characters written as a JSON
// "\u" escape (either case of hex digits), or escaped more than once.
TEST(SegredosTest, SecretsWrittenWithUnicodeEscapesAreMasked)
{
    const QString token = QStringLiteral("ab=cd+ef/gh");
    Segredos s;
    s.adiciona(token);
    const QString base64 = QString::fromLatin1(token.toUtf8().toBase64());   // YWI9Y2QrZWYvZ2g=
    for (const QString &forma : {QStringLiteral("ab\\u003dcd\\u002Bef/gh"), QStringLiteral("ab=cd\\u002bef\\/gh"),
                                 QStringLiteral("\\u0061b\\u003Dcd+ef\\u002fgh"),
                                 QStringLiteral("ab\\\\u003dcd\\\\u002bef\\\\/gh"),
                                 QString(base64).replace(u'=', QStringLiteral("\\u003d"))}) {
        const QString texto = QStringLiteral("{\"x\":\"antes %1 depois\"}").arg(forma);
        EXPECT_EQ(s.mascara(texto), QStringLiteral("{\"x\":\"antes *** depois\"}")) << forma.toStdString();
    }
    // A different value that only looks alike stays.
    const QString outro = QStringLiteral("antes ab\\u003dcd\\u002Bef/gx depois");
    // Only the last letter differs (gx, not gh), so a match has to compare the decoded value to
    // its end.
    EXPECT_EQ(s.mascara(outro), outro);
}

// Keys of the gateway's credentials and of card data, at any depth and in
// any letter case, against keys that name none.
TEST(SegredosTest, KeysOfCredentialsAndCardDataAreSecret)
{
    // Hyphens, underscores and letter case make no difference: merchantId and MERCHANT_ID are both
    // recognised.
    for (const char *chave : {"apiKey", "MerchantKey", "merchantId", "MERCHANT_ID", "cardNumber", "card-holder", "cvv",
                              "CVV2", "client_secret", "accessToken", "password", "senhaCartao", "Authorization",
                              "x-api-key"})
        EXPECT_TRUE(Segredos::chaveSecreta(QString::fromLatin1(chave))) << chave;
    for (const char *chave : {"orderNumber", "price", "shortUrl", "name", "id", "quantity", "description"})
        EXPECT_FALSE(Segredos::chaveSecreta(QString::fromLatin1(chave))) << chave;

    Segredos s;
    const QString texto = QStringLiteral(
        R"({"MerchantId":"m-1","orderNumber":"42","payment":{"CardNumber":"4111111111111111","Cvv":"123",)"
        R"("items":[{"apiKey":"k","name":"Arroz"}]}})");
    // Order number and item name stay readable next to masked neighbours, two levels down as well.
    EXPECT_EQ(s.mascara(texto).toStdString(),
              R"({"MerchantId":"***","orderNumber":"42","payment":{"CardNumber":"***","Cvv":"***",)"
              R"("items":[{"apiKey":"***","name":"Arroz"}]}})");
}

TEST(SegredosTest, ShortSecretsAreLeftAlone)
{
    Segredos s;
    // Values of two to four characters turn up in ordinary text, and masking them would make logs
    // unreadable. The user:password pair "u:xy" is left alone as well.
    s.adiciona(QStringLiteral("abc"));
    s.adicionaBasic(QStringLiteral("u"), QStringLiteral("xy"));
    EXPECT_EQ(s.mascara(QStringLiteral("abc xy u:xy")), QStringLiteral("abc xy u:xy"));
}

} // namespace
