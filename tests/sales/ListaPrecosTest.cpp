// The price list of the call (CDS_ConsultaPrecos), the client's agreement
// and the server price function, on one small catalogue.
#include "CallFixture.h"

#include "data/Decimal.h"
#include "data/Query.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;

namespace {

// Agent 7 sells lines 1 and 3, not line 2. Table 10 'UN' (fixture: product 1
// at 20, now with 5% off). Table 20 'CA' varying by volume: product 1 (line
// 1) at 10 with 10% off and bands 10 / 50 (values -0.50, -1.00), product 7
// (line 3) at 10; condition 1 adds 5% with 2 decimals in general and 0.30
// (a value) for line 3. Product 4 is of line 2, product 5's material is
// blocked, product 6's was blocked and released. Campaign 5 sells product 1
// at 12 on table 20. Table 30 is 'CO'. Product 1 is in promotion at 8.5 on
// table 20.
class ListaPrecosTest : public CallTest {
protected:
    // The catalogue is added on top of the call fixture's rows, so the base setup has to run
    // first.
    void SetUp() override
    {
        CallTest::SetUp();
        // Products 4 and 5 have a price on table 20 like the others, so only the line filter and
        // the block can keep them off the list. For product 6 the later release outweighs the
        // earlier block. Product 1's minimum of 12 lies above its price on purpose, to show how
        // the price function treats it. The campaign and the promotion run from 1 to 31 May,
        // around the 15 May that the function tests pass.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.linha VALUES (2, 'Secos'), (3, 'Bebidas');
INSERT INTO orvex_ven.linha_representante VALUES (3, 7);
INSERT INTO orvex_mat.material (codigo_material, descricao) VALUES (1004, 'Arroz'), (1005, 'Feijao'), (1006, 'Suco'),
  (1007, 'Refrigerante');
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
  codigo_unidade_medida, codigo_unidade_peso, peso_liquido, quantidade_embalagem)
VALUES (4, '104', 'Arroz', 2, 1004, 'UN', NULL, 1, 1), (5, '105', 'Feijao', 1, 1005, 'UN', NULL, 1, 1),
       (6, '106', 'Suco', 1, 1006, 'UN', NULL, 1, 1), (7, '107', 'Refrigerante', 3, 1007, 'UN', NULL, 1, 1);
INSERT INTO orvex_mat.historico_bloqueio_material (codigo_material, data, tipo) VALUES
  (1005, '2024-05-01', 'B'), (1006, '2024-04-01', 'B'), (1006, '2024-05-01', 'D');
UPDATE orvex_ven.item_preco SET desconto_concedido = 5 WHERE sequencial_tabela_preco = 10 AND sequencial_produto = 1;
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco,
  variacao_unidade_vendida, tipo_qtde_negociada) VALUES (20, 20, 'Vinte', 1, 'CA', 1, 'P'), (30, 30, 'Trinta', 1, 'CO', 0, NULL);
INSERT INTO orvex_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco, desconto_concedido, faixa1, faixa2,
  vlr_desconto_faixa, vlr_desconto_faixa2, preco_minimo) VALUES
  (20, 1, 10, 10, 10, 50, -0.50, -1.00, 12), (20, 4, 10, 0, NULL, NULL, NULL, NULL, NULL),
  (20, 5, 10, 0, NULL, NULL, NULL, NULL, NULL), (20, 6, 10, 0, NULL, NULL, NULL, NULL, NULL),
  (20, 7, 10, 0, NULL, NULL, NULL, NULL, 9);
INSERT INTO orvex_ven.item_preco (sequencial_tabela_preco, sequencial_produto, sequencial_condicao_pagamento, preco)
VALUES (30, 1, 1, 15);
INSERT INTO orvex_ven.tabela_preco_condicao (sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_linha,
  tipo_regra, acrescimo, precisao) VALUES (20, 1, NULL, 'P', 5, 2), (20, 1, 3, 'V', 0.30, 4);
INSERT INTO orvex_ven.campanha_fifo (id_campanha_fifo, descricao, codigo_empresa, id_faixa_fifo, data_vigencia_inicial,
  data_vigencia_final) VALUES (5, 'Queima', 1, NULL, '2024-05-01', '2024-05-31');
INSERT INTO orvex_ven.campanha_fifo_representante VALUES (5, 7);
INSERT INTO orvex_ven.campanha_fifo_tabela_preco VALUES (5, 20);
INSERT INTO orvex_ven.campanha_fifo_produto (id_campanha_fifo, sequencial_produto, preco, preco_promocao, preco_fifo)
VALUES (5, 1, 12, 11, 10.5);
INSERT INTO orvex_ven.promocao (id_promocao, descricao, codigo_empresa, data_inicial, data_final)
VALUES (1, 'Maio', 1, '2024-05-01', '2024-05-31');
INSERT INTO orvex_ven.promocao_representante VALUES (1, 7);
INSERT INTO orvex_ven.item_promocao (id_promocao, sequencial_tabela_preco, sequencial_produto, preco_promocional)
VALUES (1, 20, 1, 8.5);
)SQL"));
    }

    // Opens the list for agent 7, client 500, company 1 and condition 1. The zero defaults mean no
    // campaign and no agreement; note that the flag comes before the value, so lista(20, 0, 1, 3)
    // is an agreement of 3% with the add flag. The result is the module's own data set, which the
    // next call fills again, so its rows must be read before that.
    data::DataSet &lista(double tabela, double campanha = 0, double acrescer = 0, double valor = 0, double acrescerFifo = 0)
    {
        abre(dm->CDS_ConsultaPrecos,
             {{QStringLiteral("CODIGO_REPRESENTANTE"), 7.0}, {QStringLiteral("CODIGO_CLIENTE"), 500.0},
              {QStringLiteral("CODIGO_EMPRESA"), 1.0}, {QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), 1.0},
              {QStringLiteral("SEQUENCIAL_TABELA_PRECO"), tabela}, {QStringLiteral("CONDICAO_DESCONTO_VALOR"), valor},
              {QStringLiteral("CONDICAO_DESCONTO_ACRESCER"), acrescer},
              {QStringLiteral("COND_DESCONTO_ACRESCER_FIFO"), acrescerFifo}, {QStringLiteral("ID_CAMPANHA_FIFO"), campanha}});
        return dm->CDS_ConsultaPrecos;
    }
    // "column=value" of each row, by product code.
    static QStringList linhas(data::DataSet &ds, const QStringList &colunas)
    {
        // Each text holds the product code and then the bare values in the order of colunas,
        // parted by spaces, as in "101 9.45 9". The walk leaves the data set at its end.
        QStringList r;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList l{ds.field(QStringLiteral("CODIGO_PRODUTO")).asString()};
            for (const QString &c : colunas) {
                // Null becomes "-", which keeps a missing title apart from a price of 0. Numbers
                // go through Decimal so that 9.7335 is compared as written and not with the noise
                // of a binary fraction.
                const QVariant v = ds.field(c).value();
                l << (v.isNull() ? QStringLiteral("-")
                                 : v.typeId() == QMetaType::QString ? v.toString()
                                                                    : data::Decimal::fromDouble(v.toDouble()).toString());
            }
            r << l.join(u' ');
        }
        return r;
    }
    // Both arguments are put into the statement as SQL text. The values are laid out row after row
    // in one flat list, so a second row would make it longer than expected: each comparison also
    // proves that the function gave a single row. Columns must be numeric, as every value is read
    // as a double.
    QStringList ppl(const QString &argumentos, const QString &colunas)
    {
        data::Query q(conn, QStringLiteral("SELECT %1 FROM orvex_ven.pkg_tabela_preco__ppl_tabela_preco(%2)")
                                .arg(colunas, argumentos));
        q.exec();
        QStringList r;
        for (int i = 0; i < q.rowCount(); ++i)
            for (int c = 0; c < q.columnCount(); ++c)
                r << (q.value(i, c).isNull() ? QStringLiteral("-") : data::Decimal::fromDouble(q.value(i, c).toDouble()).toString());
        return r;
    }
};

// Products 104 and 105 must be missing from each result here: the first is of a line the agent
// does not sell, the second has a blocked material.
TEST_F(ListaPrecosTest, ListPricesBandsAndFilters)
{
    // Product 1 costs 20 less its 5%, which gives 19; product 2 keeps the fixture's price.
    EXPECT_EQ(linhas(lista(10), {QStringLiteral("PRECO")}), (QStringList{QStringLiteral("101 19"), QStringLiteral("102 30")}));
    // Shared by the next two checks, which differ only in the agreement. Band 2 is (10.50 - 1.00)
    // x 0.9 = 8.55. No third discount is given, so the third price is 0 with a null title, and the
    // second title is open-ended from 11 units although that band's limit is 50. The agreement
    // raises the other two as well: 10.5 x 1.03 = 10.815 and 10.3 x 1.03 = 10.609.
    const QStringList colunas{QStringLiteral("PRECO"), QStringLiteral("PRECO_FAIXA1"), QStringLiteral("PRECO_FAIXA2"),
                              QStringLiteral("PRECO_FAIXA3"), QStringLiteral("TITULO_FAIXA1"), QStringLiteral("TITULO_FAIXA2"),
                              QStringLiteral("TITULO_FAIXA3"), QStringLiteral("PRECO_PROMOCIONAL"), QStringLiteral("PROMOCOES")};
    // 10 + 5% = 10.50 less 10% = 9.45; band 1 (10.50 - 0.50) x 0.9 = 9; line 3 by its value rule: 10.30.
    EXPECT_EQ(linhas(lista(20), colunas),
              (QStringList{QStringLiteral("101 9.45 9 8.55 0 Até 10 Un. 11 Un. ou mais - 8.5 1"),
                           QStringLiteral("106 10.5 0 0 0 - - - - 0"), QStringLiteral("107 10.3 0 0 0 - - - - 0")}));
    // Agreement of 3% with the add flag: 9.45 x 1.03 = 9.7335; no promotion; bands unchanged.
    EXPECT_EQ(linhas(lista(20, 0, 1, 3), colunas),
              (QStringList{QStringLiteral("101 9.7335 9 8.55 0 Até 10 Un. 11 Un. ou mais - 0 0"),
                           QStringLiteral("106 10.815 0 0 0 - - - 0 0"), QStringLiteral("107 10.609 0 0 0 - - - 0 0")}));
    // The campaign lists its own rows only, without the condition's addition.
    EXPECT_EQ(linhas(lista(20, 5), {QStringLiteral("PRECO"), QStringLiteral("PRECO_PROMOCIONAL"), QStringLiteral("ID_CAMPANHA_FIFO")}),
              QStringList{QStringLiteral("101 12 11 5")});
    // Table 30 has a price for product 1 under condition 1, the very condition lista passes, so
    // the empty list is not for want of a price.
    EXPECT_EQ(lista(30).recordCount(), 0);
}

// The agreement is worked out in two places, the screen's data set and a database function, and
// both have to choose the same row and values.
TEST_F(ListaPrecosTest, AgreementFirstRowWins)
{
    // Reads the agreement both ways, checks that the texts match and returns the screen's, so each
    // call tests the agreement of the two as well as the value.
    auto acordo = [&] {
        abre(dm->CDS_AcordoComercial, {{QStringLiteral("CODIGO_EMPRESA"), 1.0}, {QStringLiteral("CODIGO_CLIENTE"), 500.0},
                                       {QStringLiteral("CODIGO_REPRESENTANTE"), 7.0}, {QStringLiteral("SEQ_ESPECIE_COBRANCA"), 1.0},
                                       {QStringLiteral("SEQ_CONDICAO_PAGAMENTO"), 1.0}, {QStringLiteral("ID_SECAO_COMERCIAL"), 0.0}});
        data::DataSet &a = dm->CDS_AcordoComercial;
        // No row means no discount and no flags. The database function has to answer the same
        // zeros in that case.
        QString tela = QStringLiteral("0 0 0");
        // The query may give several rows; only the first counts, so its sort order decides which
        // agreement applies.
        if (!a.isEmpty()) {
            a.first();
            tela = QStringLiteral("%1 %2 %3").arg(a.field(QStringLiteral("CONDICAO_DESCONTO_VALOR")).asDouble())
                       .arg(a.field(QStringLiteral("CONDICAO_DESCONTO_ACRESCER")).asDouble())
                       .arg(a.field(QStringLiteral("DESCONTO_ACRESCIDO_FIFO")).asDouble());
        }
        // The cast to float8 drops the trailing zeros of the numeric, so that 3.00 reads "3" as on
        // the screen's side.
        data::Query q(conn, QStringLiteral("SELECT valor::float8 || ' ' || acrescer || ' ' || acrescer_fifo"
                                           " FROM orvex_ven.acordo_comercial(1, 500, 7, 1, 1, 0)"));
        q.exec();
        // EXPECT is needed here, because the ASSERT forms cannot be used in a function that
        // returns a value.
        EXPECT_EQ(q.scalar().toString(), tela);
        return tela;
    };
    EXPECT_EQ(acordo(), QStringLiteral("0 0 0"));
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.condicao_desconto (codigo_empresa, codigo_cliente, desconto_financeiro, desconto_financeiro_acrescido,
  desconto_instrucao, desconto_instrucao_acrescido, desconto_acrescido_fifo) VALUES
  (1, 500, 2, 1, NULL, NULL, 0),          -- company 1: after the rows without a company
  (NULL, 500, 0, 1, 3, 1, 1),             -- no company, client 500: first (nulls first), instruction discount
  (NULL, 501, 9, 1, NULL, NULL, 1);       -- another client: never
)SQL"));
    // A wrong choice would show in the text: company 1's row would give "2 1 0" and the other
    // client's "9 1 1". In the chosen row the financial discount is 0, so the 3 comes from the
    // instruction discount.
    EXPECT_EQ(acordo(), QStringLiteral("3 1 1"));
}

// The checks build on one another: the agreement and the base table added near the end stay in
// force for the calls after them, so the order of the steps matters.
TEST_F(ListaPrecosTest, PriceFunctionGivesOneRowWithTheListPrice)
{
    const QString colunas = QStringLiteral("preco_tabela, preco_acordo, preco_minimo, preco_maximo, venda_liberada,"
                                           " preco_promocao, preco_fifo, tabela_preco_base, preco_base");
    // Fills the fifteen arguments by position and leaves four open: table, product, expected
    // quantity and campaign. The rest match what lista passes, so the two prices can be compared.
    // A quantity of 0 picks no band and gives the plain 9.45.
    auto args = [](const char *tabela, const char *produto, const char *quantidade, const char *campanha) {
        return QStringLiteral("%1, %2, 1, 500, 1, '2024-05-15', 1, NULL, 7, 1, 0, 0, %3, 0, %4")
            .arg(QString::fromLatin1(tabela), QString::fromLatin1(produto), QString::fromLatin1(quantidade),
                 QString::fromLatin1(campanha));
    };
    // The list's 9.45, its minimum (12) held under it, no maximum, the promotion.
    EXPECT_EQ(ppl(args("20", "1", "0", "0"), colunas),
              (QStringList{QStringLiteral("9.45"), QStringLiteral("9.45"), QStringLiteral("9.45"),
                           QStringLiteral("99999999999.9999"), QStringLiteral("1"), QStringLiteral("8.5"),
                           QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    // The expected quantity picks the band: 51 units, band 2 ((10.50 - 1) x 0.9).
    EXPECT_EQ(ppl(args("20", "1", "51", "0"), QStringLiteral("preco_tabela")), QStringList{QStringLiteral("8.55")});
    EXPECT_EQ(ppl(args("20", "7", "0", "0"), QStringLiteral("preco_tabela, preco_minimo")),
              (QStringList{QStringLiteral("10.3"), QStringLiteral("9")}));
    // With the campaign, all three prices come from its own row. The 12 shows neither the
    // condition's 5% nor the item's 10% discount.
    EXPECT_EQ(ppl(args("20", "1", "0", "5"), QStringLiteral("preco_tabela, preco_promocao, preco_fifo")),
              (QStringList{QStringLiteral("12"), QStringLiteral("11"), QStringLiteral("10.5")}));
    // Any arguments give one row; without a price it is all zeros but the maximum.
    EXPECT_EQ(ppl(args("99", "1", "0", "0"), QStringLiteral("preco_tabela, preco_maximo, venda_liberada")),
              (QStringList{QStringLiteral("0"), QStringLiteral("99999999999.9999"), QStringLiteral("0")}));
    // Even with every argument null there must be one row, so a caller can read the result without
    // first testing for an empty one.
    EXPECT_EQ(ppl(QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"),
                  QStringLiteral("preco_tabela")),
              QStringList{QStringLiteral("0")});
    // The agreement's add flag raises PRECO_ACORDO and drops the promotion.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.condicao_desconto (codigo_cliente, desconto_financeiro,"
                           " desconto_financeiro_acrescido) VALUES (500, 3, 1)"));
    // The agreement is stored without a company and still applies to client 500. Only the
    // agreement price moves, 9.45 x 1.03 = 9.7335; the table price stays.
    EXPECT_EQ(ppl(args("20", "1", "0", "0"), QStringLiteral("preco_tabela, preco_acordo, preco_promocao")),
              (QStringList{QStringLiteral("9.45"), QStringLiteral("9.7335"), QStringLiteral("0")}));
    // A base table gives its price.
    db.exec(QStringLiteral("UPDATE orvex_ven.tabela_preco SET sequencial_tabela_preco_base = 10 WHERE sequencial_tabela_preco = 20"));
    // The base price is table 10's plain 20 and not the 19 that table's own list shows, so the 5%
    // discount there is not taken off. The agreement added above does not change it either.
    EXPECT_EQ(ppl(args("20", "1", "0", "0"), QStringLiteral("preco_base, tabela_preco_base, numero_tabela_base, sequencial_produto_base")),
              (QStringList{QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("1")}));
}

} // namespace
