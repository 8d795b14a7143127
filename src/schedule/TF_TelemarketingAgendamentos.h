#pragma once

#include "framework/TCF_Single_Form7.h"
#include "sales/schedule/AgendamentoTelemarketing.h"

namespace orvex {
class DBGrid;
}

namespace orvex::schedule {

// "Telemarketing Agendamentos Futuros": the future schedules not attended
// yet, of the desk's company and, with "Meus Clientes", of the queue row's
// agent's clients.
class TF_TelemarketingAgendamentos : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingAgendamentos(QWidget *parent = nullptr);
    ~TF_TelemarketingAgendamentos() override;

    // Opens the list and shows it modally; with no row, the information box
    // and no window (false). `razaoSocial`: the client's name column is the
    // company name, as the queue shows it; else the trade name.
    bool abre(double codigoEmpresa, bool meusClientes, double agenteDaLinha, bool razaoSocial);

    sales::AgendamentosFuturos regras;
    data::DataSet &CDS_Agentamentos;
    DBGrid *cxGridAgendamentos;
};

} // namespace orvex::schedule
