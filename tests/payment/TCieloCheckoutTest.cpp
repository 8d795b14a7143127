// The checkout client's operations against the fake service and a fresh
// database: what is sent, what is stored, and what is refused.
#include "PaymentFixture.h"

#include "payment/TCieloCheckout.h"

#include <functional>
#include <nlohmann/json.hpp>

using orvex::payment::TCieloCheckout;
using orvex::test::FakeCheckout;
using Json = nlohmann::ordered_json;

namespace {

using Operacao = QString (TCieloCheckout::*)(const QString &, QString &);

// Pairs an operation with its name, so that a failure inside a loop tells which one broke.
struct Op {
    const char *nome;
    Operacao f;
};

// The eight operations share one signature (key in, raw reply out), which lets a test run the same
// refusal through each of them. A new operation needs a row here to be covered by those loops.
const Op kOperacoes[] = {
    {"CriarLinkPagamento", &TCieloCheckout::CriarLinkPagamento},
    {"AtualizarLinkPagamento", &TCieloCheckout::AtualizarLinkPagamento},
    {"ConsultarLinkPagamento", &TCieloCheckout::ConsultarLinkPagamento},
    {"ExcluirLinkPagamento", &TCieloCheckout::ExcluirLinkPagamento},
    {"ConsultarPagamentoIDLink", &TCieloCheckout::ConsultarPagamentoIDLink},
    {"ConsultarPagamentoCheckoutOrderNumber", &TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber},
    {"CapturarTransacao", &TCieloCheckout::CapturarTransacao},
    {"CancelarTransacao", &TCieloCheckout::CancelarTransacao},
};

// Fixed id for tests that place the link themselves, so the expected request paths can be written
// out beforehand.
const char kLink[] = "5f6e2c1a-aaaa-4000-8000-000000000001";

// One product line of the link's description.
QString linha(const QString &descricao, const QString &peso, const QString &valor)
{
    // The description is padded or cut to 20 characters: "QUEIJO MUSSARELA FATIADO ESPECIAL"
    // becomes "QUEIJO MUSSARELA FAT". The weight is right-aligned in 10, so a line priced 90,00
    // takes 48 characters including the closing bar.
    return descricao.leftJustified(20, u' ', true) + QStringLiteral(" - ") + peso.rightJustified(10)
        + QStringLiteral("(KG) - R$") + valor + u'|';
}

class PaymentCieloCheckoutTest : public orvex::test::PaymentTest {
protected:
    // Builds a new client for each call, so nothing held in the object carries over and what
    // persists must come from the database. Clearing m_retorno first keeps an earlier reply from
    // being taken for this one. The default key is the order the tests work on.
    QString executa(Operacao f, const QString &chave = QStringLiteral("500"))
    {
        TCieloCheckout checkout;
        m_retorno.clear();
        return (checkout.*f)(chave, m_retorno);
    }
    // Drops token requests, so back() is the last business request whether or not a token was
    // fetched before it. Calling back() requires that at least one such request was made.
    std::vector<FakeCheckout::Recebido> naApi() const
    {
        std::vector<FakeCheckout::Recebido> out;
        for (const auto &r : fake.recebidos())
            if (r.path.find("token") == std::string::npos)
                out.push_back(r);
        return out;
    }
    // Raw reply of the last operation, filled through its output parameter; it is separate from
    // the returned text, which is "OK" or the reason of a failure.
    QString m_retorno;
};

TEST_F(PaymentCieloCheckoutTest, CreateLinkSendsTheOrderAndStoresTheLink)
{
    // The three lines follow each other without a separator besides their own closing bar.
    const std::string descricao = (linha(QStringLiteral("QUEIJO MUSSARELA FATIADO ESPECIAL"), QStringLiteral("3,000"), QStringLiteral("90,00"))
                                   + linha(QStringLiteral("LEITE"), QStringLiteral("36,000"), QStringLiteral("37,04"))
                                   + linha(QStringLiteral("PRESUNTO"), QStringLiteral("1,300"), QStringLiteral("26,00")))
                                      .toStdString();
    // The ordered JSON type keeps the keys in insertion order. The body is compared as text
    // further down, so moving one of these lines breaks the test.
    Json esperado = Json::object();
    esperado["Type"] = "Asset";
    esperado["name"] = "Pedido (7001)";
    esperado["description"] = descricao;
    esperado["showDescription"] = "true";
    esperado["price"] = "16834";   // (90.00 + 37.04 + 26.00) + 10%, in cents
    esperado["weight"] = "40300";  // 3 + 36 + 1.3 kg, in grams
    esperado["shipping"] = Json::object({{"type", "Free"}});
    esperado["SoftDescriptor"] = "Pedido7001";

    // The reply's amount as a number or as a text; its expiry given or not.
    const struct {
        bool comoTexto;
        const char *expiracao;
        // Expected expiry in local time, as stored. A time without zone is kept as it is; 12:00
        // with "Z" becomes 09:00, three hours behind UTC; an empty one counts from the test clock,
        // 2024-03-10 10:00, and 360 hours are 15 days.
        const char *vigencia;
    } cases[] = {
        {false, "2024-03-25T23:59:59", "2024-03-25 23:59:59"},
        {true, "2024-03-25T12:00:00Z", "2024-03-25 09:00:00"},
        {true, "", "2024-03-25 10:00:00"},  // 360 hours from now
    };
    tokenVigente();
    for (const auto &c : cases) {
        // Puts the order back to a state without link, so values written by the previous case
        // cannot satisfy this one's checks.
        db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET id_link = NULL, url_link = NULL, cartao_situacao = NULL,"
                               " situacao = 'I', perc_pre_autorizacao = NULL"));
        fake.setValoresComoTexto(c.comoTexto);
        fake.setExpiracaoLink(c.expiracao);
        ASSERT_EQ(executa(&TCieloCheckout::CriarLinkPagamento), QStringLiteral("OK"));

        const auto r = naApi().back();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, "/api/public/v1/products");
        // Compared as text and not as parsed JSON, so key order and the numbers sent as strings
        // are pinned too.
        EXPECT_EQ(r.body, esperado.dump());
        EXPECT_EQ(r.header("Authorization"), std::string("Bearer ") + kTokenVigente);

        // The fake service chooses the id and URL, so the expected values are read from the reply
        // the operation handed back.
        const QString id = TCieloCheckout::getCamposJsonString(m_retorno, QStringLiteral("id"));
        const QString url = TCieloCheckout::getCamposJsonString(m_retorno, QStringLiteral("shortUrl"));
        ASSERT_FALSE(id.isEmpty());
        EXPECT_EQ(pedido("id_link"), id);
        EXPECT_EQ(pedido("url_link"), url);
        EXPECT_EQ(pedido("situacao"), QStringLiteral("E"));
        EXPECT_EQ(pedido("cartao_situacao"), QStringLiteral("P"));
        // The percentage used for the 10% margin is saved on the order; the cases start with it
        // NULL.
        EXPECT_EQ(pedido("perc_pre_autorizacao"), QStringLiteral("10.0000"));
        EXPECT_EQ(historico("operacao"), QStringLiteral("A"));
        // The reply's 16834 cents are stored as 168.34, whether they came as a number or as a
        // text.
        EXPECT_EQ(historico("valor"), QStringLiteral("168.34"));
        EXPECT_EQ(historico("status"), QStringLiteral("1"));
        EXPECT_EQ(historico("data"), QStringLiteral("2024-03-10 10:00:00"));
        EXPECT_EQ(historico("data_evento"), QStringLiteral("2024-03-10 10:00:00"));
        EXPECT_EQ(historico("vigencia_autorizacao"), QString::fromUtf8(c.vigencia));
        EXPECT_EQ(historico("link_preautorizacao"), url);
        // Counting by this case's URL leaves out the notifications of the earlier cases.
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM orvex_ven.notificacao_link_pagamento WHERE url_link = '%1'").arg(url)),
                  QStringLiteral("1"));
        EXPECT_EQ(ultimoLog("identificador"), QStringLiteral("INCLUSÃO"));
        EXPECT_EQ(ultimoLog("situacao"), QStringLiteral("Integração Concluida"));
        EXPECT_EQ(ultimoLog("json_envio").toStdString(), esperado.dump());
    }
}

TEST_F(PaymentCieloCheckoutTest, DescriptionIsCutAt512CharactersAndKeepsItsSeparators)
{
    // Twelve more lines of one unit at 5.00 make the description overflow; at 0,200 kg each, they
    // come after the three lines the order already has.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                           " quantidade, tipo_unidade_medida, valor_unitario) SELECT 100 + g, 500, 4, 1, 'U', 5"
                           " FROM generate_series(1, 12) g"));
    QStringList entradas{linha(QStringLiteral("QUEIJO MUSSARELA FATIADO ESPECIAL"), QStringLiteral("3,000"), QStringLiteral("90,00")),
                         linha(QStringLiteral("LEITE"), QStringLiteral("36,000"), QStringLiteral("37,04")),
                         linha(QStringLiteral("PRESUNTO"), QStringLiteral("1,300"), QStringLiteral("26,00"))};
    for (int i = 0; i < 12; ++i)
        entradas << linha(QStringLiteral("IOGURTE"), QStringLiteral("0,200"), QStringLiteral("5,00"));
    // The order of steps matters: entries are joined with commas, cut at 512, and only then lose
    // the comma after each bar. The first three entries take 147 characters with their commas,
    // seven yogurt lines take 336, and 29 characters of the eighth remain. Ten commas go, leaving
    // 502. Replacing the pair "|," spares the decimal commas.
    const QString esperada = entradas.join(u',').left(512).replace(QStringLiteral("|,"), QStringLiteral("|"));

    tokenVigente();
    ASSERT_EQ(executa(&TCieloCheckout::CriarLinkPagamento), QStringLiteral("OK"));
    const Json body = Json::parse(naApi().back().body);
    EXPECT_EQ(QString::fromStdString(body["description"].get<std::string>()), esperada);
    EXPECT_LT(esperada.size(), 512);
    EXPECT_FALSE(esperada.contains(QStringLiteral("|,")));
    // The price still covers the lines that fell off the description.
    EXPECT_EQ(body["price"], "23434");  // 153.04 + 60.00, plus 10%
}

TEST_F(PaymentCieloCheckoutTest, UpdateAndQueryOfTheLink)
{
    tokenVigente();
    // The link starts at 100.00 on both sides, in cents at the service and in reais on the order,
    // so the 168.34 expected after the update can only come from recalculating the items.
    fake.criaLink(kLink, 10000);
    comLink(QString::fromLatin1(kLink), 100);

    ASSERT_EQ(executa(&TCieloCheckout::AtualizarLinkPagamento), QStringLiteral("OK"));
    auto r = naApi().back();
    EXPECT_EQ(r.method, "PUT");
    EXPECT_EQ(r.target, std::string("/api/public/v1/products/") + kLink);
    const Json corpo = Json::parse(r.body);
    // The update sends the same kind of body as the creation but without this field; Type still
    // has to come first.
    EXPECT_FALSE(corpo.contains("showDescription"));
    EXPECT_EQ(corpo.begin().key(), "Type");
    EXPECT_EQ(historico("valor"), QStringLiteral("168.34"));
    EXPECT_EQ(historico("operacao"), QStringLiteral("A"));
    EXPECT_EQ(ultimoLog("identificador"), QStringLiteral("ALTERAÇÃO"));

    // Moves the order away from the expected values, so that the E and P checked below must have
    // been written by the query and not left over from the update.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET situacao = 'I', cartao_situacao = 'R'"));
    ASSERT_EQ(executa(&TCieloCheckout::ConsultarLinkPagamento), QStringLiteral("OK"));
    r = naApi().back();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, std::string("/api/public/v1/products/") + kLink);
    // An operation without fields sends the empty object, as JSON (the fake
    // service leaves a GET's body unread: its length shows "{}" was sent).
    EXPECT_EQ(r.header("Content-Length"), "2");
    // rfind with position 0 tests for a prefix, so a charset after the media type is accepted.
    EXPECT_EQ(r.header("Content-Type").rfind("application/json", 0), 0u);
    EXPECT_EQ(pedido("id_link"), QString::fromLatin1(kLink));
    EXPECT_EQ(pedido("situacao"), QStringLiteral("E"));
    EXPECT_EQ(pedido("cartao_situacao"), QStringLiteral("P"));
    // The query adds a history row too, although it only reads the link at the service.
    EXPECT_EQ(historicos(), 3);
    EXPECT_EQ(ultimoLog("identificador"), QStringLiteral("CONSULTA"));
}

TEST_F(PaymentCieloCheckoutTest, DeleteClearsTheLinkAndRecordsTheCancellation)
{
    tokenVigente();
    // The link has to exist at the service as well as on the order, since the test later checks
    // that it is gone from there.
    fake.criaLink(kLink, 16834);
    comLink(QString::fromLatin1(kLink), 168.34);
    ASSERT_EQ(executa(&TCieloCheckout::ExcluirLinkPagamento), QStringLiteral("OK"));
    const auto r = naApi().back();
    EXPECT_EQ(r.method, "DELETE");
    EXPECT_EQ(r.target, std::string("/api/public/v1/products/") + kLink);
    // The delete sends the empty object as its body, with a JSON content type.
    EXPECT_EQ(r.body, "{}");
    EXPECT_EQ(r.header("Content-Type").rfind("application/json", 0), 0u);
    EXPECT_FALSE(fake.temLink(kLink));
    // A NULL column reads as an empty string here, so these checks mean that the link was removed
    // from the order.
    EXPECT_EQ(pedido("id_link"), QString());
    EXPECT_EQ(pedido("url_link"), QString());
    // Deleting the link cancels the card side (C) but leaves the order itself at E.
    EXPECT_EQ(pedido("situacao"), QStringLiteral("E"));
    EXPECT_EQ(pedido("cartao_situacao"), QStringLiteral("C"));
    EXPECT_EQ(historico("operacao"), QStringLiteral("C"));
    EXPECT_EQ(historico("status"), QStringLiteral("5"));
    // The cancellation row carries no amount, expiry or link, unlike the row written when a link
    // is created.
    EXPECT_EQ(historico("valor"), QString());
    EXPECT_EQ(historico("vigencia_autorizacao"), QString());
    EXPECT_EQ(historico("link_preautorizacao"), QString());
    EXPECT_EQ(ultimoLog("identificador"), QStringLiteral("EXCLUSÃO"));
}

TEST_F(PaymentCieloCheckoutTest, PaymentsOfTheLinkMoveTheOrderByStatus)
{
    // Status words match in any letter case, in English or Portuguese, and the amount may be a
    // text or a number. A null situation marks words that must leave the order and its history
    // untouched.
    const struct {
        const char *situacaoAntes;
        const char *palavra;
        const char *preco;  // as the JSON carries it
        const char *situacao;
        const char *cartao;
        const char *operacao;
        // Expected status number of the history row, compared only in the cases that store a
        // payment.
        int status;
    } cases[] = {
        {"E", "Paid", "\"16834\"", "A", "A", "P", 2},
        {"E", "authorized", "16834", "A", "A", "P", 7},
        {"E", "DENIED", "16834", "C", "R", "C", 3},
        {"E", "Negado", "16834", "C", "R", "C", 3},
        {"E", "expired", "0", "C", "C", "C", 4},
        {"E", "Anulado", "16834", "C", "C", "C", 5},
        {"E", "ChargeBack", "16834", "C", "C", "C", 8},
        {"F", "paid", "16834", "F", "A", "P", 2},     // an invoiced order keeps its situation
        {"F", "chargeback", "16834", "F", "C", "C", 8},
        {"E", "Pending", "16834", nullptr, nullptr, nullptr, 1},
        {"E", "Não Finalizado", "16834", nullptr, nullptr, nullptr, 6},
        {"E", "Refunded", "16834", nullptr, nullptr, nullptr, 0},
    };
    tokenVigente();
    fake.criaLink(kLink, 16834);
    comLink(QString::fromLatin1(kLink), 168.34);
    // Gives each case its own order number (ORD-1, ORD-2 and so on), so a number left by an
    // earlier case cannot pass for the current one.
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        // Clears what the previous case wrote; without this, the checks for ignored words would
        // find an old order number.
        db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET situacao = '%1', cartao_situacao = 'P', order_number_link = NULL,"
                               " data_alteracao = NULL").arg(QLatin1String(c.situacaoAntes)));
        // The order date (15:00) and the payment date (15:30) differ on purpose, so the event date
        // checked below shows which one is used. The first arg fills %1; the second fills %2 and
        // %3 together, so a percent sign in one value is not taken for a placeholder.
        fake.setPagamentos(kLink, QStringLiteral(R"([{"$id":"2","orderNumber":"ORD-%1","createdDate":"2024-03-09T15:00:00",
            "payment":{"$id":"3","price":%2,"numberOfPayments":"1","createdDate":"2024-03-09T15:30:00","status":"%3"}}])")
                                      .arg(n).arg(QLatin1String(c.preco), QString::fromUtf8(c.palavra)).toStdString());
        const int antes = historicos();
        ASSERT_EQ(executa(&TCieloCheckout::ConsultarPagamentoIDLink), QStringLiteral("OK")) << c.palavra;
        EXPECT_EQ(naApi().back().target, std::string("/api/public/v1/products/") + kLink + "/payments");
        // Still answers "OK": a word that moves nothing is not an error, but no history row may
        // appear.
        if (!c.situacao) {
            EXPECT_EQ(historicos(), antes) << c.palavra;
            EXPECT_EQ(pedido("cartao_situacao"), QStringLiteral("P"));
            EXPECT_EQ(pedido("order_number_link"), QString());
            continue;
        }
        EXPECT_EQ(historicos(), antes + 1) << c.palavra;
        // The order goes to A when paid or authorized and to C when refused, expired or cancelled.
        // One already at F stays there, while its card situation keeps following the payment.
        EXPECT_EQ(pedido("situacao"), QLatin1String(c.situacao)) << c.palavra;
        EXPECT_EQ(pedido("cartao_situacao"), QLatin1String(c.cartao)) << c.palavra;
        EXPECT_EQ(pedido("order_number_link"), QStringLiteral("ORD-%1").arg(n));
        EXPECT_EQ(pedido("data_alteracao"), QStringLiteral("2024-03-10 10:00:00"));
        EXPECT_EQ(historico("operacao"), QLatin1String(c.operacao)) << c.palavra;
        EXPECT_EQ(historico("status"), QString::number(c.status));
        // Taken from the payment's own date, not from the order's and not from the clock.
        EXPECT_EQ(historico("data_evento"), QStringLiteral("2024-03-09 15:30:00"));
        EXPECT_EQ(historico("vigencia_autorizacao"), QStringLiteral("2024-03-25 10:00:00"));
        // The expired case carries a price of 0 and is stored as 0.00, not as NULL.
        EXPECT_EQ(historico("valor"), c.status == 4 ? QStringLiteral("0.00") : QStringLiteral("168.34"));
        EXPECT_EQ(historico("link_preautorizacao"), QString());
    }
}

TEST_F(PaymentCieloCheckoutTest, EmptyNotFoundOnceTheAuthorizationExpiredStoresAnExpiredPayment)
{
    tokenVigente();
    // The authorization ended at 23:00 the day before, eleven hours before the test clock. That is
    // what turns an empty 404 into an expired payment instead of an error.
    comLink(QString::fromLatin1(kLink), 168.34, QStringLiteral("2024-03-09 23:00:00"), QStringLiteral("ORD-OLD"));
    // The scripted reply must meet the payments query. With the valid token set up above, no token
    // request comes first to use it up.
    fake.responde({404, ""});
    ASSERT_EQ(executa(&TCieloCheckout::ConsultarPagamentoIDLink), QStringLiteral("OK"));
    EXPECT_EQ(pedido("situacao"), QStringLiteral("C"));
    EXPECT_EQ(pedido("cartao_situacao"), QStringLiteral("C"));
    // The empty reply names no order, so the number already stored has to survive.
    EXPECT_EQ(pedido("order_number_link"), QStringLiteral("ORD-OLD"));
    EXPECT_EQ(historico("operacao"), QStringLiteral("C"));
    EXPECT_EQ(historico("status"), QStringLiteral("4"));
    EXPECT_EQ(historico("valor"), QStringLiteral("0.00"));
    // The log still records the exchange as failed on the client side, although the operation
    // itself ends in "OK".
    EXPECT_EQ(ultimoLog("situacao"), QStringLiteral("Integração Pendente (Cliente)"));
}

TEST_F(PaymentCieloCheckoutTest, EmptyNotFoundWhileTheAuthorizationHoldsIsAFailure)
{
    tokenVigente();
    // Same reply as in the previous test, but the authorization runs until 23:00 today, thirteen
    // hours ahead, so the missing payment cannot be explained by expiry.
    comLink(QString::fromLatin1(kLink), 168.34, QStringLiteral("2024-03-10 23:00:00"), QStringLiteral("ORD-OLD"));
    const QString antes = estado();
    fake.responde({404, ""});
    const QString r = executa(&TCieloCheckout::ConsultarPagamentoIDLink);
    // Here the returned text is itself a JSON object and its message field is read from it; the
    // trailing space belongs to the expected message.
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(r, QStringLiteral("message")), QStringLiteral("Erro ao executar "));
    EXPECT_EQ(estado(), antes);
}

TEST_F(PaymentCieloCheckoutTest, PaymentByOrderNumberRecordsBrandAndAuthorization)
{
    // The amount comes from the cart's item: 15000 cents give 150.00, as a number or as a text. An
    // item without price counts as 0.00, while an empty list leaves the amount NULL.
    const struct {
        const char *items;
        const char *status;
        const char *cartao;
        const char *operacao;
        const char *valor;
    } cases[] = {
        {R"([{"name":"Pedido","unitPrice":15000,"quantity":1}])", "Paid", "A", "F", "150.00"},
        {R"([{"name":"Pedido","unitPrice":"16834"}])", "Authorized", "A", "F", "168.34"},
        {R"([{"name":"Pedido"}])", "Denied", "R", "C", "0.00"},
        {R"([])", "Voided", "C", "C", ""},  // no item: the amount is unknown
    };
    tokenVigente();
    // This query finds the payment by the order number, so the order must already carry ORD-77.
    comLink(QString::fromLatin1(kLink), 168.34, QStringLiteral("2024-03-25 10:00:00"), QStringLiteral("ORD-77"));
    for (const auto &c : cases) {
        db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET cartao_situacao = NULL, situacao = 'E'"));
        fake.setPedido("ORD-77", QStringLiteral(R"({"merchantId":"m","orderNumber":"ORD-77","cart":{"items":%1},
            "payment":{"status":"%2","createdDate":"2024-03-09T15:30:00","finishedDate":"2024-03-09T15:31:00Z",
            "brand":"Visa","authorizationCode":"012345","numberOfPayments":1}})")
                                      .arg(QLatin1String(c.items), QLatin1String(c.status)).toStdString());
        ASSERT_EQ(executa(&TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber), QStringLiteral("OK")) << c.status;
        EXPECT_EQ(naApi().back().target, "/api/public/v2/orders/ORD-77");
        EXPECT_EQ(pedido("cartao_situacao"), QLatin1String(c.cartao));
        // Unlike the query by link, this one moves the card situation alone: even a paid or denied
        // payment leaves the order at E.
        EXPECT_EQ(pedido("situacao"), QStringLiteral("E"));
        EXPECT_EQ(historico("operacao"), QLatin1String(c.operacao));
        EXPECT_EQ(historico("valor"), QLatin1String(c.valor));
        EXPECT_EQ(historico("bandeira"), QStringLiteral("Visa"));
        // The leading zero must survive, so the code has to be handled as text.
        EXPECT_EQ(historico("codigo_autorizacao"), QStringLiteral("012345"));
        EXPECT_EQ(historico("data_evento"), QStringLiteral("2024-03-09 15:30:00"));
        // Counted from the finishing time: 15:31 UTC is 12:31 local on the 9th, and 360 hours
        // later it is 12:31 on the 24th. The creation time, sent without a zone, is stored
        // unchanged.
        EXPECT_EQ(historico("vigencia_autorizacao"), QStringLiteral("2024-03-24 12:31:00"));
    }
}

TEST_F(PaymentCieloCheckoutTest, CaptureStoresApprovalOrEndsWithTheReason)
{
    tokenVigente();
    comLink(QString::fromLatin1(kLink), 168.34, QStringLiteral("2024-03-25 10:00:00"), QStringLiteral("ORD-77"));
    // Statuses that are not an approval, each with the reason the user sees; 1 and 6 share the
    // same one.
    const struct {
        int status;
        const char *motivo;
    } recusas[] = {
        {1, "Transação em processamento"}, {6, "Transação em processamento"}, {3, "Transação não autorizada"},
        {4, "Transação expirada"}, {5, "Transação cancelada pelo logista"}, {8, "Transação cancelada pelo cliente"},
    };
    // One snapshot serves the whole loop, since a refused capture must change nothing.
    const QString antes = estado();
    for (const auto &c : recusas) {
        fake.setStatusCaptura(c.status);
        EXPECT_EQ(executa(&TCieloCheckout::CapturarTransacao),
                  QStringLiteral("Erro ao capturar a transação: ") + QString::fromUtf8(c.motivo));
        EXPECT_EQ(estado(), antes);
        EXPECT_EQ(ultimoLog("resolve_integracao"), QStringLiteral("0"));  // the gateway refused: nothing to reconcile
    }

    fake.setStatusCaptura(2);
    ASSERT_EQ(executa(&TCieloCheckout::CapturarTransacao), QStringLiteral("OK"));
    EXPECT_EQ(naApi().back().method, "PUT");
    // Without an invoice on the order, no amount is sent and the full pre-authorized 168.34 is
    // recorded.
    EXPECT_EQ(naApi().back().target, "/api/public/v2/orders/ORD-77/capture");
    EXPECT_EQ(pedido("cartao_situacao"), QStringLiteral("A"));
    EXPECT_EQ(historico("operacao"), QStringLiteral("V"));
    EXPECT_EQ(historico("status"), QStringLiteral("2"));
    EXPECT_EQ(historico("valor"), QStringLiteral("168.34"));
    EXPECT_EQ(ultimoLog("identificador"), QStringLiteral("ALTERAÇÃO"));

    // The invoice came out smaller than what was pre-authorized: capture that much.
    comTitulo(100);
    // The invoice's parts are added up: 100 + 50.50 = 150.50, sent as 15050 cents. It is below the
    // 168.34 pre-authorized, so the capture is accepted.
    comTitulo(50.5);
    ASSERT_EQ(executa(&TCieloCheckout::CapturarTransacao), QStringLiteral("OK"));
    EXPECT_EQ(naApi().back().target, "/api/public/v2/orders/ORD-77/capture?amount=15050");
    EXPECT_EQ(historico("valor"), QStringLiteral("150.50"));
}

TEST_F(PaymentCieloCheckoutTest, VoidStoresTheCancellationAndRefusesUnknownStatuses)
{
    tokenVigente();
    comLink(QString::fromLatin1(kLink), 168.34, QStringLiteral("2024-03-25 10:00:00"), QStringLiteral("ORD-77"));
    const QString antes = estado();
    // Numbers that are no known status. The message names both the number and the order, so the
    // transaction can be looked up at the gateway.
    for (int status : {0, 9, 99}) {
        fake.setStatusCancelamento(status);
        const QString r = executa(&TCieloCheckout::CancelarTransacao);
        EXPECT_TRUE(r.contains(QStringLiteral("desconhecido %1").arg(status))) << r.toStdString();
        EXPECT_TRUE(r.contains(QStringLiteral("ORD-77")));
        EXPECT_EQ(estado(), antes);
        // Set to 1, unlike a refused capture: the gateway answered, but the outcome is not known,
        // so someone has to reconcile it.
        EXPECT_EQ(ultimoLog("resolve_integracao"), QStringLiteral("1"));
    }

    fake.setStatusCancelamento(5);
    ASSERT_EQ(executa(&TCieloCheckout::CancelarTransacao), QStringLiteral("OK"));
    EXPECT_EQ(naApi().back().target, "/api/public/v2/orders/ORD-77/void");
    EXPECT_EQ(pedido("cartao_situacao"), QStringLiteral("C"));
    EXPECT_EQ(historico("operacao"), QStringLiteral("C"));
    EXPECT_EQ(historico("status"), QStringLiteral("5"));
    EXPECT_EQ(historico("valor"), QStringLiteral("168.34"));

    // The order goes back to A because a cancelled one would be refused before any request. The
    // added row is a capture of 200, which differs from the 168.34 pre-authorized.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET cartao_situacao = 'A';"
                           "INSERT INTO orvex_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido,"
                           " operacao, data, valor, status) VALUES (nextval('orvex_ven.sq_historico_transacao_cartao'), 500, 'V',"
                           " '2024-03-10 09:00:00', 200, 2)"));
    comTitulo(123.45);
    fake.setStatusCancelamento(1);  // any defined status is stored
    ASSERT_EQ(executa(&TCieloCheckout::CancelarTransacao), QStringLiteral("OK"));
    // The invoice total of 123.45 is what gets voided, neither the 200 captured nor the 168.34
    // pre-authorized.
    EXPECT_EQ(naApi().back().target, "/api/public/v2/orders/ORD-77/void?amount=12345");
    EXPECT_EQ(historico("valor"), QStringLiteral("123.45"));
    // Status 1 makes a capture fail, but a void stores it and still marks the card side as
    // cancelled.
    EXPECT_EQ(historico("status"), QStringLiteral("1"));
    EXPECT_EQ(pedido("cartao_situacao"), QStringLiteral("C"));
}

TEST_F(PaymentCieloCheckoutTest, RefusalsComeBeforeAnyRequest)
{
    // The valid token matters for the end of the test: with it, an empty request list also means
    // that no refusal comes after a call to the service.
    tokenVigente();
    const QString naoEncontrado = QStringLiteral("Pedido não foi encontrado, Verifique.");
    // A key that is not a number, an empty one, zero and an order that does not exist all get the
    // same answer from each operation.
    for (const Op &op : kOperacoes)
        for (const QString &chave : {QStringLiteral("abc"), QString(), QStringLiteral("0"), QStringLiteral("999")})
            EXPECT_EQ(executa(op.f, chave), naoEncontrado) << op.nome << " " << chave.toStdString();

    // From here on the order exists, so the next check in line is reached: the kind of charge must
    // be the one set up for the checkout.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET id_especie_cobranca = 11"));
    for (const Op &op : kOperacoes)
        EXPECT_EQ(executa(op.f), QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.")) << op.nome;
    // Restores the kind of charge and makes the link blank; an id made of spaces has to count as
    // no link.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET id_especie_cobranca = 10, id_link = '   '"));

    const QString semLink = QStringLiteral("ID Link Checkout Cielo não localizado, Verifique.");
    for (Operacao f : {&TCieloCheckout::AtualizarLinkPagamento, &TCieloCheckout::ConsultarLinkPagamento,
                       &TCieloCheckout::ExcluirLinkPagamento, &TCieloCheckout::ConsultarPagamentoIDLink})
        EXPECT_EQ(executa(f), semLink);
    // This query depends on the order number and not on the link, so it has its own message.
    EXPECT_EQ(executa(&TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber),
              QStringLiteral("Order Number Link não gerado para o pedido, Verifique."));

    comLink(QString::fromLatin1(kLink), 100, QStringLiteral("2024-03-25 10:00:00"), QStringLiteral("ORD-77"));
    // A void is refused once the card side is already cancelled.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET cartao_situacao = 'C'"));
    EXPECT_EQ(executa(&TCieloCheckout::CancelarTransacao),
              QStringLiteral("A Transação já está cancelado no sistema Cielo, Verifique."));
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET cartao_situacao = 'A'"));
    // One cent above the 100 sent for payment is enough to refuse both the capture and the void.
    comTitulo(100.01);
    for (Operacao f : {&TCieloCheckout::CapturarTransacao, &TCieloCheckout::CancelarTransacao})
        EXPECT_EQ(executa(f), QStringLiteral("O Valor Total da Nota Fiscal é maior que o Valor enviado para "
                                             "Pagamento Cartão de Crédito, Verifique."));
    // Covers the whole test: none of the refusals above may reach the service or leave a log row.
    EXPECT_TRUE(fake.recebidos().empty());
    EXPECT_EQ(logs(), 0);
}

TEST_F(PaymentCieloCheckoutTest, ResourcesNotEnabledSendNothing)
{
    tokenVigente();
    comLink(QString::fromLatin1(kLink), 168.34, QStringLiteral("2024-03-25 10:00:00"), QStringLiteral("ORD-77"));
    // Keeps the token resource, so what stops the operations is their own missing resource and not
    // a failed token.
    db.exec(QStringLiteral("DELETE FROM orvex_mat.integracao_recurso WHERE nome_recurso <> 'Token'"));
    const QString antes = estado();
    for (const Op &op : kOperacoes) {
        // Left out because it behaves differently and changes the order; it runs after the
        // unchanged state has been confirmed.
        if (op.f == &TCieloCheckout::ExcluirLinkPagamento)
            continue;
        EXPECT_EQ(executa(op.f), QStringLiteral("Retorno da API vazio. Por favor verifique.")) << op.nome;
        EXPECT_EQ(m_retorno, QString());
    }
    EXPECT_EQ(estado(), antes);

    // The link deletion goes on locally.
    ASSERT_EQ(executa(&TCieloCheckout::ExcluirLinkPagamento), QStringLiteral("OK"));
    EXPECT_EQ(pedido("id_link"), QString());
    EXPECT_EQ(pedido("cartao_situacao"), QStringLiteral("C"));
    EXPECT_EQ(historico("operacao"), QStringLiteral("C"));
    EXPECT_TRUE(fake.recebidos().empty());
    EXPECT_EQ(logs(), 0);
}

TEST_F(PaymentCieloCheckoutTest, TokenIsRefreshedWhenExpiredAndReusedWhileValid)
{
    // Twenty minutes of validity from the test clock at 10:00 give 10:20:00. No token is set up in
    // this test, so the first operation has to fetch one.
    fake.setExpiresIn(1200);
    ASSERT_EQ(executa(&TCieloCheckout::CriarLinkPagamento), QStringLiteral("OK"));
    auto todos = fake.recebidos();
    // Exactly two requests, in this order: the token first, then the link creation that uses it.
    ASSERT_EQ(todos.size(), 2u);
    EXPECT_EQ(todos[0].method, "POST");
    EXPECT_EQ(todos[0].target, "/api/public/v2/token");
    // The token request identifies itself with the Base64 of id:secret; the requests after it use
    // the bearer token.
    EXPECT_EQ(todos[0].header("Authorization"),
              "Basic " + QByteArray(QByteArray(kClientId) + ':' + kClientSecret).toBase64().toStdString());
    EXPECT_EQ(todos[1].header("Authorization"), "Bearer " + fake.ultimoToken());
    EXPECT_EQ(sql(QStringLiteral("SELECT token FROM orvex_mat.integracao_api")), QString::fromStdString(fake.ultimoToken()));
    EXPECT_EQ(sql(QStringLiteral("SELECT validade_token FROM orvex_mat.integracao_api")), QStringLiteral("2024-03-10 10:20:00"));
    // The token request is not logged: its reply is the token.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM orvex_mat.integracao_log WHERE id_integracao_recurso = 1")), QStringLiteral("0"));
    // The single log row belongs to the link creation.
    EXPECT_EQ(logs(), 1);

    // One second before the end the stored token is still used, by a new client object that can
    // only have read it from the database.
    db.setServerClock(QDateTime(QDate(2024, 3, 10), QTime(10, 19, 59)));
    ASSERT_EQ(executa(&TCieloCheckout::ConsultarLinkPagamento), QStringLiteral("OK"));
    EXPECT_EQ(fake.tokensEmitidos(), 1);

    // The end itself is already outside the validity: at exactly 10:20:00 a new token is
    // requested.
    db.setServerClock(QDateTime(QDate(2024, 3, 10), QTime(10, 20, 0)));
    ASSERT_EQ(executa(&TCieloCheckout::ConsultarLinkPagamento), QStringLiteral("OK"));
    EXPECT_EQ(fake.tokensEmitidos(), 2);
    EXPECT_EQ(fake.recebidos().back().header("Authorization"), "Bearer " + fake.ultimoToken());
}

TEST_F(PaymentCieloCheckoutTest, TokenThatCannotBeRefreshedStopsTheOperation)
{
    // Ways for the token step to fail: refused credentials, a reply without expiry, an expiry that
    // is not a number, a body that is not JSON, and no token resource at all. The last one stays
    // in effect, so it has to come at the end.
    const std::function<void()> preparos[] = {
        [&] { fake.setCredenciais(kClientId, "outro-segredo"); },            // refused credentials
        [&] { fake.responde({200, R"({"access_token":"abc-123456","token_type":"bearer"})"}); },  // no expiry
        [&] { fake.responde({200, R"({"access_token":"abc-123456","expires_in":"20m"})"}); },
        [&] { fake.responde({200, "not json"}); },
        [&] { db.exec(QStringLiteral("DELETE FROM orvex_mat.integracao_recurso WHERE nome_recurso = 'Token'")); },
    };
    const QString antes = estado();
    for (const auto &preparo : preparos) {
        preparo();
        EXPECT_EQ(executa(&TCieloCheckout::CriarLinkPagamento), QStringLiteral("Falha ao gerar novo token."));
        EXPECT_TRUE(naApi().empty());
        // A token that arrives without a usable expiry must not be stored either; "-" stands for a
        // NULL column.
        EXPECT_EQ(sql(QStringLiteral("SELECT coalesce(token, '-') FROM orvex_mat.integracao_api")), QStringLiteral("-"));
    }
    // The percentage is saved on the order before the token is asked for, so it remains after the
    // failure. It is set back to NULL below because the snapshot was taken without it; otherwise
    // the comparison would fail.
    EXPECT_EQ(sql(QStringLiteral("SELECT perc_pre_autorizacao FROM orvex_ven.pedido")), QStringLiteral("10.0000"));
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET perc_pre_autorizacao = NULL"));
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(logs(), 0);
}

TEST_F(PaymentCieloCheckoutTest, UnreadableRepliesChangeNothingAndAskForAttention)
{
    // Each body arrives with a success status, so the failure lies in reading it. Amounts must be
    // whole cents: 168.34 is rejected both as a text and as a number. A missing field and a bad
    // date are named in the message.
    const struct {
        int status;
        const char *body;
        const char *mensagem;
    } cases[] = {
        {200, "{\"id\": \"L1\", ", "Retorno da API não é um JSON válido. Por favor verifique."},
        {201, R"({"id":"L1","shortUrl":"https://x/1","price":"168.34"})", "'168.34' não é um valor inteiro válido."},
        {201, R"({"id":"L1","shortUrl":"https://x/1","price":168.34})", "'168.34' não é um valor inteiro válido."},
        {201, R"({"id":"L1","price":16834})", "Retorno da API sem o campo \"shortUrl\". Por favor verifique."},
        {201, R"({"id":"L1","shortUrl":"https://x/1","price":16834,"expirationDate":"logo"})", "'logo' não é uma data válida."},
        {200, "", "Retorno da API vazio. Por favor verifique."},
    };
    tokenVigente();
    const QString antes = estado();
    for (const auto &c : cases) {
        fake.responde({c.status, c.body});
        EXPECT_EQ(executa(&TCieloCheckout::CriarLinkPagamento), QString::fromUtf8(c.mensagem)) << c.body;
        // Undoes the one value the operation writes before sending, so that the rest can be
        // compared with the snapshot.
        db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET perc_pre_autorizacao = NULL"));
        EXPECT_EQ(estado(), antes) << c.body;
        // The log shows the exchange as concluded, since the service did answer; the flag checked
        // next is what asks for attention.
        EXPECT_EQ(ultimoLog("situacao"), QStringLiteral("Integração Concluida"));
        EXPECT_EQ(ultimoLog("resolve_integracao"), QStringLiteral("1")) << c.body;
    }
}

TEST_F(PaymentCieloCheckoutTest, FailedStoringNamesTheLinkAndFlagsTheLog)
{
    tokenVigente();
    // Makes the local storing fail after the service has already created the link, which is the
    // case where the two sides disagree.
    db.exec(QStringLiteral("REVOKE INSERT ON orvex_ven.historico_transacao_cartao FROM orvex_user"));
    const QString r = executa(&TCieloCheckout::CriarLinkPagamento);
    // The reply is handed back even though storing failed, so the id of the link can still be read
    // from it.
    const QString id = TCieloCheckout::getCamposJsonString(m_retorno, QStringLiteral("id"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(r.startsWith(QStringLiteral("O link de pagamento %1 foi processado pela Cielo, mas o pedido não foi atualizado: ")
                                 .arg(id)))
        << r.toStdString();
    // The failed history insert must take the order's update and the notification with it: either
    // all of them are stored or none.
    EXPECT_EQ(pedido("id_link"), QString());
    EXPECT_EQ(pedido("cartao_situacao"), QString());
    EXPECT_EQ(historicos(), 0);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM orvex_ven.notificacao_link_pagamento")), QStringLiteral("0"));
    EXPECT_EQ(ultimoLog("resolve_integracao"), QStringLiteral("1"));
    // The resource itself also shows that something is pending, besides the flag on the log row.
    EXPECT_EQ(sql(QStringLiteral("SELECT ultima_mensagem FROM orvex_mat.integracao_recurso WHERE id_integracao_recurso = 2")),
              QStringLiteral("Integração com pendências"));

    // The same for a void: the message names the transaction.
    comLink(QString(), 0);
    // Gives back the insert right and blocks the order's update instead, so storing fails at
    // another table. The order is prepared before the right is revoked, with A and an order number
    // so that the void passes its checks.
    db.exec(QStringLiteral("GRANT INSERT ON orvex_ven.historico_transacao_cartao TO orvex_user;"
                           "UPDATE orvex_ven.pedido SET id_link = 'L', order_number_link = 'ORD-77', cartao_situacao = 'A';"
                           "REVOKE UPDATE ON orvex_ven.pedido FROM orvex_user"));
    const QString v = executa(&TCieloCheckout::CancelarTransacao);
    EXPECT_TRUE(v.startsWith(QStringLiteral("O pagamento (Order Number ORD-77) foi processado pela Cielo"))) << v.toStdString();
    // The service has processed the void, but the order still shows A; the message and the flag on
    // the log are what reveal the difference.
    EXPECT_EQ(pedido("cartao_situacao"), QStringLiteral("A"));
    EXPECT_EQ(ultimoLog("resolve_integracao"), QStringLiteral("1"));
}

} // namespace
