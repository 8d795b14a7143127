// The customer profile window on the call fixture's company: what it shows
// when it opens, the purchase list's filter, captions and colours, the
// receivables boxes, cancelling an order and the keys of the description
// filter.
#include "PerfilFixture.h"

#include "customer/GraficosCliente.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLabel.h"
#include "framework/Modal.h"
#include "framework/TmvDataControl.h"
#include "order/TF_TelemarketingPedido.h"
#include "order/TF_TelemarketingPedidoCancelamento.h"
#include "profile/TF_TelemarketingPerfilCliente.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

using profile::TF_TelemarketingPerfilCliente;

// The tax number under which client 500 is opened. The second constant is its head office's
// number; passing an empty text in its place opens the client without its network.
const QString Cnpj = QStringLiteral("11111111000111");
const QString CnpjMatriz = QStringLiteral("33333333000133");

// Runs each test against a real profile window that is kept in `tela` after its modal show has
// ended, so tests can go on checking and clicking it. Windows that the profile opens in turn are
// never really run: they are noted in `janelas` and turned down at once.
class PerfilTela : public PerfilTest {
protected:
    // Builds the company data through the base class, then removes the module and the rules object
    // it made, since the window brings its own module and the tests check that this one is the
    // current one.
    void SetUp() override
    {
        PerfilTest::SetUp();
        // The window has its own module.
        dm->setOwner(nullptr);
        // The order matters: the module points at `perfil` as its owner, so that link is cut
        // first, then the owner goes, then the module itself. The base TearDown tests `dm` for
        // null, so leaving it empty here is fine.
        perfil.reset();
        dm.reset();
    }
    void TearDown() override
    {
        // The window goes first, while the database connection it reads from still exists; the
        // base class ends the rest only afterwards.
        tela.reset();
        setModalHandler({});
        PerfilTest::TearDown();
    }

    // Creates the window and loads the client; `acao` runs while the window
    // is shown modally, then the window closes (and stays alive for checks).
    void abre(double cliente, const QString &cnpj, const QString &matriz,
              const std::function<void(TF_TelemarketingPerfilCliente &)> &acao = {})
    {
        tela = std::make_unique<TF_TelemarketingPerfilCliente>();
        // The handler stays installed after this method returns. That is how windows opened by a
        // later click on `tela` are still caught, noted and rejected instead of blocking the test.
        setModalHandler([&](QDialog *d) {
            if (d != tela.get()) {
                janelas << QString::fromLatin1(d->metaObject()->className());
                // For the cancellation window the order number it was opened for is kept as well,
                // so a test can check that the right row of the grid was taken.
                if (auto *c = qobject_cast<order::TF_TelemarketingPedidoCancelamento *>(d))
                    pedidosCancelados << c->pedido;
                return int(QDialog::Rejected);
            }
            // Focus is only reported for the active window, so without this the checks on
            // `QApplication::focusWidget()` inside `acao` would have nothing to look at.
            QApplication::setActiveWindow(d);
            if (acao)
                acao(*tela);
            // The window is closed before its result is read; closing a dialog rejects it, and
            // that result goes back to the caller as if a user had closed it.
            d->close();
            return d->result();
        });
        tela->carregaTelemarketingPerfilCliente(cliente, 10, 1, cnpj, matriz);
    }

    // The descriptions the purchase grid shows, in order.
    QStringList descricoes() const
    {
        // Goes through the grid's rows and maps each one to its dataset row. The two numberings
        // differ once a filter is on, because the grid hides rows that the dataset keeps.
        QStringList out;
        data::DataSet &ds = *tela->getCDS_UltimasCompras();
        const int campo = ds.field(QStringLiteral("DESCRICAO")).index();
        for (int r = 0; r < tela->grdUltimasCompras->rowCount(); ++r)
            out << ds.displayTextAt(tela->grdUltimasCompras->dataSetRow(r), campo);
        return out;
    }

    // Values and category labels of a chart of the profile, by its view's name.
    std::pair<QList<double>, QStringList> serie(const QString &nome) const
    {
        // A missing view or a chart without a series gives an empty pair, so a comparison fails
        // with a readable difference instead of crashing. Only the first bar set of the first
        // series is read.
        auto *view = tela->findChild<QChartView *>(nome);
        if (!view || view->chart()->series().isEmpty())
            return {};
        auto *barras = qobject_cast<QAbstractBarSeries *>(view->chart()->series().first());
        QList<double> valores;
        for (int i = 0; i < barras->barSets().first()->count(); ++i)
            valores << barras->barSets().first()->at(i);
        QStringList rotulos;
        // A chart also has a value axis; only the category axis carries the labels, so the others
        // are passed over.
        for (QAbstractAxis *eixo : view->chart()->axes())
            if (auto *c = qobject_cast<QBarCategoryAxis *>(eixo))
                rotulos = c->categories();
        return {valores, rotulos};
    }

    // Holds the answers queued for message boxes and the texts that were shown. An answer has to
    // be queued before the click that asks the question.
    ScriptedDialogs dialogs;
    std::unique_ptr<TF_TelemarketingPerfilCliente> tela;
    QStringList janelas;
    QList<double> pedidosCancelados;
};

// Opens the same client with and without its head office. The client's own balance can be traced:
// limit 5000, less 6000 owed, less twelve orders worth 180 (four at 25 and eight at 10), gives
// -1180, shown in red. With the network the balance is positive and navy blue.
TEST_F(PerfilTela, OpensOnTheClientsOrItsNetworksLimits)
{
    struct Caso {
        QString matriz;
        QString legenda;
        QString saldo;
        QColor cor;
    };
    const Caso casos[] = {
        {CnpjMatriz, QStringLiteral("Limite Crédito - Rede"), QStringLiteral("2.820,00"), QColor(0, 0, 128)},
        {QString(), QStringLiteral("Limite Crédito - Cliente"), QStringLiteral("-1.180,00"), QColor(255, 0, 0)},
    };
    for (const Caso &c : casos) {
        // Set inside the callback and checked after it. If the window were never shown modally,
        // the checks in the callback would be skipped without a failure.
        bool viu = false;
        abre(500, Cnpj, c.matriz, [&](TF_TelemarketingPerfilCliente &t) {
            viu = true;
            EXPECT_EQ(t.windowTitle(), u"Perfil do Cliente");
            EXPECT_EQ(sales::DMTelemarketing(), t.dataModule());
            EXPECT_EQ(t.pnlLimiteCredito->title(), c.legenda);
            EXPECT_EQ(t.lblSaldo->text(), c.saldo);
            EXPECT_EQ(t.lblSaldo->palette().color(QPalette::WindowText), c.cor);
            // The date is that of the newest block, 2 April, not of the release on 3 April, which
            // is a row of another type in the same history.
            EXPECT_EQ(t.lblUltimoBloqueio->text(), u"02/04/2024 08:05");
            EXPECT_EQ(t.PageControl1->currentWidget(), t.TabCreditos);
            EXPECT_EQ(t.PageControl2->currentWidget(), t.TabUltimasCompras);
            EXPECT_EQ(t.gbUltimasCompras->title(), u"10 Últimas Compras");
            // Client 500 has twelve orders, so ten rows show that the opening list is cut.
            EXPECT_EQ(t.grdUltimasCompras->rowCount(), 10);
            EXPECT_FALSE(t.grdUltimasCompras->isBandVisible(TF_TelemarketingPerfilCliente::BandaCortes));
            EXPECT_TRUE(t.btnCancelarPedidos->isEnabled());
            EXPECT_FALSE(t.vPassouItemUltimaCompra);
            if (QScreen *s = t.screen()) {
                EXPECT_EQ(t.width(), s->availableGeometry().width());
            }
            // Only the system menu among the border buttons.
            EXPECT_FALSE(t.windowFlags() & Qt::WindowMinimizeButtonHint);
            EXPECT_FALSE(t.windowFlags() & Qt::WindowMaximizeButtonHint);
        });
        EXPECT_TRUE(viu) << "shown modally";
        EXPECT_TRUE(dialogs.empty());
        // The window has been closed by now but not destroyed, so its module and the data it
        // loaded can still be read.
        EXPECT_EQ(tela->dataModule()->CDS_DadosCredito.field(QStringLiteral("CODIGO_CLIENTE")).asInteger(), 500);
        EXPECT_EQ(tela->mvDataControl->MainTable(), nullptr);
        // Destroying the window here, inside the loop, proves that its module is released with it
        // and gives the second case a fresh start.
        tela.reset();
        EXPECT_EQ(sales::DMTelemarketing(), nullptr) << "the module went with the window";
    }
}

TEST_F(PerfilTela, TheDetailWindowOfItsControllerIsTheOrderWindow)
{
    abre(500, Cnpj, CnpjMatriz);
    // The handler from `abre` rejects the detail window as soon as it is run, so the call returns.
    // The window object is still held by the controller, which lets its title be checked
    // afterwards.
    tela->mvDataControl->CreateFormDetail();
    EXPECT_EQ(janelas, QStringList{"orvex::order::TF_TelemarketingPedido"});
    EXPECT_EQ(tela->mvDataControl->formDetail()->windowTitle(), u"Pedido");
}

TEST_F(PerfilTela, CutsBandOnlyWithAutomaticCuts)
{
    // Has to come before `abre`, so that the window finds the parameter set when it loads. The
    // opening test covers the hidden band without it.
    db.exec(QStringLiteral("UPDATE orvex_ven.parametros SET corte_automatico_pedido = 1"));
    abre(500, Cnpj, CnpjMatriz, [](TF_TelemarketingPerfilCliente &t) {
        EXPECT_TRUE(t.grdUltimasCompras->isBandVisible(TF_TelemarketingPerfilCliente::BandaCortes));
        EXPECT_EQ(t.grdUltimasCompras->bandCaption(TF_TelemarketingPerfilCliente::BandaCortes), u"Cortes");
    });
}

TEST_F(PerfilTela, DescriptionFilterIsAValueOfTheGridsColumnFilter)
{
    abre(500, Cnpj, CnpjMatriz);
    // Lists all twelve orders first. With three products in turn each description then has four
    // rows, so a correct match always leaves 4; the ten opening rows would give uneven counts.
    tela->b_ultimasComprasClick();
    ASSERT_EQ(tela->grdUltimasCompras->rowCount(), 12);
    // The doubled quote finds nothing, which shows that the typed text is compared as a plain
    // value and not pasted into an expression where quotes need doubling. The cases share one
    // window, so each text replaces the one before.
    const std::pair<QString, int> casos[] = {
        {QStringLiteral("unto"), 4},         // anywhere in the description, any case
        {QStringLiteral("QUEIJO"), 4},
        {QStringLiteral("d'Á"), 4},          // a quote is a quote
        {QStringLiteral("d''Á"), 0},
        {QStringLiteral("0"), 12},           // "0" is no filter
        {QStringLiteral("zzz"), 0},
        {QString(), 12},
    };
    for (const auto &[texto, linhas] : casos) {
        tela->edtFiltroDescricao->setText(texto);
        EXPECT_EQ(tela->grdUltimasCompras->rowCount(), linhas) << texto.toStdString();
        // The cancel button follows the rows the grid shows, not those in the dataset, so it goes
        // off when the filter hides everything.
        EXPECT_EQ(tela->btnCancelarPedidos->isEnabled(), linhas > 0) << texto.toStdString();
    }
    tela->edtFiltroDescricao->setText(QStringLiteral("Doce"));
    EXPECT_EQ(descricoes(), QStringList(4, QStringLiteral("Doce d'Água")));
    EXPECT_EQ(tela->getCDS_UltimasCompras()->recordCount(), 12) << "the dataset keeps every row";
}

TEST_F(PerfilTela, ListAllKeepsItsCaptionOnANewShow)
{
    abre(500, Cnpj, CnpjMatriz);
    tela->edtFiltroDescricao->setText(QStringLiteral("Queijo"));
    // Listing all clears the filter as well as dropping the 10 from the caption; had "Queijo"
    // stayed, only 4 of the 12 rows would show.
    tela->b_ultimasCompras->click();
    EXPECT_EQ(tela->edtFiltroDescricao->text(), QString());
    EXPECT_EQ(tela->gbUltimasCompras->title(), u"Últimas Compras");
    EXPECT_EQ(tela->grdUltimasCompras->rowCount(), 12);
    // Shown again: the list is read again as it stands.
    tela->show();
    EXPECT_EQ(tela->gbUltimasCompras->title(), u"Últimas Compras");
    EXPECT_EQ(tela->grdUltimasCompras->rowCount(), 12);
    tela->hide();
}

TEST_F(PerfilTela, RowsAreColouredBySituation)
{
    // The two states are stored before the window loads. The list is newest first, so grid row 0
    // is order 12, row 1 is order 11 and row 2 is order 10, which keeps its state 'A'.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = 12;"
                           "UPDATE orvex_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 11"));
    abre(500, Cnpj, CnpjMatriz);
    DBBandedGrid *g = tela->grdUltimasCompras;
    // Newest first: 12 cancelled, 11 invoiced, 10 approved.
    EXPECT_EQ(g->cellColors(0, QStringLiteral("DESCRICAO")).text, QColor(0x8C, 0x00, 0x8C));
    EXPECT_EQ(g->cellColors(1, QStringLiteral("VALOR_TOTAL")).text, QColor(0, 0, 0));
    EXPECT_EQ(g->cellColors(2, QStringLiteral("Situação")).text, QColor(0, 0, 255));
    // The third argument asks for the colours of a selected row. They replace the colour of the
    // order's state: row 2 is blue when not selected and white on dark blue when it is.
    const DBBandedGrid::Colors selecionada = g->cellColors(2, QStringLiteral("DESCRICAO"), true);
    EXPECT_EQ(selecionada.text, QColor(Qt::white));
    EXPECT_EQ(selecionada.background, QColor(0x0A, 0x24, 0x6A));
    // Footer sums of the rows shown (orders 3 to 12; the items of product 1,
    // weighed in KG, are worth 25.00).
    EXPECT_EQ(g->summaryText(QStringLiteral("VALOR_TOTAL")), u"145,00");
}

TEST_F(PerfilTela, EachTitleBoxSetsItsOwnParameter)
{
    // Client 500 has one open title and one settled title. The counts 1, 2, 1 and 0 follow the two
    // boxes being switched separately. The head office's open title is not listed, although the
    // window is opened with the network.
    abre(500, Cnpj, CnpjMatriz);
    EXPECT_FALSE(tela->ckbLiquidados->isChecked());
    EXPECT_TRUE(tela->ckbEmAberto->isChecked());
    EXPECT_EQ(tela->GridTitulos->rowCount(), 1);
    tela->ckbLiquidados->click();
    EXPECT_EQ(tela->GridTitulos->rowCount(), 2);
    tela->ckbEmAberto->click();
    EXPECT_EQ(tela->GridTitulos->rowCount(), 1);
    tela->ckbLiquidados->click();
    EXPECT_EQ(tela->GridTitulos->rowCount(), 0) << "neither box: no title";
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(PerfilTela, CancellingOpensTheWindowForTheRowsOrder)
{
    abre(500, Cnpj, CnpjMatriz);
    // Leaves orders 3, 6, 9 and 12, the newest on top.
    tela->edtFiltroDescricao->setText(QStringLiteral("Doce"));
    // The grid's first row: order 12 is the newest "Doce d'Água".
    dialogs.answer(Dialogs::Button::No);
    tela->btnCancelarPedidos->click();
    EXPECT_EQ(dialogs.takeTexts(), QStringList{"Deseja cancelar o pedido selecionado ?"});
    EXPECT_TRUE(janelas.isEmpty());

    // This time the cancellation window opens, and the handler rejects it. The order is therefore
    // not cancelled by this test, which is why four rows are still expected after the list is read
    // again.
    dialogs.answer(Dialogs::Button::Yes);
    tela->btnCancelarPedidos->click();
    EXPECT_EQ(dialogs.takeTexts(), QStringList{"Deseja cancelar o pedido selecionado ?"});
    EXPECT_EQ(janelas, QStringList{"orvex::order::TF_TelemarketingPedidoCancelamento"});
    EXPECT_EQ(pedidosCancelados, QList<double>{12});
    EXPECT_EQ(tela->grdUltimasCompras->rowCount(), 4) << "the list was read again, the filter kept";

    // Nothing to cancel when the filter leaves no row.
    tela->edtFiltroDescricao->setText(QStringLiteral("zzz"));
    EXPECT_FALSE(tela->btnCancelarPedidos->isEnabled());
    // Calls the method directly, because `click()` on a disabled button does nothing. It must
    // return by itself without asking the question when there is no row.
    tela->btnCancelarPedidosClick();
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(PerfilTela, EnterGoesToTheGridAndEscBackToTheFilter)
{
    // Everything runs in the callback, since focus and key handling need the window visible and
    // active. Coming back to the filter selects its text, so the next typing replaces it.
    abre(500, Cnpj, CnpjMatriz, [](TF_TelemarketingPerfilCliente &t) {
        ASSERT_EQ(QApplication::focusWidget(), t.edtFiltroDescricao);
        QTest::keyClicks(t.edtFiltroDescricao, QStringLiteral("Doce"));
        QTest::keyClick(t.edtFiltroDescricao, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), t.grdUltimasCompras->view());
        EXPECT_TRUE(t.isVisible()) << "Esc does not close the window";
        QTest::keyClick(t.grdUltimasCompras->view(), Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), t.edtFiltroDescricao);
        EXPECT_EQ(t.edtFiltroDescricao->selectedText(), u"Doce");
        EXPECT_TRUE(t.isVisible());
    });
}

TEST_F(PerfilTela, ActivationPutsTheLowerTabsOnTheirFirstPage)
{
    abre(500, Cnpj, CnpjMatriz);
    tela->PageControl2->setCurrentWidget(tela->TabGraficos);
    // Called directly in place of a real activation, after the charts page was put in front by
    // hand.
    tela->FormActivate();
    EXPECT_EQ(tela->PageControl2->currentWidget(), tela->TabUltimasCompras);
}

TEST_F(PerfilTela, ChartsCountTheNetworkAndLoadOnlyOnTheirTab)
{
    // On 5 March 2024 the months run from 04/2023 to 03/2024. Branches 500
    // and 700 invoiced in February (a cancelled invoice of 500 aside); 700
    // bought 25 products in January, product n weighing n kg.
    db.setServerClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    QString sql = QStringLiteral(R"SQL(
INSERT INTO orvex_ven.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, nota_saida, data_emissao,
  situacao_nf, valor_total) VALUES
  (1, 1, 500, 1001, '2024-02-10 09:00', 'G', 100), (2, 1, 700, 1002, '2024-02-20 09:00', 'G', 50),
  (3, 1, 500, 1003, '2024-02-11 09:00', 'C', 999);
INSERT INTO orvex_ven.item_nota_saida (sequencial_nota_saida, sequencial_produto, quantidade, peso, valor_total) VALUES
  (1, 1, 4, 10, 100), (2, 2, 1, 5, 50), (3, 1, 9, 99, 999);
)SQL");
    // Each pass adds a product, an invoice and an item that share the number n, all filled from
    // one argument. Every invoice is worth 1, so January adds up to 25 in value, while the weights
    // run from 101 to 125 kg.
    for (int n = 101; n <= 125; ++n)
        sql += QStringLiteral("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao)"
                              " VALUES (%1, 'P%1', 'Produto de nome longo %1');"
                              "INSERT INTO orvex_ven.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente,"
                              " nota_saida, data_emissao, situacao_nf, valor_total)"
                              " VALUES (%1, 1, 700, %1, '2024-01-15', 'G', 1);"
                              "INSERT INTO orvex_ven.item_nota_saida (sequencial_nota_saida, sequencial_produto, peso)"
                              " VALUES (%1, %1, %1);").arg(n);
    db.exec(sql);
    const QStringList meses = {"04/2023", "05/2023", "06/2023", "07/2023", "08/2023", "09/2023",
                               "10/2023", "11/2023", "12/2023", "01/2024", "02/2024", "03/2024"};

    abre(500, Cnpj, CnpjMatriz, [&](TF_TelemarketingPerfilCliente &t) {
        EXPECT_EQ(t.Graficos->pnlFaturamentoMes->text(), u"Aguarde carregando dados...") << "nothing loads before";
        t.PageControl2->setCurrentWidget(t.TabGraficos);
        EXPECT_EQ(t.Graficos->PageControlGraficos->currentIndex(), 0);

        // The list starts at 04/2023, so January 2024 is at index 9 and February at index 10.
        // February's 150 is 100 from client 500 and 50 from 700.
        QList<double> valores(12, 0.0);
        valores[9] = 25;   // January: the 25 invoices of 700
        valores[10] = 150; // February: both branches, not the cancelled one
        EXPECT_EQ(serie(QStringLiteral("chtFaturamentoMes")), std::make_pair(valores, meses));
        EXPECT_FALSE(t.Graficos->chtFaturamentoMes->isHidden());
        QList<double> pesos(12, 0.0);
        // The sum of 101 to 125 is 226 * 25 / 2 = 2825, and 226 * 25 is even, so the integer
        // division loses nothing. February weighs 10 + 5; the 99 kg of the cancelled invoice stay
        // out.
        pesos[9] = (101 + 125) * 25 / 2;
        pesos[10] = 15;
        EXPECT_EQ(serie(QStringLiteral("chtFaturamentoKg")).first, pesos);

        // Only the 20 heaviest products are charted, here 125 down to 106 kg, which leaves out the
        // two February products as well. A label is the first 20 characters of the description
        // followed by the product code.
        const auto produtos = serie(QStringLiteral("chtProdutos"));
        ASSERT_EQ(produtos.first.size(), 20);
        EXPECT_EQ(produtos.first.first(), 125) << "heaviest first";
        EXPECT_EQ(produtos.first.last(), 106);
        EXPECT_TRUE(produtos.second.contains(u"Produto de nome long - P125"));

        // Key 20: each day from today - 335 to today.
        EXPECT_EQ(rows(conn, QStringLiteral("SELECT count(*), to_char(min(data), 'DD/MM/YYYY'),"
                                            " to_char(max(data), 'DD/MM/YYYY') FROM orvex.clausula_in WHERE chave = 20")),
                  QStringList{"336/05/04/2023/05/03/2024"});
        // Activation moves the lower tabs back to the purchases even when the charts were in
        // front.
        t.FormActivate();
        EXPECT_EQ(t.PageControl2->currentWidget(), t.TabUltimasCompras);
        EXPECT_EQ(t.Graficos->PageControlGraficos->currentIndex(), 0);
    });
    EXPECT_TRUE(dialogs.empty());

    // A client without invoices: twelve zero months behind the text.
    abre(801, QString(), QString(), [&](TF_TelemarketingPerfilCliente &t) {
        // The zero values are still in the chart, but the chart is hidden and the panel with its
        // message is shown instead. A check of the series alone would not notice which of the two
        // the user sees.
        t.PageControl2->setCurrentWidget(t.TabGraficos);
        EXPECT_EQ(serie(QStringLiteral("chtFaturamentoMes")), std::make_pair(QList<double>(12, 0.0), meses));
        EXPECT_TRUE(t.Graficos->chtFaturamentoMes->isHidden());
        EXPECT_FALSE(t.Graficos->pnlFaturamentoMes->isHidden());
        EXPECT_EQ(t.Graficos->pnlFaturamentoMes->text(), u"Cliente sem pedidos faturados...");
        EXPECT_EQ(t.Graficos->pnlProdutos->text(), u"Cliente sem pedidos faturados...");
    });
}

} // namespace
} // namespace orvex::test
