/*
 * Checks the figures and texts that the telemarketing module's queries work out for a client: the
 * situation of past orders, item values and factors, and credit limits and balances. Each test
 * seeds its own small set of orders, items and debts through db, opens a data set of dm with abre
 * and its parameters, and compares the fields with totals worked out by hand. The seeded numbers
 * are picked so that a wrong rule gives a different result. Limits, product weights and the
 * clients themselves are not inserted here, so the expected values also depend on the base data
 * that comes with CallTest.
 */
#include "CallFixture.h"

#include "data/Query.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;

namespace {

// Adds nothing to CallTest; it gives these tests a suite name of their own.
class TDMTelemarketingPerfilTest : public CallTest {};

// The situation text is more than the stored code. Orders 1, 2 and 9 all have code E, but order 2
// is worth 99.99, just under the minimum of 100, and order 9 has no item, so both read Incompleto
// while order 1, at 150, reads Pendente. Order 6 is worth 10 and still reads Cancelado, so its
// code outweighs the minimum.
TEST_F(TDMTelemarketingPerfilTest, TheLastPurchasesShowTheSituationOfEachOrder)
{
    // Agent 7's minimum order with boleto (1) is 100.00; each order has one
    // item worth its value (a unit of product 2 at that price) unless said.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo) VALUES (7, 1, 100);
INSERT INTO orvex_ven.romaneio VALUES (1, 1, 1, '2024-05-10', NULL), (2, 1, 2, '2024-05-10', 'LACRE-9');
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante, id_especie_cobranca,
  situacao, expedido, sequencial_romaneio, data_emissao) VALUES
  (1, 1, 500, 7, 1, 'E', 0, NULL, '2024-05-01'),
  (2, 1, 500, 7, 1, 'E', 0, NULL, '2024-05-02'),
  (3, 1, 500, 7, 1, 'A', 0, NULL, '2024-05-03'),
  (4, 1, 500, 7, 1, 'A', 1, 1, '2024-05-04'),
  (5, 1, 500, 7, 1, 'A', 1, 2, '2024-05-05'),
  (6, 1, 500, 7, 1, 'C', 0, NULL, '2024-05-06'),
  (7, 1, 500, 7, 1, 'F', 0, NULL, '2024-05-07'),
  (8, 1, 500, 7, 1, 'R', 0, NULL, '2024-05-08'),
  (9, 1, 500, 7, 1, 'E', 0, NULL, '2024-05-09');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario) VALUES
  (1, 1, 2, 1, 'U', 150), (2, 2, 2, 1, 'U', 99.99), (3, 3, 2, 1, 'U', 150), (4, 4, 2, 1, 'U', 150),
  (5, 5, 2, 1, 'U', 150), (6, 6, 2, 1, 'U', 10), (7, 7, 2, 1, 'U', 150), (8, 8, 2, 1, 'U', 150);
INSERT INTO orvex_ven.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, sequencial_pedido, nota_saida,
  data_emissao, situacao_nf) VALUES (1, 1, 500, 7, 4512, '2024-05-07', 'I'), (2, 1, 500, 7, 4513, '2024-05-07', 'I'),
  (3, 1, 500, 7, 4400, '2024-05-07', 'C');
)SQL"));
    // Zero means no restriction for both QTD and SEQUENCIAL_PEDIDO, so the nine orders of the
    // client come back.
    abre(dm->CDS_UltimasCompras, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("QTD"), 0},
                                  {QStringLiteral("SEQUENCIAL_PEDIDO"), 0.0}});
    // Orders 3, 4 and 5 share code A and are told apart by shipping: 3 is not shipped, 4 is on the
    // romaneio whose last column is null, and 5 is on the one that has LACRE-9 there. Order 7
    // lists its two notes with situation I, in number order, and leaves out 4400, which has C.
    const std::pair<double, QString> casos[] = {
        {1, QStringLiteral("Pendente")},  {2, QStringLiteral("Incompleto")},   {3, QStringLiteral("Aprovado")},
        {4, QStringLiteral("Em Expedição")}, {5, QStringLiteral("Expedido")}, {6, QStringLiteral("Cancelado")},
        {7, QStringLiteral("Faturado NF: 4512, 4513")}, {8, QStringLiteral("Reprovado")},
        {9, QStringLiteral("Incompleto")}, // no item
    };
    // This second text follows the code alone, so order 2 is Incompleto in one column and Pendente
    // in the other, and an invoiced order still counts as Aprovado.
    const std::pair<QString, QString> aprovacao[] = {{QStringLiteral("E"), QStringLiteral("Pendente")},
                                                     {QStringLiteral("C"), QStringLiteral("Cancelado")},
                                                     {QStringLiteral("R"), QStringLiteral("Reprovado")},
                                                     {QStringLiteral("A"), QStringLiteral("Aprovado")},
                                                     {QStringLiteral("F"), QStringLiteral("Aprovado")}};
    for (const auto &[pedido, texto] : casos) {
        ASSERT_TRUE(dm->CDS_UltimasCompras.locate(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido)) << pedido;
        EXPECT_EQ(dm->CDS_UltimasCompras.field(QStringLiteral("Situação")).asString(), texto) << pedido;
        const QString situacao = dm->CDS_UltimasCompras.field(QStringLiteral("SITUACAO")).asString();
        for (const auto &[s, a] : aprovacao) {
            // The five codes in the seeded orders are all in the table, so one entry matches for
            // each order and no order goes unchecked.
            if (s == situacao) {
                EXPECT_EQ(dm->CDS_UltimasCompras.field(QStringLiteral("Situação Aprovação")).asString(), a) << pedido;
            }
        }
    }
    // Newest first; QTD cuts to the last orders; one order alone when asked.
    dm->CDS_UltimasCompras.first();
    // Order 9 has the latest date, 9 May.
    EXPECT_EQ(dm->CDS_UltimasCompras.field(QStringLiteral("SEQUENCIAL_PEDIDO")).asInteger(), 9);
    // Just QTD is passed, so the client and the zero order number from the opening above have to
    // stay in force for three rows to come back.
    abre(dm->CDS_UltimasCompras, {{QStringLiteral("QTD"), 3}});
    EXPECT_EQ(dm->CDS_UltimasCompras.recordCount(), 3);
    // QTD goes back to 0 because the 3 set before would otherwise remain: order 4 is not among the
    // last three, which are 9, 8 and 7.
    abre(dm->CDS_UltimasCompras, {{QStringLiteral("QTD"), 0}, {QStringLiteral("SEQUENCIAL_PEDIDO"), 4.0}});
    ASSERT_EQ(dm->CDS_UltimasCompras.recordCount(), 1);
    EXPECT_EQ(dm->CDS_UltimasCompras.field(QStringLiteral("SEQUENCIAL_PEDIDO")).asInteger(), 4);
}

// Two average weights are in play for product 2: 3.2 kg from the stock balance, used for the
// factor, and 3 kg a unit, used for weight, unit count and the header's mix. Keeping them
// different shows which one a query takes.
TEST_F(TDMTelemarketingPerfilTest, ItemValueAndFactorFollowTheUnitKind)
{
    // Table 20 varies by volume: a unit of product 2 holds 12 pieces.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, variacao_unidade_vendida,
  tipo_qtde_negociada) VALUES (20, 20, 'Volume', 1, 'P');
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_tabela_preco, situacao,
  quantidade_prevista) VALUES (50, 1, 500, 20, 'E', 100);
INSERT INTO orvex_mat.almoxarifado VALUES (1, 1, 'Central', 1);
INSERT INTO orvex_mat.saldo_estoque (codigo_empresa, codigo_almoxarifado, sequencial_produto, codigo_material,
  quantidade, peso, peso_medio) VALUES (1, 1, 2, 1001, 10, 32, 3.2);
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario, expedido, quantidade_expedido, cancelado) VALUES
  (1, 50, 1, 3, 'U', 10, 0, NULL, 0),   -- product 1 is weighed in KG: 3 x 2.5 kg x 10
  (2, 50, 2, 4, 'U', 10, 1, 5, 0),      -- shipped 5 units: 5 x 10; factor 5 x 12
  (3, 50, 2, 6.4, 'P', 10, 0, NULL, 0), -- 6.4 kg x 10; factor 6.4 / 3.2 x 12
  (4, 50, 1, 2, 'U', 10, 0, NULL, 1);   -- cancelled: left out of the item count
)SQL"));
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 50.0}});
    // Value and factor follow what was shipped, weight and units what was ordered. Item 2 has 4
    // ordered and 5 shipped: value 5 x 10 = 50 and factor 5 x 12 = 60, but weight 4 x 3 = 12 and 4
    // units. Item 3 gives 6.4 / 3 = 2.13 units, rounded to two decimals.
    const struct { double item, valor, fator, peso, unidades; } casos[] = {
        {1, 75, 3, 7.5, 3}, {2, 50, 60, 12, 4}, {3, 64, 24, 6.4, 2.13}, {4, 50, 2, 5, 2}};
    for (const auto &c : casos) {
        ASSERT_TRUE(dm->CDS_ItemPedidoEdicao.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), c.item));
        EXPECT_DOUBLE_EQ(dm->CDS_ItemPedidoEdicao.field(QStringLiteral("VALOR_TOTAL")).asDouble(), c.valor) << c.item;
        EXPECT_DOUBLE_EQ(dm->CDS_ItemPedidoEdicao.field(QStringLiteral("QUANTIDADE_ITEM_FATOR")).asDouble(), c.fator) << c.item;
        EXPECT_DOUBLE_EQ(dm->CDS_ItemPedidoEdicao.field(QStringLiteral("PESO")).asDouble(), c.peso) << c.item;
        EXPECT_DOUBLE_EQ(dm->CDS_ItemPedidoEdicao.field(QStringLiteral("QTDE_UN")).asDouble(), c.unidades) << c.item;
    }
    // 3 + 60 + 24 = 87, without the 2 of the cancelled item, even though the search above has left
    // that very item as the current row.
    EXPECT_DOUBLE_EQ(dm->CDS_ItemPedidoEdicao.field(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asDouble(), 87);
    // The value total does keep the cancelled item: 75 + 50 + 64 + 50 = 239.
    EXPECT_DOUBLE_EQ(dm->CDS_ItemPedidoEdicao.field(QStringLiteral("VALOR_TOTAL_PEDIDO")).asDouble(), 239);

    // The temporary items: the stored value, the factor by :PESO_MEDIO.
    data::Query q(conn, QStringLiteral(
        "INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade, tipo_unidade_medida, valor_unitario,"
        " valor_total) VALUES (2, 8, 'P', 10, 80), (1, 2, 'U', 20, 100)"));
    q.exec();
    // The weight of 4 is passed in and differs from the 3.2 in stock, which would give 8 / 3.2 x
    // 12 = 30 in place of the 24 expected below.
    abre(dm->CDS_TempItemPedido, {{QStringLiteral("SEQUENCIAL_TABELA_PRECO"), 20.0}, {QStringLiteral("PESO_MEDIO"), 4.0}});
    ASSERT_TRUE(dm->CDS_TempItemPedido.locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 2.0));
    EXPECT_DOUBLE_EQ(dm->CDS_TempItemPedido.field(QStringLiteral("QUANTIDADE_ITEM_FATOR")).asDouble(), 24); // 8 / 4 x 12
    EXPECT_DOUBLE_EQ(dm->CDS_TempItemPedido.field(QStringLiteral("VALOR_TOTAL")).asDouble(), 80);
    // The seeded row has no table price of its own, and the field shows its unit price.
    EXPECT_DOUBLE_EQ(dm->CDS_TempItemPedido.field(QStringLiteral("VALOR_UNITARIO_TABELA")).asDouble(), 10);
    EXPECT_DOUBLE_EQ(dm->CDS_TempItemPedido.field(QStringLiteral("VALOR_TOTAL_PEDIDO")).asDouble(), 180);
    // 24 for product 2 plus the 2 units of product 1, whose factor is its plain unit count.
    EXPECT_DOUBLE_EQ(dm->CDS_TempItemPedido.field(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asDouble(), 26);

    // The header: total of all its items (the cancelled one too, as the
    // items' own total), and the mix still missing.
    abre(dm->CDS_Pedido, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_EMPRESA"), 1.0},
                          {QStringLiteral("SEQUENCIAL_PEDIDO"), 50.0}});
    EXPECT_DOUBLE_EQ(dm->CDS_Pedido.field(QStringLiteral("VALOR_TOTAL")).asDouble(), 239);
    // 100 - (3 units + 5 shipped + 2 cancelled + 6.4 kg / 3 kg)
    EXPECT_NEAR(dm->CDS_Pedido.field(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDouble(), 100 - 3 - 5 - 2 - 6.4 / 3,
                1e-9);
}

TEST_F(TDMTelemarketingPerfilTest, TheClientsLimitsAndBalance)
{
    // Client 500 owes 700 and has an approved order of 2 x 50 = 100; client 600 owes 300. The
    // history holds a B entry followed by a later D entry.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo,
  data_emissao, data_vencimento, valor) VALUES (1, 1, 500, 'T1', '2024-04-01', '2024-05-01', 700),
  (2, 1, 600, 'T2', '2024-04-01', '2024-05-01', 300);
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, situacao) VALUES (1, 1, 500, 'A');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario) VALUES (1, 1, 2, 2, 'U', 50);
INSERT INTO orvex_fin.historico_bloqueio_cliente (codigo_cliente, data, tipo) VALUES
  (500, '2024-03-01 14:35', 'B'), (500, '2024-03-02 09:00', 'D');
)SQL"));
    const QList<QPair<QString, QVariant>> p = {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_EMPRESA"), 1.0}};
    abre(dm->CDS_Financeiro, p);
    // The client's limit of 5000 less its own debt and its pending order leaves 4200; the 300 owed
    // by client 600 must not count here.
    EXPECT_DOUBLE_EQ(dm->CDS_Financeiro.field(QStringLiteral("SALDO")).asDouble(), 5000 - 700 - 100);
    // The newest history entry is the D of 2 March, so the date expected is that of the last B
    // entry, written day first and without seconds.
    EXPECT_EQ(dm->CDS_Financeiro.field(QStringLiteral("ULTIMO_BLOQUIEO")).asString(), QStringLiteral("01/03/2024 14:35"));
    // The network: the head office's limit, the group's debt.
    abre(dm->CDS_FinanceiroRede, p);
    EXPECT_DOUBLE_EQ(dm->CDS_FinanceiroRede.field(QStringLiteral("LIMITE_CREDITO")).asDouble(), 10000);
    EXPECT_DOUBLE_EQ(dm->CDS_FinanceiroRede.field(QStringLiteral("LIMITE_PEDIDO")).asDouble(), 3000);
    // Asked for the same client 500, the network balance takes in both debts, 700 + 300, and the
    // pending 100, which leaves 8900.
    EXPECT_DOUBLE_EQ(dm->CDS_FinanceiroRede.field(QStringLiteral("SALDO")).asDouble(), 10000 - 1000 - 100);
}

// The network credit set of a head office (no CGC_MATRIZ of its own) is the
// one of its branches: the same head office, debt and pending orders.
TEST_F(TDMTelemarketingPerfilTest, AHeadOfficeAndItsBranchShareOneNetworkCredit)
{
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo,
  data_emissao, data_vencimento, valor) VALUES (1, 1, 500, 'T1', '2024-04-01', '2024-05-01', 700),
  (2, 1, 600, 'T2', '2024-04-01', '2024-05-01', 300);
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, situacao) VALUES (1, 1, 500, 'A'),
  (2, 1, 600, 'A');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario) VALUES (1, 1, 2, 2, 'U', 50), (2, 2, 2, 1, 'U', 50);
)SQL"));
    // 500 is the branch and 600 the head office; the same three figures are expected whichever of
    // the two is asked for.
    for (const double cliente : {500.0, 600.0}) {
        SCOPED_TRACE(cliente);
        abre(dm->CDS_Credito_Rede, {{QStringLiteral("CODIGO_CLIENTE"), cliente},
                                    {QStringLiteral("CODIGO_EMPRESA"), 1.0},
                                    {QStringLiteral("SEQUENCIAL_PEDIDO"), 0.0}});
        // A second row would mean the group was listed client by client and not summed up; with no
        // row there would be nothing to read below.
        ASSERT_EQ(dm->CDS_Credito_Rede.recordCount(), 1);
        EXPECT_DOUBLE_EQ(dm->CDS_Credito_Rede.field(QStringLiteral("CODIGO_CLIENTE")).asDouble(), 600);
        EXPECT_DOUBLE_EQ(dm->CDS_Credito_Rede.field(QStringLiteral("VALOR_DEBITO")).asDouble(), 1000);
        // Both approved orders count, 2 x 50 of the branch and 1 x 50 of the head office. No
        // stored order has the number 0 passed above.
        EXPECT_DOUBLE_EQ(dm->CDS_Credito_Rede.field(QStringLiteral("PEDIDOS_PENDENTES")).asDouble(), 150);
    }
}

} // namespace
