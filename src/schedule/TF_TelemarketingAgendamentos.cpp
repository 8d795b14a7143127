/*
 * Shows a modal list of future schedules in a grid. abre() asks the rules to open the list, names
 * the columns, picks which client name is visible, and only then hands the dataset to the grid and
 * shows the window. The dataset belongs to the rules object and is closed again when the window
 * ends.
 */
#include "TF_TelemarketingAgendamentos.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "db/Database.h"
#include "framework/DBGrid.h"
#include "framework/Modal.h"

#include <QVBoxLayout>

namespace orvex::schedule {

TF_TelemarketingAgendamentos::TF_TelemarketingAgendamentos(QWidget *parent)
    : TCF_Single_Form7(parent)
    , regras(db::connection())
    , CDS_Agentamentos(regras.CDS_Agentamentos)
{
    setObjectName(QStringLiteral("F_TelemarketingAgendamentos"));
    setWindowTitle(QStringLiteral("Telemarketing Agendamentos Futuros"));
    auto *layout = new QVBoxLayout(clientArea());
    cxGridAgendamentos = new DBGrid(clientArea());
    cxGridAgendamentos->setObjectName(QStringLiteral("cxGridAgendamentos"));
    layout->addWidget(cxGridAgendamentos);
    resize(900, 480);
    // Closing the window closes the list.
    OnClose = [this](CloseAction &) { CDS_Agentamentos.close(); };
}

TF_TelemarketingAgendamentos::~TF_TelemarketingAgendamentos()
{
    // The grid is a child widget and outlives regras, which owns the dataset: members are
    // destroyed before the base class deletes the children. Detaching it here keeps it from
    // pointing at a destroyed dataset.
    cxGridAgendamentos->setDataSet(nullptr);
}

bool TF_TelemarketingAgendamentos::abre(double codigoEmpresa, bool meusClientes, double agenteDaLinha,
                                        bool razaoSocial)
{
    if (!regras.abre(codigoEmpresa, meusClientes, agenteDaLinha))
        return false;
    struct Coluna {
        const char *campo;
        const char *titulo;
    };
    // Both name columns are titled "Cliente", because just one of them is visible at a time,
    // chosen by razaoSocial.
    static const Coluna colunas[] = {
        {"DATA_AGENDA", "Data"}, {"HORA_AGENDA", "Hora"}, {"CODIGO_CLIENTE", "Código"},
        {"NOME_FANTASIA_CLIENTE", "Cliente"}, {"RAZAO_SOCIAL_CLIENTE", "Cliente"}, {"CGC", "CNPJ/CPF"},
        {"TELEFONE", "Telefone"}, {"NOME_CONTATO", "Contato"}, {"NOME_AGENTE_AGENDA", "Agente"},
        {"ID_AGENDA_CALLCENTER", "Agenda"}, {"ID_AGENTE_AGENDA", "Cód. Agente"}};
    for (const Coluna &c : colunas)
        CDS_Agentamentos.field(QString::fromLatin1(c.campo)).setDisplayLabel(QString::fromUtf8(c.titulo));
    CDS_Agentamentos.field(QStringLiteral("RAZAO_SOCIAL_CLIENTE")).setVisible(razaoSocial);
    CDS_Agentamentos.field(QStringLiteral("NOME_FANTASIA_CLIENTE")).setVisible(!razaoSocial);
    // Attached after the labels and visibility are set, so the grid starts from the finished field
    // settings.
    cxGridAgendamentos->setDataSet(&CDS_Agentamentos);
    showModal(this);
    CDS_Agentamentos.close();
    return true;
}

} // namespace orvex::schedule
