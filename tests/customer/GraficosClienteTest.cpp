// The client charts widget: what each chart shows after a load, the panel
// texts, and the reload when another chart tab is chosen.
#include "GraficosFixture.h"

#include "customer/GraficosCliente.h"

#include <QLabel>
#include <QTabWidget>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;
using customer::GraficosCliente;
using sales::ConsultaGraficosCliente;

namespace {

// Adds to the shared fixture a reader that turns a chart into plain lists, so the tests compare
// values and labels without walking through the chart objects themselves.
class GraficosClienteTest : public GraficosTest {
protected:
    // The values and the category labels of the chart view named `nome`.
    struct Serie {
        // The object name of the series, not a title the user sees.
        QString nomeSerie;
        // The bars of the first bar set, in the order the series holds them. The label at the same
        // position in rotulos belongs to the same bar.
        QList<double> valores;
        QStringList rotulos;
        // True for bars that run sideways, as in the product chart.
        bool horizontal = false;
    };
    // Finds the view by its object name, at any depth and also while it is hidden. A missing view
    // is reported as a failure and gives an empty result, so the test goes on instead of using a
    // null pointer.
    static Serie serie(const GraficosCliente &w, const QString &nome)
    {
        auto *view = w.findChild<QChartView *>(nome);
        EXPECT_NE(view, nullptr) << nome.toStdString();
        Serie r;
        if (!view)
            return r;
        const auto series = view->chart()->series();
        EXPECT_EQ(series.size(), 1);
        auto *barras = qobject_cast<QAbstractBarSeries *>(series.first());
        r.nomeSerie = barras->objectName();
        r.horizontal = barras->type() == QAbstractSeries::SeriesTypeHorizontalBar;
        for (int i = 0; i < barras->barSets().first()->count(); ++i)
            r.valores << barras->barSets().first()->at(i);
        // A chart can have a value axis next to the category axis. The cast picks out the one that
        // carries labels.
        for (QAbstractAxis *eixo : view->chart()->axes())
            if (auto *c = qobject_cast<QBarCategoryAxis *>(eixo))
                r.rotulos = c->categories();
        return r;
    }
};

TEST_F(GraficosClienteTest, BeforeLoadingEveryChartIsHiddenBehindTheWaitingText)
{
    // Building the widget loads nothing. The waiting text stays until carregaGraficos() runs.
    GraficosCliente w(*dm, cliente500(), 1);
    for (QLabel *panel : {w.pnlFaturamentoMes, w.pnlFaturamentoKg, w.pnlProdutos})
        EXPECT_EQ(panel->text(), ConsultaGraficosCliente::MensagemCarregando);
    // Asks for isHidden() because the widget itself was never shown: isVisible() would be false
    // for all children, while this tells which ones were hidden on purpose.
    for (QChartView *view : {w.chtFaturamentoMes, w.chtFaturamentoKg, w.chtProdutos})
        EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(w.PageControlGraficos->tabText(0), QStringLiteral("Faturamento / Mês (R$)"));
    EXPECT_EQ(w.PageControlGraficos->tabText(1), QStringLiteral("Faturamento / Mês (KG)"));
    EXPECT_EQ(w.PageControlGraficos->tabText(2), QStringLiteral("Produtos mais vendidos"));
}

TEST_F(GraficosClienteTest, TheChartsShowTheGroupsMonthsAndProductsEvenAfterTheKeysWereRefilledElsewhere)
{
    GraficosCliente w(*dm, cliente500(), 1);
    // Runs between the construction and the load, so what the queries need has to be set by the
    // load itself and cannot be left over from the constructor.
    poluiChaves();
    w.carregaGraficos();

    const Serie valor = serie(w, QStringLiteral("chtFaturamentoMes"));
    EXPECT_EQ(valor.nomeSerie, QStringLiteral("serFaturamentoMes"));
    EXPECT_EQ(valor.rotulos, mesesDoPeriodo());
    // One value for each of the twelve months, with zero where nothing was invoiced. Without the
    // zeros the bars would no longer line up with the labels. The 400 at position 9 comes from
    // another client of the group, as the last test shows.
    EXPECT_EQ(valor.valores, (QList<double>{0, 100, 0, 0, 0, 0, 0, 200, 0, 400, 0, 50}));

    const Serie peso = serie(w, QStringLiteral("chtFaturamentoKg"));
    EXPECT_EQ(peso.nomeSerie, QStringLiteral("serFaturamentoKg"));
    EXPECT_EQ(peso.rotulos, mesesDoPeriodo());
    EXPECT_EQ(peso.valores, (QList<double>{0, 10, 0, 0, 0, 0, 0, 25, 0, 40, 0, 3}));

    const Serie produtos = serie(w, QStringLiteral("chtProdutos"));
    EXPECT_EQ(produtos.nomeSerie, QStringLiteral("serProdutos"));
    EXPECT_TRUE(produtos.horizontal);
    // A label joins the product's description and code. The bars are ordered by weight with the
    // heaviest first, so 60 comes before 18.
    EXPECT_EQ(produtos.rotulos, (QStringList{QStringLiteral("Presunto Cozido - 102"), QStringLiteral("Queijo Prato - 101")}));
    EXPECT_EQ(produtos.valores, (QList<double>{60, 18}));

    for (QChartView *view : {w.chtFaturamentoMes, w.chtFaturamentoKg, w.chtProdutos})
        EXPECT_FALSE(view->isHidden()) << view->objectName().toStdString();
    for (QLabel *panel : {w.pnlFaturamentoMes, w.pnlFaturamentoKg, w.pnlProdutos})
        EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();
}

TEST_F(GraficosClienteTest, AtMostTwentyProductBarsAndAReloadReplacesTheBars)
{
    QString sql;
    // Makes 25 products with keys 101 to 125, each sold once with a weight equal to its key. The
    // first arg() replaces all the %1 marks and the second the %2, so both are given the same
    // number.
    for (int n = 1; n <= 25; ++n) {
        sql += QStringLiteral("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao) "
                              "VALUES (%1, 'P%1', 'Produto %1');"
                              "INSERT INTO orvex_ven.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente,"
                              " nota_saida, data_emissao, valor_total) VALUES (%1, 1, 500, %1, '2024-04-02', 1);"
                              "INSERT INTO orvex_ven.item_nota_saida (sequencial_nota_saida, sequencial_produto, peso)"
                              " VALUES (%1, %1, %2);").arg(100 + n).arg(100 + n);
    }
    db.exec(sql);
    GraficosCliente w(*dm, cliente500(true), 1);
    w.carregaGraficos();
    // The second load is the point of the test: if it added to the bars instead of replacing them,
    // the month charts would hold 24 values.
    w.carregaGraficos();
    const Serie produtos = serie(w, QStringLiteral("chtProdutos"));
    EXPECT_EQ(produtos.valores.size(), 20);
    EXPECT_EQ(produtos.rotulos.size(), 20);
    // The heaviest product, 125, opens the list, so the limit drops the lightest products and not
    // the latest ones.
    EXPECT_EQ(produtos.valores.first(), 125);
    EXPECT_EQ(serie(w, QStringLiteral("chtFaturamentoMes")).valores.size(), 12);
}

TEST_F(GraficosClienteTest, AClientWithoutInvoicesSeesTheNoInvoiceTextOnEveryChart)
{
    sales::ClientesGraficos outro;
    // No invoice belongs to this client, so the load succeeds with nothing to draw.
    outro.codigoCliente = 901;
    GraficosCliente w(*dm, outro, 1);
    w.carregaGraficos();
    for (QLabel *panel : {w.pnlFaturamentoMes, w.pnlFaturamentoKg, w.pnlProdutos}) {
        // After an empty load the panel stays and its text changes from the waiting one, so the
        // user can tell an empty result from a load still to come.
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(panel->text(), ConsultaGraficosCliente::MensagemSemFaturamento);
    }
    for (QChartView *view : {w.chtFaturamentoMes, w.chtFaturamentoKg, w.chtProdutos})
        EXPECT_TRUE(view->isHidden());
    // The month charts still hold their twelve zero months.
    EXPECT_EQ(serie(w, QStringLiteral("chtFaturamentoMes")).valores, QList<double>(12, 0.0));
}

TEST_F(GraficosClienteTest, ChoosingAnotherChartTabWhileShownLoadsAgain)
{
    sales::ClientesGraficos clientes = cliente500(true);
    // The widget gets functions here instead of fixed values and asks them again at each load. The
    // client selection is captured by reference, so a later change of it reaches the next load.
    GraficosCliente w(*dm, [&] { return clientes; }, [] { return 1.0; });
    w.PageControlGraficos->setCurrentIndex(1); // hidden: nothing loads
    EXPECT_EQ(w.pnlFaturamentoMes->text(), ConsultaGraficosCliente::MensagemCarregando);

    w.show();
    w.PageControlGraficos->setCurrentIndex(2);
    // With the selection limited to the client itself, position 9 is zero. It becomes 400 below,
    // once the whole group counts.
    EXPECT_EQ(serie(w, QStringLiteral("chtFaturamentoMes")).valores.at(9), 0);
    clientes.somenteCliente = false;
    // Changing the flag alone redraws nothing; choosing a tab does. The first chart is read
    // although other tabs were chosen before, since one load fills all the charts.
    w.PageControlGraficos->setCurrentIndex(0);
    EXPECT_EQ(serie(w, QStringLiteral("chtFaturamentoMes")).valores.at(9), 400);
}

} // namespace
