// The product list on the call screen: its bands and legend, the filter
// boxes with their debounce and their saved states, the search, the adding
// gestures, a code typed in the item dialog the screen opens, and the row
// colours.
#include "TelaAtendimentoFixture.h"

#include "call/TF_TelemarketingAtendimento.h"
#include "core/EAbort.h"
#include "data/Query.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLabel.h"
#include "framework/DBLookupComboBox.h"
#include "framework/GridStyleSheet.h"
#include "framework/Modal.h"
#include "order/TF_TelemarketingPedidoItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

using call::TF_TelemarketingAtendimento;

// Products 1 "101" Queijo Prato, 2 "102" Presunto Cozido, 12 "12" Copo
// D'Agua and 123 "123" Copo Americano in the agent's table 10.
class ProdutosAtendimento : public TelaAtendimentoTest {
protected:
    // The base set-up comes first, because these rows extend its data. Codes 12 and 123 share
    // their first digits and both descriptions begin with "Copo", so the search tests can tell an
    // exact code match from a partial text match. The apostrophe in "Copo D'Agua" exercises
    // quoting.
    void SetUp() override
    {
        TelaAtendimentoTest::SetUp();
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_mat.material (codigo_material, descricao) VALUES (1012, 'Copo'), (1123, 'Copo Americano');
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
  codigo_unidade_medida, codigo_unidade_peso, peso_liquido, quantidade_embalagem)
VALUES (12, '12', 'Copo D''Agua', 1, 1012, 'UN', NULL, 0.2, 1), (123, '123', 'Copo Americano', 1, 1123, 'UN', NULL, 0.3, 1);
INSERT INTO orvex_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco) VALUES (10, 12, 5), (10, 123, 6);
)SQL"));
    }

    // Replaces the screen's inclusion with a recorder, so an adding gesture opens no dialog and
    // leaves behind the current product and the origin it reported. This happens before the screen
    // is shown.
    void antesDeMostrar() override
    {
        tela->inclusao()->incluiProduto = [this](sales::OrigemInclusao o) {
            incluidos << lista().field(QStringLiteral("SEQUENCIAL_PRODUTO")).asDouble();
            origens << o;
        };
    }

    data::DataSet &lista() { return tela->dataModule()->CDS_ConsultaPrecos; }

    // Product keys the grid shows, in the grid's order.
    QList<double> naGrade()
    {
        // The key is read from the dataset and not from a grid column, since that column is
        // hidden. dataSetRow() translates each grid row to its dataset row.
        QList<double> r;
        const int campo = lista().field(QStringLiteral("SEQUENCIAL_PRODUTO")).index();
        for (int row = 0; row < tela->cxGrid1DBBandedTableView1->rowCount(); ++row)
            r << lista().valueAt(tela->cxGrid1DBBandedTableView1->dataSetRow(row), campo).toDouble();
        // Sorted by key, so the expectations compare which products are shown and do not depend on
        // the grid's sorting.
        std::sort(r.begin(), r.end());
        return r;
    }

    // Puts a value into one product's row as test data. The filter is off meanwhile, so a product
    // that the boxes hide can be found too, and is then put back as it was. The product becomes
    // the current row.
    void marca(double produto, const QString &campo, const QVariant &valor)
    {
        const bool filtrada = lista().isFiltered();
        lista().setFiltered(false);
        ASSERT_TRUE(lista().locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto));
        lista().edit();
        lista().field(campo).setValue(valor);
        lista().post();
        lista().setFiltered(filtrada);
    }

    QList<bool> caixas() const
    {
        QList<bool> r;
        for (const auto &[nome, caixa] : tela->listaDeComponentesFiltro)
            r << caixa->isChecked();
        return r;
    }

    // Both lists grow together, one entry per recorded gesture, so equal positions belong to the
    // same gesture.
    QList<double> incluidos;
    QList<sales::OrigemInclusao> origens;
};

// Checks the screen as it first opens: band captions, hidden bands and columns, column order,
// legend texts and the starting filter, with no message shown on the way.
TEST_F(ProdutosAtendimento, TheGridShowsTheSevenBandsTheLegendAndEveryProduct)
{
    abre();
    DBBandedGrid *grade = tela->cxGrid1DBBandedTableView1;
    QStringList bandas;
    for (int b = 0; b < grade->bandCount(); ++b)
        bandas << grade->bandCaption(b);
    EXPECT_EQ(bandas, (QStringList{QString(), "Promoção", "Pedido", "Preços por Volume", "Ultima Compra",
                                   "Estoque Disponível", "Cortes"}));
    EXPECT_FALSE(grade->isBandVisible(3));  // shown by the price rules for tables that vary by volume
    EXPECT_FALSE(grade->isBandVisible(6));  // no automatic cuts in this company
    // These two stay in the dataset for the code to use and are merely not shown.
    EXPECT_FALSE(grade->isColumnShown(QStringLiteral("NOME_TABELA")));
    EXPECT_FALSE(grade->isColumnShown(QStringLiteral("SEQUENCIAL_PRODUTO")));
    EXPECT_EQ(grade->columnCaption(QStringLiteral("CODIGO_PRODUTO")), QStringLiteral("Produto"));
    EXPECT_EQ(grade->columnCaption(QStringLiteral("QUANTIDADE")), QStringLiteral("Qtde"));
    EXPECT_TRUE(grade->isReadOnly());
    // Columns in their bands' order: "Produto" first, "Qtde" of "Pedido" after "Und.".
    QHeaderView *h = grade->view()->horizontalHeader();
    // The visual index is compared because it gives the position on screen, which can differ from
    // the column's own number once columns are moved into their bands.
    EXPECT_LT(h->visualIndex(grade->columnOf(QStringLiteral("CODIGO_PRODUTO"))),
              h->visualIndex(grade->columnOf(QStringLiteral("DESCRICAO"))));
    EXPECT_LT(h->visualIndex(grade->columnOf(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))),
              h->visualIndex(grade->columnOf(QStringLiteral("QUANTIDADE"))));
    EXPECT_EQ(tela->lblLegendaDisponivel->text(), QStringLiteral("Disponível"));
    EXPECT_EQ(tela->lblLegendaNaoDisponivel->text(), QStringLiteral("Não Disponível"));
    EXPECT_EQ(tela->lblLegendaPromocao->text(), QStringLiteral("Em Promoção"));
    EXPECT_EQ(tela->lblLegendaPedido->text(), QStringLiteral("Adicionado ao Pedido Atual"));
    EXPECT_EQ(tela->cbxPesquisa->currentText(), QStringLiteral("Descrição"));
    EXPECT_TRUE(tela->ckbTodos->isChecked());
    EXPECT_EQ(naGrade(), (QList<double>{1, 2, 12, 123}));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ProdutosAtendimento, BoxClicksFollowTheRulesAndTheTimerFiltersOnce)
{
    abre();
    marca(2, QStringLiteral("PROMOCOES"), 1.0);
    marca(12, QStringLiteral("CORTES"), 1.0);
    // The spy is created after the two marks, so resets caused by preparing the data are not
    // counted.
    QSignalSpy reinicios(&lista(), &data::DataSet::rowsReset);

    // Three clicks: nothing runs until the timer fires, then one run.
    tela->ckbPromocoes->click();
    EXPECT_FALSE(tela->ckbTodos->isChecked());
    tela->ckbCortes->click();
    tela->ckbPedidoAtual->click();
    EXPECT_TRUE(tela->TimerConsulta->isActive());
    EXPECT_EQ(reinicios.count(), 0);
    // The timer's handler is called directly, so the test does not depend on real waiting time.
    tela->TimerConsultaTimer();
    EXPECT_FALSE(tela->TimerConsulta->isActive());
    // The ticked boxes add up: 2 is in for its promotion and 12 for its cuts, while "Pedido Atual"
    // contributes nothing because no product is in the order.
    EXPECT_EQ(naGrade(), (QList<double>{2, 12}));
    // As many resets as one run of the filter with these boxes.
    const int doTemporizador = reinicios.count();
    reinicios.clear();
    // One run may reset the rows more than once, so the timer's count is compared with that of a
    // direct run and not with a fixed number.
    tela->filtraProdutos();
    EXPECT_GT(doTemporizador, 0);
    EXPECT_EQ(doTemporizador, reinicios.count());

    // "TODOS" ticked unticks the six and shows every product at once.
    reinicios.clear();
    tela->ckbTodos->click();
    EXPECT_EQ(caixas(), (QList<bool>{true, false, false, false, false, false, false}));
    EXPECT_FALSE(tela->TimerConsulta->isActive());
    EXPECT_EQ(naGrade(), (QList<double>{1, 2, 12, 123}));
    // Unticked: "Pedido Atual", "Ultima Compra" and "Cortes".
    tela->ckbTodos->click();
    EXPECT_EQ(caixas(), (QList<bool>{false, true, true, false, false, false, true}));
    // Of the three boxes now ticked just "Cortes" matches a product, the 12 marked above.
    EXPECT_EQ(naGrade(), (QList<double>{12}));
    // Unticking the last three ticks "TODOS" again (after the debounce: every product).
    for (QCheckBox *c : {tela->ckbPedidoAtual, tela->ckbUltimaCompra, tela->ckbCortes})
        c->click();
    EXPECT_TRUE(tela->ckbTodos->isChecked());
    tela->TimerConsultaTimer();
    EXPECT_EQ(naGrade(), (QList<double>{1, 2, 12, 123}));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ProdutosAtendimento, TheBoxesAreSavedWhenTheCallClosesFinalizedOrNot)
{
    // Both endings must save the boxes, so the same steps run once for a call that was not
    // finalized and once for one that was.
    for (const bool finalizado : {false, true}) {
        SCOPED_TRACE(finalizado);
        abre();
        tela->ckbTodos->click();                       // the three
        tela->ckbUltimaCompra->click();
        tela->ckbCortes->click();
        tela->ckbPedidoAtual->click();                 // none left: TODOS
        tela->ckbNuncaComprados->click();              // "Nunca Comprados" alone
        EXPECT_EQ(caixas(), (QList<bool>{false, false, false, false, true, false, false}));
        tela->atendimentoFinalizado = finalizado;
        // The ending itself is the finalization's to test: here it allows.
        tela->verificaPedidoCompleto = [] { return true; };
        EXPECT_TRUE(tela->close());
        // The screen is destroyed, so the states seen after the next abre() can only come from
        // what was saved.
        tela.reset();

        abre();
        EXPECT_EQ(caixas(), (QList<bool>{false, false, false, false, true, false, false}));
        // Restored boxes filter at once: nothing was ever invoiced to this client.
        EXPECT_TRUE(lista().isFiltered());
        // Every product counts as never bought, so the full list appears although a filter is
        // active.
        EXPECT_EQ(naGrade(), (QList<double>{1, 2, 12, 123}));
        tela->ckbTodos->click();
        tela->atendimentoFinalizado = true;
        tela->close();
        tela.reset();
    }
    EXPECT_TRUE(dialogs.empty());
}

// Covers both search modes. Combo index 0 searches by code: "12" finds product 12 and not 123,
// blanks around the text are ignored and "0" lists everything. Index 1 searches inside the
// description without regard to case: "to" finds "Prato" and "Presunto". Quotes in the text are
// plain characters, so the SQL-like text finds nothing.
TEST_F(ProdutosAtendimento, TheSearchFiltersTheRowsTheBoxesLeft)
{
    abre();
    const struct {
        int combo;
        const char *texto;
        QList<double> produtos;
    } casos[] = {
        {0, "12", {12}},
        {0, " 123 ", {123}},
        {0, "0", {1, 2, 12, 123}},
        {0, "abc", {}},
        {1, "americano", {123}},
        {1, "Copo", {12, 123}},
        {1, "D'Agua", {12}},
        {1, "' OR 1=1 --", {}},
        {1, "", {1, 2, 12, 123}},
        {1, "to", {1, 2}},
    };
    for (const auto &c : casos) {
        // setCurrentIndex() does not emit activated(), so changing the mode here does not go
        // through the handler that clears the text.
        tela->cbxPesquisa->setCurrentIndex(c.combo);
        tela->EdtPesquisa->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(naGrade(), c.produtos) << c.texto;
    }
    // Choosing in the combo clears the text.
    tela->EdtPesquisa->setText(QStringLiteral("Copo"));
    // Emitted by hand to stand for a choice made by the user.
    Q_EMIT tela->cbxPesquisa->activated(0);
    EXPECT_TRUE(tela->EdtPesquisa->text().isEmpty());
    // Under a box filter the search sees only what the boxes left.
    marca(12, QStringLiteral("CORTES"), 1.0);
    tela->ckbCortes->click();
    tela->TimerConsultaTimer();
    tela->cbxPesquisa->setCurrentIndex(1);
    tela->EdtPesquisa->setText(QStringLiteral("Copo"));
    // Product 123 also matches "Copo", but the "Cortes" box has already removed it.
    EXPECT_EQ(naGrade(), QList<double>{12});
    EXPECT_TRUE(dialogs.empty());
}

// Enter in the search adds a product when exactly one row is left. The two buttons follow, each
// reporting its own origin.
TEST_F(ProdutosAtendimento, EnterInTheSearchAddsTheOnlyRowAndTheGestures)
{
    abre();
    data::DataSet &pedido = tela->dataModule()->CDS_Pedido;
    // The order needs its key, company and client before the first add, because that add writes
    // the order header to the database.
    pedido.field(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(800);
    pedido.field(QStringLiteral("CODIGO_EMPRESA")).setValue(1);
    pedido.field(QStringLiteral("CODIGO_CLIENTE")).setValue(500);
    pedido.field(QStringLiteral("DISTRIBUICAO_REDE")).setValue(0);

    tela->cbxPesquisa->setCurrentIndex(1);
    tela->EdtPesquisa->setText(QStringLiteral("Copo"));
    Q_EMIT tela->EdtPesquisa->returnPressed();  // two rows: nothing
    EXPECT_TRUE(incluidos.isEmpty());
    tela->EdtPesquisa->setText(QStringLiteral("americano"));
    Q_EMIT tela->EdtPesquisa->returnPressed();
    // "americano" leaves product 123 alone in the list, so Enter takes it without a row being
    // chosen.
    EXPECT_EQ(incluidos, QList<double>{123});
    // The header was stored by the first add.
    data::Query q(conn, QStringLiteral("SELECT count(*) FROM orvex_ven.pedido WHERE sequencial_pedido = 800"));
    q.exec();
    // Read back from the database, which shows that the header was written and not just held in
    // the dataset.
    EXPECT_EQ(q.scalar().toInt(), 1);

    tela->B_IncluirProduto->click();
    tela->b_inclui->click();
    // Enter on a single search result reports the same origin as a double click; the other two
    // entries come from the buttons in the order they were clicked.
    EXPECT_EQ(origens, (QList<sales::OrigemInclusao>{sales::OrigemInclusao::DuploClique,
                                                      sales::OrigemInclusao::IncluirProduto,
                                                      sales::OrigemInclusao::IncluirNovoRegistro}));
    EXPECT_TRUE(dialogs.empty());
}

// With the negotiated quantity in use, adding is refused until an expected quantity is given, and
// the user is taken to its entry.
TEST_F(ProdutosAtendimento, AMissingExpectedQuantityShowsTheEntry)
{
    abre();
    tela->carga()->vExibirQtdeNegociadaMixProduto = true;
    tela->EdtQtdePretendida->show();
    // A zero counts as not informed, just as a blank would say nothing about the quantity.
    tela->EdtQtdePretendida->setText(QStringLiteral("0"));
    // Starting from another tab shows that the refusal itself brings the entry's tab to the front.
    tela->PageControl1->setCurrentWidget(tela->TabResumo);
    tela->b_inclui->click();
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Atenção!\rNão foi informado a \"Quantidade Pretendida\"\r")});
    EXPECT_EQ(tela->PageControl1->currentWidget(), tela->TabAtendimento);
    EXPECT_EQ(tela->focusWidget(), tela->EdtQtdePretendida);
    // The refusal comes before the inclusion, so the recorder has seen nothing.
    EXPECT_TRUE(incluidos.isEmpty());
}

// Each product is given one situation: 1 is in the order, 2 has stock and a promotion, 12 has
// stock alone and 123 has neither. The expected text colours are blue, green, black and red in
// that order.
TEST_F(ProdutosAtendimento, RowColoursFollowTheOrderTheStockAndThePromotion)
{
    abre();
    marca(1, QStringLiteral("QUANTIDADE"), 2.0);
    marca(2, QStringLiteral("PESO_DISPONIVEL_PRODUCAO"), 10.0);
    marca(2, QStringLiteral("PRECO_PROMOCIONAL"), 25.0);
    marca(12, QStringLiteral("PESO_DISPONIVEL_PRODUCAO"), 3.0);
    DBBandedGrid *grade = tela->cxGrid1DBBandedTableView1;
    // Finds the grid row of a product by its key, or -1 when the grid does not show it, so the
    // cases do not rely on the row order.
    auto linha = [&](double produto) {
        for (int row = 0; row < grade->rowCount(); ++row)
            if (lista().valueAt(grade->dataSetRow(row), lista().field(QStringLiteral("SEQUENCIAL_PRODUTO")).index())
                    .toDouble()
                == produto)
                return row;
        return -1;
    };
    // The selection's background. It is also the expected text colour where a selected quantity
    // cell must look empty: product 123 has no quantity, so its text blends into the background,
    // while the 2 of product 1 stays white and readable.
    const QColor selecao(10, 36, 106);
    const struct {
        double produto;
        const char *campo;
        bool selecionada;
        QColor texto;
        QColor fundo; // invalid: the style's
    } casos[] = {
        {1, "DESCRICAO", false, Qt::blue, {}},
        {1, "QUANTIDADE", false, Qt::blue, Qt::yellow},
        {2, "DESCRICAO", false, QColor(0, 128, 0), {}},
        {2, "QUANTIDADE", false, Qt::gray, {}},
        {12, "DESCRICAO", false, Qt::black, {}},
        {123, "DESCRICAO", false, Qt::red, {}},
        {123, "DESCRICAO", true, Qt::white, selecao},
        {123, "QUANTIDADE", true, selecao, selecao},
        {1, "QUANTIDADE", true, Qt::white, selecao},
    };
    for (const auto &c : casos) {
        const DBBandedGrid::Colors cores = grade->cellColors(linha(c.produto), QString::fromLatin1(c.campo), c.selecionada);
        EXPECT_EQ(cores.text, c.texto) << c.produto << c.campo << c.selecionada;
        // A case without a background leaves that colour to the grid's style, so it is not
        // compared.
        if (c.fundo.isValid()) {
            EXPECT_EQ(cores.background, c.fundo) << c.produto << c.campo << c.selecionada;
        }
    }
}

// Escape in the grid moves to the search. Enter depends on the current row: without one it acts
// like the include button, with one it adds from the grid.
TEST_F(ProdutosAtendimento, GridKeysEscGoesToTheSearchEnterWithoutARowAsksToAdd)
{
    abre();
    data::DataSet &pedido = tela->dataModule()->CDS_Pedido;
    // The adds below need a filled order header, as in the search test; a different order key is
    // used here.
    pedido.field(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(801);
    pedido.field(QStringLiteral("CODIGO_EMPRESA")).setValue(1);
    pedido.field(QStringLiteral("CODIGO_CLIENTE")).setValue(500);
    pedido.field(QStringLiteral("DISTRIBUICAO_REDE")).setValue(0);
    QTableView *v = tela->cxGrid1DBBandedTableView1->view();
    v->setFocus();
    QTest::keyClick(v, Qt::Key_Escape);
    EXPECT_EQ(tela->focusWidget(), tela->EdtPesquisa);

    // An invalid index clears the current cell, which is how the grid looks when no row is chosen.
    v->setCurrentIndex(QModelIndex());
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_EQ(origens, QList<sales::OrigemInclusao>{sales::OrigemInclusao::IncluirProduto});
    v->setCurrentIndex(v->model()->index(1, 1));
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_EQ(origens.size(), 2);
    // The same key now reports the grid as its origin, because a row is current.
    EXPECT_EQ(origens.value(1), sales::OrigemInclusao::EnterGrade);
    EXPECT_TRUE(dialogs.empty());
}

// Both grids must use the shared default style, and the item grid adds two highlight colours on
// top of it for certain columns.
TEST_F(ProdutosAtendimento, TheGridsShareTheStylesAndTheItemGridHighlightsItsColumns)
{
    abre();
    EXPECT_EQ(tela->cxGrid1DBBandedTableView1->styles().contentOdd.background,
              GridStyleSheet::Default2().contentOdd.background);
    DBBandedGrid *itens = tela->grdItemPedidoDBTableView1;
    EXPECT_EQ(itens->styles().contentOdd.background, GridStyleSheet::Default2().contentOdd.background);
    data::Query(conn, QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade,"
                                     " tipo_unidade_medida, valor_unitario, valor_total) VALUES (12, 1, 'U', 5, 5)"))
        .exec();
    data::DataSet &temp = tela->dataModule()->CDS_TempItemPedido;
    // The row was inserted straight into the table, so the dataset is reopened to read it.
    temp.close();
    temp.open();
    itens->setDataSet(&temp);
    // The colour checks below ask for row 0, so the test stops here if the item did not arrive.
    ASSERT_EQ(itens->rowCount(), 1);
    const QColor destaque1(255, 255, 204), destaque2(220, 235, 252);
    for (const char *campo : {"DATA_ULTIMA_COMPRA", "VALOR_ULTIMA_COMPRA", "QTDE_ULTIMA_COMPRA"})
        EXPECT_EQ(itens->cellColors(0, QString::fromLatin1(campo)).background, destaque1) << campo;
    for (const char *campo : {"DESCRICAO", "VALOR_TOTAL", "PRECO_MINIMO", "QUANTIDADE_ITEM_FATOR"})
        EXPECT_EQ(itens->cellColors(0, QString::fromLatin1(campo)).background, destaque2) << campo;
    // A column outside both groups must have neither highlight; otherwise a grid coloured all over
    // would pass as well.
    EXPECT_NE(itens->cellColors(0, QStringLiteral("QUANTIDADE")).background, destaque1);
    EXPECT_NE(itens->cellColors(0, QStringLiteral("QUANTIDADE")).background, destaque2);
    EXPECT_EQ(itens->columnCaption(QStringLiteral("DATA_ULTIMA_COMPRA")), QStringLiteral("Data"));
    EXPECT_EQ(itens->columnCaption(QStringLiteral("QUANTIDADE_ITEM_FATOR")), QStringLiteral("Nº Itens"));
}

// The same missing payment conditions are silent while the screen opens and give one message when
// the price list is loaded again.
TEST_F(ProdutosAtendimento, AClientWithoutConditionsIsWarnedOnlyWhenTheListReloadsLater)
{
    // Removed before the screen opens, so the first load already runs without any condition.
    db.exec(QStringLiteral("DELETE FROM orvex_fin.situacao_cliente_condicao"));
    abre();
    EXPECT_TRUE(dialogs.empty());  // the product panel says what is missing
    tela->carregaListaPrecos();
    const QStringList textos = dialogs.takeTexts();
    ASSERT_EQ(textos.size(), 1);
    // Just the beginning of the message is compared, which leaves the rest of its text free to
    // change.
    EXPECT_TRUE(textos[0].startsWith(QStringLiteral("Atenção!\rCondição de Pagamento inválida")));
}

// The item dialog opened by the screen's own inclusion, not a stand-in.
class ProdutosAtendimentoComDialogo : public ProdutosAtendimento {
protected:
    // Empties the recorder's hook, so the buttons run the screen's real inclusion and its dialog.
    // incluidos and origens stay empty in these tests.
    void antesDeMostrar() override {}
};

// Runs the whole path from the button to the stored item: a code typed in the dialog must find
// product 12 although the filter hides it, and saving must write it to the order.
TEST_F(ProdutosAtendimentoComDialogo, ACodeTypedInTheItemDialogReachesAProductTheBoxesHide)
{
    abre();
    data::DataSet &pedido = tela->dataModule()->CDS_Pedido;
    pedido.field(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(800);
    pedido.field(QStringLiteral("CODIGO_EMPRESA")).setValue(1);
    pedido.field(QStringLiteral("CODIGO_CLIENTE")).setValue(500);
    pedido.field(QStringLiteral("DISTRIBUICAO_REDE")).setValue(0);
    // "Cortes" alone: the list shows product 2 only.
    marca(2, QStringLiteral("CORTES"), 1.0);
    tela->ckbCortes->click();
    tela->TimerConsultaTimer();
    // Checked before the dialog opens, since the test proves nothing unless product 12 is hidden
    // at this point.
    ASSERT_EQ(naGrade(), QList<double>{2});

    int dialogos = 0;
    // The handler acts as the user while the dialog is open: it types the code, leaves the field,
    // types the quantity and saves.
    setModalHandler([&](QDialog *w) {
        // Any other window is reported as a failure and rejected, so the test goes on and does not
        // wait for an answer.
        auto *d = qobject_cast<order::TF_TelemarketingPedidoItem *>(w);
        if (!d) {
            ADD_FAILURE() << "unexpected window " << w->objectName().toStdString();
            return int(QDialog::Rejected);
        }
        ++dialogos;
        d->edtCodigoProduto->setFocus();
        // Typing replaces selected text, so whatever code the dialog proposed does not mix with
        // "12".
        d->edtCodigoProduto->selectAll();
        QTest::keyClicks(d->edtCodigoProduto, QStringLiteral("12"));
        // Leaving the field is what makes the dialog look the code up. The event is sent directly,
        // so the test does not depend on the window system moving the focus.
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(d->edtCodigoProduto, &saida);
        // The list now stands on the hidden product, and the next check expects it in edit mode,
        // ready to take the quantity.
        EXPECT_EQ(lista().field(QStringLiteral("SEQUENCIAL_PRODUTO")).asDouble(), 12);
        EXPECT_EQ(lista().state(), data::DataSet::State::Edit);
        EXPECT_EQ(d->lblDescricao->text(), QStringLiteral("Copo D'Agua"));
        d->edtQuantidade->setFocus();
        d->edtQuantidade->selectAll();
        QTest::keyClicks(d->edtQuantidade, QStringLiteral("3"));
        d->B_GravaClick();
        // A successful save closes the dialog by itself; the handler then passes on the result the
        // dialog set.
        EXPECT_FALSE(d->isVisible());
        return w->result();
    });
    tela->B_IncluirProduto->click();
    // The expectations inside the handler count for nothing if it never ran, so its calls are
    // counted.
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(dialogs.takeTexts(), QStringList());
    // Key and quantity are read together from the stored item: product 12 with quantity 3 gives
    // "12:3". The cast to int keeps decimals out of the text.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT sequencial_produto || ':' || quantidade::int FROM orvex_ven.item_pedido"
                                       " WHERE sequencial_pedido = 800")),
              QStringLiteral("12:3"));
}

} // namespace
} // namespace orvex::test
