/*
 * Runs the agent choice behind a modal window. selecionarRepresentante gives SelecaoAgente the
 * dataset and a callback, and SelecaoAgente decides; when it needs the user, it calls back into
 * perguntaAgente, which fills the combo, blocks in showModal and returns the selected key. The
 * buttons report through the dialog result and cancelarOperacao, and a null key tells the decision
 * code that nobody was chosen.
 */
#include "TF_TelemarketingSelecionaAgente.h"

#include "db/Database.h"
#include "framework/ActionButton.h"
#include "framework/DBLookupComboBox.h"
#include "framework/Modal.h"
#include "sales/call/SelecaoAgente.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace orvex::desk {

using sales::SelecaoAgente;

TF_TelemarketingSelecionaAgente::TF_TelemarketingSelecionaAgente(QWidget *parent)
    : TCF_Single_Form7(parent)
    , CDS_SelecionaAgente(db::connection(), this)
{
    setObjectName(QStringLiteral("F_TelemarketingSelecionaAgente"));
    setWindowTitle(QStringLiteral("Selecione o Agente de Vendas"));
    CDS_SelecionaAgente.setObjectName(QStringLiteral("CDS_SelecionaAgente"));

    B_Ok = new ActionButton(QStringLiteral("B_Ok"), QStringLiteral("&Ok"), QStringLiteral("Confirmar o agente"), ToolBar1);
    B_Cancelar = new ActionButton(QStringLiteral("B_Cancelar"), QStringLiteral("&Cancelar"),
                                  QStringLiteral("Cancelar a operação"), ToolBar1);
    addToolButton(B_Ok);
    addToolButton(B_Cancelar);
    B_Sair->setVisible(false); // "&Cancelar" is the way out
    B_Ok->OnClick = [this] { done(QDialog::Accepted); };
    B_Cancelar->OnClick = [this] {
        cancelarOperacao = true;
        done(QDialog::Rejected);
    };

    auto *layout = new QVBoxLayout(clientArea());
    layout->addWidget(new QLabel(QStringLiteral("Agente de Vendas"), clientArea()));
    DBLookupComboBoxSelecionaAgente = new DBLookupComboBox(clientArea());
    DBLookupComboBoxSelecionaAgente->setObjectName(QStringLiteral("DBLookupComboBoxSelecionaAgente"));
    DBLookupComboBoxSelecionaAgente->setMinimumWidth(320);
    layout->addWidget(DBLookupComboBoxSelecionaAgente);
    layout->addStretch(1);
}

bool TF_TelemarketingSelecionaAgente::FormKeyPress(QKeyEvent *event)
{
    // Only a fresh press confirms: a key still held down from the preceding screen sends
    // auto-repeats, which would otherwise accept the preselected agent before the user has seen
    // the list.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        B_Ok->click();
        return true;
    }
    return TCF_Single_Form7::FormKeyPress(event);
}

void TF_TelemarketingSelecionaAgente::selecionarRepresentante(double &codigoRepresentante, QString &nomeRepresentante,
                                                              bool &cancelar, double codigoAgenteUltimaVenda,
                                                              double codigoCliente)
{
    SelecaoAgente selecao(CDS_SelecionaAgente);
    selecao.perguntaAgente = [this](data::DataSet &candidatos, const QVariant &preselecionado) {
        return perguntaAgente(candidatos, preselecionado);
    };
    const SelecaoAgente::Escolha escolha = selecao.seleciona(codigoAgenteUltimaVenda, codigoCliente);
    cancelar = escolha.cancelado();
    // cancelado() and this test differ. With no candidate cancelar is true as well, but the method
    // goes on and writes agent 0; only a cancel by the user leaves both outputs untouched.
    if (escolha.resultado == SelecaoAgente::Resultado::Cancelado)
        return;
    codigoRepresentante = escolha.codigoRepresentante;
    nomeRepresentante = escolha.nomeRepresentante;
}

QVariant TF_TelemarketingSelecionaAgente::perguntaAgente(data::DataSet &candidatos, const QVariant &preselecionado)
{
    // The flag outlives a showing of the window, so it is cleared each time; left over from an
    // earlier "&Cancelar", it would turn a later "&Ok" into a null answer.
    cancelarOperacao = false;
    DBLookupComboBoxSelecionaAgente->setListSource(&candidatos, SelecaoAgente::CampoCodigo, SelecaoAgente::CampoNome);
    DBLookupComboBoxSelecionaAgente->setKeyValue(preselecionado);
    // Closing the window any other way than "&Ok" takes no agent.
    const int resultado = showModal(this);
    if (cancelarOperacao || resultado != QDialog::Accepted)
        return {};
    return DBLookupComboBoxSelecionaAgente->keyValue();
}

} // namespace orvex::desk
