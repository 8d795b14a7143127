// The data module's statements select what they declare: no filter or order
// of their own on the agent list, the freight modes, the commercial
// agreement, the order total and the items' last purchase.
#include "CallFixture.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;

namespace {

class DeclaracoesDoModuloTest : public CallTest {
protected:
    // Reads one column over all rows as text, so that a whole column can be compared in one
    // expectation. Whole numbers come out without decimals, 7.0 as "7". A value that does not
    // convert reads as "0", so this helper cannot tell a null from a zero.
    QStringList coluna(data::DataSet &ds, const QString &campo)
    {
        QStringList valores;
        const int c = ds.field(campo).index();
        for (int r = 0; r < ds.recordCount(); ++r)
            valores << QString::number(ds.valueAt(r, c).toDouble());
        return valores;
    }
};

TEST_F(DeclaracoesDoModuloTest, TheAgentListKeepsEveryLinkOfTheClient)
{
    // The new link carries an exclusion date and must still be listed, next to the link to 7 that
    // the fixture already provides.
    db.exec(QStringLiteral("INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante,"
                           " data_exclusao) VALUES (500, 8, '2024-01-01')"));
    abre(dm->CDS_Agente, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}});
    QStringList agentes = coluna(dm->CDS_Agente, QStringLiteral("CODIGO_REPRESENTANTE"));
    // The statement promises no order, so the test sorts before it compares.
    agentes.sort();
    EXPECT_EQ(agentes, (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
}

TEST_F(DeclaracoesDoModuloTest, TheClientsFreightModeAndTheCompanysDefaultAreBothDefault)
{
    // Gives the client mode 1 and the freight charge. The company's default, 0, comes from the
    // fixture, so the two defaults fall on different rows.
    db.exec(QStringLiteral(
        "INSERT INTO orvex_fis.modalidade_frete_nfe VALUES (0, 'Emitente'), (1, 'Destinatario'), (9, 'Sem frete');"
        "UPDATE orvex_fin.cliente SET codigo_modalidade_frete = 1, cobrar_frete_venda = 1 WHERE codigo_cliente = 500;"));
    abre(dm->CDS_ModalidadePadrao, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_EMPRESA"), 1.0}});
    EXPECT_EQ(coluna(dm->CDS_ModalidadePadrao, QStringLiteral("CODIGO_MODALIDADE_FRETE")),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("9")}));
    // Row 0 is a default through the company, row 1 through the client, and row 9 through neither.
    EXPECT_EQ(coluna(dm->CDS_ModalidadePadrao, QStringLiteral("PADRAO")),
              (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")}));
    // The charge flag belongs to the client, so it shows only on the client's own mode and not on
    // the company's default.
    EXPECT_EQ(coluna(dm->CDS_ModalidadePadrao, QStringLiteral("COBRAR_FRETE_VENDA")),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")}));
}

TEST_F(DeclaracoesDoModuloTest, AnAgreementQualifiesWhateverItsDates)
{
    // The agreement is limited to 2023, and the parameters below carry no date that could exclude
    // it.
    db.exec(QStringLiteral(
        "INSERT INTO orvex_ven.condicao_desconto (id_condicao_desconto, codigo_cliente, desconto_financeiro,"
        " data_vigencia_inicial, data_vigencia_final) VALUES (1, 500, 2.5, '2023-01-01', '2023-12-31')"));
    abre(dm->CDS_AcordoComercial,
         {{QStringLiteral("CODIGO_EMPRESA"), 1.0}, {QStringLiteral("CODIGO_CLIENTE"), 500.0},
          {QStringLiteral("CODIGO_REPRESENTANTE"), 7.0}, {QStringLiteral("SEQ_ESPECIE_COBRANCA"), 1.0},
          {QStringLiteral("SEQ_CONDICAO_PAGAMENTO"), 1.0}, {QStringLiteral("ID_SECAO_COMERCIAL"), 0.0}});
    // Stops the test here if there is no row, because the next line reads the current one.
    ASSERT_EQ(dm->CDS_AcordoComercial.recordCount(), 1);
    EXPECT_DOUBLE_EQ(dm->CDS_AcordoComercial.field(QStringLiteral("CONDICAO_DESCONTO_VALOR")).asDouble(), 2.5);
}

TEST_F(DeclaracoesDoModuloTest, CancelledItemsAndOrdersCountLikeAnyOther)
{
    // Order 900 has two items at 30, the second one cancelled: 3 × 30 + 1 × 30 = 120, where
    // leaving it out would give 90. Order 901 is cancelled, four days older, and uses another
    // price and quantity so that its values can be recognised.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  situacao, data_emissao) VALUES (900, 900, 1, 500, 7, 'E', '2024-05-14'), (901, 901, 1, 500, 7, 'C', '2024-05-10');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario, valor_unitario_tabela, cancelado)
VALUES (9001, 900, 2, 3, 'U', 30, 30, 0), (9002, 900, 2, 1, 'U', 30, 30, 1), (9101, 901, 2, 7, 'U', 28, 28, 0);
)SQL"));
    // The order's total is the sum of its items, the cancelled one included.
    abre(dm->CDS_Pedido, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_EMPRESA"), 1.0},
                          {QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    EXPECT_DOUBLE_EQ(dm->CDS_Pedido.field(QStringLiteral("VALOR_TOTAL")).asDouble(), 120.0);
    // The last purchase of the product is the client's latest other order,
    // cancelled or not.
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    ASSERT_GT(dm->CDS_ItemPedidoEdicao.recordCount(), 0);
    // 28 and 7 can only come from order 901. Order 900's own items would give 30 and a quantity of
    // 3 or 1.
    EXPECT_DOUBLE_EQ(dm->CDS_ItemPedidoEdicao.field(QStringLiteral("VALOR_ULTIMA_COMPRA")).asDouble(), 28.0);
    EXPECT_DOUBLE_EQ(dm->CDS_ItemPedidoEdicao.field(QStringLiteral("QTDE_ULTIMA_COMPRA")).asDouble(), 7.0);
}

} // namespace
