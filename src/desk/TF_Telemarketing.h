#pragma once

#include "PainelDia.h"
#include "framework/FormHelpers.h"
#include "framework/TCF_Single_Form7.h"
#include "sales/call/ContextoAtendimento.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;

namespace orvex {
class ActionButton;
class DBBandedGrid;
class DBLookupComboBox;
namespace data {
class DataSet;
}
} // namespace orvex

namespace orvex::sales {
class LembreteRetorno;
}

namespace orvex::customer {
class TF_TelemarketingDetalhesCliente;
}

namespace orvex::order {
class TF_TelemarketingFinalizar;
}

namespace orvex::desk {

class DadosTelemarketing;
class PainelMinhasVendas;
struct TiposMarcados;

// The agent desk: on "&Clientes" the week's client queue with its day strip,
// today's counters, type filters and search, and the start of a call; the
// agent's own sales on "&Minhas Vendas".
//
// The queue is loaded on show, on a "Meus Clientes"/"Todos" change, on a week
// change and after every call; day selection, type filters and the search
// work on the loaded rows only.
class TF_Telemarketing : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_Telemarketing(QWidget *parent = nullptr);
    ~TF_Telemarketing() override;

    // ---- Desk state. Other screens do not read it: a call screen receives
    // it as the value of contextoAtendimento().
    double codigo_cliente = 0;
    double codigoRepresentante = 0;
    QString cgc_matriz;
    QString razao_social_cliente;
    double id_atendimento_callcenter = 0;
    QDateTime inicio_atendimento;
    QDate dataAtual;            // server date, truncated
    int diaSemanaAtual = 0;     // 1 = Sunday ... 7 = Saturday
    QDate V_DataInicioSemana;   // Monday of the loaded week
    int V_SemanaSelecionada = 0;
    PainelDia *btnSemanaSelecionado = nullptr;
    CheckBoxList listaDeComponentesFiltro;
    // Payment condition, price table and order category of the last order
    // reopened from "Minhas Vendas" (0 before any); a new call starts with them.
    double cond_pagamento = 0;
    double tab_preco = 0;
    double cat_pedido = 0;

    // ---- Datasets
    data::DataSet &CDS_Telemarketing;
    data::DataSet &CDS_Empresa;
    data::DataSet &Q_parametroCRM;
    data::DataSet &Q_ValidaUsuario;
    data::DataSet &Q_CardHOJE;

    // PERMITIR_SALVAR_PED_SEM_FECHAR and ID_TIPO_OCORRENCIACANCELAMENTO of the
    // combo's company (its parameters are read when not open yet).
    bool permiteFinalizarVendaSemFecharPedido();
    double F_Busca_Ocorrencia_Cancelamento();

    // The call's context from the desk's state, the selected company and its
    // call-center parameters: what a call screen receives.
    sales::ContextoAtendimento contextoAtendimento();

    // ---- Routines of the queue
    void carregaClientes();
    // 0: the current week; 1: the next one; -1: the previous one.
    void montaSemana(int deslocamento);
    void selecionaDia(PainelDia *painel);
    void atualizaContadores();
    void filtraClientes(const QDate &dia);
    void carregaParametroCallcenter();
    void atualizaVendasHoje();
    void ajustaColunaNome();

    // ---- Start of a call
    void B_IniciarClick();
    void registraAtendimento(const QString &nomeContato, const QString &telefone, bool abreTela, double agente,
                             double cliente, double idAgendaCallcenter);
    // "Solicitar &Crédito": the credit change request for the client of the
    // queue row the agent sees; without one, an error and nothing opens.
    void B_SolicitarCreditoClick();
    // "&Perfil do Cliente": the customer profile of the current row of the
    // active tab (queue or "Minhas Vendas"); nothing without a row.
    void B_PerfilClienteClick();

    // ---- Scheduling (TF_Telemarketing_Agenda.cpp)
    void NovoAgendamentoClick();
    void AgendaSemanalClick();
    void ConsultaAgendamentosClick();
    // Every 60 s: the login's schedules falling due are announced in btnRetorno.
    void TimerRetornoTimer();

    // ---- Handlers the timers and buttons run (tests call them directly)
    void btnSemanaAnteriorClick();
    void btnProximaSemanaClick();
    void TimerSemanaTimer();
    void TimerFiltroTimer();
    // Whether the week buttons accept a click (false during the 800 ms guard).
    bool semanaLiberada() const { return m_semanaLiberada; }
    // Weeks away from the current one.
    int semanaDeslocada() const { return m_semanaDeslocada; }
    PainelDia *painelDia(int diaSemana) const { return paineisDia[size_t(diaSemana - 1)]; }

    // The client details window of every call, created with the desk and
    // freed with it; call screens receive it, they do not reach for it.
    std::unique_ptr<customer::TF_TelemarketingDetalhesCliente> F_TelemarketingDetalhesCliente;
    // The finalize dialog of every call and occurrence registration, created
    // with the desk and reused (hidden after each use).
    std::unique_ptr<order::TF_TelemarketingFinalizar> F_TelemarketingFinalizar;

    // ---- Components
    QTabWidget *PageControl1;
    QWidget *TabClientes;
    QWidget *TabMinhasVendas;
    PainelMinhasVendas *pnlMinhasVendas;   // the tab's contents
    ActionButton *B_Iniciar;
    ActionButton *B_PerfilCliente;
    ActionButton *B_SolicitarCredito;
    QAction *MI_IniciarAtendimento;
    ActionButton *B_NovoAgendamento = nullptr;
    ActionButton *B_AgendaSemanal = nullptr;
    ActionButton *B_ConsultaAgendamentos = nullptr;
    QAction *MI_Agendamento = nullptr;        // F4
    QAction *MI_AlterarDiaCompra = nullptr;   // F5
    QTimer *TimerRetorno = nullptr;
    QToolButton *btnRetorno = nullptr;        // the latest callback reminder; a click selects its client
    DBLookupComboBox *DBLookupComboBox1;
    QCheckBox *ckbMeusClientes;
    QCheckBox *ckbTodos;
    QCheckBox *ckbAgendados;
    QCheckBox *ckbAtrasados;
    QCheckBox *ckbSemAgenda;
    QCheckBox *ckbVendas;
    QCheckBox *ckbSemVendas;
    QComboBox *ComboBoxPesquisa;
    QLineEdit *EditPesquisa;
    QToolButton *SpBVoltar;
    QToolButton *SpBLimparPesquisa;
    QWidget *pnlSemana;
    QWidget *pnlEspacoSemana;
    QToolButton *btnSemanaAnterior;
    QToolButton *btnProximaSemana;
    std::array<PainelDia *, 7> paineisDia{};
    QLabel *lblAtrasados;
    QLabel *lblAgendados;
    QLabel *lblSemVendas;
    QLabel *lblFaltaAtender;
    QLabel *lblVendas;
    QWidget *pnlFila;
    QStackedWidget *pnlGrid;
    QLabel *pnlAguarde;
    DBBandedGrid *cxGrid2DBBandedTableView1;
    QWidget *pnlLegenda;
    QTimer *TimerSemana;
    QTimer *TimerFiltro;

    // Bands of the queue grid.
    enum Banda { BandaLegenda = 0, BandaAgendamento = 1, BandaAtendimento = 2 };

protected:
    bool FormKeyPress(QKeyEvent *event) override;
    void FormShow() override;

private:
    // TF_Telemarketing_Layout.cpp
    void criaComponentes();
    QWidget *criaFiltros(QWidget *parent);
    QWidget *criaPainelContadores(QWidget *parent);
    QWidget *criaSemana(QWidget *parent);
    QWidget *criaLegenda(QWidget *parent);
    void criaGrade(QWidget *parent);
    void ligaEventos();
    // TF_Telemarketing_Agenda.cpp
    void criaAcoesAgenda();
    // Puts the queue's cursor on the row the agent sees; false without rows.
    bool linhaAtualDaFila();
    std::shared_ptr<sales::LembreteRetorno> m_lembrete;
    double m_agenteRetorno = 0;
    // TF_Telemarketing_MinhasVendas.cpp
    void criaMinhasVendas();

    // TF_Telemarketing_Filtros.cpp
    TiposMarcados tiposMarcados() const;
    void ckbMeusClientesClick(bool marcado);
    void ckbTodosClick(bool marcado);
    void mudaModoClientes();
    void tipoAgendaClick(QCheckBox *caixa, bool marcado);
    void ComboBoxPesquisaChange();
    void EditPesquisaChange(const QString &texto);
    void aplicaPesquisa();
    void voltaParaSemanaAtual();
    void DBLookupComboBox1CloseUp();
    void painelDiaClick(PainelDia *painel);
    void restauraFiltros();
    void gravaFiltros();
    double empresaSelecionada() const;

    DadosTelemarketing *m_dados;
    int m_semanaDeslocada = 0;
    bool m_semanaLiberada = true;
    QDate m_diaFiltro;
    bool m_filtroComPesquisa = false;
    bool m_iniciando = false;
    // Of the call being started: the chosen agent's name, the client's CNPJ.
    QString m_nomeRepresentante;
    QString m_cgcCliente;
};

} // namespace orvex::desk
