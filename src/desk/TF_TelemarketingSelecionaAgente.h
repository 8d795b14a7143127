#pragma once

#include "framework/TCF_Single_Form7.h"
#include "data/DataSet.h"

#include <QString>

namespace orvex {
class ActionButton;
class DBLookupComboBox;
}

namespace orvex::desk {

// "Selecione o Agente de Vendas": which of the client's agents takes this
// call (or occurrence, or schedule). The candidates and the decision are
// sales::SelecaoAgente's; the window only shows the list when there are
// several and hands back the agent's choice.
class TF_TelemarketingSelecionaAgente : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingSelecionaAgente(QWidget *parent = nullptr);

    // codigoRepresentante (in/out) becomes the chosen agent, nomeRepresentante
    // its name. No candidate: agent 0, a warning, cancelar = true. One: taken
    // without showing the window. Several: the window is shown with the first
    // preselected; cancelar tells whether the agent cancelled (the agent and
    // name are then left as they were).
    void selecionarRepresentante(double &codigoRepresentante, QString &nomeRepresentante, bool &cancelar,
                                 double codigoAgenteUltimaVenda, double codigoCliente);

    data::DataSet CDS_SelecionaAgente;   // Q_SelecionaAgente / DSP_SelecionaAgente
    DBLookupComboBox *DBLookupComboBoxSelecionaAgente;
    ActionButton *B_Ok;
    ActionButton *B_Cancelar;
    bool cancelarOperacao = false;

protected:
    bool FormKeyPress(QKeyEvent *event) override;

private:
    // Shows the candidates with `preselecionado` selected; the key chosen
    // with "&Ok", null for any other way out.
    QVariant perguntaAgente(data::DataSet &candidatos, const QVariant &preselecionado);
};

} // namespace orvex::desk
