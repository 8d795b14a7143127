// Reading the gateway's replies and the small helpers of the checkout: no
// database, no network.
#include "payment/CheckoutError.h"
#include "payment/RetornoApi.h"
#include "payment/TCieloCheckout.h"
#include "payment/TMarvettoCheckoutConn.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using orvex::payment::CheckoutError;
using orvex::payment::RetornoApi;
using orvex::payment::TCieloCheckout;
using orvex::payment::TMarvettoCheckoutConn;

namespace {

const char kPagamentos[] = R"({"$id":"1","productId":"p-1","createdDate":"2024-03-01T10:00:00",
  "orders":[{"$id":"2","orderNumber":"ORD-1","payment":{"price":16834,"status":"Paid","nsu":"77"}},
            {"$id":"3","orderNumber":"ORD-2","payment":{"price":"100","status":"Denied","tid":"T9"}}]})";

TEST(PaymentJsonTest, GetCamposJsonStringSearchesDepthFirstThroughFirstArrayElements)
{
    const struct {
        const char *json;
        const char *name;
        const char *expected;
    } cases[] = {
        {kPagamentos, "orderNumber", "ORD-1"},
        {kPagamentos, "ORDERNUMBER", "ORD-1"},     // names without regard to case
        {kPagamentos, "  orderNumber ", "ORD-1"},  // and blanks around them
        {kPagamentos, "price", "16834"},           // a number reads as text
        {kPagamentos, "nsu", "77"},
        {kPagamentos, "tid", ""},                  // only in the second element
        {kPagamentos, "productId", "p-1"},
        {kPagamentos, "missing", ""},
        {R"({"a":{"id":"inner"},"id":"outer"})", "id", "inner"}, // depth first, in document order
        {R"({"price":"12.50"})", "price", "12.50"},
        {R"({"flag":true,"none":null})", "flag", "true"},
        {R"({"flag":true,"none":null})", "none", ""},
        {R"([{"id":"x"}])", "id", ""},             // not an object
        {"{broken", "id", ""},
        {"", "id", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TCieloCheckout::getCamposJsonString(QString::fromUtf8(c.json), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.expected))
            << c.json << " / " << c.name;
}

TEST(PaymentJsonTest, RetornaStatusPagamentoReadsPortugueseAndEnglishInAnyCase)
{
    const struct {
        const char *word;
        int number;
    } cases[] = {
        {"PENDENTE", 1}, {"pending", 1}, {"Pago", 2}, {"PAID", 2}, {"negado", 3}, {"Denied", 3},
        {"Expirado", 4}, {"EXPIRED", 4}, {"cancelado", 5}, {"Canceled", 5}, {"anulado", 5}, {"VOIDED", 5},
        {"não finalizado", 6}, {"Not Finished", 6}, {"autorizado", 7}, {"Authorized", 7},
        {"chargeback", 8}, {"ChargeBack", 8}, {" paid ", 2},
        {"", 0}, {"REFUNDED", 0}, {"2", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TCieloCheckout::RetornaStatusPagamento(QString::fromUtf8(c.word)), c.number) << c.word;
}

TEST(PaymentJsonTest, CentsAreConvertedExactly)
{
    EXPECT_EQ(RetornoApi::valorDeCentavos(16834), QStringLiteral("168.34"));
    EXPECT_EQ(RetornoApi::valorDeCentavos(5), QStringLiteral("0.05"));
    EXPECT_EQ(RetornoApi::valorDeCentavos(0), QStringLiteral("0.00"));
    EXPECT_EQ(RetornoApi::valorDeCentavos(-1205), QStringLiteral("-12.05"));
    EXPECT_EQ(RetornoApi::inteiro(QStringLiteral("16834")), 16834);
    for (const char *bad : {"12.5", "1e3", "", "abc", "12,50"}) {
        try {
            RetornoApi::inteiro(QString::fromUtf8(bad));
            ADD_FAILURE() << bad;
        } catch (const CheckoutError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' não é um valor inteiro válido.").arg(QString::fromUtf8(bad)));
        }
    }
}

TEST(PaymentJsonTest, DatesBecomeBusinessWallClock)
{
    const struct {
        const char *iso;
        const char *expected;
    } cases[] = {
        {"2024-03-25T23:59:59", "2024-03-25 23:59:59"},        // no zone: already local
        {"2024-03-25T12:00:00Z", "2024-03-25 09:00:00"},       // UTC to São Paulo
        {"2024-03-25T12:00:00.123Z", "2024-03-25 09:00:00"},
        {"2024-03-25T12:00:00+00:00", "2024-03-25 09:00:00"},
        {"2024-03-25T10:00:00-03:00", "2024-03-25 10:00:00"},
        {"2024-03-25T10:30:00.5", "2024-03-25 10:30:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RetornoApi::data(QString::fromUtf8(c.iso)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                  QString::fromUtf8(c.expected))
            << c.iso;
    EXPECT_THROW(RetornoApi::data(QStringLiteral("amanhã")), CheckoutError);
}

TEST(PaymentJsonTest, HeadJsonAndOperationWords)
{
    const auto head = TMarvettoCheckoutConn::RetornaHeadJson(QStringLiteral("NF-1"), QStringLiteral("insert"),
                                                             QStringLiteral("500"));
    EXPECT_EQ(head.dump(), R"({"documento":"NF-1","operacao":"insert","id_integracao":500})");
    EXPECT_EQ(TMarvettoCheckoutConn::RetornaOperacao(QStringLiteral("D")), QStringLiteral("delete"));
    EXPECT_EQ(TMarvettoCheckoutConn::RetornaOperacao(QStringLiteral("Inclusao")), QStringLiteral("insert"));
    EXPECT_EQ(TMarvettoCheckoutConn::RetornaOperacao(QStringLiteral("U")), QStringLiteral("update"));
    EXPECT_EQ(TMarvettoCheckoutConn::RetornaOperacao(QStringLiteral("G")), QStringLiteral("update"));
    EXPECT_EQ(TMarvettoCheckoutConn::RetornaOperacao(QString()), QStringLiteral("update"));
}

TEST(PaymentJsonTest, RepliesThatAreNotObjectsAreRefused)
{
    const struct {
        const char *reply;
        const char *message;
    } cases[] = {
        {"", "Retorno da API vazio. Por favor verifique."},
        {"  ", "Retorno da API vazio. Por favor verifique."},
        {"{\"id\":", "Retorno da API não é um JSON válido. Por favor verifique."},
        {"<html>erro</html>", "Retorno da API não é um JSON válido. Por favor verifique."},
        {"[1,2]", "Retorno da API não é um JSON válido. Por favor verifique."},
    };
    for (const auto &c : cases) {
        try {
            RetornoApi::objeto(QString::fromUtf8(c.reply));
            ADD_FAILURE() << c.reply;
        } catch (const CheckoutError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.reply;
        }
    }
}

} // namespace
