#pragma once

#include "framework/TCF_Single_Form7.h"
#include "sales/schedule/AgendamentoTelemarketing.h"

class QLabel;

namespace orvex {
class ActionButton;
class DBEdit;
class DBDateEdit;
class DBLabel;
class DBComboBox;
class DBMemo;
class DBTimeEdit;
class TmvPesquisa;
} // namespace orvex

namespace orvex::schedule {

// "Agendamento": one call schedule of a client, new or existing. The rules
// (defaults, lists, proposal, checks, the save on closing) are those of
// sales::AgendamentoTelemarketing; the window binds and wires them.
class TF_AgendamentoTelemarketing : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_AgendamentoTelemarketing(QWidget *parent = nullptr);
    ~TF_AgendamentoTelemarketing() override;

    // Opens the schedule `idAgenda` (0: a new one) and shows the window
    // modally. `codigoEmpresa` is the desk's company; a new schedule takes
    // the session's company.
    void incluirAgendamento(const QString &nomeCliente, const QString &nomeRepresentante, double codigoRepresentante,
                            double codigoEmpresa, double codigoCliente, double idAgenda);

    sales::AgendamentoTelemarketing regras;
    data::DataSet &CDS_Agenda;

    ActionButton *B_Gravar;
    ActionButton *B_Cancelar;
    DBEdit *DBEditCODIGO_CLIENTE;
    DBLabel *DBTextRAZAO_SOCIAL_CLIENTE;
    DBEdit *DBEditID_AGENTE_VENDAS;
    TmvPesquisa *btnPesquisaAgente;
    QLabel *lblAgente;
    DBEdit *DBEditID_TIPO_OCORRENCIA;
    TmvPesquisa *btnPesquisaTipoOcorrencia;
    QLabel *lblTipoOcorrencia;
    DBDateEdit *DBDateEditDATA_AGENDA;
    DBTimeEdit *DBTimeEditHORA_AGENDA;
    DBComboBox *DBComboBoxCONTATO;
    DBComboBox *DBComboBoxTelefone;
    DBMemo *DBMemoOBSERVACAO;

    // The three buttons follow the record: editing enables "&Gravar" and
    // "&Cancelar" and disables "&Sair"; browsing the other way round.
    void atualizaBotoes();

protected:
    void FormShow() override;

private:
    void carregaTelefones();
    void focaCampo(const QString &campo);
    void fechando(CloseAction &acao);
};

} // namespace orvex::schedule
