// What travels and what does not: TLS verification, redirects, time-outs,
// and the secrets that must never reach a log row or a message.
#include "PaymentFixture.h"

#include "payment/HttpClient.h"
#include "payment/TCieloCheckout.h"

#include <QElapsedTimer>
#include <QUrl>
#include <nlohmann/json.hpp>

using orvex::payment::TCieloCheckout;
using orvex::test::FakeCheckout;
using orvex::test::ScopedEnv;

namespace {

class PaymentTransportTest : public orvex::test::PaymentTest {
protected:
    QString criaLink()
    {
        TCieloCheckout checkout;
        m_retorno.clear();
        return checkout.CriarLinkPagamento(QStringLiteral("500"), m_retorno);
    }
    void usaApi(const QString &url)
    {
        db.exec(QStringLiteral("UPDATE orvex_mat.integracao_api SET url = '%1'").arg(url));
    }
    static QString mensagem(const QString &erro)
    {
        return TCieloCheckout::getCamposJsonString(erro, QStringLiteral("message"));
    }
    QString m_retorno;
};

TEST_F(PaymentTransportTest, SelfSignedServiceIsRefusedUnlessItsCertificateIsTrusted)
{
    FakeCheckout https(FakeCheckout::Modo::Https);
    https.aceitaToken(kTokenVigente);
    tokenVigente();
    usaApi(https.url());
    const QString antes = estado();

    const QString r = criaLink();
    // The reason of the refusal follows the fixed text, in the message and the log.
    EXPECT_TRUE(mensagem(r).startsWith(QStringLiteral("Erro ao executar "))) << r.toStdString();
    EXPECT_TRUE(mensagem(r).contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << r.toStdString();
    EXPECT_EQ(ultimoLog("mensagem_retorno"), r);
    EXPECT_TRUE(https.recebidos().empty());
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET perc_pre_autorizacao = NULL"));
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(ultimoLog("situacao"), QStringLiteral("ERRO DESCONHECIDO"));

    ScopedEnv ca("ORVEX_HTTP_CA_FILE", https.caFile().toLocal8Bit());
    EXPECT_EQ(criaLink(), QStringLiteral("OK"));
    ASSERT_EQ(https.recebidos().size(), 1u);
    EXPECT_EQ(pedido("cartao_situacao"), QStringLiteral("P"));
}

TEST_F(PaymentTransportTest, RedirectsGoOnlyToHttpsAndCarryNoCredentialsToAnotherHost)
{
    FakeCheckout outro(FakeCheckout::Modo::Https);
    outro.setExigeToken(false);
    ScopedEnv ca("ORVEX_HTTP_CA_FILE", outro.caFile().toLocal8Bit());
    tokenVigente();

    fake.responde({307, "", 0, outro.urlLocalhost().toStdString() + "/api/public/v1/products"});
    ASSERT_EQ(criaLink(), QStringLiteral("OK"));
    ASSERT_EQ(fake.recebidos().size(), 1u);
    ASSERT_EQ(outro.recebidos().size(), 1u);
    EXPECT_EQ(fake.recebidos()[0].header("Authorization"), std::string("Bearer ") + kTokenVigente);
    EXPECT_EQ(outro.recebidos()[0].method, "POST");
    EXPECT_EQ(outro.recebidos()[0].body, fake.recebidos()[0].body);
    EXPECT_EQ(outro.recebidos()[0].header("Authorization"), "");

    // Never down to plain http.
    FakeCheckout semTls;
    semTls.setExigeToken(false);
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET id_link = NULL, cartao_situacao = NULL"));
    const QString antes = estado();
    fake.responde({302, "", 0, semTls.url().toStdString() + "/api/public/v1/products"});
    EXPECT_TRUE(mensagem(criaLink()).startsWith(QStringLiteral("Erro ao executar ")));
    EXPECT_TRUE(semTls.recebidos().empty());
    EXPECT_EQ(estado(), antes);
}

TEST_F(PaymentTransportTest, TimeOutChangesNothing)
{
    ScopedEnv timeout("ORVEX_HTTP_TIMEOUT", "1");
    tokenVigente();
    const QString antes = estado();
    fake.responde({201, "{\"id\":\"L\",\"shortUrl\":\"u\",\"price\":1}", 30000});
    QElapsedTimer relogio;
    relogio.start();
    const QString r = criaLink();
    EXPECT_LT(relogio.elapsed(), 5000);
    EXPECT_TRUE(mensagem(r).startsWith(QStringLiteral("Erro ao executar "))) << r.toStdString();
    EXPECT_TRUE(mensagem(r).contains(QStringLiteral("timed out"), Qt::CaseInsensitive)) << r.toStdString();
    EXPECT_EQ(ultimoLog("mensagem_retorno"), r);
    EXPECT_EQ(m_retorno, QString());
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET perc_pre_autorizacao = NULL"));
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(ultimoLog("resolve_integracao"), QStringLiteral("1"));
}

TEST_F(PaymentTransportTest, SecretsNeverReachTheLogOrAMessage)
{
    QStringList mensagens;
    auto guarda = [&](const QString &m) { mensagens << m; };

    // A refreshed token, a reply that echoes the token back, a token refusal
    // that echoes the secret, and plain successes.
    guarda(criaLink());
    const QString tokenNovo = QString::fromStdString(fake.ultimoToken());
    ASSERT_FALSE(tokenNovo.isEmpty());
    fake.responde({400, "{\"message\":\"token " + tokenNovo.toStdString() + " recusado\"}"});
    guarda(criaLink());
    {
        TCieloCheckout checkout;
        QString retorno;
        guarda(checkout.ConsultarLinkPagamento(QStringLiteral("500"), retorno));
    }
    db.exec(QStringLiteral("UPDATE orvex_mat.integracao_api SET validade_token = NULL"));
    fake.responde({401, std::string("{\"error\":\"invalid client secret ") + kClientSecret + "\"}"});
    guarda(criaLink());
    tokenVigente();
    fake.responde({400, std::string("{\"echo\":\"") + kTokenVigente + "\"}"});
    guarda(criaLink());

    const QString tudo = sql(QStringLiteral(
        "SELECT string_agg(row_to_json(l)::text, ',') FROM orvex_mat.integracao_log l"));
    const QString recursos = sql(QStringLiteral(
        "SELECT string_agg(row_to_json(r)::text, ',') FROM orvex_mat.integracao_recurso r"));
    ASSERT_FALSE(tudo.isEmpty());
    EXPECT_TRUE(tudo.contains(QStringLiteral("recusado")));
    for (const QString &segredo : {QString::fromLatin1(kClientSecret), tokenNovo, QString::fromLatin1(kTokenVigente)}) {
        EXPECT_FALSE(tudo.contains(segredo)) << segredo.toStdString();
        EXPECT_FALSE(recursos.contains(segredo)) << segredo.toStdString();
        for (const QString &m : mensagens)
            EXPECT_FALSE(m.contains(segredo)) << m.toStdString();
    }
    EXPECT_EQ(mensagens[3], QStringLiteral("Falha ao gerar novo token."));
}

TEST(HttpClientAddressTest, HttpsOrPlainHttpToALoopbackAddress)
{
    using orvex::payment::HttpClient;
    const struct {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://api.example.com/v1", true},
        {"HTTPS://api.example.com", true},
        {"http://127.0.0.1:8080/api", true},
        {"http://127.9.8.7/", true},
        {"http://[::1]:8080/x", true},
        {"http://example.invalid/api", false},
        {"http://localhost:8080", false},       // a name may resolve anywhere
        {"http://10.0.0.1", false},
        {"http://128.0.0.1", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://example.com#@127.0.0.1/", false},
        {"http://127.0.0.1@example.com/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"api.example.com/v1", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HttpClient::addressAllowed(QString::fromUtf8(c.url)), c.allowed) << c.url;
    EXPECT_EQ(HttpClient::displayUrl(QStringLiteral("http://user:pw@example.invalid:81/a/b?token=x#f")),
              QStringLiteral("http://example.invalid:81/a/b"));
}

// Plain http carries the credentials in the clear: only a loopback address
// may take it. Anything else is refused before a connection is made, with a
// message and a log row that show the address without credentials or query.
TEST_F(PaymentTransportTest, PlainHttpIsRefusedExceptToLoopback)
{
    tokenVigente();
    const QString antes = estado();
    for (const char *url : {"http://example.invalid/api?token=ABCDEF123", "http://cliente:S3nhaUrl@example.invalid",
                            "http://localhost:1", "http://10.0.0.1:8080", "ftp://127.0.0.1"}) {
        usaApi(QString::fromUtf8(url));
        const int antesLogs = logs();
        const QString r = criaLink();
        EXPECT_EQ(mensagem(r).section(u':', 0, 0), QStringLiteral("Erro ao executar endereço recusado, a API deve usar https"))
            << r.toStdString();
        EXPECT_FALSE(r.contains(QStringLiteral("ABCDEF123")) || r.contains(QStringLiteral("S3nhaUrl"))) << r.toStdString();
        EXPECT_EQ(logs(), antesLogs + 1);
        EXPECT_EQ(ultimoLog("mensagem_retorno"), r);
    }
    EXPECT_TRUE(fake.recebidos().empty());
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET perc_pre_autorizacao = NULL"));
    EXPECT_EQ(estado(), antes);

    // Loopback in plain http, as the stand-in serves, goes through.
    for (const QString &url : {fake.url(), QStringLiteral("http://[::1]:1")}) {
        usaApi(url);
        const QString r = criaLink();
        if (url == fake.url())
            EXPECT_EQ(r, QStringLiteral("OK"));
        else
            EXPECT_FALSE(mensagem(r).contains(QStringLiteral("recusado"))) << r.toStdString();
    }
    EXPECT_EQ(fake.recebidos().size(), 1u);
}

// A token with "/", "+" and "=" and a client secret with quotes, echoed back
// by the gateway in every form a text may carry them: as they are,
// JSON-escaped with "\/", URL-encoded, in Base64 and as the Base64 basic
// credential, and under keys that name secrets. None reaches the log or a
// message.
TEST_F(PaymentTransportTest, SecretsStayOutInEveryFormTheyMayTake)
{
    const QString token = QStringLiteral("tok/en+AB=CD/ef==");
    const QString segredo = QStringLiteral("se\"cr'et/+=XY");
    QString segredoSql = segredo;
    segredoSql.replace(u'\'', QStringLiteral("''"));
    db.exec(QStringLiteral("UPDATE orvex_mat.integracao_api SET senha = '%1', token = '%2', "
                           "validade_token = '2024-03-10 12:00:00'")
                .arg(segredoSql, token));
    fake.aceitaToken(token.toStdString());

    auto json = [](const QString &t) {
        const std::string d = nlohmann::json(t.toStdString()).dump();
        return QString::fromStdString(d.substr(1, d.size() - 2));
    };
    const QString tokenBarras = QString(json(token)).replace(u'/', QStringLiteral("\\/"));
    const QString segredoBarras = QString(json(segredo)).replace(u'/', QStringLiteral("\\/"));
    const QString basic = QString::fromLatin1((QString::fromLatin1(kClientId) + u':' + segredo).toUtf8().toBase64());
    const QString formas[] = {token, tokenBarras, QString::fromUtf8(QUrl::toPercentEncoding(token)),
                              QString::fromLatin1(token.toUtf8().toBase64()), segredo, json(segredo), segredoBarras,
                              QString::fromUtf8(QUrl::toPercentEncoding(segredo)), basic};
    QString eco = QStringLiteral("{\"echo\":\"%1 %2\",\"url\":\"%3\",\"b64\":\"%4\",\"auth\":\"Basic %5\","
                                 "\"segredo\":\"%6 %7\",\"access_token\":\"desconhecido-1234\"}")
                      .arg(tokenBarras, json(token), QString::fromUtf8(QUrl::toPercentEncoding(token)),
                           QString::fromLatin1(token.toUtf8().toBase64()), basic, segredoBarras, json(segredo));

    QStringList mensagens;
    fake.responde({400, eco.toStdString()});
    mensagens << criaLink();
    fake.responde({201, eco.toStdString()});
    mensagens << criaLink();

    const QString tudo = sql(QStringLiteral("SELECT string_agg(l.json_envio || l.json_retorno || l.mensagem_retorno, ',')"
                                            " FROM orvex_mat.integracao_log l"));
    ASSERT_EQ(logs(), 2);
    EXPECT_TRUE(tudo.contains(QStringLiteral("echo")));
    EXPECT_FALSE(tudo.contains(QStringLiteral("desconhecido-1234")));
    for (const QString &forma : formas) {
        EXPECT_FALSE(tudo.contains(forma)) << forma.toStdString();
        for (const QString &m : mensagens)
            EXPECT_FALSE(m.contains(forma)) << forma.toStdString() << " in " << m.toStdString();
    }
}

} // namespace
