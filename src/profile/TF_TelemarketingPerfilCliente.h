#pragma once

#include "framework/TCF_Single_Form7.h"

#include <QString>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orvex {
class ActionButton;
class DBBandedGrid;
class DBLabel;
class TmvDataControl;
namespace data {
class DataSet;
}
} // namespace orvex

namespace orvex::customer {
class GraficosCliente;
}

namespace orvex::sales {
class PerfilCliente;
class TDMTelemarketing;
} // namespace orvex::sales

namespace orvex::profile {

// "Perfil do Cliente": one client's credit, limits (its own or its
// network's), receivables, registration, blocks, occurrences, last
// purchases and the charts of the last twelve months. Read-only; from the
// purchase list an order can be cancelled.
//
// The window owns its data module (the shared module reference points at it
// while the window lives) and installs on it the profile's rule object
// (sales::PerfilCliente), which receives the module's forwarded events.
class TF_TelemarketingPerfilCliente : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingPerfilCliente(QWidget *parent = nullptr);
    ~TF_TelemarketingPerfilCliente() override;

    // Loads everything for the client and shows the window modally;
    // returns the modal result when it closes. `cnpjMatriz` empty: the
    // client has no head office. Database errors propagate (nothing shows).
    int carregaTelemarketingPerfilCliente(double codigoCliente, int quantidade, double codigoEmpresa,
                                          const QString &cnpj, const QString &cnpjMatriz);

    // The purchase list of the data module (the order editor works on its
    // current row). Controls bind to datasets directly, so both name it.
    data::DataSet *getDST_UltimasCompras() const;
    data::DataSet *getCDS_UltimasCompras() const;

    sales::TDMTelemarketing *dataModule() const { return m_dm.get(); }
    sales::PerfilCliente *perfil() const { return m_perfil.get(); }

    // Reset on show and whenever a purchase row gets the focus.
    bool vPassouItemUltimaCompra = false;

    // Handlers that tests call directly.
    void filtraDescricao();
    void b_ultimasComprasClick();
    void btnCancelarPedidosClick();
    void ckbLiquidadosClick();
    void ckbEmAbertoClick();
    void carregaGraficos();
    void FormActivate();

    // Components.
    QLabel *lblTitulo;
    QTabWidget *PageControl1;   // upper half
    QWidget *TabCreditos, *TabTitulos, *TabDadosCadastrais, *TabBloqueio, *TabOcorrencias;
    QGroupBox *pnlLimiteCredito;
    DBLabel *lblLimiteCredito, *lblLimitePedido, *lblLimiteDebito, *lblPedidosPendentes, *lblSaldo,
        *lblUltimoBloqueio;
    QCheckBox *ckbLiquidados, *ckbEmAberto;
    DBBandedGrid *GridTitulos;
    DBBandedGrid *GridBloqueio, *GridOcorrencias;
    QTabWidget *PageControl2;   // lower half
    QWidget *TabUltimasCompras, *TabGraficos;
    customer::GraficosCliente *Graficos;   // on TabGraficos
    QGroupBox *gbUltimasCompras;
    QLineEdit *edtFiltroDescricao;
    QPushButton *b_ultimasCompras;
    ActionButton *btnCancelarPedidos;
    DBBandedGrid *grdUltimasCompras;
    TmvDataControl *mvDataControl;

    // Bands of the purchase grid.
    enum Banda { BandaPedido = 0, BandaProduto = 1, BandaCortes = 2, BandaSituacao = 3 };

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void criaComponentes();
    QWidget *criaCreditos(QWidget *pai);
    QWidget *criaDadosCadastrais(QWidget *pai);
    void criaTitulos();
    void criaUltimasCompras();
    void ligaEventos();
    void aplicaPainelLimite();
    void atualizaCancelar();

    std::unique_ptr<sales::TDMTelemarketing> m_dm;
    std::unique_ptr<sales::PerfilCliente> m_perfil;
};

} // namespace orvex::profile
