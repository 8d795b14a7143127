/*
 * Builds the window for one call schedule and connects its controls to the dataset held by the
 * rules object. incluirAgendamento() opens the record through the rules, fills the contact and
 * phone lists and then shows the window modally; FormShow() completes the descriptions. Edits
 * travel from the controls into CDS_Agenda, whose state changes drive the buttons. Closing passes
 * through fechando(), which writes pending control text to the record before the rules save it.
 */
#include "TF_AgendamentoTelemarketing.h"

#include "framework/DBComboBox.h"
#include "framework/DBTimeEdit.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "db/Database.h"
#include "framework/ActionButton.h"
#include "framework/DBDateEdit.h"
#include "framework/DBEdit.h"
#include "framework/DBLabel.h"
#include "framework/DBMemo.h"
#include "framework/FieldLink.h"
#include "framework/Guard.h"
#include "framework/Modal.h"
#include "framework/TmvPesquisa.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace orvex::schedule {

namespace {

QString campo(const char *nome)
{
    return QString::fromLatin1(nome);
}

} // namespace

// CDS_Agenda is a reference into regras, so regras has to be constructed first; the declaration
// order in the class ensures that. The controls are bound here while the dataset is not yet opened
// by incluirAgendamento().
TF_AgendamentoTelemarketing::TF_AgendamentoTelemarketing(QWidget *parent)
    : TCF_Single_Form7(parent)
    , regras(db::connection())
    , CDS_Agenda(regras.CDS_Agenda)
{
    setObjectName(QStringLiteral("F_AgendamentoTelemarketing"));
    setWindowTitle(QStringLiteral("Agendamento"));

    B_Gravar = new ActionButton(QStringLiteral("B_Gravar"), QStringLiteral("&Gravar"),
                                QStringLiteral("Gravar o agendamento"), ToolBar1);
    B_Cancelar = new ActionButton(QStringLiteral("B_Cancelar"), QStringLiteral("&Cancelar"),
                                  QStringLiteral("Cancelar as alterações"), ToolBar1);
    addToolButton(B_Gravar);
    addToolButton(B_Cancelar);

    auto *grade = new QGridLayout(clientArea());
    int linha = 0;
    // linha is captured by reference, so each label lands on the row being built. The last widget
    // of a row advances it with linha++.
    auto rotulo = [&](const QString &texto) { grade->addWidget(new QLabel(texto, clientArea()), linha, 0); };

    rotulo(QStringLiteral("Cliente"));
    DBEditCODIGO_CLIENTE = new DBEdit(clientArea());
    DBEditCODIGO_CLIENTE->setObjectName(QStringLiteral("DBEditCODIGO_CLIENTE"));
    // The client is fixed by the caller of incluirAgendamento(), so the code is shown but can be
    // neither typed over nor reached with the Tab key.
    DBEditCODIGO_CLIENTE->setReadOnly(true);
    DBEditCODIGO_CLIENTE->setFocusPolicy(Qt::NoFocus);
    DBEditCODIGO_CLIENTE->setDataSource(&CDS_Agenda, campo("CODIGO_CLIENTE"));
    DBTextRAZAO_SOCIAL_CLIENTE = new DBLabel(clientArea());
    DBTextRAZAO_SOCIAL_CLIENTE->setObjectName(QStringLiteral("DBTextRAZAO_SOCIAL_CLIENTE"));
    DBTextRAZAO_SOCIAL_CLIENTE->setDataSource(&CDS_Agenda, campo("RAZAO_SOCIAL_CLIENTE"));
    grade->addWidget(DBEditCODIGO_CLIENTE, linha, 1);
    grade->addWidget(DBTextRAZAO_SOCIAL_CLIENTE, linha++, 3);

    rotulo(QStringLiteral("Agente de Vendas"));
    DBEditID_AGENTE_VENDAS = new DBEdit(clientArea());
    DBEditID_AGENTE_VENDAS->setObjectName(QStringLiteral("DBEditID_AGENTE_VENDAS"));
    DBEditID_AGENTE_VENDAS->setDataSource(&CDS_Agenda, campo("ID_AGENTE_VENDAS"));
    btnPesquisaAgente = new TmvPesquisa(clientArea());
    btnPesquisaAgente->setObjectName(QStringLiteral("btnPesquisaAgente"));
    lblAgente = new QLabel(clientArea());
    lblAgente->setObjectName(QStringLiteral("lblAgente"));
    btnPesquisaAgente->MarvettoOptions.setSQL(sales::AgendamentoTelemarketing::SqlAgentesCliente);
    btnPesquisaAgente->MarvettoOptions.setReturn(DBEditID_AGENTE_VENDAS);
    btnPesquisaAgente->MarvettoOptions.Description = lblAgente;
    btnPesquisaAgente->MarvettoOptions.Result = 1;
    btnPesquisaAgente->MarvettoOptions.ResultDesc = 2;
    btnPesquisaAgente->MarvettoOptions.MsgNotFound = sales::AgendamentoTelemarketing::MensagemAgenteNaoEncontrado;
    // The client is read when the search asks for its parameter, because regras.codigoCliente gets
    // its value in abre(), long after this constructor has run.
    btnPesquisaAgente->OnParam = [this](TmvPesquisa &p) {
        p.MarvettoOptions.ParamByName(QStringLiteral("CODIGO_CLIENTE")).Value = regras.codigoCliente;
    };
    grade->addWidget(DBEditID_AGENTE_VENDAS, linha, 1);
    grade->addWidget(btnPesquisaAgente, linha, 2);
    grade->addWidget(lblAgente, linha++, 3);

    rotulo(QStringLiteral("Tipo Ocorrência"));
    DBEditID_TIPO_OCORRENCIA = new DBEdit(clientArea());
    DBEditID_TIPO_OCORRENCIA->setObjectName(QStringLiteral("DBEditID_TIPO_OCORRENCIA"));
    DBEditID_TIPO_OCORRENCIA->setDataSource(&CDS_Agenda, campo("ID_TIPO_OCORRENCIA"));
    btnPesquisaTipoOcorrencia = new TmvPesquisa(clientArea());
    btnPesquisaTipoOcorrencia->setObjectName(QStringLiteral("btnPesquisaTipoOcorrencia"));
    lblTipoOcorrencia = new QLabel(clientArea());
    lblTipoOcorrencia->setObjectName(QStringLiteral("lblTipoOcorrencia"));
    btnPesquisaTipoOcorrencia->MarvettoOptions.setSQL(sales::AgendamentoTelemarketing::SqlTiposOcorrencia);
    btnPesquisaTipoOcorrencia->MarvettoOptions.setReturn(DBEditID_TIPO_OCORRENCIA);
    btnPesquisaTipoOcorrencia->MarvettoOptions.Description = lblTipoOcorrencia;
    btnPesquisaTipoOcorrencia->MarvettoOptions.Result = 1;
    btnPesquisaTipoOcorrencia->MarvettoOptions.ResultDesc = 2;
    btnPesquisaTipoOcorrencia->MarvettoOptions.MsgNotFound = sales::AgendamentoTelemarketing::MensagemTipoNaoEncontrado;
    // Leaving the type proposes the date for it.
    btnPesquisaTipoOcorrencia->OnReturnExit = [this] {
        // propoeData() takes no argument, so the type just typed has to be in the record before
        // the rules can propose a date from it.
        DBEditID_TIPO_OCORRENCIA->updateRecord();
        regras.propoeData();
    };
    grade->addWidget(DBEditID_TIPO_OCORRENCIA, linha, 1);
    grade->addWidget(btnPesquisaTipoOcorrencia, linha, 2);
    grade->addWidget(lblTipoOcorrencia, linha++, 3);

    rotulo(QStringLiteral("Data / Horário"));
    DBDateEditDATA_AGENDA = new DBDateEdit(clientArea());
    DBDateEditDATA_AGENDA->setObjectName(QStringLiteral("DBDateEditDATA_AGENDA"));
    DBDateEditDATA_AGENDA->setDataSource(&CDS_Agenda, campo("DATA_AGENDA"));
    DBTimeEditHORA_AGENDA = new DBTimeEdit(clientArea());
    DBTimeEditHORA_AGENDA->setObjectName(QStringLiteral("DBTimeEditHORA_AGENDA"));
    // Date and time are two controls on the same DATA_AGENDA field: one value holds both the day
    // and the hour. focaCampo() has to choose between them for this reason.
    DBTimeEditHORA_AGENDA->setDataSource(&CDS_Agenda, campo("DATA_AGENDA"));
    auto *quando = new QHBoxLayout;
    quando->addWidget(DBDateEditDATA_AGENDA);
    quando->addWidget(DBTimeEditHORA_AGENDA);
    quando->addStretch(1);
    grade->addLayout(quando, linha++, 1, 1, 3);

    rotulo(QStringLiteral("Contato"));
    DBComboBoxCONTATO = new DBComboBox(clientArea());
    DBComboBoxCONTATO->setObjectName(QStringLiteral("DBComboBoxCONTATO"));
    DBComboBoxCONTATO->setDataSource(&CDS_Agenda, campo("NOME_CONTATO"));
    grade->addWidget(DBComboBoxCONTATO, linha++, 1, 1, 3);

    rotulo(QStringLiteral("Telefone"));
    DBComboBoxTelefone = new DBComboBox(clientArea());
    DBComboBoxTelefone->setObjectName(QStringLiteral("DBComboBoxTelefone"));
    DBComboBoxTelefone->setDataSource(&CDS_Agenda, campo("TELEFONE"));
    grade->addWidget(DBComboBoxTelefone, linha++, 1, 1, 3);

    rotulo(QStringLiteral("Observação"));
    DBMemoOBSERVACAO = new DBMemo(clientArea());
    DBMemoOBSERVACAO->setObjectName(QStringLiteral("DBMemoOBSERVACAO"));
    DBMemoOBSERVACAO->setDataSource(&CDS_Agenda, campo("OBSERVACAO"));
    grade->addWidget(DBMemoOBSERVACAO, linha++, 1, 1, 3);
    grade->setColumnStretch(3, 1);

    // The rules know field names but no widgets. Through this hook they can send the user to the
    // control of a field.
    regras.focaCampo = [this](const QString &nome) { focaCampo(nome); };
    // Edits can begin in any bound control or in the rules, so the buttons follow the dataset's
    // state and not the single controls.
    connect(&CDS_Agenda, &data::DataSet::stateChanged, this, [this] { atualizaBotoes(); });

    // If post() throws, close() is not reached and the window stays open with the edits. After a
    // successful post, close() still runs the rules' closing step in fechando().
    B_Gravar->OnClick = [this] {
        if (CDS_Agenda.isEditing())
            CDS_Agenda.post();
        close();
    };
    // The edits are dropped before close(), because fechando() runs the rules' save for any
    // dataset that is active.
    B_Cancelar->OnClick = [this] {
        if (CDS_Agenda.isEditing())
            CDS_Agenda.cancel();
        close();
    };
    OnClose = [this](CloseAction &acao) { fechando(acao); };
    // No state change has been signalled yet, so the starting state is set by hand: the dataset is
    // not being edited and "&Sair" is available.
    atualizaBotoes();
}

TF_AgendamentoTelemarketing::~TF_AgendamentoTelemarketing() = default;

void TF_AgendamentoTelemarketing::atualizaBotoes()
{
    // A closed dataset counts as not editing, which leaves the user a way out when no record is
    // open.
    const bool editando = CDS_Agenda.isActive() && CDS_Agenda.isEditing();
    B_Gravar->setEnabled(editando);
    B_Cancelar->setEnabled(editando);
    B_Sair->setEnabled(!editando);
}

// The order matters: abre() loads the client and the schedule that contatos() and telefones() then
// work from, and showModal() comes last because it holds the call until the window is done.
void TF_AgendamentoTelemarketing::incluirAgendamento(const QString &nomeCliente, const QString &nomeRepresentante,
                                                     double codigoRepresentante, double /*codigoEmpresa*/,
                                                     double codigoCliente, double idAgenda)
{
    regras.abre(nomeCliente, nomeRepresentante, codigoRepresentante, codigoCliente, idAgenda);
    DBComboBoxCONTATO->setItems(regras.contatos());
    carregaTelefones();
    atualizaBotoes();
    showModal(this);
}

// Replaces the phone list and makes the first entry the current text unless it already is. An
// empty list leaves the text as it stands. It runs before the window is shown and again in
// FormShow().
void TF_AgendamentoTelemarketing::carregaTelefones()
{
    const QStringList fones = regras.telefones();
    DBComboBoxTelefone->setItems(fones);
    // The first entry is selected: the schedule's own phone when it has one.
    if (!fones.isEmpty() && DBComboBoxTelefone->currentText() != fones.first())
        DBComboBoxTelefone->setCurrentIndex(0);
}

void TF_AgendamentoTelemarketing::FormShow()
{
    carregaTelefones();
    // The agent search needs the client before fillDescription() below uses its query, so the
    // parameter is set here as well as in OnParam.
    btnPesquisaAgente->MarvettoOptions.ParamByName(QStringLiteral("CODIGO_CLIENTE")).Value = regras.codigoCliente;
    if (CDS_Agenda.isActive() && !CDS_Agenda.isEmpty()) {
        // Each description has its own guard, so a failed agent lookup does not keep the type's
        // description from being filled.
        guarded([this] { btnPesquisaAgente->fillDescription(); });
        // A schedule without a type has nothing to look up, so the search is skipped.
        if (!DBEditID_TIPO_OCORRENCIA->text().isEmpty())
            guarded([this] { btnPesquisaTipoOcorrencia->fillDescription(); });
    }
    DBEditID_TIPO_OCORRENCIA->setFocus(Qt::OtherFocusReason);
}

// Field names are compared without regard to case. A name with no control here leaves the focus
// where it is.
void TF_AgendamentoTelemarketing::focaCampo(const QString &nome)
{
    QWidget *alvo = nullptr;
    if (nome.compare(campo("ID_TIPO_OCORRENCIA"), Qt::CaseInsensitive) == 0)
        alvo = DBEditID_TIPO_OCORRENCIA;
    else if (nome.compare(campo("ID_AGENTE_VENDAS"), Qt::CaseInsensitive) == 0)
        alvo = DBEditID_AGENTE_VENDAS;
    else if (nome.compare(campo("DATA_AGENDA"), Qt::CaseInsensitive) == 0) {
        // A date at exactly 00:00 is taken as a day whose time was not entered, so the focus goes
        // to the time. A null date, or one with a time such as 14:30, sends it to the date. The
        // null test comes first, so the time is read from a filled field only.
        const bool semHorario = CDS_Agenda.field(campo("DATA_AGENDA")).isNull() == false
            && CDS_Agenda.field(campo("DATA_AGENDA")).asDateTime().time() == QTime(0, 0);
        alvo = semHorario ? static_cast<QWidget *>(DBTimeEditHORA_AGENDA) : DBDateEditDATA_AGENDA;
    }
    if (alvo)
        alvo->setFocus(Qt::OtherFocusReason);
}

void TF_AgendamentoTelemarketing::fechando(CloseAction &acao)
{
    // A refused save keeps the window open with the edits (the exception
    // reaches the close guard, which keeps the window).
    if (CDS_Agenda.isActive()) {
        // Text still held in the focused control is moved into the record first; otherwise the
        // save would miss the last thing typed.
        FieldLink::updateRecord(&CDS_Agenda);
        regras.gravaAoFechar();
    }
    (void)acao;
}

} // namespace orvex::schedule
