#pragma once

#include "framework/TCF_Single_Form7.h"
#include "sales/taxregistry/ConsultaSintegra.h"

class QLabel;
class QPushButton;

namespace orvex {
class DBBandedGrid;
class DBLookupComboBox;
namespace sales {
class SintegraMarchant;
}
} // namespace orvex

namespace orvex::customer {

// "Marchant": the tax registry check of the clients a buying representative
// orders for. The agent picks the representative, marks clients (double
// click or Space on a row, "Seleciona &Todos", "&Desmarca Todos") and runs
// "&Consultar"; rows turn blue (enabled), red (not enabled, now blocked) or
// green (blocked). The order header reads the counts after the window
// closes (see SintegraMarchant).
//
// The checker comes from the factory the window receives, so this library
// does not link the browser.
class TF_TelemarketingSintegraMarchant : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingSintegraMarchant(sales::FabricaConsultaIE fabrica, QWidget *parent = nullptr);
    ~TF_TelemarketingSintegraMarchant() override;

    // Loads the representatives and the first one's clients for the order.
    // Database errors reach the caller.
    void abre(const sales::PedidoMarchant &pedido, sales::AnexoSintegra incluiAnexo);

    // consultou and habilitados, as the last "&Consultar" left them.
    sales::ResultadoMarchant resultado() const;
    sales::SintegraMarchant &regras() const { return *m_regras; }

    // Components.
    QLabel *lblRepresentante;
    DBLookupComboBox *lkpRepresentante;
    DBBandedGrid *grdClientes;
    QPushButton *btnConsultar;
    QPushButton *btnSelecionaTodos;
    QPushButton *btnDesmarcaTodos;
    QWidget *pnlLegenda;
    QLabel *lblLegenda;
    QLabel *lblHabilitado;
    QLabel *lblNaoHabilitado;
    QLabel *lblBloqueados;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void criaComponentes();
    void configuraGrade();
    void atualizaControles();
    void btnConsultarClick();

    sales::SintegraMarchant *m_regras;
};

// The batch window as the order header opens it: a new "Marchant" window,
// child of `parent`, shown modally for the order and released; returns its
// counts. Each check creates a checker from `fabrica`.
sales::JanelaMarchant janelaSintegraMarchant(sales::FabricaConsultaIE fabrica, QWidget *parent = nullptr);

} // namespace orvex::customer
