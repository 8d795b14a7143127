// The rules of "Minhas Vendas" without a window: periods, situation boxes,
// situation texts and colours, and the orders the tab lists.
#include "ConnectedTest.h"
#include "data/Field.h"
#include "sales/mysales/FiltroSituacaoVendas.h"
#include "sales/mysales/MinhasVendas.h"
#include "sales/mysales/PeriodoVendas.h"
#include "sales/mysales/SituacaoPedido.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::sales;

namespace {

// Checks what the sales tab computes: date ranges, situation filters, labels and colours, and the
// orders it lists with their totals. The rules are static functions tested with plain values.
// MinhasVendasTest fills a database with seven orders that differ in one respect or another, and
// reads the result from CDS_MinhasVendas. There abre() must come first, because it sets company,
// period and agent scope, and filtraSituacao() fetches again within that scope. The order count
// and the enabled actions follow the rows then loaded.
TEST(PeriodoVendasTest, EachPeriodCoversItsDays)
{
    struct Caso {
        QDate hoje;
        int periodo;
        QDate inicio, fim;
    };
    const QDate quarta(2024, 5, 15);
    // Weeks run from Sunday to Saturday, so a Sunday opens its own week. From Tuesday 2 January
    // 2024 the current week began on 31 December, which puts last week at 24 to 30 December. The
    // current month runs to its last day, not to today. Last month seen from 31 March has no day
    // 31 and must still give 1 to 29 February.
    const Caso casos[] = {
        {quarta, PeriodoVendas::Hoje, quarta, quarta},
        {quarta, PeriodoVendas::Ontem, QDate(2024, 5, 14), QDate(2024, 5, 14)},
        {quarta, PeriodoVendas::EstaSemana, QDate(2024, 5, 12), QDate(2024, 5, 18)},
        {QDate(2024, 5, 12), PeriodoVendas::EstaSemana, QDate(2024, 5, 12), QDate(2024, 5, 18)},   // Sunday
        {QDate(2024, 5, 18), PeriodoVendas::EstaSemana, QDate(2024, 5, 12), QDate(2024, 5, 18)},   // Saturday
        {quarta, PeriodoVendas::SemanaPassada, QDate(2024, 5, 5), QDate(2024, 5, 11)},
        {QDate(2024, 1, 2), PeriodoVendas::SemanaPassada, QDate(2023, 12, 24), QDate(2023, 12, 30)},
        {quarta, PeriodoVendas::EsteMes, QDate(2024, 5, 1), QDate(2024, 5, 31)},
        {QDate(2024, 2, 10), PeriodoVendas::EsteMes, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2024, 4, 30), PeriodoVendas::MesPassado, QDate(2024, 3, 1), QDate(2024, 3, 31)},
        {QDate(2024, 3, 31), PeriodoVendas::MesPassado, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2023, 3, 1), PeriodoVendas::MesPassado, QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {QDate(2024, 1, 15), PeriodoVendas::MesPassado, QDate(2023, 12, 1), QDate(2023, 12, 31)},
    };
    for (const Caso &c : casos) {
        // The name is looked up with the period constant as index, so the constants and the order
        // of nomes() have to stay in step.
        SCOPED_TRACE(PeriodoVendas::nomes().at(c.periodo).toStdString() + " " + c.hoje.toString(Qt::ISODate).toStdString());
        const auto i = PeriodoVendas::aplicaPeriodo(c.periodo, c.hoje);
        EXPECT_EQ(i.inicio, c.inicio);
        EXPECT_EQ(i.fim, c.fim);
        EXPECT_FALSE(i.personalizado);
    }
    // The custom period returns invalid dates and a flag: the range is for the user to give, and
    // the caller must not use these dates.
    const auto p = PeriodoVendas::aplicaPeriodo(PeriodoVendas::Personalizado, quarta);
    EXPECT_TRUE(p.personalizado);
    EXPECT_FALSE(p.inicio.isValid());
    EXPECT_FALSE(p.fim.isValid());
    EXPECT_EQ(PeriodoVendas::nomes(), (QStringList{"Hoje", "Ontem", "Esta Semana", "Semana Passada", "Este Mês",
                                                  "Mês Passado", "Personalizado"}));
}

TEST(FiltroSituacaoVendasTest, BoxesSelectTheirCodesAndNoneSelectsNothing)
{
    QStringList pares;
    for (const auto &c : FiltroSituacaoVendas::caixas())
        pares << c.texto + u'=' + c.codigo;
    // "Em Expedição" selects E and "Expedidos" X, as the screen always did.
    EXPECT_EQ(pares, (QStringList{"Pendentes=P", "Incompletos=I", "Em Expedição=E", "Expedidos=X", "Aprovados=A",
                                  "Cancelados=C", "Faturados=F", "Reprovados=R"}));
    // With no box ticked the filter asks for 'VAZIO', a code that no box has, so it matches no
    // order instead of dropping the condition.
    EXPECT_EQ(FiltroSituacaoVendas::expressao({}), u"SITUACAO_PED_FILTRO IN ('VAZIO')");
    // The result follows the order of the boxes, not of the argument: R, P becomes 'P','R'. A code
    // that belongs to no box is left out, and its quote never reaches the expression.
    EXPECT_EQ(FiltroSituacaoVendas::expressao({"R", "P", "x'"}), u"SITUACAO_PED_FILTRO IN ('P','R')");
}

TEST(SituacaoPedidoTabelaTest, TextAndColourOfEachCode)
{
    struct Caso {
        const char *codigo, *texto;
        CorRgb cor;
    };
    const Caso casos[] = {
        {"P", "Pendente", {30, 144, 255}},   {"I", "Incompleto", {255, 0, 0}},
        {"E", "Expedido", {0, 128, 0}},      {"X", "Em Expedição", {60, 179, 113}},
        {"A", "Aprovado", {0, 0, 255}},      {"C", "Cancelado", {140, 0, 140}},
        {"F", "Faturado", {128, 128, 128}},  {"R", "Reprovado", {255, 111, 40}},
    };
    // Comparing the sizes makes the test fail when a situation is added to the table without a
    // case here.
    ASSERT_EQ(SituacaoPedido::todas().size(), std::size(casos));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        const SituacaoPedido *s = SituacaoPedido::porCodigo(QString::fromLatin1(c.codigo));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->texto, QString::fromUtf8(c.texto));
        // The colour is looked up by the text and not by the code, so a changed text must still be
        // found under the same wording.
        EXPECT_TRUE(SituacaoPedido::corDoTexto(s->texto) == c.cor);
    }
    // Unknown input is not an error: an empty text gives the default colour and an unknown code a
    // null pointer, which callers must check.
    EXPECT_TRUE(SituacaoPedido::corDoTexto(QString()) == CorRgb{});
    EXPECT_EQ(SituacaoPedido::porCodigo(QStringLiteral("Z")), nullptr);
}

// Login TESTE is the employee of agent 7's entity; agent 8 belongs to
// AGENTE2. Client 500. Orders (number: company, agent, typist, emission,
// situation):
//   10: 1, 7, TESTE, 15/05 09:00, pending (E, closed, 100.00)
//   11: 1, 7, TESTE, 15/05 10:00, approved (A, closed, 200.00)
//   12: 1, 8, TESTE, 15/05 11:00, cancelled (typed for another agent)
//   13: 1, 7, TESTE, 14/05 23:59, incomplete (open)
//   14: 2, 7, TESTE, 15/05        another company
//   15: 1, 7, AGENTE2, 15/05      another typist
//   16: 1, 7, TESTE, 13/05        before the period
class MinhasVendasTest : public test::ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        // Fixes the server's time at noon on 15 May 2024, so the results do not depend on the day
        // the tests run.
        db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(12, 0)));
        // The quantity is the order number minus 9, at 100 each, so order 10 is worth 100 and
        // order 13 is worth 400; a sum then tells which orders were counted. Order 13 has
        // situation 'A' but fechado 0, and order 10 has 'E' but counts as pending, so the shown
        // situation is not simply the stored code.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Um'), (2, 'Dois');
INSERT INTO orvex_ven.entidade (id_entidade, nome, ativa) VALUES (200, 'Sete', 1), (201, 'Oito', 1);
INSERT INTO orvex_rh.funcionario (codigo_funcionario, nome, username, id_entidade)
VALUES (1, 'Teste', 'TESTE', 200), (2, 'Dois', 'AGENTE2', 201);
INSERT INTO orvex_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia)
VALUES (7, 200, 'Sete Repr', 'Agente Sete'), (8, 201, 'Oito Repr', 'Agente Oito');
INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cgc) VALUES (500, 'Razao Ltda', 'Fantasia', '11');
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida, peso_liquido)
VALUES (1, '1', 'UNIDADE', 'UN', 5);
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  situacao, fechado, usuario_digitacao, data_emissao) VALUES
  (1010, 10, 1, 500, 7, 'E', 1, 'TESTE', '2024-05-15 09:00'),
  (1011, 11, 1, 500, 7, 'A', 1, 'TESTE', '2024-05-15 10:00'),
  (1012, 12, 1, 500, 8, 'C', 1, 'TESTE', '2024-05-15 11:00'),
  (1013, 13, 1, 500, 7, 'A', 0, 'TESTE', '2024-05-14 23:59'),
  (1014, 14, 2, 500, 7, 'A', 1, 'TESTE', '2024-05-15'),
  (1015, 15, 1, 500, 7, 'A', 1, 'AGENTE2', '2024-05-15'),
  (1016, 16, 1, 500, 7, 'A', 1, 'TESTE', '2024-05-13');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario)
SELECT sequencial_pedido, sequencial_pedido, 1, numero_pedido - 9, 100 FROM orvex_ven.pedido;
)SQL"));
    }

    // Keeps the dataset's row order, so the comparisons check the sorting too. Walking the rows
    // moves the cursor, hence the const_cast, and leaves it at the end; a test that reads fields
    // afterwards has to locate its row.
    QStringList numeros(const data::DataSet &ds)
    {
        QStringList out;
        auto &d = const_cast<data::DataSet &>(ds);
        for (d.first(); !d.eof(); d.next())
            out << d.field(QStringLiteral("NUMERO_PEDIDO")).asString();
        return out;
    }
    // Both dates are inclusive days. The flag widens the list to orders typed for other agents,
    // not to those of other typists.
    MinhasVendas::Parametros periodo(bool outroAgente, double empresa = 1)
    {
        return {empresa, QDate(2024, 5, 14), QDate(2024, 5, 15), outroAgente};
    }
};

TEST_F(MinhasVendasTest, ListsTheLoginsOrdersOfTheCompanyAndPeriodNewestFirst)
{
    MinhasVendas v(conn);
    v.abre(periodo(false));
    // Order 13 comes before 11 although it was emitted a day earlier: the list runs by descending
    // number, not by date. Missing are 12 for its agent, 14 for its company, 15 for its typist and
    // 16 for its date.
    EXPECT_EQ(numeros(v.CDS_MinhasVendas), (QStringList{"13", "11", "10"})) << "own agent's orders, 23:59 included";
    v.abre(periodo(true));
    EXPECT_EQ(numeros(v.CDS_MinhasVendas), (QStringList{"13", "12", "11", "10"})) << "every agent's orders";
    v.abre(periodo(true, 2));
    EXPECT_EQ(numeros(v.CDS_MinhasVendas), QStringList{"14"});
    v.abre({1, QDate(2024, 5, 14), QDate(2024, 5, 14), true});
    EXPECT_EQ(numeros(v.CDS_MinhasVendas), QStringList{"13"}) << "emitted at 23:59 of the last day";
    // The other side of the same boundary: starting on the 15th leaves out the order emitted at
    // 23:59 on the 14th.
    v.abre({1, QDate(2024, 5, 15), QDate(2024, 5, 15), true});
    EXPECT_EQ(numeros(v.CDS_MinhasVendas), (QStringList{"12", "11", "10"}));
    EXPECT_TRUE(v.acoesHabilitadas());
    // A period without orders is a normal result: the list is empty, the actions are off and the
    // count has no text.
    v.abre({1, QDate(2024, 5, 16), QDate(2024, 5, 20), true});
    EXPECT_FALSE(v.acoesHabilitadas());
    EXPECT_EQ(v.contagemPedidos(), QString());
}

TEST_F(MinhasVendasTest, RowsCarryTheClassifierValuesAndWindowTotals)
{
    MinhasVendas v(conn);
    v.abre(periodo(true));
    data::DataSet &d = v.CDS_MinhasVendas;
    // Order 11 has 2 units, which gives 200,00 and 10,000 kg. The displayed text uses a decimal
    // comma, with two places for money and three for weight.
    ASSERT_TRUE(d.locate(QStringLiteral("NUMERO_PEDIDO"), 11.0));
    EXPECT_EQ(d.field(QStringLiteral("SITUACAO_PED")).asString(), u"Aprovado");
    EXPECT_EQ(d.field(QStringLiteral("SITUACAO_PED_FILTRO")).asString(), u"A");
    EXPECT_EQ(d.field(QStringLiteral("VALOR_TOTAL")).displayText(), u"200,00");
    EXPECT_EQ(d.field(QStringLiteral("PESO")).displayText(), u"10,000");
    EXPECT_EQ(d.field(QStringLiteral("NOME_FANTASIA")).asString(), u"Fantasia");
    EXPECT_EQ(d.field(QStringLiteral("NOME_REPRESENTANTE")).asString(), u"Agente Sete");
    // 100 + 200 + 300 + 400 over the four rows, 5 kg a unit.
    EXPECT_EQ(d.field(QStringLiteral("VALOR_TOTAL_GERAL")).asDouble(), 1000.0);
    EXPECT_EQ(d.field(QStringLiteral("TOTAL_PESO")).asDouble(), 50.0);
    // TOTAL_PEDIDO counts all rows of the result and is repeated on each, while QTD_PEDIDOS counts
    // only the row's own order.
    EXPECT_EQ(d.field(QStringLiteral("TOTAL_PEDIDO")).asInteger(), 4);
    EXPECT_EQ(d.field(QStringLiteral("QTD_PEDIDOS")).asInteger(), 1);
    // Order 13 is stored as 'A' but is still open, and being open takes precedence over the stored
    // situation.
    ASSERT_TRUE(d.locate(QStringLiteral("NUMERO_PEDIDO"), 13.0));
    EXPECT_EQ(d.field(QStringLiteral("SITUACAO_PED")).asString(), u"Incompleto");
}

TEST_F(MinhasVendasTest, SituationFilterRefetchesAndKeepsTheChosenCodes)
{
    struct Caso {
        QStringList codigos;
        QStringList numeros;
        double soma;
        const char *contagem;
    };
    // The codes are the classified ones, not those in the table: order 10 is stored as 'E' but
    // found under P, so P and A give 100 + 200 = 300, and E, X, F and R together find nothing. An
    // empty choice also lists nothing. The count has no singular form and is blank for zero.
    const Caso casos[] = {
        {{"P", "I", "E", "X", "A", "C", "F", "R"}, {"13", "12", "11", "10"}, 1000, "4 Pedidos"},
        {{"P", "A"}, {"11", "10"}, 300, "2 Pedidos"},
        {{"I"}, {"13"}, 400, "1 Pedidos"},
        {{"E", "X", "F", "R"}, {}, 0, ""},
        {{}, {}, 0, ""},
    };
    MinhasVendas v(conn);
    v.filtraSituacao({QStringLiteral("A")});   // nothing loaded yet: nothing happens
    EXPECT_FALSE(v.CDS_MinhasVendas.isActive());
    v.abre(periodo(true));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigos.join(u',').toStdString());
        // The cases run on one object, so each filter must replace the one before it and not
        // narrow its result further.
        v.filtraSituacao(c.codigos);
        EXPECT_EQ(numeros(v.CDS_MinhasVendas), c.numeros);
        EXPECT_EQ(v.CDS_MinhasVendas.sum(QStringLiteral("VALOR_TOTAL")), c.soma);
        EXPECT_EQ(v.contagemPedidos(), QString::fromLatin1(c.contagem));
        EXPECT_EQ(v.acoesHabilitadas(), !c.numeros.isEmpty());
    }
    // Fetched again: an order cancelled meanwhile moves to its new box.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = 1011"));
    // The scope given to abre() still applies after the empty result of the last case: order 12 of
    // the other agent is listed beside order 11.
    v.filtraSituacao({QStringLiteral("C")});
    EXPECT_EQ(numeros(v.CDS_MinhasVendas), (QStringList{"12", "11"}));
}

TEST(MinhasVendasRegrasTest, NameColumnFollowsTheCompanysSetting)
{
    EXPECT_TRUE(MinhasVendas::mostraRazaoSocial(QStringLiteral("R")));
    EXPECT_FALSE(MinhasVendas::mostraRazaoSocial(QStringLiteral("F")));
    // A company without the setting is treated like 'F': only 'R' switches the column to the legal
    // name.
    EXPECT_FALSE(MinhasVendas::mostraRazaoSocial(QString()));
    // The static form takes the number directly and follows the same rule as the loaded list, with
    // no text for zero.
    EXPECT_EQ(MinhasVendas::contagemPedidos(0), QString());
    EXPECT_EQ(MinhasVendas::contagemPedidos(12), u"12 Pedidos");
}

} // namespace
