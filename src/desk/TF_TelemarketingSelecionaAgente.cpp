#include "TF_TelemarketingSelecionaAgente.h"

#include "data/Field.h"
#include "db/Database.h"
#include "framework/ActionButton.h"
#include "framework/DBLookupComboBox.h"
#include "core/Dialogs.h"
#include "framework/Modal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace orvex::desk {

// The client's current agents (no exclusion date) whose entity is active,
// by priority: the login's own agents, the agent of the last purchase, the
// rest; an inactive agent cannot take a call, so it is never offered.
const QString TF_TelemarketingSelecionaAgente::SqlSelecionaAgente = QStringLiteral(R"SQL(
SELECT /*PROG# 7507*/ T.CODIGO_REPRESENTANTE, T.NOME_FANTASIA, T.PRIORIDADE
  FROM (SELECT R.CODIGO_REPRESENTANTE, COALESCE(R.NOME_FANTASIA, R.RAZAO_SOCIAL) AS NOME_FANTASIA,
               (CASE WHEN EXISTS (SELECT 1 FROM ORVEX_RH.FUNCIONARIO F
                                   WHERE F.ID_ENTIDADE = R.ID_ENTIDADE AND F.USERNAME = orvex.usuario()) THEN 1
                     WHEN R.CODIGO_REPRESENTANTE = :CODIGO_AGENTE_ULTIMA_VENDA THEN 2
                     ELSE 3 END) AS PRIORIDADE
          FROM ORVEX_FIN.CLIENTE_REPRESENTANTE CR
          JOIN ORVEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE
          JOIN ORVEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE AND E.ATIVA = 1
         WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE
           AND CR.DATA_EXCLUSAO IS NULL) T
 ORDER BY T.PRIORIDADE, T.NOME_FANTASIA, T.CODIGO_REPRESENTANTE
)SQL");

const QString TF_TelemarketingSelecionaAgente::MensagemSemAgente =
    QStringLiteral("Atenção! Não existe nenhum agente de vendas configurado para o cliente selecionado!\r"
                   "Para configurar acesse o Cadastro de Entidades - Clientes - Aba \"Agente de Vendas\"");

TF_TelemarketingSelecionaAgente::TF_TelemarketingSelecionaAgente(QWidget *parent)
    : TCF_Single_Form7(parent)
    , CDS_SelecionaAgente(db::connection(), this)
{
    setObjectName(QStringLiteral("F_TelemarketingSelecionaAgente"));
    setWindowTitle(QStringLiteral("Selecione o Agente de Vendas"));
    CDS_SelecionaAgente.setObjectName(QStringLiteral("CDS_SelecionaAgente"));
    CDS_SelecionaAgente.setSql(SqlSelecionaAgente);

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
    CDS_SelecionaAgente.close();
    CDS_SelecionaAgente.setParam(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
    CDS_SelecionaAgente.setParam(QStringLiteral("CODIGO_AGENTE_ULTIMA_VENDA"), codigoAgenteUltimaVenda);
    CDS_SelecionaAgente.open();
    cancelar = cancelarOperacao;

    if (CDS_SelecionaAgente.isEmpty()) {
        codigoRepresentante = 0;
        nomeRepresentante.clear();
        Dialogs::warning(MensagemSemAgente, QStringLiteral("Atenção"));
        cancelar = true;
        return;
    }
    CDS_SelecionaAgente.first();
    if (CDS_SelecionaAgente.recordCount() > 1) {
        DBLookupComboBoxSelecionaAgente->setListSource(&CDS_SelecionaAgente, QStringLiteral("CODIGO_REPRESENTANTE"),
                                                       QStringLiteral("NOME_FANTASIA"));
        DBLookupComboBoxSelecionaAgente->setKeyValue(
            CDS_SelecionaAgente.field(QStringLiteral("CODIGO_REPRESENTANTE")).value());
        // Closing the window any other way than "&Ok" takes no agent.
        const int resultado = showModal(this);
        cancelar = cancelarOperacao || resultado != QDialog::Accepted;
        if (cancelar)
            return;
        // The chosen row; the list's cursor follows the combo's choice.
        const QVariant chave = DBLookupComboBoxSelecionaAgente->keyValue();
        if (chave.isNull() || !CDS_SelecionaAgente.locate(QStringLiteral("CODIGO_REPRESENTANTE"), chave)) {
            cancelar = true;
            return;
        }
    }
    codigoRepresentante = CDS_SelecionaAgente.field(QStringLiteral("CODIGO_REPRESENTANTE")).asDouble();
    nomeRepresentante = CDS_SelecionaAgente.field(QStringLiteral("NOME_FANTASIA")).asString();
}

} // namespace orvex::desk
