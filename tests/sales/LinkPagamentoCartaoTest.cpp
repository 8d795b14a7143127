// The card payment link at finalization, against the fake checkout service:
// made once, only for an integrated card charge kind, its failure reported
// with the reason; and the finalize dialog's OK around it.
#include "../payment/PaymentFixture.h"
#include "ScriptedDialogs.h"

#include "data/Query.h"
#include "sales/call/FinalizarOcorrencia.h"
#include "sales/order/LinkPagamentoCartao.h"

namespace orvex::test {
namespace {

using sales::LinkPagamentoCartao;

// Checks the link from two sides: the requests that the fake service received, and the order and
// history rows left in the database. The tests work on order 500 of the payment fixture, which
// starts with no card situation.
class LinkPagamentoCartaoTest : public PaymentTest {
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        tokenVigente();
        // Charge kind 12 has the integration a link needs but another type, so when an order with
        // it gets no link, the type alone is the reason.
        db.exec(QStringLiteral("INSERT INTO orvex_fin.especie_cobranca (id_especie_cobranca, descricao, tipo,"
                               " id_integracao_api, tipo_integracao_api) VALUES (12, 'BOLETO', 'BO', 1, 1)"));
    }
    // Counts by path, so requests to other paths of the service do not disturb the number.
    size_t pedidosDeLink() const { return fake.recebidosEm(FakeCheckout::kProdutosPath).size(); }
    // Gives the first column of the first row as text. A null comes back as an empty string, which
    // the failure test relies on for an empty history.
    QString valor(const QString &sql)
    {
        data::Query q(conn, sql);
        q.exec();
        return q.scalar().toString();
    }
    // A missing situation reads as "-", which keeps it apart from an empty text.
    QString cartao() { return valor(QStringLiteral("SELECT coalesce(cartao_situacao, '-') FROM orvex_ven.pedido WHERE sequencial_pedido = 500")); }
    // The aggregate sets no order, which does not matter while the expected entries are all "A".
    QString historico() { return valor(QStringLiteral("SELECT string_agg(operacao, ',') FROM orvex_ven.historico_transacao_cartao")); }

    LinkPagamentoCartao link{conn};
};

TEST_F(LinkPagamentoCartaoTest, AnIntegratedCardOrderWithoutSituationGetsOneLink)
{
    // True means that a request was made. The order's card situation, its own situation and one
    // history entry are then checked in the database.
    EXPECT_TRUE(link.criaLinkPagamento(500));
    EXPECT_EQ(pedidosDeLink(), 1u);
    EXPECT_EQ(cartao(), QStringLiteral("P"));
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM orvex_ven.pedido WHERE sequencial_pedido = 500")), QStringLiteral("E"));
    EXPECT_EQ(historico(), QStringLiteral("A"));

    // The situation is read from the database: a second call makes none.
    EXPECT_FALSE(link.criaLinkPagamento(500));
    EXPECT_EQ(pedidosDeLink(), 1u);
}

// A link still waiting for payment follows the order's total: unchanged, no
// request; changed (an item altered after a failed closing), the same link
// updated, never a second one; a paid link is left alone.
TEST_F(LinkPagamentoCartaoTest, APendingLinkIsUpdatedOnlyWhenTheTotalChanged)
{
    // An assertion that ends the test, since nothing after it has a meaning without a first link.
    ASSERT_TRUE(link.criaLinkPagamento(500));
    // Lists the methods in order of arrival, each followed by a space. The path is searched for
    // and not compared whole, so a request whose path goes on after it, as for one given link, is
    // listed too.
    auto metodos = [this] {
        std::string s;
        for (const auto &r : fake.recebidos())
            if (r.path.find(FakeCheckout::kProdutosPath) != std::string::npos)
                s += r.method + " ";
        return s;
    };
    EXPECT_FALSE(link.criaLinkPagamento(500));
    EXPECT_EQ(metodos(), "POST ");

    // Only the item row is written, so acaoLink has to notice the new total from the item and not
    // from a change made to the order here.
    db.exec(QStringLiteral("UPDATE orvex_ven.item_pedido SET quantidade = 4 WHERE sequencial_item_pedido = 1"));
    // Asking for the action sends nothing: the list below gains one PUT, from criaLinkPagamento
    // alone.
    EXPECT_EQ(link.acaoLink(500), LinkPagamentoCartao::Acao::Atualizar);
    EXPECT_TRUE(link.criaLinkPagamento(500));
    EXPECT_EQ(metodos(), "POST PUT ");
    EXPECT_EQ(historico(), QStringLiteral("A,A"));
    EXPECT_EQ(valor(QStringLiteral("SELECT count(DISTINCT id_link) FROM orvex_ven.pedido")), QStringLiteral("1"));
    // After the update the link carries the new total, so nothing is due. Were the total not kept,
    // each further OK would send another PUT.
    EXPECT_EQ(link.acaoLink(500), LinkPagamentoCartao::Acao::Nenhuma);

    // The total changes again, which would call for an update on a waiting link; situation "A" has
    // to win over it.
    db.exec(QStringLiteral("UPDATE orvex_ven.item_pedido SET quantidade = 5 WHERE sequencial_item_pedido = 1;"
                           "UPDATE orvex_ven.pedido SET cartao_situacao = 'A'"));
    EXPECT_EQ(link.acaoLink(500), LinkPagamentoCartao::Acao::Nenhuma);
}

TEST_F(LinkPagamentoCartaoTest, NoRequestWhereNoLinkIsDue)
{
    // Each case breaks one condition of an order that would otherwise get a link, so a case that
    // fails names the condition. In the last one the items go before their order.
    const struct {
        const char *nome;
        const char *sql;
    } casos[] = {
        {"ja tem situacao", "UPDATE orvex_ven.pedido SET cartao_situacao = 'R'"},
        {"integracao diferente de 1", "UPDATE orvex_ven.pedido SET id_especie_cobranca = 11"},
        {"nao e cartao", "UPDATE orvex_ven.pedido SET id_especie_cobranca = 12"},
        {"sem especie", "UPDATE orvex_ven.pedido SET id_especie_cobranca = NULL"},
        {"pedido inexistente", "DELETE FROM orvex_ven.item_pedido; DELETE FROM orvex_ven.pedido"},
    };
    for (const auto &c : casos) {
        // The change is undone after each case, so the next one starts from the intact order. It
        // has to go through conn, the connection link also uses, for link to see it before any
        // commit.
        conn.begin();
        for (const QString &sql : QString::fromUtf8(c.sql).split(u';')) {
            data::Query q(conn, sql);
            q.exec();
        }
        EXPECT_FALSE(link.criaLinkPagamento(500)) << c.nome;
        conn.rollback();
    }
    // Counted once after the loop, as the rollbacks do not touch what the fake service has
    // recorded.
    EXPECT_EQ(pedidosDeLink(), 0u);
}

TEST_F(LinkPagamentoCartaoTest, AFailureIsReportedWithItsReasonAndLeavesTheOrder)
{
    fake.responde({500, R"({"message":"indisponivel"})"});
    // The exception is caught by hand because its text is examined too; ADD_FAILURE covers the
    // case where nothing is thrown.
    try {
        link.criaLinkPagamento(500);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Erro ao comunicar com a Cielo \r"))) << e.what();
        // mensagemFalha with an empty reason gives the fixed text alone, so a longer message
        // proves that a reason was added.
        EXPECT_GT(QString::fromUtf8(e.what()).size(), LinkPagamentoCartao::mensagemFalha({}).size());
    }
    EXPECT_EQ(cartao(), QStringLiteral("-"));
    EXPECT_EQ(historico(), QString());
}

// The finalize dialog's OK on the card order: a closing failure after the
// link leaves the order open with it; OK again closes it without a second link.
TEST_F(LinkPagamentoCartaoTest, AClosingFailureAfterTheLinkThenOkAgainClosesWithOneLink)
{
    // The trigger makes the insert of the occurrence fail, a step that comes after the link. This
    // gives the state under test: a link made and a closing that did not happen.
    db.exec(QStringLiteral(
        "UPDATE orvex_ven.pedido SET situacao = 'A';"
        "INSERT INTO orvex_crm.tipo_ocorrencia (id_tipo_ocorrencia, descricao, ocorrencia_venda) VALUES (3, 'Venda', 1);"
        "INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, codigo_cliente,"
        " inicio_atendimento) VALUES (300, 1, 1, '2024-03-10 09:50');"
        "CREATE FUNCTION orvex.falha_teste() RETURNS trigger LANGUAGE plpgsql AS"
        " $$ BEGIN RAISE EXCEPTION 'falha injetada'; END $$;"
        "CREATE TRIGGER falha_teste BEFORE INSERT ON orvex_crm.historico_ocorrencia FOR EACH ROW"
        " EXECUTE FUNCTION orvex.falha_teste();"));
    ScriptedDialogs dialogs;
    sales::FinalizarOcorrencia fin(conn);
    fin.contexto = {true, 500, true, 300, 1, 1, 0, 0, 0};
    // The result is dropped on purpose: false only says that no request was needed, as at the
    // second OK. An exception is what stops B_OKClick.
    fin.criaLinkPagamento = [this](double pedido) { link.criaLinkPagamento(pedido); };
    sales::FinalizarOcorrencia::Resposta venda;
    venda.idTipoOcorrencia = 3;
    venda.ocorrenciaVenda = true;

    EXPECT_THROW(fin.B_OKClick(venda), std::exception);
    EXPECT_EQ(pedidosDeLink(), 1u);
    // The link's situation outlives the failed closing, so it must not be undone together with it;
    // otherwise the next OK would make a second link.
    EXPECT_EQ(cartao(), QStringLiteral("P"));
    EXPECT_EQ(valor(QStringLiteral("SELECT coalesce(fechado::text, '-') FROM orvex_ven.pedido")), QStringLiteral("-"));

    db.exec(QStringLiteral("DROP TRIGGER falha_teste ON orvex_crm.historico_ocorrencia"));
    // The total has not changed since the first OK, so the waiting link is kept and only the
    // closing is done.
    EXPECT_TRUE(fin.B_OKClick(venda));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(pedidosDeLink(), 1u);
    EXPECT_EQ(valor(QStringLiteral("SELECT fechado::text FROM orvex_ven.pedido")), QStringLiteral("1"));
    EXPECT_EQ(historico(), QStringLiteral("A"));
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM orvex_crm.historico_ocorrencia")), QStringLiteral("1"));
}

TEST_F(LinkPagamentoCartaoTest, ALinkFailureStopsTheOkBeforeAnyWrite)
{
    db.exec(QStringLiteral(
        "UPDATE orvex_ven.pedido SET situacao = 'A';"
        "INSERT INTO orvex_crm.tipo_ocorrencia (id_tipo_ocorrencia, descricao, ocorrencia_venda) VALUES (3, 'Venda', 1);"
        "INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, codigo_cliente,"
        " inicio_atendimento) VALUES (300, 1, 1, '2024-03-10 09:50');"));
    // Here the service itself fails, so no trigger is needed: the exception leaves
    // criaLinkPagamento before the closing begins.
    fake.responde({500, R"({"message":"indisponivel"})"});
    ScriptedDialogs dialogs;
    sales::FinalizarOcorrencia fin(conn);
    fin.contexto = {true, 500, true, 300, 1, 1, 0, 0, 0};
    fin.criaLinkPagamento = [this](double pedido) { link.criaLinkPagamento(pedido); };
    sales::FinalizarOcorrencia::Resposta venda;
    venda.idTipoOcorrencia = 3;
    venda.ocorrenciaVenda = true;
    EXPECT_THROW(fin.B_OKClick(venda), std::runtime_error);
    // Both columns are joined into one text, so "--" means that the order is neither closed nor
    // given a card situation.
    EXPECT_EQ(valor(QStringLiteral("SELECT coalesce(fechado::text, '-') || coalesce(cartao_situacao, '-') FROM orvex_ven.pedido")),
              QStringLiteral("--"));
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM orvex_crm.historico_ocorrencia")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT coalesce(tipo_atendimento, '-') FROM orvex_crm.atendimento_callcenter")),
              QStringLiteral("-"));
}

} // namespace
} // namespace orvex::test
