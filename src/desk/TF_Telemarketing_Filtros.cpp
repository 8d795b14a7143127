// The desk's filter boxes, search, company combo and filter persistence.
#include "TF_Telemarketing.h"

#include "DadosTelemarketing.h"
#include "FiltroClientes.h"
#include "framework/GridFilterModel.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/BusyCursor.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

namespace orvex::desk {

// Read at the moment of the call, so a box that has just been toggled already shows its new state
// to montaFiltroClientes and caixaParaRemarcar.
TiposMarcados TF_Telemarketing::tiposMarcados() const
{
    TiposMarcados t;
    t.agendados = ckbAgendados->isChecked();
    t.atrasados = ckbAtrasados->isChecked();
    t.semAgenda = ckbSemAgenda->isChecked();
    t.vendas = ckbVendas->isChecked();
    t.semVendas = ckbSemVendas->isChecked();
    return t;
}

void TF_Telemarketing::ckbMeusClientesClick(bool marcado)
{
    MarcaSemEvento(!marcado, ckbTodos);
    mudaModoClientes();
}

void TF_Telemarketing::ckbTodosClick(bool marcado)
{
    MarcaSemEvento(!marcado, ckbMeusClientes);
    mudaModoClientes();
}

// Goes back to the database only when the loaded mode differs from the checked one. Otherwise the
// rows in memory still fit, and a recount with a new filter is enough.
void TF_Telemarketing::mudaModoClientes()
{
    const int desejado = ckbMeusClientes->isChecked() ? 1 : 0;
    if (m_dados->meusClientesCarregado() != desejado)
        carregaClientes(); // refreshes the counters too
    else
        atualizaContadores();
}

void TF_Telemarketing::tipoAgendaClick(QCheckBox *caixa, bool marcado)
{
    // Unchecking one of the three schedule boxes may require another to be checked again. The two
    // sales boxes leave desmarcada empty and skip this rule.
    if (!marcado) {
        std::optional<CaixaAgenda> desmarcada;
        if (caixa == ckbAgendados)
            desmarcada = CaixaAgenda::Agendados;
        else if (caixa == ckbAtrasados)
            desmarcada = CaixaAgenda::Atrasados;
        else if (caixa == ckbSemAgenda)
            desmarcada = CaixaAgenda::SemAgenda;
        if (desmarcada) {
            if (const auto remarcar = caixaParaRemarcar(tiposMarcados(), *desmarcada))
                MarcaSemEvento(true, *remarcar == CaixaAgenda::Agendados ? ckbAgendados : ckbSemAgenda);
        }
    }
    // Starting a running timer restarts it, so several quick clicks lead to one filter change, 500
    // ms after the last of them.
    TimerFiltro->start();
}

void TF_Telemarketing::painelDiaClick(PainelDia *painel)
{
    if (!painel || !painel->isEnabled())
        return;
    V_SemanaSelecionada = painel->diaSemana();
    selecionaDia(painel);
}

void TF_Telemarketing::voltaParaSemanaAtual()
{
    // The loaded rows belong to the week shown: back from another week the
    // queue of the current one is loaded again.
    const bool outraSemana = m_semanaDeslocada != 0;
    montaSemana(0);
    if (outraSemana)
        carregaClientes();
    else
        atualizaContadores();
}

void TF_Telemarketing::ComboBoxPesquisaChange()
{
    const QString opcao = ComboBoxPesquisa->currentText();
    DBBandedGrid *grade = cxGrid2DBBandedTableView1;
    if (opcao == u"Data") {
        pnlSemana->setVisible(true);
        // If text was present, clearing it runs EditPesquisaChange at once. The filter for today
        // is set again at the end of this branch, after the week strip is back in place.
        EditPesquisa->clear();
        EditPesquisa->setVisible(false);
        voltaParaSemanaAtual();
        grade->clearColumnFilters();
        filtraClientes(dataAtual);
        return;
    }
    pnlSemana->setVisible(false);
    EditPesquisa->setVisible(true);
    EditPesquisa->clear();
    EditPesquisa->setFocus(Qt::OtherFocusReason);
    const QString tipoNome = CDS_Empresa.isActive() && !CDS_Empresa.isEmpty()
        ? CDS_Empresa.field(QStringLiteral("TIPO_NOME_CLIENTE")).asString()
        : QStringLiteral("F");
    // A name column is shown only when it is the one being searched; if coluna is neither of them,
    // both are hidden. With no open company record the name type counts as "F".
    const QString coluna = colunaNomePesquisa(opcao, tipoNome);
    grade->setColumnVisible(QStringLiteral("NOME_FANTASIA"), coluna == u"NOME_FANTASIA");
    grade->setColumnVisible(QStringLiteral("RAZAO_SOCIAL"), coluna == u"RAZAO_SOCIAL");
}

// The data set filter is rebuilt only when the search starts or ends, or at one character. Pasting
// "ABC" into an empty edit has size 3, but m_filtroComPesquisa is still false, so it is rebuilt.
// Going from "AB" to "ABC" changes only the grid's column filter.
void TF_Telemarketing::EditPesquisaChange(const QString &texto)
{
    // The day is part of the filter only while nothing is typed.
    if (texto.size() <= 1 || m_filtroComPesquisa != !texto.isEmpty())
        filtraClientes(dataAtual);
    cxGrid2DBBandedTableView1->clearColumnFilters();
    aplicaPesquisa();
}

// Adds a column filter but removes none, so callers clear the old ones first. When
// condicaoPesquisa yields no condition, the grid is left as it is.
void TF_Telemarketing::aplicaPesquisa()
{
    if (const auto condicao = condicaoPesquisa(ComboBoxPesquisa->currentText(), EditPesquisa->text()))
        cxGrid2DBBandedTableView1->setColumnFilter(condicao->campo,
                                                   condicao->operador == OperadorPesquisa::Igual
                                                       ? GridFilterModel::Operator::Equal
                                                       : GridFilterModel::Operator::Like,
                                                   condicao->valor);
}

void TF_Telemarketing::DBLookupComboBox1CloseUp()
{
    const BusyCursor ocupado;
    carregaParametroCallcenter();
    // Without "Todos" for the new company the queue must be the agent's own.
    const int carregado = m_dados->meusClientesCarregado();
    if (carregado == 0 && ckbMeusClientes->isChecked())
        carregaClientes();
    atualizaVendasHoje();
}

// Leaves at least one schedule box checked, the same rule tipoAgendaClick applies to clicks.
void TF_Telemarketing::restauraFiltros()
{
    PersisteFiltros(QStringLiteral("L"), this, listaDeComponentesFiltro);
    // A file edited by hand may leave every schedule box unchecked.
    if (!ckbAgendados->isChecked() && !ckbAtrasados->isChecked() && !ckbSemAgenda->isChecked())
        MarcaSemEvento(true, ckbSemAgenda);
}

} // namespace orvex::desk
