/*
 * Builds three bar charts on tabs and fills them from one query object. Construction creates each
 * tab with its chart hidden behind a waiting panel and reads no data. A load first puts the three
 * tabs back into that waiting state, then refreshes the client set and the days, and last runs the
 * three queries, filling each chart before the next query starts. The work is synchronous on the
 * calling thread, so the panels are repainted by hand.
 */
#include "GraficosCliente.h"

#include "framework/BusyCursor.h"
#include "framework/Guard.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QValueAxis>

namespace orvex::customer {

using sales::ConsultaGraficosCliente;

namespace {

// The series of a chart view: its only series.
QAbstractBarSeries *serieDe(QChartView *view)
{
    const auto series = view->chart()->series();
    // Null means that the chart has no series or that its first one is not a bar series; criaAba()
    // gives each chart exactly one.
    return series.isEmpty() ? nullptr : qobject_cast<QAbstractBarSeries *>(series.first());
}

} // namespace

GraficosCliente::GraficosCliente(sales::TDMTelemarketing &dm, std::function<sales::ClientesGraficos()> clientes,
                                 std::function<double()> codigoEmpresa, QWidget *parent)
    : QWidget(parent)
    , m_consulta(dm, std::move(clientes), std::move(codigoEmpresa))
{
    criaComponentes();
}

// Takes fixed clients and a fixed company instead of functions, for an owner whose client does not
// change during the widget's life.
GraficosCliente::GraficosCliente(sales::TDMTelemarketing &dm, const sales::ClientesGraficos &clientes,
                                 double codigoEmpresa, QWidget *parent)
    : QWidget(parent)
    , m_consulta(dm, clientes, codigoEmpresa)
{
    criaComponentes();
}

GraficosCliente::~GraficosCliente() = default;

void GraficosCliente::criaComponentes()
{
    setObjectName(QStringLiteral("GraficosCliente"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControlGraficos = new QTabWidget(this);
    PageControlGraficos->setObjectName(QStringLiteral("PageControlGraficos"));
    layout->addWidget(PageControlGraficos);

    // criaAba() sets the chart and panel members through its reference parameters, so these calls
    // must come before anything that loads or fills a chart. The signal is connected after them
    // because adding the first tab already changes the current index.
    TabFaturamentoMes = criaAba(QStringLiteral("FaturamentoMes"), QStringLiteral("Faturamento / Mês (R$)"), false,
                                chtFaturamentoMes, pnlFaturamentoMes);
    TabFaturamentoKg = criaAba(QStringLiteral("FaturamentoKg"), QStringLiteral("Faturamento / Mês (KG)"), false,
                               chtFaturamentoKg, pnlFaturamentoKg);
    TabProdutos = criaAba(QStringLiteral("Produtos"), QStringLiteral("Produtos mais vendidos"), true, chtProdutos,
                          pnlProdutos);

    // Choosing another chart while the charts are shown loads them again.
    connect(PageControlGraficos, &QTabWidget::currentChanged, this, [this](int) {
        // A tab change while the widget is hidden runs no queries. When it is visible, the three
        // charts are reloaded, not just the chosen one.
        if (isVisible())
            guarded([this] { carregaGraficos(); });
    });
}

// Creates one tab from a base name that also forms the object names: "Produtos" gives TabProdutos,
// pnlProdutos, chtProdutos, serProdutos and setProdutos. Panel and chart share the layout, and
// normally just one of them is visible.
QWidget *GraficosCliente::criaAba(const QString &nome, const QString &titulo, bool horizontal, QChartView *&view,
                                  QLabel *&panel)
{
    auto *aba = new QWidget(PageControlGraficos);
    aba->setObjectName(QStringLiteral("Tab") + nome);
    auto *layout = new QVBoxLayout(aba);

    panel = new QLabel(aba);
    panel->setObjectName(QStringLiteral("pnl") + nome);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::StyledPanel);
    QFont fonte = panel->font();
    fonte.setBold(true);
    panel->setFont(fonte);
    layout->addWidget(panel);

    auto *chart = new QChart;
    chart->setTitle(titulo);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    // The casts give both branches of the conditional a common type; the rest of the setup then
    // works on the base class.
    QAbstractBarSeries *serie = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                           : static_cast<QAbstractBarSeries *>(new QBarSeries);
    serie->setObjectName(QStringLiteral("ser") + nome);
    auto *barras = new QBarSet(titulo);
    barras->setObjectName(QStringLiteral("set") + nome);
    barras->setColor(horizontal ? QColor(0x3C, 0xB3, 0x71) : QColor(0x1E, 0x90, 0xFF));
    serie->append(barras);
    serie->setLabelsVisible(true);
    serie->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    // Qt Charts replaces @value with the value of the bar.
    serie->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(serie);

    auto *categorias = new QBarCategoryAxis;
    auto *valores = new QValueAxis;
    valores->setLabelFormat(QStringLiteral("%.0f"));
    // Horizontal bars swap the axes: categories on the left, values at the bottom. A left axis
    // counts upward, so without the reversal the first bar would end up lowest.
    if (horizontal) {
        // The heaviest product at the top.
        categorias->setReverse(true);
        chart->addAxis(categorias, Qt::AlignLeft);
        chart->addAxis(valores, Qt::AlignBottom);
    } else {
        chart->addAxis(categorias, Qt::AlignBottom);
        chart->addAxis(valores, Qt::AlignLeft);
    }
    // An axis can be attached only once the series and the axis both belong to the chart, so this
    // follows addSeries() and addAxis().
    serie->attachAxis(categorias);
    serie->attachAxis(valores);

    // The view takes ownership of the chart, which in turn owns its series and axes.
    view = new QChartView(chart, aba);
    view->setObjectName(QStringLiteral("cht") + nome);
    view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view, 1);
    view->hide();
    panel->setText(ConsultaGraficosCliente::MensagemCarregando);

    PageControlGraficos->addTab(aba, titulo);
    return aba;
}

void GraficosCliente::aguarda(QChartView *view, QLabel *panel)
{
    view->hide();
    // preenche() appends to the bar set, so the old values have to go here; otherwise a second
    // load would add its bars after those of the first.
    if (QAbstractBarSeries *serie = serieDe(view)) {
        for (QBarSet *barras : serie->barSets())
            barras->remove(0, barras->count());
    }
    panel->setText(ConsultaGraficosCliente::MensagemCarregando);
    panel->show();
    // An ordinary update would wait for the event loop, which does not run again until the queries
    // have finished; repaint() draws the panel at once.
    panel->repaint();
}

void GraficosCliente::preenche(QChartView *view, QLabel *panel, const sales::DadosGrafico &dados, bool mostra)
{
    QAbstractBarSeries *serie = serieDe(view);
    QStringList rotulos;
    QList<qreal> valores;
    qreal maximo = 0;
    // Labels and values are collected in the same pass, so the category at a given position names
    // the bar at that position.
    for (const sales::BarraGrafico &b : dados.barras) {
        rotulos << b.rotulo;
        valores << b.valor;
        maximo = std::max<qreal>(maximo, b.valor);
    }
    serie->barSets().first()->append(valores);
    for (QAbstractAxis *eixo : view->chart()->axes()) {
        if (auto *categorias = qobject_cast<QBarCategoryAxis *>(eixo)) {
            categorias->clear();
            categorias->append(rotulos);
        } else if (auto *escala = qobject_cast<QValueAxis *>(eixo)) {
            // The scale starts at zero and leaves a tenth of headroom: a maximum of 200 gives 0 to
            // 220, which applyNiceNumbers() then widens to round ticks. With no positive value the
            // range is 0 to 1, so it never collapses to zero length.
            escala->setRange(0, maximo > 0 ? maximo * 1.1 : 1);
            escala->applyNiceNumbers();
        }
    }
    if (mostra) {
        panel->hide();
        view->show();
    } else {
        panel->setText(ConsultaGraficosCliente::MensagemSemFaturamento);
        panel->show();
        view->hide();
    }
}

void GraficosCliente::carregaGraficos()
{
    BusyCursor busy;
    // The three charts are cleared before the first query, so no tab shows old bars during the
    // load. If a query throws, the charts not yet filled stay behind the waiting panel.
    aguarda(chtFaturamentoMes, pnlFaturamentoMes);
    aguarda(chtFaturamentoKg, pnlFaturamentoKg);
    aguarda(chtProdutos, pnlProdutos);

    // Refilled here, right before the charts read them: another window of
    // the session may have put other values under these keys.
    m_consulta.preencheClientes();
    m_consulta.preencheDias();

    const sales::DadosGrafico valor = m_consulta.faturamentoMes();
    preenche(chtFaturamentoMes, pnlFaturamentoMes, valor, valor.temValorPositivo());

    const sales::DadosGrafico peso = m_consulta.pesoMes();
    preenche(chtFaturamentoKg, pnlFaturamentoKg, peso, peso.temValorPositivo());

    const sales::DadosGrafico produtos = m_consulta.produtos();
    // One bar is enough to show the products, whatever its value; the monthly charts depend on
    // temValorPositivo() instead.
    preenche(chtProdutos, pnlProdutos, produtos, !produtos.barras.isEmpty());
}

} // namespace orvex::customer
