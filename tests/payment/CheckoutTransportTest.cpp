// What travels and what does not: TLS verification, redirects, time-outs,
// and the secrets that must never reach a log row or a message.
#include "PaymentFixture.h"

#include "payment/TCieloCheckout.h"

#include <QElapsedTimer>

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
    EXPECT_EQ(mensagem(r), QStringLiteral("Erro ao executar "));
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
    EXPECT_EQ(mensagem(criaLink()), QStringLiteral("Erro ao executar "));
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
    EXPECT_EQ(mensagem(r), QStringLiteral("Erro ao executar "));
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

} // namespace
