// The order situation view: the values it computes per order and the code
// of the first rule that holds, one order per case.
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace orvex::test;

namespace {

// Company 1 cuts nothing automatically, company 2 does. Agent 7 has a minimum
// order of 100.00 for charge kind 20. Products: 1 by unit "UN" (5 kg a unit),
// 2 kept in "KG" (12 kg a unit), 3 measured in "UN" but weighed in "KG"
// (2 kg a unit). Price table 40 is a mix table.
class SituacaoPedidoTest : public DatabaseTest {
protected:
    // Inserts the rows that pedido() and item() point to by fixed key. The minimum of 100 belongs
    // to the pair of agent 7 and charge kind 20, so changing either in pedido() would detach the
    // orders from it.
    void SetUp() override
    {
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Um'), (2, 'Dois');
INSERT INTO orvex_ven.parametros (codigo_empresa, corte_automatico_pedido) VALUES (1, 0), (2, 1);
INSERT INTO orvex_fin.representante (codigo_representante, razao_social) VALUES (7, 'Sete');
INSERT INTO orvex_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, ativa) VALUES (20, 'Boleto', 'BO', 1);
INSERT INTO orvex_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo) VALUES (7, 20, 100);
INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social, cgc) VALUES (500, 'Cliente', '11');
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida, codigo_unidade_peso, peso_liquido)
VALUES (1, '1', 'UNIDADE', 'UN', NULL, 5), (2, '2', 'QUILO', 'KG', NULL, 12), (3, '3', 'PESADO', 'UN', 'KG', 2);
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, tipo_qtde_negociada, variacao_unidade_vendida)
VALUES (40, 40, 'Mix', 'P', 1);
)SQL"));
    }

    // An order of agent 7, charge kind 20, client 500; `fechado` "NULL" for empty.
    void pedido(int seq, const char *situacao, const char *fechado, int empresa = 1, const char *sintegra = "H")
    {
        // The number seq fills both the key and numero_pedido. `fechado` goes in unquoted so that
        // "NULL" becomes a real null, while the situation and Sintegra codes are quoted text. The
        // defaults, company 1 and "H", let a case vary only what it tests.
        db.exec(QStringLiteral("INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
                               " codigo_representante, id_especie_cobranca, sequencial_tabela_preco, situacao, fechado,"
                               " situacao_sintegra, data_emissao) VALUES (%1, %1, %2, 500, 7, 20, 40, '%3', %4, '%5', '2024-05-15')")
                    .arg(seq).arg(empresa).arg(QString::fromLatin1(situacao), QString::fromLatin1(fechado),
                                              QString::fromLatin1(sintegra)));
    }
    // An item; the expedition columns as SQL literals ("NULL" for none).
    void item(int pedido, int produto, const char *tipo, double quantidade, double unitario, int expedido = 0,
              const char *qtdExpedido = "NULL", const char *qtdPeso = "NULL")
    {
        // Qt's arg() writes a double with six significant digits: 99.99 arrives intact, but
        // 12345.67 would be stored as 12345.7. Keep test quantities and prices short.
        db.exec(QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                               " tipo_unidade_medida, quantidade, valor_unitario, expedido, quantidade_expedido, quantidade_peso)"
                               " VALUES (nextval('orvex_ven.sq_item_pedido'), %1, %2, '%3', %4, %5, %6, %7, %8)")
                    .arg(pedido).arg(produto).arg(QString::fromLatin1(tipo)).arg(quantidade).arg(unitario).arg(expedido)
                    .arg(QString::fromLatin1(qtdExpedido), QString::fromLatin1(qtdPeso)));
    }
    // The column text is pasted into the SELECT, so callers can add a cast such as
    // ::numeric(15,2). A null and an empty QString compare equal in Qt, so an expected "" does not
    // tell a null column from an empty text.
    QString coluna(int pedido, const char *coluna)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM orvex_ven.situacao_pedido WHERE sequencial_pedido = %2")
                             .arg(QString::fromLatin1(coluna)).arg(pedido));
    }
};

// Orders often satisfy more than one rule, so the cases check precedence as well as the single
// conditions.
TEST_F(SituacaoPedidoTest, FirstRuleThatHoldsGivesTheCode)
{
    struct Caso {
        int pedido;
        const char *descricao;
        const char *codigo;
        const char *texto;
    };
    // Each order is built below, under its number.
    pedido(1, "E", "1");
    item(1, 1, "U", 2, 50);                              // 100.00, the minimum itself
    pedido(2, "E", "1", 2);
    item(2, 1, "U", 1, 50);                              // below the minimum, company 2 cuts
    // Total and items match order 1; only the 0 in FECHADO can make this one incomplete.
    pedido(3, "E", "0");
    item(3, 1, "U", 2, 50);
    pedido(4, "E", "1");                                 // no items
    pedido(5, "E", "1");
    // One cent short of the minimum in company 1, which does not cut. Order 2 is short as well, at
    // 50.00, but stays pending because company 2 cuts.
    item(5, 1, "U", 1, 99.99);
    // Same as the approved order 11 except for the Sintegra code "N", which alone turns it
    // incomplete.
    pedido(6, "A", "1", 1, "N");
    item(6, 1, "U", 2, 50);
    pedido(7, "A", "NULL");
    item(7, 1, "U", 2, 50);
    // One item records an expedited quantity and the other only a weight; with both marked
    // expedited, the order counts as fully expedited.
    pedido(8, "A", "1");
    item(8, 1, "U", 2, 50, 1, "2");
    item(8, 2, "P", 3, 50, 1, "NULL", "3");
    pedido(9, "A", "1");
    item(9, 1, "U", 2, 50, 1, "2");
    // This second item is not expedited, which keeps the order at "X" instead of "E".
    item(9, 1, "U", 2, 50);
    pedido(10, "A", "1");
    item(10, 2, "P", 2, 50, 0, "NULL", "1.5");            // weighed but not marked expedited
    item(10, 1, "U", 2, 50);
    pedido(11, "A", "1");
    item(11, 1, "U", 2, 50);
    // An open order would be incomplete, as order 3 is, so the cancelled rule has to come before
    // that one.
    pedido(12, "C", "0");
    item(12, 1, "U", 2, 50);
    pedido(13, "F", "1");
    item(13, 1, "U", 2, 50);
    // Open and without items, two reasons for "I", yet the rejection wins.
    pedido(14, "R", "0");
    pedido(15, "E", "1", 2);                             // closed, cut, but no items: incomplete
    pedido(16, "P", "1");                                // a code no rule names: under no box
    item(16, 1, "U", 2, 50);
    pedido(17, "C", "NULL");

    const Caso casos[] = {
        {1, "closed, total equal to the minimum", "P", "Pendente"},
        {2, "below the minimum with automatic cut", "P", "Pendente"},
        {3, "FECHADO 0", "I", "Incompleto"},
        {4, "no items", "I", "Incompleto"},
        {5, "below the minimum without cut", "I", "Incompleto"},
        {6, "Sintegra not consulted", "I", "Incompleto"},
        {7, "FECHADO empty counts as open", "I", "Incompleto"},
        {8, "every item expedited", "E", "Expedido"},
        {9, "some quantity expedited", "X", "Em Expedição"},
        {10, "some weight expedited", "X", "Em Expedição"},
        {11, "approved", "A", "Aprovado"},
        {12, "cancelled while open", "C", "Cancelado"},
        {13, "invoiced", "F", "Faturado"},
        {14, "rejected without items", "R", "Reprovado"},
        {15, "closed without items despite the cut", "I", "Incompleto"},
        {16, "no rule holds", "", ""},
        {17, "cancelled with FECHADO empty", "C", "Cancelado"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        // Filter code and display text are separate columns of the view, so both are compared; for
        // order 16 both must be empty. The text needs fromUtf8 because of the accents in "Em
        // Expedição".
        EXPECT_EQ(coluna(c.pedido, "situacao_ped_filtro"), QString::fromLatin1(c.codigo));
        EXPECT_EQ(coluna(c.pedido, "situacao_ped"), QString::fromUtf8(c.texto));
    }
}

// The price applies to kilograms when a unit item's product is kept or weighed in KG, otherwise to
// the quantity. Two units of product 2 give 2 x 12 x 10 = 240, but once expedited with a recorded
// weight of 25 they give 250. Before expedition the recorded figures are ignored: the same 25
// still yields 240, and an expedited quantity of 4 still yields 20.
TEST_F(SituacaoPedidoTest, TotalValuesEachItemKind)
{
    struct Caso {
        const char *descricao;
        int produto;
        const char *tipo;
        int expedido;
        const char *qtdExpedido, *qtdPeso;
        const char *total;
    };
    // Two units (or kilograms) at 10.00 each.
    const Caso casos[] = {
        {"expedited unit in KG, weighed", 2, "U", 1, "NULL", "25", "250"},
        {"expedited unit in KG, not weighed", 2, "U", 1, "NULL", "NULL", "240"},
        {"expedited unit weighed in KG by weight unit", 3, "U", 1, "NULL", "NULL", "40"},
        {"expedited unit not in KG, expedited quantity", 1, "U", 1, "3", "NULL", "30"},
        {"expedited unit not in KG, no expedited quantity", 1, "U", 1, "NULL", "NULL", "20"},
        {"expedited weight item, weighed", 2, "P", 1, "NULL", "7.5", "75"},
        {"expedited weight item, not weighed", 2, "P", 1, "NULL", "NULL", "20"},
        {"unexpedited unit in KG", 2, "U", 0, "NULL", "25", "240"},
        {"unexpedited unit in KG by weight unit", 3, "U", 0, "NULL", "NULL", "40"},
        {"unexpedited unit not in KG", 1, "U", 0, "4", "NULL", "20"},
        {"unexpedited weight item", 2, "P", 0, "NULL", "9", "20"},
    };
    // Incremented before use, so the eleven cases take orders 101 to 111, clear of order 200
    // below. A separate order per case keeps each total down to one item.
    int seq = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        pedido(++seq, "A", "1");
        item(seq, c.produto, c.tipo, 2, 10, c.expedido, c.qtdExpedido, c.qtdPeso);
        // The cast fixes the scale at two decimals, so the text comparison does not depend on how
        // many the view's product carries.
        EXPECT_EQ(coluna(seq, "valor_total::numeric(15,2)"), QString::fromLatin1(c.total) + QStringLiteral(".00"));
    }
    pedido(200, "A", "1");
    // An order without items totals 0 rather than null.
    EXPECT_EQ(coluna(200, "valor_total"), u"0");
    item(200, 1, "U", 2, 10);
    item(200, 2, "U", 1, 10);
    // 2 x 10 = 20 for the first item plus 1 x 12 kg x 10 = 120 for the second.
    EXPECT_EQ(coluna(200, "valor_total::numeric(15,2)"), u"140.00") << "items add up";
}

TEST_F(SituacaoPedidoTest, ComputedValuesOfAnOrder)
{
    pedido(1, "A", "1", 2, "B");
    // The recorded weight of 9 shows up in quantidade_peso, while peso still takes 2 x 5 = 10 for
    // this item.
    item(1, 1, "U", 2, 50, 1, "2", "9");   // 10 kg by unit weight
    // For a "P" item the quantity is already in kilograms, so the product's 12 kg a unit is not
    // applied.
    item(1, 2, "P", 3, 50);               // 3 kg by weight
    item(1, 3, "U", 4, 50);               // 8 kg
    // Two invoices for one order: the view must show 701, with situation "I", and not 700, with
    // "C". Number and date both favour 701, so this data does not tell which of them decides.
    db.exec(QStringLiteral(R"SQL(
UPDATE orvex_ven.pedido SET data_criacao = '2024-05-15 08:07:06' WHERE sequencial_pedido = 1;
INSERT INTO orvex_ven.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, sequencial_pedido, nota_saida, serie,
  modelo, especie, data_emissao, situacao_nf)
VALUES (1, 2, 500, 1, 700, '1', '55', 'NFE', '2024-05-15', 'C'), (2, 2, 500, 1, 701, '1', '55', 'NFE', '2024-05-16', 'I');
)SQL"));
    // The expected strings include the scale, hence "9.000". The peso of 21 is 10 + 3 + 8; the mix
    // flag comes from price table 40 and the cut flag from company 2.
    const std::pair<const char *, const char *> esperado[] = {
        {"pedido_minimo", "100.00"},
        {"quantia_itens", "3"},
        {"count_expedido", "1"},
        {"quantidade_peso", "9.000"},
        {"quantidade_expedido", "2.000"},
        {"pedido_mix", "1"},
        {"corte_automatico_pedido", "1"},
        {"peso::numeric(15,3)", "21.000"},
        {"data_criacao_tratada", "15/05/2024 08:07:06"},
        {"descricao_situacao_sintegra", "NÃO HABILITADO - VENDA BLOQUEADA!"},
        {"nota_saida", "701"},
        {"situacao_nf", "Autorizada"},
    };
    for (const auto &[nome, valor] : esperado)
        EXPECT_EQ(coluna(1, nome), QString::fromUtf8(valor)) << nome;

    pedido(2, "A", "1");
    // With no creation date the view falls back to the issue date, time included, so the update
    // gives that date a time of 23:59. Clearing the price table and the Sintegra code covers the
    // missing-value side of those columns.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET data_criacao = NULL, data_emissao = '2024-05-14 23:59:00',"
                           " situacao_sintegra = NULL, sequencial_tabela_preco = NULL WHERE sequencial_pedido = 2"));
    EXPECT_EQ(coluna(2, "data_criacao_tratada"), u"14/05/2024 23:59:00");
    // The flag and the weight fall back to 0, whereas the descriptive texts below come back empty.
    EXPECT_EQ(coluna(2, "pedido_mix"), u"0");
    EXPECT_EQ(coluna(2, "peso"), u"0");
    EXPECT_EQ(coluna(2, "descricao_situacao_sintegra"), u"");
    // No invoice was inserted for order 2, and the order must still appear in the view.
    EXPECT_EQ(coluna(2, "situacao_nf"), u"");
}

} // namespace
