// The desk's scheduling actions: "&Novo Agendamento" (also F4, "&Agendamento"),
// "&Agenda Semanal" (also F5, "&Alterar Dia de Compra") and "Consulta A&gendamentos".
#include "TF_Telemarketing.h"

#include "InicioAtendimento.h"
#include "TF_TelemarketingSelecionaAgente.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/Guard.h"
#include "sales/schedule/AgendamentoTelemarketing.h"
#include "sales/schedule/LembreteRetorno.h"
#include "schedule/TF_AgendamentoTelemarketing.h"
#include "schedule/TF_TelemarketingAgendamentos.h"
#include "schedule/TF_TelemarketingDiaCompra.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace orvex::desk {

// Builds the buttons, the popup actions with their shortcuts, and the reminder button with its
// timer. ToolBar1, Main_PopupMenu and MI_Localizar must exist before it runs. Buttons and actions
// lead to the same click methods, so a change there reaches both.
void TF_Telemarketing::criaAcoesAgenda()
{
    B_NovoAgendamento = new ActionButton(QStringLiteral("B_NovoAgendamento"), QStringLiteral("&Novo Agendamento"),
                                         QStringLiteral("Agendar uma ligação para o cliente selecionado"), ToolBar1);
    B_AgendaSemanal = new ActionButton(QStringLiteral("B_AgendaSemanal"), QStringLiteral("&Agenda Semanal"),
                                       QStringLiteral("Dias de compra do cliente selecionado"), ToolBar1);
    B_ConsultaAgendamentos = new ActionButton(QStringLiteral("B_ConsultaAgendamentos"),
                                              QStringLiteral("Consulta A&gendamentos"),
                                              QStringLiteral("Agendamentos futuros"), ToolBar1);
    for (ActionButton *b : {B_NovoAgendamento, B_AgendaSemanal, B_ConsultaAgendamentos}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        addToolButton(b);
    }
    MI_Agendamento = new QAction(QStringLiteral("&Agendamento"), this);
    MI_Agendamento->setObjectName(QStringLiteral("MI_Agendamento"));
    MI_Agendamento->setShortcut(Qt::Key_F4);
    MI_AlterarDiaCompra = new QAction(QStringLiteral("&Alterar Dia de Compra"), this);
    MI_AlterarDiaCompra->setObjectName(QStringLiteral("MI_AlterarDiaCompra"));
    MI_AlterarDiaCompra->setShortcut(Qt::Key_F5);
    for (QAction *a : {MI_Agendamento, MI_AlterarDiaCompra}) {
        a->setShortcutContext(Qt::WindowShortcut);
        // Each action goes in directly before MI_Localizar, so the loop order is the menu order.
        // Adding it to the window too lets F4 and F5 work while the popup menu is closed.
        Main_PopupMenu->insertAction(MI_Localizar, a);
        addAction(a);
    }

    B_NovoAgendamento->OnClick = [this] { NovoAgendamentoClick(); };
    B_AgendaSemanal->OnClick = [this] { AgendaSemanalClick(); };
    B_ConsultaAgendamentos->OnClick = [this] { ConsultaAgendamentosClick(); };
    connect(MI_Agendamento, &QAction::triggered, this, [this] { guarded([this] { NovoAgendamentoClick(); }); });
    connect(MI_AlterarDiaCompra, &QAction::triggered, this, [this] { guarded([this] { AgendaSemanalClick(); }); });

    // Callback reminders: a notice that takes no focus and reloads nothing.
    btnRetorno = new QToolButton(this);
    btnRetorno->setObjectName(QStringLiteral("btnRetorno"));
    btnRetorno->setAutoRaise(true);
    btnRetorno->setFocusPolicy(Qt::NoFocus);
    btnRetorno->setVisible(false);
    TimerRetorno = new QTimer(this);
    TimerRetorno->setObjectName(QStringLiteral("TimerRetorno"));
    TimerRetorno->setInterval(60 * 1000);
    connect(TimerRetorno, &QTimer::timeout, this, [this] { guarded([this] { TimerRetornoTimer(); }); });
    connect(btnRetorno, &QToolButton::clicked, this, [this] {
        guarded([this] {
            // The client travels with the button as a dynamic property, set by TimerRetornoTimer.
            // The click only moves the cursor within the loaded queue; it does not fetch a client
            // the queue lacks.
            const QVariant cliente = btnRetorno->property("codigoCliente");
            if (CDS_Telemarketing.isActive() && !cliente.isNull())
                CDS_Telemarketing.locate(QStringLiteral("CODIGO_CLIENTE"), cliente);
        });
    });
    // The first check comes one full interval after this call, not at once.
    TimerRetorno->start();
}

void TF_Telemarketing::TimerRetornoTimer()
{
    // Created on the first tick and then kept, so the login's agent is looked up once for the life
    // of the desk. The company is read again on every tick, so a change in the combo counts from
    // the next check.
    if (!m_lembrete) {
        m_lembrete = std::make_shared<sales::LembreteRetorno>();
        // A call screen open: the reminders wait until it closes.
        m_lembrete->chamadaAberta = [this] { return m_iniciando; };
        m_agenteRetorno = sales::LembreteRetorno::agenteDoUsuario();
    }
    const auto novos = m_lembrete->verifica(m_agenteRetorno, empresaSelecionada());
    // Without news the button stays as it is, still showing the previous reminder.
    if (novos.isEmpty())
        return;
    // When several fall due in one check, only the last is shown: of three, the button takes the
    // text and client of the third.
    const sales::LembreteRetorno::Lembrete &ultimo = novos.last();
    btnRetorno->setText(ultimo.texto());
    btnRetorno->setProperty("codigoCliente", ultimo.codigoCliente);
    btnRetorno->setVisible(true);
    if (CDS_Telemarketing.isActive())
        atualizaContadores();
}

bool TF_Telemarketing::linhaAtualDaFila()
{
    DBBandedGrid *grade = cxGrid2DBBandedTableView1;
    // Counts the grid's rows, not the dataset's, so a loaded queue with no row on display also
    // gives false.
    if (!CDS_Telemarketing.isActive() || grade->rowCount() == 0)
        return false;
    // The grid's current row is a dataset record number, compared with recNo(). With the grid on 9
    // and the dataset on 2, the dataset moves to 9. With no current row, dataSetRow(0) supplies
    // the record behind the first displayed row. When both agree, nothing moves.
    if (grade->currentRow() < 0 || CDS_Telemarketing.recNo() != grade->currentRow())
        CDS_Telemarketing.moveTo(grade->currentRow() >= 0 ? grade->currentRow() : grade->dataSetRow(0));
    return true;
}

// Takes the client from the current queue row, has the agent chosen, opens the scheduling window
// and reloads the queue. A cancel at the agent choice ends it without a reload, but codigo_cliente
// and codigoRepresentante already hold the row's values.
void TF_Telemarketing::NovoAgendamentoClick()
{
    if (!linhaAtualDaFila())
        return;
    const LinhaFila linha = LinhaFila::daFila(CDS_Telemarketing);
    codigo_cliente = linha.codigoCliente;
    codigoRepresentante = linha.idAgenteVendas;
    // The name the queue shows.
    const QString nomeCliente = cxGrid2DBBandedTableView1->isColumnVisible(QStringLiteral("NOME_FANTASIA"))
        ? CDS_Telemarketing.field(QStringLiteral("NOME_FANTASIA")).asString()
        : CDS_Telemarketing.field(QStringLiteral("RAZAO_SOCIAL")).asString();

    // A working copy, because the selection may write 0 into it. If the row's agent is 42 and
    // there is no candidate, agente becomes 0 and cancelar true, while codigoRepresentante stays
    // 42.
    double agente = codigoRepresentante;
    QString nomeAgente;
    bool cancelar = false;
    {
        // The inner block destroys the selection window before the scheduling window is created.
        auto selecao = std::make_unique<TF_TelemarketingSelecionaAgente>(this);
        selecao->selecionarRepresentante(agente, nomeAgente, cancelar, linha.codigoAgenteUltimaCompra,
                                         linha.codigoCliente);
    }
    if (cancelar)
        return;
    codigoRepresentante = agente;

    {
        auto tela = std::make_unique<schedule::TF_AgendamentoTelemarketing>(this);
        tela->incluirAgendamento(nomeCliente, nomeAgente, agente, empresaSelecionada(), linha.codigoCliente,
                                 sales::AgendamentoTelemarketing::agendaParaAlterar(linha.idAgendaCallcenter));
    }
    // Reloads whatever the outcome of the scheduling window, as no result is taken from it.
    carregaClientes();
}

void TF_Telemarketing::AgendaSemanalClick()
{
    if (!linhaAtualDaFila())
        return;
    // Read before the window opens, while the cursor is known to be on the row the agent sees.
    const double cliente = CDS_Telemarketing.field(QStringLiteral("CODIGO_CLIENTE")).asDouble();
    bool alterado = false;
    {
        auto tela = std::make_unique<schedule::TF_TelemarketingDiaCompra>(this);
        alterado = tela->setarDiaCompra(cliente);
    }
    if (alterado)
        carregaClientes();
    // Selects the day again even when nothing changed. The range test protects painelDia, which
    // indexes with the day minus 1: 7 gives index 6, but the initial 0 would fall outside the
    // array.
    if (V_SemanaSelecionada >= 1 && V_SemanaSelecionada <= 7)
        painelDiaClick(painelDia(V_SemanaSelecionada));
}

void TF_Telemarketing::ConsultaAgendamentosClick()
{
    const bool meusClientes = ckbMeusClientes->isChecked();
    double agente = 0;
    // The agent comes from the current row only in "Meus Clientes" mode; otherwise, or with an
    // empty queue, it stays 0. linhaAtualDaFila comes last because it may move the cursor.
    if (meusClientes && CDS_Telemarketing.isActive() && cxGrid2DBBandedTableView1->rowCount() > 0 && linhaAtualDaFila())
        agente = CDS_Telemarketing.field(QStringLiteral("ID_AGENTE_VENDAS")).asDouble();
    auto tela = std::make_unique<schedule::TF_TelemarketingAgendamentos>(this);
    tela->abre(empresaSelecionada(), meusClientes, agente,
               cxGrid2DBBandedTableView1->isColumnVisible(QStringLiteral("RAZAO_SOCIAL")));
}

} // namespace orvex::desk
