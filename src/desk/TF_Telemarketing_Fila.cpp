// The queue of the desk: loading, the week strip, the counters and the
// day filter.
#include "TF_Telemarketing.h"

#include "ContadoresTelemarketing.h"
#include "DadosTelemarketing.h"
#include "FiltroClientes.h"
#include "SemanaTelemarketing.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/ActionButton.h"
#include "framework/BusyCursor.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace orvex::desk {

// Reads the week start from the panels, so montaSemana must have dated them beforehand. Index 1 is
// the Monday panel; with no valid date there, dataAtual and then the system date stand in. The
// later steps depend on the load having succeeded: an exception skips them and leaves B_Iniciar
// disabled.
void TF_Telemarketing::carregaClientes()
{
    V_DataInicioSemana = paineisDia[1]->data();
    if (!V_DataInicioSemana.isValid())
        V_DataInicioSemana = dataAtual.isValid() ? dataAtual : QDate::currentDate();

    {
        const BusyCursor ocupado;
        B_Iniciar->setEnabled(false);
        pnlGrid->setCurrentWidget(pnlAguarde);
        // Paints the waiting page at once. An ordinary update would stay queued until the event
        // loop runs again, after the load.
        repaint();
        // The destructor brings the grid back even when abreFila throws, so the desk can't stay
        // stuck on the waiting page.
        struct MostraGrade {
            TF_Telemarketing *tela;
            ~MostraGrade() { tela->pnlGrid->setCurrentWidget(tela->cxGrid2DBBandedTableView1); }
        } mostra{this};
        m_dados->abreFila(ckbMeusClientes->isChecked(), m_dados->tipoVisualizacao(), V_DataInicioSemana);
    }
    // With the filter off, isEmpty speaks of the whole load, so a day without rows doesn't disable
    // the buttons. The filter comes back through atualizaContadores below.
    CDS_Telemarketing.setFiltered(false);
    const bool temLinhas = !CDS_Telemarketing.isEmpty();
    B_PerfilCliente->setEnabled(temLinhas);
    B_Iniciar->setEnabled(temLinhas);

    DBBandedGrid *grade = cxGrid2DBBandedTableView1;
    const bool todos = ckbTodos->isChecked();
    grade->setColumnVisible(QStringLiteral("NOME_AGENTE_AGENDA"), todos);
    grade->setBandWidth(BandaAgendamento, todos ? 280 : 180);
    if (ckbMeusClientes->isChecked()) {
        grade->clearColumnFilters();
        aplicaPesquisa(); // what the search edit still shows
    }

    atualizaContadores();
    atualizaVendasHoje();
}

// Zero returns to the current week; other values are added to the offset, which stops at 0. From
// offset 1, -1 gives 0; from 0, -1 stays at 0.
void TF_Telemarketing::montaSemana(int deslocamento)
{
    if (deslocamento == 0)
        m_semanaDeslocada = 0;
    else
        m_semanaDeslocada = qMax(0, m_semanaDeslocada + deslocamento);

    const std::array<QDate, 7> datas = datasDaSemana(dataAtual, m_semanaDeslocada);
    for (size_t k = 0; k < datas.size(); ++k)
        paineisDia[k]->setData(datas[k]);

    if (m_semanaDeslocada == 0) {
        btnSemanaAnterior->setEnabled(false);
        // If today's panel is already selected, selecionaDia doesn't filter again, so callers
        // follow montaSemana with a load or a recount.
        selecionaDia(painelDia(diaSemanaAtual));
        return;
    }
    btnSemanaAnterior->setEnabled(true);
    // A later week: no day is selected until the agent picks one.
    if (btnSemanaSelecionado)
        btnSemanaSelecionado->setSelecionado(false);
    btnSemanaSelecionado = nullptr;
    filtraClientes(dataNenhumDia());
}

void TF_Telemarketing::selecionaDia(PainelDia *painel)
{
    if (!painel)
        return;
    // Choosing the selected day again only restores its border. Code that needs fresh rows has to
    // call filtraClientes itself.
    if (painel == btnSemanaSelecionado) {
        painel->restauraBorda();
        return;
    }
    if (btnSemanaSelecionado)
        btnSemanaSelecionado->setSelecionado(false);
    painel->setSelecionado(true);
    btnSemanaSelecionado = painel;
    filtraClientes(painel->data());
}

// Counts with the filter off, so the numbers cover the loaded rows and not just the visible ones.
// Both exits put a filter back, and in the current week the selection returns to today.
void TF_Telemarketing::atualizaContadores()
{
    CDS_Telemarketing.setFiltered(false);
    std::array<QDate, 7> semana;
    for (size_t k = 0; k < semana.size(); ++k)
        semana[k] = paineisDia[k]->data();
    const ContadoresTelemarketing c =
        ContadoresTelemarketing::calcula(CDS_Telemarketing, semana, dataAtual, ckbTodos->isChecked());

    lblAtrasados->setText(QString::number(c.atrasados));
    lblAgendados->setText(QString::number(c.agendados));
    lblSemVendas->setText(QString::number(c.semVendas));
    lblFaltaAtender->setText(QString::number(c.faltaAtender));
    for (size_t k = 0; k < paineisDia.size(); ++k) {
        PainelDia *p = paineisDia[k];
        p->setContagem(c.dias[k]);
        // Past days can't be picked: in a week where dataAtual is Wednesday, Sunday to Tuesday are
        // disabled.
        p->setEnabled(p->data() >= dataAtual);
    }

    if (m_semanaDeslocada != 0) {
        if (btnSemanaSelecionado)
            btnSemanaSelecionado->setSelecionado(false);
        btnSemanaSelecionado = nullptr;
        filtraClientes(dataSemanaSemDia());
        return;
    }
    selecionaDia(painelDia(diaSemanaAtual));
    // Needed when today's panel was already selected, because selecionaDia then returns without
    // filtering.
    filtraClientes(dataAtual);
}

void TF_Telemarketing::filtraClientes(const QDate &dia)
{
    // Kept for TimerFiltroTimer, which reuses this date when no panel is selected.
    m_diaFiltro = dia;
    m_filtroComPesquisa = !EditPesquisa->text().isEmpty();
    CDS_Telemarketing.setFilter(montaFiltroClientes(tiposMarcados(), dia, m_filtroComPesquisa));
    CDS_Telemarketing.setFiltered(true);
    cxGrid2DBBandedTableView1->setBandVisible(BandaAtendimento, m_filtroComPesquisa || dia == dataAtual);
}

void TF_Telemarketing::atualizaVendasHoje()
{
    lblVendas->setText(QString::number(m_dados->vendasHoje(empresaSelecionada())));
}

void TF_Telemarketing::ajustaColunaNome()
{
    const bool razao = CDS_Empresa.isActive() && !CDS_Empresa.isEmpty()
        && CDS_Empresa.field(QStringLiteral("TIPO_NOME_CLIENTE")).asString() == u"R";
    cxGrid2DBBandedTableView1->setColumnVisible(QStringLiteral("RAZAO_SOCIAL"), razao);
    cxGrid2DBBandedTableView1->setColumnVisible(QStringLiteral("NOME_FANTASIA"), !razao);
}

// Without a parameter row, or with a zero value, the agent is held to "Meus Clientes". The boxes
// change here but no rows are loaded; DBLookupComboBox1CloseUp compares the loaded mode
// afterwards.
void TF_Telemarketing::carregaParametroCallcenter()
{
    m_dados->abreParametroCRM(empresaSelecionada());
    const bool todos = !Q_parametroCRM.isEmpty()
        && Q_parametroCRM.field(QStringLiteral("VISUALIZAR_TODOS_CLIENTES")).asInteger() != 0;
    if (todos) {
        ckbTodos->setVisible(true);
        ckbMeusClientes->setEnabled(true);
        return;
    }
    // Exactly one of the two stays checked: without "Todos", "Meus Clientes".
    MarcaSemEvento(false, ckbTodos);
    ckbTodos->setVisible(false);
    MarcaSemEvento(true, ckbMeusClientes);
    ckbMeusClientes->setEnabled(false);
}

void TF_Telemarketing::btnSemanaAnteriorClick()
{
    if (!m_semanaLiberada || m_semanaDeslocada == 0)
        return;
    m_semanaLiberada = false;
    TimerSemana->start();
    // The panels must carry the new dates before carregaClientes reads the Monday from them.
    // Further clicks are dropped until TimerSemana reopens the gate.
    montaSemana(-1);
    carregaClientes();
}

void TF_Telemarketing::btnProximaSemanaClick()
{
    if (!m_semanaLiberada)
        return;
    m_semanaLiberada = false;
    TimerSemana->start();
    montaSemana(1);
    carregaClientes();
}

void TF_Telemarketing::TimerSemanaTimer()
{
    TimerSemana->stop();
    m_semanaLiberada = true;
}

void TF_Telemarketing::TimerFiltroTimer()
{
    TimerFiltro->stop();
    filtraClientes(btnSemanaSelecionado ? btnSemanaSelecionado->data() : m_diaFiltro);
}

} // namespace orvex::desk
