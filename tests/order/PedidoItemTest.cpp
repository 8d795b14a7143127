// The item detail dialog: its value rules as tables without a window, its
// database side on a small fixture (ItemPedidoFixture.h), and the dialog
// itself driven headless through the modal hook with scripted message
// boxes, for what its controls hand the edit rules and show of their
// answers (the rules alone: tests/sales/EdicaoItemPedidoTest.cpp).
#include "ItemPedidoFixture.h"
#include "ScriptedDialogs.h"
#include "core/Modal.h"
#include "framework/Modal.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Query.h"
#include "framework/DBEdit.h"
#include "framework/DBLabel.h"
#include "framework/TmvPesquisa.h"
#include "order/TF_TelemarketingPedidoItem.h"
#include "sales/order/DetalhesItemPedido.h"
#include "sales/order/ListaPrecos.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace orvex::test {
namespace {

using order::TF_TelemarketingPedidoItem;
using sales::PrecosItem;
using sales::ProdutoItem;

// ---------------------------------------------------------------- values

TEST(TotalItem, ByUnitKindAndBillingUnit)
{
    // Net weight 2.5 with kilogram billing. In the first row 4 pieces weigh 4 × 2.5 = 10, so the
    // total is 10 × 10 = 100, not 4 × 10.
    const ProdutoItem kg{2.5, QStringLiteral("KG"), QStringLiteral("KG"), 1};
    // The last value is the pieces per package, which divide the displayed weight: 3 units show 3
    // × 1.2 / 12 = 0.3, while the total stays 3 × 10 = 30.
    const ProdutoItem caixa{1.2, QStringLiteral("UN"), QString(), 12};
    struct Caso {
        const char *nome;
        QString tipo;
        double quantidade, preco;
        QString unidadeProduto;
        ProdutoItem produto;
        double total;
        // nullopt means that no average weight may be offered for display, as in the rows entered
        // in "KG".
        std::optional<double> peso;
    } casos[] = {
        // Billed in kilograms, entered in units: valued at the average weight.
        {"kg em unidades", "UN", 4, 10, "KG", kg, 100.00, 10.0},
        {"kg em quilos", "KG", 4, 10, "KG", kg, 40.00, std::nullopt},
        {"unidade", "UN", 3, 10, "UN", caixa, 30.00, 0.3},
        // Ties go to the even cent, on the exact decimal product.
        {"meio centavo par", "KG", 1, 0.125, "UN", caixa, 0.12, std::nullopt},
        {"meio centavo impar", "KG", 1, 0.135, "UN", caixa, 0.14, std::nullopt},
        {"tres vezes 1,005", "KG", 3, 1.005, "UN", caixa, 3.02, std::nullopt},
        // Without pieces per package the weight of the quantity shows as it is.
        {"sem embalagem", "UN", 2, 1, "UN", {1.5, QStringLiteral("UN"), QString(), 0}, 2.00, 3.0},
    };
    // The tie rows fix the rounding: 0.125 goes down to 0.12, 0.135 up to 0.14, and 3 × 1.005 =
    // 3.015 up to 3.02. The last one would fail on plain binary doubles, whose product lies
    // slightly below the tie.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const sales::TotalItem t = sales::calculaTotalItem(c.tipo, c.quantidade, c.preco, c.unidadeProduto, c.produto);
        EXPECT_DOUBLE_EQ(t.total, c.total);
        EXPECT_EQ(t.pesoMedioExibido.has_value(), c.peso.has_value());
        // Both sides must hold a value before they are dereferenced. A mismatch has already been
        // reported by the has_value comparison above.
        if (c.peso && t.pesoMedioExibido) {
            EXPECT_DOUBLE_EQ(*t.pesoMedioExibido, *c.peso);
        }
        // The weight carried in the result is the product's own net weight in every row, also
        // where nothing is displayed.
        EXPECT_DOUBLE_EQ(t.pesoMedio, c.produto.pesoLiquido);
    }
}

TEST(PrecoItem, ReleasedPromotionFloorAgreement)
{
    struct Caso {
        const char *nome;
        // The braces fill the prices by position, and 0 stands for a price that does not exist.
        // Reordering the members of PrecosItem would change the meaning of the rows without a
        // compile error.
        PrecosItem precos; // minimo, tabela, liberado, promocao, acordo
        double esperado;
    } casos[] = {
        {"liberado vence tudo", {9, 10, 12, 8, 11}, 12},
        {"promocao", {9, 10, 0, 8, 0}, 8},
        {"minimo", {9, 10, 0, 0, 0}, 9},
        {"tabela sem minimo", {0, 10, 0, 0, 0}, 10},
        {"acordo substitui promocao e piso", {9, 10, 0, 8, 11}, 11},
        {"quatro casas, metade para longe do zero", {0, 1.23445, 0, 0, 0}, 1.2345},
        {"nada", {0, 0, 0, 0, 0}, 0},
    };
    // Read together, the rows give the precedence: released price, agreement, promotion, minimum,
    // table. A promotion of 8 wins although it lies below the minimum of 9. The four-decimal row
    // rounds 1.23445 to 1.2345, where the half-to-even rule of the item total would give 1.2344.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_DOUBLE_EQ(sales::escolhePrecoItem(c.precos), c.esperado);
    }
}

TEST(PrecoItem, KeptOnLeavingTheQuantity)
{
    // valor, quantidade, anterior, mix -> mantem
    EXPECT_TRUE(sales::mantemPrecoNaSaidaQuantidade(10, 5, 5, false));
    // The quantity went from 5 to 6 without a mix table, so the price 10 is given up and a new one
    // may be proposed.
    EXPECT_FALSE(sales::mantemPrecoNaSaidaQuantidade(10, 6, 5, false));
    // With the mix flag the same change from 5 to 6 keeps the price.
    EXPECT_TRUE(sales::mantemPrecoNaSaidaQuantidade(10, 6, 5, true));
    // A price of 0 counts as no price yet, so it is not kept even though the quantity stayed at 5.
    EXPECT_FALSE(sales::mantemPrecoNaSaidaQuantidade(0, 5, 5, false));
}

TEST(ConfirmacaoItem, QuantityThenPrice)
{
    // An empty result means that the item may be confirmed. The texts arrive as the controls show
    // them, with a comma as the decimal sign.
    EXPECT_FALSE(sales::verificaConfirmacao(QStringLiteral("5,000"), QStringLiteral("10,0000")));
    const auto abc = sales::verificaConfirmacao(QStringLiteral("abc"), QStringLiteral("10"));
    // Stops the test when there is no refusal, because the lines below dereference it.
    ASSERT_TRUE(abc);
    EXPECT_EQ(abc->mensagem, QStringLiteral("Valor inválido para o campo quantidade.\rValor informado: [abc]"));
    // False makes the dialog show a warning, true an error box;
    // ConfirmRefusalsKeepTheDialogAndNeverReportASave checks the same two kinds on screen.
    EXPECT_FALSE(abc->erro);
    EXPECT_EQ(abc->campo, sales::RecusaItem::Campo::Quantidade);
    // An empty quantity is refused like an unreadable one, even with a good price beside it.
    EXPECT_TRUE(sales::verificaConfirmacao(QString(), QStringLiteral("10")));
    const auto zero = sales::verificaConfirmacao(QStringLiteral("1"), QStringLiteral("0"));
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->mensagem, QStringLiteral("O item está com o valor unitário [0] zerado. Verifique!"));
    EXPECT_TRUE(zero->erro);
    // Units are entered as whole numbers and kilograms with three decimals. The unit radio buttons
    // give the quantity control these same masks.
    EXPECT_EQ(sales::formatoQuantidade(QStringLiteral("UN")), QStringLiteral("0"));
    EXPECT_EQ(sales::formatoQuantidade(QStringLiteral("KG")), QStringLiteral(",0.000"));
}

// ---------------------------------------------------------------- database

// The fixture's data and list, and the dialog shown on the list's current
// row through the modal hook.
class PedidoItemTest : public ItemPedidoFixture {
protected:
    void TearDown() override
    {
        // The installed handler refers to locals of abreDialogo that no longer exist by now.
        // Clearing it first keeps a later modal show from calling into them.
        setModalHandler({});
        ItemPedidoFixture::TearDown();
    }

    // Shows the dialog on the list's current row and runs `acao` while it is up.
    bool abreDialogo(const std::function<void(TF_TelemarketingPedidoItem &)> &acao, bool codigoEditavel = false)
    {
        // The dialog lives only for this call, so its controls can be checked in `acao` alone.
        // Afterwards a test has the return value and whatever was written to `lista`.
        TF_TelemarketingPedidoItem d(conn);
        // The dialog works directly on the fixture's list, which is why the tests can read its
        // edits through `lista` and valor() while it is up and after it has gone.
        d.DS_TempItem = &lista;
        d.cabecalho = cabecalho;
        d.setCodigoEditavel(codigoEditavel);
        // Counts the runs of the handler. Without the check below, a dialog that was never shown
        // would skip every expectation in `acao` and the test would still pass.
        int vezes = 0;
        // Stands in for the modal event loop: the actions run at once and the dialog's own result
        // is handed back. Capturing by reference is enough because showModal returns before these
        // locals go.
        setModalHandler([&](QDialog *w) {
            ++vezes;
            acao(d);
            return w->result();
        });
        // Some tests have already called edit() to prepare the row. Only a list still browsing is
        // put into edit state here, so their pending changes stay as they are.
        if (lista.state() == data::DataSet::State::Browse)
            lista.edit();
        showModal(&d);
        EXPECT_EQ(vezes, 1);
        // `gravar` is the dialog's answer to its caller: true after a confirmed item, false after
        // leaving, Escape or a refusal followed by closing.
        return d.gravar;
    }

    static void sai(QWidget *w)
    {
        // sendEvent delivers the event synchronously, so the control's leave handling has finished
        // when this returns. The event does not move the focus by itself, which lets a test still
        // ask the dialog where its focus is.
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &saida);
    }
    static void digita(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        // Selecting everything makes the typed text replace the old value instead of being added
        // to it.
        e->selectAll();
        QTest::keyClicks(e, texto);
        sai(e);
    }

    ScriptedDialogs dialogs;
};

TEST_F(PedidoItemTest, LookupsReadTheProductAndTheCompany)
{
    sales::DetalhesItemPedido r(conn);
    EXPECT_EQ(r.buscaSequencialProduto(QStringLiteral("123")), 123);
    EXPECT_EQ(r.buscaLinhaProduto(QStringLiteral("123")), 4);
    // An unknown code gives 0 and no exception, so callers have to treat 0 as not found.
    EXPECT_EQ(r.buscaSequencialProduto(QStringLiteral("999")), 0);
    EXPECT_EQ(r.almoxarifadoPadrao(1), 5);
    // A company without a default warehouse also reads 0.
    EXPECT_EQ(r.almoxarifadoPadrao(2), 0);
    const ProdutoItem arroz = r.leProduto(12, cabecalho);
    EXPECT_DOUBLE_EQ(arroz.pesoLiquido, 2.5);
    EXPECT_EQ(arroz.codigoUnidadeFaturamento, QStringLiteral("KG"));
    // With reserved stock the weight is the warehouse's average.
    sales::CabecalhoItem reservado = cabecalho;
    // Only this flag differs from the read above, so the change from 2.5 to 2.0 for the same
    // product 12 comes from the source of the weight.
    reservado.utilizaEstoqueReservado = true;
    EXPECT_DOUBLE_EQ(r.leProduto(12, reservado).pesoLiquido, 2.0);
    // An unknown product yields a zero weight instead of failing, also on the reserved stock path.
    EXPECT_DOUBLE_EQ(r.leProduto(999, reservado).pesoLiquido, 0);
    // Fills Q_EstoqueVendas, whose fields are read directly below; they hold the figures of the
    // last product asked for.
    r.AtualizarEstoqueVendas(1, 123, 0);
    EXPECT_DOUBLE_EQ(r.Q_EstoqueVendas.field(QStringLiteral("QTDE_DISPONIVEL_PRODUCAO")).asDouble(), 7);
    EXPECT_DOUBLE_EQ(r.Q_EstoqueVendas.field(QStringLiteral("PESO_DISPONIVEL_PRODUCAO")).asDouble(), 8.4);
}

TEST_F(PedidoItemTest, PriceFunctionArgumentsAndTheStoredMinimum)
{
    sales::DetalhesItemPedido r(conn);
    // This session's temporary row of 123, and another session's.
    data::Connection outra;
    // A second connection is a second database session, with its own temp_item_pedido.
    connectAs(QStringLiteral("teste"), outra);
    // Both sessions get a row with the same product number, so an update that reached beyond its
    // own session would show in the other one.
    for (data::Connection *c : {&conn, &outra}) {
        data::Query q(*c, QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto) VALUES (123)"));
        q.exec();
    }
    // The minimum 9.5 and the table price 10 are what the price function will answer, so 9.5 is
    // the expected choice below.
    precos(9.5, 10, 0, 0, 0);
    // Per-item table: weight = quantity × average weight for units.
    EXPECT_DOUBLE_EQ(r.calculaPrecoItem(cabecalho, QStringLiteral("123"), 3, QStringLiteral("UN"), 1.2, 0, 4), 9.5);
    // The fifth value is the weight, 3 × 1.2 = 3.6. The expected quantity after it is 0 because
    // the table is priced per item.
    EXPECT_EQ(ultimaChamada(), QStringLiteral("10 123 2 4 3.6 0 0 4"));
    // The minimum is kept twice, in the member and in the session's row of the item, and both must
    // agree.
    EXPECT_DOUBLE_EQ(r.FValorUnitarioMinimo, 9.5);
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT valor_unitario_minimo FROM orvex_crm.temp_item_pedido")),
              QStringList{QStringLiteral("9.5")});
    // The other session's row still has a null minimum, which the query prints as "-".
    EXPECT_EQ(rows(outra, QStringLiteral("SELECT coalesce(valor_unitario_minimo::text, '-') FROM orvex_crm.temp_item_pedido")),
              QStringList{QStringLiteral("-")});
    // Kilograms: the quantity is the weight.
    r.calculaPrecoItem(cabecalho, QStringLiteral("123"), 3, QStringLiteral("KG"), 1.2, 0, 0);
    // With "KG" the 3 goes through as the weight; multiplying it by 1.2 would give 3.6 here too.
    EXPECT_EQ(ultimaChamada(), QStringLiteral("10 123 2 4 3 0 0 0"));
    // A "CA" table is priced with the cash condition.
    sales::CabecalhoItem ca = cabecalho;
    ca.sequencialTabelaPreco = 20;
    r.calculaPrecoItem(ca, QStringLiteral("123"), 3, QStringLiteral("KG"), 1.2, 0, 0);
    // The third value changes from the header's 2 to 77, while the rest of the call follows the
    // same rules as before.
    EXPECT_EQ(ultimaChamada(), QStringLiteral("20 123 77 4 3 0 0 0"));
    // A mix table passes the header's expected quantity and no weight.
    sales::CabecalhoItem mix = cabecalho;
    mix.tabelaQuantidadePrevista = true;
    mix.quantidadePrevista = 100;
    r.calculaPrecoItem(mix, QStringLiteral("123"), 3, QStringLiteral("UN"), 1.2, 55, 0);
    // The weight is 0 although 3 units would weigh 3.6, and the header's 100 takes the place after
    // it. The 55 handed in by the caller passes through unchanged.
    EXPECT_EQ(ultimaChamada(), QStringLiteral("10 123 2 4 0 100 55 0"));
    outra.close();
}

TEST_F(PedidoItemTest, ShowFillsTheCodeAndFocusesTheQuantity)
{
    lista.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("12"));
    // The agreement flag is what locks the unit price: it is read-only in this showing and open
    // again in the second one, where the flag is off.
    cabecalho.acordoAcrescentaPreco = true;
    abreDialogo([](TF_TelemarketingPedidoItem &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Detalhes Itens"));
        EXPECT_EQ(d.edtCodigoProduto->text(), QStringLiteral("12"));
        EXPECT_TRUE(d.rbQuilos->isChecked());
        EXPECT_EQ(d.focusWidget(), d.edtQuantidade);
        EXPECT_TRUE(d.edtValorUnitario->isReadOnly());
        EXPECT_EQ(d.edtQtdeUnidade->text(), QStringLiteral("40"));
        d.B_SairClick();
    });
    // A row without a code: the code entry takes the focus.
    lista.last();
    // Editing starts here so that the code can be blanked. abreDialogo then finds the list in edit
    // state and leaves the blanked row alone.
    lista.edit();
    lista.field(QStringLiteral("CODIGO_PRODUTO")).setValue(QString());
    cabecalho.acordoAcrescentaPreco = false;
    abreDialogo([](TF_TelemarketingPedidoItem &d) {
        EXPECT_TRUE(d.rbUnidade->isChecked());
        EXPECT_EQ(d.focusWidget(), d.edtCodigoProduto);
        EXPECT_FALSE(d.edtValorUnitario->isReadOnly());
        d.B_SairClick();
    }, true);
}

TEST_F(PedidoItemTest, LeavingTheQuantityProposesThePriceOnPerItemTables)
{
    precos(9, 10);
    lista.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("123"));
    const bool gravou = abreDialogo([this](TF_TelemarketingPedidoItem &d) {
        // First quantity: no price yet, the proposal is taken.
        digita(d.edtQuantidade, QStringLiteral("3"));
        // The minimum 9 is proposed instead of the table's 10, and the total follows as 3 × 9 =
        // 27.
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), 9);
        EXPECT_DOUBLE_EQ(valor("VALOR_TOTAL"), 27);
        EXPECT_EQ(d.lblPesoMedio->text(), QStringLiteral("Peso Médio: 0,300"));
        // The agent's own price stays while the quantity does not change
        // and while only the observation changes.
        digita(d.edtValorUnitario, QStringLiteral("9,5"));
        // The price source changes before the same quantity is left again. A needless new proposal
        // would therefore show as 8 instead of the typed 9.5.
        precos(8, 10);
        digita(d.edtQuantidade, QStringLiteral("3"));
        d.edtObservacao->setFocus();
        QTest::keyClicks(d.edtObservacao, QStringLiteral("entregar cedo"));
        // Writes the typed observation to the row without leaving the control, since leaving it
        // would confirm the item and close the dialog.
        d.edtObservacao->updateRecord();
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), 9.5);
        // A new quantity on a per-item table takes the new proposal.
        digita(d.edtQuantidade, QStringLiteral("4"));
        // Going from 3 to 4 drops the typed 9.5 for the current proposal of 8, and the total
        // becomes 4 × 8 = 32.
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), 8);
        EXPECT_DOUBLE_EQ(valor("VALOR_TOTAL"), 32);
        d.B_GravaClick();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(gravou);
    // Read after the dialog has been destroyed, so the text must have reached the list and not
    // just the control.
    EXPECT_EQ(lista.field(QStringLiteral("OBSERVACAO_ITEM")).asString(), QStringLiteral("entregar cedo"));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(PedidoItemTest, AMixTableKeepsThePriceWhenTheQuantityChanges)
{
    precos(9, 10);
    cabecalho.tabelaQuantidadePrevista = true;
    lista.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("123"));
    lista.edit();
    // A price that equals neither the minimum 9 nor the table's 10, so any proposal taken by
    // mistake would be visible.
    lista.field(QStringLiteral("VALOR_UNITARIO")).setValue(9.5);
    abreDialogo([this](TF_TelemarketingPedidoItem &d) {
        digita(d.edtQuantidade, QStringLiteral("7"));
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), 9.5);
        d.B_SairClick();
    });
}

TEST_F(PedidoItemTest, ConfirmRefusalsKeepTheDialogAndNeverReportASave)
{
    struct Caso {
        const char *nome;
        QString quantidade, preco, mensagem;
        Dialogs::Kind tipo;
    } casos[] = {
        {"quantidade ilegivel", "abc", "10", "Valor inválido para o campo quantidade.\rValor informado: [abc]",
         Dialogs::Kind::Warning},
        {"quantidade zero", "0", "10", "Valor inválido para o campo quantidade.\rValor informado: [0]",
         Dialogs::Kind::Warning},
        {"preco zero", "2", "0", "O item está com o valor unitário [0] zerado. Verifique!", Dialogs::Kind::Error},
    };
    lista.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("123"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // With no price on offer, leaving the quantity cannot supply one, and the typed price
        // alone decides the third case.
        precos(0, 0);
        const bool gravou = abreDialogo([&](TF_TelemarketingPedidoItem &d) {
            digita(d.edtQuantidade, c.quantidade);
            // Typed without digita, so no focus event is sent before the confirm: B_GravaClick
            // meets the price while it is still being entered.
            d.edtValorUnitario->setFocus();
            d.edtValorUnitario->selectAll();
            QTest::keyClicks(d.edtValorUnitario, c.preco);
            d.B_GravaClick();
            EXPECT_TRUE(d.isVisible());
            // take() also empties the record of messages, so each case counts only its own.
            const QList<ScriptedDialogs::Message> vistas = dialogs.take();
            // ASSERT leaves only this lambda, not the test. It guards first() against an empty
            // list.
            ASSERT_EQ(vistas.size(), 1);
            EXPECT_EQ(vistas.first().text, c.mensagem);
            EXPECT_EQ(vistas.first().kind, c.tipo);
            // The window's close box after a refusal hands nothing back.
            d.close();
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_FALSE(gravou);
        // Closing with an empty quantity or price writes 0 into it.
        EXPECT_FALSE(lista.field(QStringLiteral("QUANTIDADE")).isNull());
        EXPECT_FALSE(lista.field(QStringLiteral("VALOR_UNITARIO")).isNull());
    }
}

TEST_F(PedidoItemTest, LeavingTheObservationConfirmsAndEscapeDoesNot)
{
    precos(9, 10);
    lista.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("123"));
    EXPECT_TRUE(abreDialogo([this](TF_TelemarketingPedidoItem &d) {
        digita(d.edtQuantidade, QStringLiteral("2"));
        d.edtObservacao->setFocus();
        // Leaving the last entry works like the save button: the item is confirmed and the window
        // closes.
        sai(d.edtObservacao);
        EXPECT_EQ(dialogs.takeTexts(), QStringList());
        EXPECT_FALSE(d.isVisible());
    }));
    EXPECT_FALSE(abreDialogo([](TF_TelemarketingPedidoItem &d) {
        // The key goes to whichever control holds the focus, as a real key press would, so that
        // control must let Escape through to the dialog.
        QTest::keyClick(d.focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    }));
}

TEST_F(PedidoItemTest, UnitKindClickClearsTheQuantityAndSetsItsFormat)
{
    lista.locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("12"));
    lista.edit();
    // A known quantity of 5, so that the clearing below is a visible change.
    lista.field(QStringLiteral("QUANTIDADE")).setValue(5);
    abreDialogo([this](TF_TelemarketingPedidoItem &d) {
        // click() emits the clicked signal as a user's click does. The 5 kilograms are not
        // converted into units: the quantity becomes null and has to be entered again.
        d.rbUnidade->click();
        EXPECT_TRUE(lista.field(QStringLiteral("QUANTIDADE")).isNull());
        EXPECT_EQ(lista.field(QStringLiteral("UNIDADE_MEDIDA_PEDIDO")).asString(), QStringLiteral("UN"));
        EXPECT_EQ(d.edtQuantidade->mascara(), QStringLiteral("0"));
        d.rbQuilos->click();
        EXPECT_EQ(d.edtQuantidade->mascara(), QStringLiteral(",0.000"));
        d.B_SairClick();
    });
    EXPECT_DOUBLE_EQ(valor("QUANTIDADE"), 0);
    EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), 0);
}

TEST_F(PedidoItemTest, TypedCodeJoinsTheListOrStopsWithoutEditing)
{
    // The list shows only 123, filtered as the call screen's product boxes
    // filter it; the dialog itself makes a typed product join the list.
    lista.setFilter(sales::ListaPrecos::filtroProdutos({123}));
    lista.setFiltered(true);
    precos(0, 10);
    lista.first();
    lista.edit();
    // Blanking the code makes the dialog start as for a new item, with the code still to be typed.
    lista.field(QStringLiteral("CODIGO_PRODUTO")).setValue(QString());
    abreDialogo([this](TF_TelemarketingPedidoItem &d) {
        // An unknown code: the search's message, the focus back, no row edited.
        digita(d.edtCodigoProduto, QStringLiteral("999"));
        EXPECT_EQ(dialogs.takeTexts(), QStringList{sales::DetalhesItemPedido::MensagemProdutoNaoLocalizado});
        EXPECT_EQ(d.focusWidget(), d.edtCodigoProduto);
        // abreDialogo had put the list into edit state, so the failed search must have ended that
        // edit. No half-filled row stays open behind the message.
        EXPECT_EQ(lista.state(), data::DataSet::State::Browse);
        EXPECT_EQ(lista.recordCount(), 1);
        // 12 is not shown, but is in the price list (key 12).
        data::Query(conn, QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero) VALUES (12, 12), (12, 123)")).exec();
        digita(d.edtCodigoProduto, QStringLiteral("12"));
        EXPECT_TRUE(dialogs.empty());
        // The filter now lets 12 through beside 123, and the list stands on the joined row.
        EXPECT_EQ(lista.recordCount(), 2);
        EXPECT_EQ(lista.field(QStringLiteral("SEQUENCIAL_PRODUTO")).asDouble(), 12);
        // The joined row must be in edit state, because the proposed price and the unit are
        // written to it straight away.
        EXPECT_EQ(lista.state(), data::DataSet::State::Edit);
        // There is no minimum this time, so the table price of 10 is proposed as it is.
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), 10);
        EXPECT_TRUE(d.rbQuilos->isChecked());
        EXPECT_EQ(d.lblDescricao->text(), QStringLiteral("ARROZ"));
        d.B_SairClick();
    }, true);
}

TEST_F(PedidoItemTest, TheSearchListsOnlyThisSessionsPriceList)
{
    data::Connection outra;
    connectAs(QStringLiteral("teste"), outra);
    // Product 12 is present under the wrong key 13 here and under the right key 12 in the other
    // session. Only 123 has both the key and the session right, so a search that missed either
    // condition would list 12 as well.
    data::Query(conn, QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero) VALUES (12, 123), (13, 12)")).exec();
    data::Query(outra, QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero) VALUES (12, 12)")).exec();
    EXPECT_EQ(rows(conn, sales::DetalhesItemPedido::SqlPesquisaProduto), QStringList{QStringLiteral("123/FEIJAO")});
    outra.close();
}

} // namespace
} // namespace orvex::test
