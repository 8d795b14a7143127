// The call screen's price widgets: "Quantidade Pretendida" and its copy on
// the summary, the price table lookup refusing a blocked table, "&Calcular".
#include "TelaAtendimentoFixture.h"

#include "call/TF_TelemarketingAtendimento.h"
#include "framework/DBLookupComboBox.h"
#include "framework/Modal.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

using call::TF_TelemarketingAtendimento;

// Table 10 of the fixture negotiates an expected quantity per order (a mix
// table); table 11 is the client's too, and blocked.
class AtendimentoPrecos : public TelaAtendimentoTest {
protected:
    void SetUp() override
    {
        // The base must run first: the UPDATE below needs table 10 to exist already. Table 11 is
        // linked to representative 7 so that it is offered in the lookup, and its "B" occurrence
        // of 1 May precedes the call of 15 May.
        TelaAtendimentoTest::SetUp();
        db.exec(QStringLiteral(R"SQL(
UPDATE orvex_ven.tabela_preco SET variacao_unidade_vendida = 1, tipo_qtde_negociada = 'P' WHERE sequencial_tabela_preco = 10;
INSERT INTO orvex_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco,
  variacao_unidade_vendida) VALUES (11, 11, 'Tabela Onze', 1, 'UN', 0);
INSERT INTO orvex_ven.tabela_preco_representante VALUES (11, 7);
INSERT INTO orvex_ven.ocorrencia_tabela_preco (sequencial_tabela_preco, data, situacao) VALUES (11, '2024-05-01', 'B');
)SQL"));
    }
};

TEST_F(AtendimentoPrecos, ExpectedQuantityGoesToTheSummary)
{
    abre();
    // Stops the test here if another table is selected, since the quantity widgets checked below
    // depend on table 10's negotiated quantity.
    ASSERT_EQ(tela->DBLookupTabelaPreco->keyValue().toDouble(), 10);
    EXPECT_TRUE(tela->EdtQtdePretendida->isVisibleTo(tela.get()));
    EXPECT_TRUE(tela->lblQtdePretendida->isVisibleTo(tela.get()));
    EXPECT_FALSE(tela->btnCalcular->isEnabled()); // no item yet
    EXPECT_EQ(tela->btnCalcular->toolTip(), QStringLiteral("Calcula Preço Mínimo para os itens do pedido"));
    // Leaving the entry highlights the band of 30 on the list's current
    // product; the order is open for the mix.
    data::DataSet &pedido = tela->dataModule()->CDS_Pedido;
    pedido.field(QStringLiteral("FECHADO")).setValue(0);
    tela->EdtQtdePretendida->setText(QStringLiteral("30"));
    // Setting the text from code moves no focus, so the exit handler is called directly, as
    // leaving the field would do.
    tela->EdtQtdePretendidaExit();
    EXPECT_EQ(tela->faixaDestacada, 1);
    tela->PageControl1->setCurrentWidget(tela->TabResumo);
    // The 30 typed on the first page must reach both the order's field and the summary's own box.
    EXPECT_DOUBLE_EQ(pedido.field(QStringLiteral("QUANTIDADE_PREVISTA")).asDouble(), 30);
    EXPECT_TRUE(tela->GroupQtdeNegociada->isVisibleTo(tela.get()));
    EXPECT_EQ(tela->edtQuantidadePrevista->text(), QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(pedido.field(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDouble(), 0); // no items
    // Typing another value on the summary gives way to the order's.
    tela->edtQuantidadePrevista->setText(QStringLiteral("12"));
    // The order's 30 wins over the 12 typed here: the summary box shows the order's quantity and
    // does not replace it.
    tela->edtQuantidadePrevistaExit();
    EXPECT_EQ(tela->edtQuantidadePrevista->text(), QStringLiteral("30"));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(AtendimentoPrecos, ChoosingABlockedTableKeepsThePreviousOne)
{
    abre();
    DBLookupComboBox *tabela = tela->DBLookupTabelaPreco;
    // Stays at -1 when no entry matches, which the assertion after the loop turns into a clear
    // failure before the index is used.
    int bloqueada = -1;
    // The entry is searched by its description, because its position depends on how the lookup
    // sorts its rows. Finding it also proves that a blocked table is still listed; the refusal
    // comes only on choosing it.
    for (int i = 0; i < tabela->count(); ++i)
        if (tabela->itemText(i).contains(QStringLiteral("Onze")))
            bloqueada = i;
    ASSERT_GE(bloqueada, 0);
    // Changing the index from code does not emit activated, which Qt reserves for a user's choice.
    // The signal is therefore emitted by hand to run the screen's check.
    tabela->setCurrentIndex(bloqueada);
    Q_EMIT tabela->activated(bloqueada);
    // Comparing the whole list requires exactly one message, with the table's number and name in
    // it.
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Não é possível realizar esta operação com uma Tabela "
                                                              "Bloqueada! Tabela de Preço (11-Tabela Onze).")});
    // Both the lookup and the price object must be back at table 10. If only one of them were, the
    // screen would display one table and calculate with another.
    EXPECT_EQ(tabela->keyValue().toDouble(), 10);
    EXPECT_EQ(tela->precos()->tabela.toDouble(), 10);
}

TEST_F(AtendimentoPrecos, AnOrderBeingAlteredShowsItsMinimumPricesOnTheSummary)
{
    // Product 1 gets a minimum of 1234.5 while order 50 sells it at 1000, so item 5001 is below
    // its minimum. The rows must exist before the screen opens the order.
    db.exec(QStringLiteral(R"SQL(
UPDATE orvex_ven.item_preco SET preco_minimo = 1234.5, preco = 2000 WHERE sequencial_tabela_preco = 10 AND sequencial_produto = 1;
INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido, situacao, data_emissao,
  fechado, quantidade_prevista) VALUES (50, 1, 500, 7, 10, 1, 1, 'E', '2024-05-10', 0, 100);
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario, cancelado) VALUES (5001, 50, 1, 2, 'U', 1000, 0), (5002, 50, 2, 1, 'U', 30, 0);
)SQL"));
    abre(QStringLiteral("Edit"), 50);
    tela->PageControl1->setCurrentWidget(tela->TabResumo);
    data::DataSet &itens = tela->dataModule()->CDS_ItemPedidoEdicao;
    // Makes item 5001 the current row. The field read and the row number taken below both rely on
    // this position.
    ASSERT_TRUE(itens.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), 5001.0));
    // The minimum is shown with a thousands point, a decimal comma and four decimals: 1234.5
    // becomes 1.234,5000.
    EXPECT_EQ(itens.field(QStringLiteral("PRECO_MINIMO")).asString(), QStringLiteral("1.234,5000"));
    // 1000 is below 1234.5: marked for a login that may release prices only.
    const int linha = itens.recNo();
    // Being below the minimum is a fact of the row, whoever is logged in. The mark also depends on
    // the login's permission, so it is compared with that flag and not with a fixed value.
    EXPECT_TRUE(tela->precos()->abaixoDoMinimo(itens, linha));
    EXPECT_EQ(tela->precos()->marcaAbaixoDoMinimo(itens, linha), tela->carga()->vPERMITE_LIBERAR_PRECO_VENDA);
    // The 100 comes from the stored order; nothing was typed in this test.
    EXPECT_EQ(tela->edtQuantidadePrevista->text(), QStringLiteral("100"));
    EXPECT_TRUE(dialogs.empty());
}

} // namespace
} // namespace orvex::test
