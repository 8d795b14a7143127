#pragma once

#include "sales/client/ConsultaGraficosCliente.h"

#include <QWidget>

class QChartView;
class QLabel;
class QTabWidget;

namespace orvex::sales {
class TDMTelemarketing;
}

namespace orvex::customer {

// The charts of the last twelve months of a client, as the call screen's
// "Perfil" tab and the customer profile show them: one tab per chart,
// "Faturamento / Mês (R$)", "Faturamento / Mês (KG)" and "Produtos mais
// vendidos" (horizontal bars, at most 20). Each chart hides behind a panel
// saying "Aguarde carregando dados..." while it loads and "Cliente sem
// pedidos faturados..." when it has nothing to show.
//
// The owner places the widget on its chart tab and calls carregaGraficos()
// when that tab is chosen; choosing another chart tab while the widget is
// shown loads again. The data come from the owner's data module, the
// clients and the company from the functions given (asked at every load).
//
// Object names, for tests and styles: the chart views chtFaturamentoMes,
// chtFaturamentoKg and chtProdutos, their series serFaturamentoMes,
// serFaturamentoKg and serProdutos (one bar set each), and the panels
// pnlFaturamentoMes, pnlFaturamentoKg and pnlProdutos.
class GraficosCliente : public QWidget {
    Q_OBJECT
public:
    GraficosCliente(sales::TDMTelemarketing &dm, std::function<sales::ClientesGraficos()> clientes,
                    std::function<double()> codigoEmpresa, QWidget *parent = nullptr);
    GraficosCliente(sales::TDMTelemarketing &dm, const sales::ClientesGraficos &clientes, double codigoEmpresa,
                    QWidget *parent = nullptr);
    ~GraficosCliente() override;

    // Refills the client set and the days of the period, then loads the
    // three charts in turn. Database errors propagate.
    void carregaGraficos();

    sales::ConsultaGraficosCliente &consulta() { return m_consulta; }

    // Components.
    QTabWidget *PageControlGraficos;
    QWidget *TabFaturamentoMes, *TabFaturamentoKg, *TabProdutos;
    QChartView *chtFaturamentoMes, *chtFaturamentoKg, *chtProdutos;
    QLabel *pnlFaturamentoMes, *pnlFaturamentoKg, *pnlProdutos;

private:
    void criaComponentes();
    QWidget *criaAba(const QString &nome, const QString &titulo, bool horizontal, QChartView *&view, QLabel *&panel);
    // Hides the chart behind "Aguarde carregando dados..." and repaints.
    static void aguarda(QChartView *view, QLabel *panel);
    // Fills the chart with `dados`; shows it when `mostra`, else the panel
    // says the client has no invoices.
    static void preenche(QChartView *view, QLabel *panel, const sales::DadosGrafico &dados, bool mostra);

    sales::ConsultaGraficosCliente m_consulta;
};

} // namespace orvex::customer
