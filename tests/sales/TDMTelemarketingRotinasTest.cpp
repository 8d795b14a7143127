/*
 * Runs the call desk's lookups in dm against database rows written by the tests and compares the
 * keys, their order and the warnings that come back. The base fixture supplies db and dm; SetUp
 * adds price tables to it, and a test then inserts the rows its own scenario needs. Results come
 * back in two ways: as a return value, or as rows left in one of dm's datasets, which the test
 * reads afterwards. Because dm keeps its datasets and parameters between calls, some routines are
 * called or opened first just to prepare the state that the next one reads.
 */
#include "CallFixture.h"

#include "data/Query.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;

namespace {

// Holds the price table rows that the tests share. Googletest builds a new object for each test,
// so nothing a test leaves in its members reaches the next one.
class TDMTelemarketingRotinasTest : public CallTest {
protected:
    // The base SetUp has to come first, since the inserts go through db and add to the rows it
    // prepares. The newest occurrence by date decides a table's situation: 13 goes from B on 1 May
    // to L on 2 May and reads L, 14 has B alone and reads B, while 11 and 12 have no occurrence
    // and read L.
    void SetUp() override
    {
        CallTest::SetUp();
        // Table 11 of company 2 (agent 7's too), table 12 linked to nobody,
        // table 13 blocked then released, table 14 blocked.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa) VALUES
  (11, 11, 'Onze', 2), (12, 12, 'Doze', 2), (13, 13, 'Treze', 1), (14, 14, 'Catorze', 1);
INSERT INTO orvex_ven.tabela_preco_representante VALUES (11, 7);
INSERT INTO orvex_ven.ocorrencia_tabela_preco (sequencial_tabela_preco, data, situacao) VALUES
  (13, '2024-05-01 08:00', 'B'), (13, '2024-05-02 08:00', 'L'), (14, '2024-05-02 08:00', 'B');
)SQL"));
    }
    // Turns the open price table list into "key:situation" strings, such as "14:B", in dataset
    // order, so a comparison checks the sorting too. Columns are found by field name, which keeps
    // the result independent of their position in the query. A list without rows gives an empty
    // QStringList.
    QStringList tabelas()
    {
        QStringList list;
        for (int r = 0; r < dm->cds_tabelapreco.recordCount(); ++r)
            list << dm->cds_tabelapreco.displayTextAt(r, dm->cds_tabelapreco.field(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).index())
                    + QLatin1Char(':')
                    + dm->cds_tabelapreco.valueAt(r, dm->cds_tabelapreco.field(QStringLiteral("SITUACAO")).index()).toString();
        return list;
    }
};

TEST_F(TDMTelemarketingRotinasTest, ConsultaTabelaPrecoListsTheRepresentativesTablesPlusTheGivenOne)
{
    // With both values 0 the agent gets 10 and 11, though 11 belongs to company 2. Flag 1 without
    // a table drops 11. Flag 1 with table 12 brings 11 back and adds 12, which has no link to the
    // agent. Table 14 shows that a given table is listed even when blocked, with its B visible.
    struct Caso {
        double descentralizada, tabela;
        QStringList esperado;
    } casos[] = {
        {0, 0, {"10:L", "11:L"}},
        {1, 0, {"10:L"}},               // only the company's when no table is given
        {1, 12, {"10:L", "11:L", "12:L"}}, // a given table: no company filter
        {0, 14, {"10:L", "11:L", "14:B"}},
    };
    for (const Caso &c : casos) {
        // The arguments are client, agent, decentralised flag, company and given table; 0 as the
        // table means none is given.
        dm->ConsultaTabelaPreco(500, 7, c.descentralizada, 1, c.tabela);
        EXPECT_EQ(tabelas(), c.esperado) << c.descentralizada << " " << c.tabela;
        // The values are bound, not written into the statement; the list
        // reopens as it stands.
        EXPECT_FALSE(dm->cds_tabelapreco.query().paramNames().isEmpty());
        EXPECT_EQ(dm->cds_tabelapreco.param(QStringLiteral("CODIGO_REPRESENTANTE")).toDouble(), 7);
        // Closing and opening passes no arguments, so the second list can match the first only if
        // the dataset kept its statement together with the bound values.
        dm->cds_tabelapreco.close();
        dm->cds_tabelapreco.open();
        EXPECT_EQ(tabelas(), c.esperado);
    }
}

TEST_F(TDMTelemarketingRotinasTest, ConsultaTabelaPrecoTakesTheClientsOwnTablesWhenLinked)
{
    // Links client 500 to tables 13 and 14; the third value is what the list later returns as
    // PADRAO.
    db.exec(QStringLiteral("INSERT INTO orvex_fin.cliente_tabela_preco VALUES (500, 13, 1), (500, 14, 0)"));
    dm->ConsultaTabelaPreco(500, 7, 1, 1, 12);
    // The client's links replace the agent's: 10 and 11 are gone, 13 and 14 take their place, and
    // the given table 12 is still added. Table 14 stays in the list although it is blocked.
    EXPECT_EQ(tabelas(), (QStringList{"12:L", "13:L", "14:B"}));
    // This is an ASSERT because field() reads the current record: without a successful locate the
    // PADRAO check would look at another row.
    ASSERT_TRUE(dm->cds_tabelapreco.locate(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), 13.0));
    EXPECT_EQ(dm->cds_tabelapreco.field(QStringLiteral("PADRAO")).asInteger(), 1);
    EXPECT_EQ(dm->cds_tabelapreco.param(QStringLiteral("CODIGO_CLIENTE")).toDouble(), 500);
    // A large key reaches the server whole.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao)"
                           " VALUES (1234567890, 99, 'Grande')"));
    // Ten digits are more than a default six-digit number format can hold: 1234567890 would become
    // 1.23457e+09 and match no table.
    dm->ConsultaTabelaPreco(500, 7, 0, 1, 1234567890);
    EXPECT_TRUE(tabelas().contains(QStringLiteral("1234567890:L")));
}

TEST_F(TDMTelemarketingRotinasTest, BuscaCategoriasPedidoFollowsTheCompanysFilter)
{
    // Category 2 linked to both, 3 to the client only (its default), 4 not
    // allowed for company 1, 5 inactive (still offered: the list does not
    // filter on ATIVA).
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.categoria_pedido (sequencial_categoria_pedido, descricao, permissao_empresa, ativa) VALUES
  (2, 'Bonificacao', 0, 1), (3, 'Troca', 0, 1), (4, 'Exportacao', 1, 1), (5, 'Antiga', 0, 0);
INSERT INTO orvex_ven.categoria_pedido_empresa VALUES (4, 2);
UPDATE orvex_ven.categoria_pedido_representante SET "DEFAULT" = 0;
INSERT INTO orvex_ven.categoria_pedido_representante VALUES (2, 7, 1), (4, 7, 1), (5, 7, 1);
INSERT INTO orvex_ven.categoria_pedido_cliente VALUES (2, 500, 0), (3, 500, 1), (4, 500, 1);
)SQL"));
    // Created before the first call, so a warning in one of the four modes would be recorded and
    // make the empty() check at the end fail.
    ScriptedDialogs dialogs;
    // Mode 0 takes the agent's links, 1 the client's, 2 the agent's followed by the client's, 3
    // the reverse. Defaults lead within each side. Category 2 is linked on both sides and appears
    // once, with the flag of the side that comes first: "2:1" in mode 2, "2:0" in mode 3. Category
    // 4 is linked on both sides too, but is permitted for company 2 alone and so is missing from
    // the four lists.
    struct Caso {
        int modo;
        double esperado;
        QStringList linhas; // category:Padrão
    } casos[] = {
        {0, 2, {"2:1", "5:1", "1:0"}},
        {1, 3, {"3:1", "2:0"}},
        {2, 2, {"2:1", "5:1", "1:0", "3:1"}}, // the agent's row of 2 wins
        {3, 3, {"3:1", "2:0", "5:1", "1:0"}}, // the client's row of 2 wins
    };
    for (const Caso &c : casos) {
        // The mode has to be read from the table on each call: dm stays the same through the loop,
        // and a value kept from the first case would fail the second.
        db.exec(QStringLiteral("UPDATE orvex_ven.parametros SET filtro_categoria_pedido = %1").arg(c.modo));
        // The return value is the key of the first row in the list, 2 or 3 depending on which side
        // leads.
        EXPECT_EQ(dm->buscaCategoriasPedido(1, 7, 500), c.esperado) << c.modo;
        // Rows are collected in dataset order, because that order decides which category is
        // returned.
        QStringList linhas;
        for (int r = 0; r < dm->CDS_Categoria.recordCount(); ++r)
            linhas << dm->CDS_Categoria.valueAt(r, 0).toString() + QLatin1Char(':')
                          + QString::number(dm->CDS_Categoria.valueAt(r, dm->CDS_Categoria.field(QStringLiteral("Padrão")).index()).toInt());
        EXPECT_EQ(linhas, c.linhas) << c.modo;
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(TDMTelemarketingRotinasTest, BuscaCategoriasPedidoWarnsAndGivesZeroWhenNoneIsAllowed)
{
    // With the agent's links deleted and no client links inserted, each mode finds an empty list,
    // so the cases differ only in whom the warning names.
    db.exec(QStringLiteral("DELETE FROM orvex_ven.categoria_pedido_representante"));
    ScriptedDialogs dialogs;
    // The text is compared whole, line breaks and spaces included; %1 is filled with the party
    // that the mode searches.
    const QString base = QStringLiteral("Categoria de Pedido não localizada! \nVerifique: \n1) Se a Categoria está ativa\n"
                                        "2) Se existe Categoria parametrizada para %1\n"
                                        "3) Se a Categoria é permitida para a empresa do Pedido");
    const std::pair<int, QString> casos[] = {{0, QStringLiteral("o Agente.")},
                                             {1, QStringLiteral("o Cliente.")},
                                             {2, QStringLiteral("o Cliente ou Agente.")},
                                             {3, QStringLiteral("o Cliente ou Agente.")},
                                             {7, QStringLiteral("o Agente.")}}; // out of range: as 0
    for (const auto &[modo, quem] : casos) {
        db.exec(QStringLiteral("UPDATE orvex_ven.parametros SET filtro_categoria_pedido = %1").arg(modo));
        EXPECT_EQ(dm->buscaCategoriasPedido(1, 7, 500), 0) << modo;
        // Taking the texts also empties the record, which is why each round can expect exactly one
        // warning.
        EXPECT_EQ(dialogs.takeTexts(), QStringList{base.arg(quem)}) << modo;
    }
    // A company without parameters reads as mode 0.
    EXPECT_EQ(dm->buscaCategoriasPedido(2, 7, 500), 0);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{base.arg(QStringLiteral("o Agente."))});
}

// Follows the fallback order from the bottom up: company default first, then the last invoiced
// order, then the client's own kinds. Each step adds the rows that outrank the previous answer.
TEST_F(TDMTelemarketingRotinasTest, BuscaEspecieCobrancaPadrao)
{
    // No kind of the client, no invoiced order: the company's default.
    EXPECT_EQ(dm->buscaEspecieCobrancaPadrao(1, 500, 1, 1), 9);
    // The last invoiced order of the category (the newest created).
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_categoria_pedido,
  id_especie_cobranca, situacao, data_criacao) VALUES
  (1, 1, 500, 1, 2, 'F', '2024-04-01'), (2, 1, 500, 1, 1, 'F', '2024-03-01'), (3, 1, 500, 1, 9, 'A', '2024-05-01'),
  (4, 1, 500, 2, 9, 'F', '2024-05-02');
)SQL"));
    // Order 1 wins with kind 2. Order 2 has a higher key but was created a month earlier, order 3
    // is newer but has situation A, and order 4 belongs to category 2.
    EXPECT_EQ(dm->buscaEspecieCobrancaPadrao(1, 500, 1, 1), 2);
    // The client's kinds, its default first; only kinds the condition allows
    // (cash, 9, not with 30 days).
    db.exec(QStringLiteral("INSERT INTO orvex_fin.especie_cobranca_cliente VALUES (500, 1, 0), (500, 9, 1)"));
    // The client's default kind 9 now outranks kind 2 from the orders. The fourth argument is the
    // payment condition: under condition 2 kind 9 is not allowed, so the next call falls to kind 1
    // although it is not the default.
    EXPECT_EQ(dm->buscaEspecieCobrancaPadrao(1, 500, 1, 1), 9);
    EXPECT_EQ(dm->buscaEspecieCobrancaPadrao(1, 500, 1, 2), 1);
}

TEST_F(TDMTelemarketingRotinasTest, RetornaListaProdutos)
{
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (3, '103', 'Mortadela');
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante, situacao, data_emissao)
VALUES (1, 1, 500, 7, 'F', '2024-01-01'), (2, 1, 500, 7, 'F', '2024-05-01'), (3, 1, 500, 8, 'F', '2024-05-02'),
       (4, 2, 500, 7, 'F', '2024-05-03');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade) VALUES
  (11, 1, 1, 1), (21, 2, 2, 1), (22, 2, 1, 1), (31, 3, 3, 1), (41, 4, 3, 1);
)SQL"));
    // retornaListaProdutos receives only the kind of list, so this call comes first and puts
    // client 500, agent 7 and company 1 into dm.
    dm->ConsultaTabelaPreco(500, 7, 0, 1, 0);
    // Orders 1 and 2 qualify and give products 1 and 2; product 1 is in both but is listed once.
    // Product 3 occurs only in order 3, of agent 8, and order 4, of company 2, so it stays out.
    EXPECT_EQ(dm->retornaListaProdutos(sales::fpJaComprados), QStringLiteral("1, 2"));
    // Only the orders of the purchase list.
    abre(dm->CDS_UltimasCompras, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("QTD"), 1},
                                  {QStringLiteral("SEQUENCIAL_PEDIDO"), 1.0}});
    // The purchase list was opened for order 1, which holds product 1 alone; product 2 came from
    // order 2.
    EXPECT_EQ(dm->retornaListaProdutos(sales::fpUltimasCompras), QStringLiteral("1"));
}

TEST_F(TDMTelemarketingRotinasTest, RetornaPedidosCortesPromocao)
{
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.promocao (id_promocao, descricao, data_inicial, data_final) VALUES (1, 'Maio', '2024-05-01', '2024-05-31');
INSERT INTO orvex_ven.promocao_representante VALUES (1, 7);
INSERT INTO orvex_ven.item_promocao (id_promocao, sequencial_tabela_preco, sequencial_produto, preco_promocional)
VALUES (1, 10, 2, 25);
)SQL"));
    abre(dm->CDS_ConsultaPrecos, {{QStringLiteral("CODIGO_REPRESENTANTE"), 7.0}, {QStringLiteral("CODIGO_CLIENTE"), 500.0},
                                  {QStringLiteral("CODIGO_EMPRESA"), 1.0}, {QStringLiteral("SEQUENCIAL_TABELA_PRECO"), 10.0},
                                  {QStringLiteral("ID_CAMPANHA_FIFO"), 0.0}});
    // Both products must be in the price list, otherwise the results below could be short for lack
    // of rows and not because of the selection.
    ASSERT_EQ(dm->CDS_ConsultaPrecos.recordCount(), 2);
    // Product 2 qualifies through its promotional price in table 10; product 1 has neither a
    // promotion nor a cut yet.
    EXPECT_EQ(dm->retornaPedidosCortesPromocao(), QStringLiteral("2"));
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante, situacao)
VALUES (1, 1, 500, 7, 'F');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  quantidade_corte) VALUES (11, 1, 1, 4, 2);
)SQL"));
    // The dataset was opened before this order existed. Refreshing queries again with the same
    // parameters, so its rows can reflect the 2 units cut from the 4 ordered.
    dm->CDS_ConsultaPrecos.refresh();
    // Product 1 enters through the cut and product 2 through the promotion, in one list. The
    // separator has a space on both sides of the comma, unlike the one in retornaListaProdutos.
    EXPECT_EQ(dm->retornaPedidosCortesPromocao(), QStringLiteral("1 , 2"));
}

} // namespace
