#pragma once

#include "framework/TCF_Global_Form7.h"
#include "framework/FormHelpers.h"
#include "framework/GridFilterModel.h"
#include "sales/call/CargaAtendimento.h"
#include "sales/call/ContextoAtendimento.h"
#include "sales/order/DetalhesItemPedido.h"
#include "sales/order/InsercaoItens.h"
#include "sales/order/PrecosAtendimento.h"
#include "sales/order/RegrasItemPedido.h"
#include "sales/order/FiltrosProdutos.h"
#include "sales/order/InclusaoProduto.h"
#include "sales/order/ListaPrecos.h"
#include "sales/call/RegrasTelaAtendimento.h"
#include "sales/call/RelogioAtendimento.h"
#include "sales/module/TelemarketingOwner.h"

#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace orvex {
class ActionButton;
class DBBandedGrid;
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBLabel;
class DBLookupComboBox;
}

namespace orvex::sales {
class CabecalhoPedido;
class DadosEncerramento;
class EncerramentoAtendimento;
class PerfilAtendimento;
class TDMTelemarketing;
}

namespace orvex::customer {
class TF_TelemarketingDetalhesCliente;
class GraficosCliente;
class TF_TelemarketingTelefoneEntidade;
}

namespace orvex::order {
class TF_TelemarketingFinalizar;
}

namespace orvex::call {

// The call screen ("Atendimento"), opened by the desk for a new order
// ("Insert") or by "Minhas Vendas" for an existing one ("Edit"), with the
// call's context. It owns its data module; the loading and every enabling
// rule live in the sales tier (CargaAtendimento, RegrasTelaAtendimento),
// this form builds the widgets, binds them and applies what those decide.
class TF_TelemarketingAtendimento : public TCF_Global_Form7, public sales::TelemarketingOwner {
    Q_OBJECT
public:
    explicit TF_TelemarketingAtendimento(const sales::ContextoAtendimento &contexto, QWidget *parent = nullptr);
    ~TF_TelemarketingAtendimento() override;

    Kind ownerKind() const override { return Kind::Atendimento; }

    // "Insert" for a new order, "Edit" with the order being altered. Does
    // nothing while the data module does not exist.
    void setQueryState(const QString &vQueryState, double vSequencialPedidoEdicao = 0);
    QString queryState() const;
    double sequencialPedidoEdicao() const { return m_carga ? m_carga->SequencialPedidoEdicao : 0; }

    // The call's context; the opener reads back the agent when the screen
    // has closed.
    const sales::ContextoAtendimento &contexto() const { return m_contexto; }
    sales::ContextoAtendimento &contexto() { return m_contexto; }

    sales::TDMTelemarketing *dataModule() const { return m_dm.get(); }
    sales::CargaAtendimento *carga() const { return m_carga.get(); }
    sales::RelogioAtendimento &relogio() { return m_relogio; }
    // The item rules installed on the data module (they pass on to the screen).
    sales::RegrasItemPedido *regrasItens() const { return m_regrasItens.get(); }

    // The order-completeness check run by a close before finalization; a
    // false answer keeps the screen open. The ending of the call fills it.
    std::function<bool()> verificaPedidoCompleto;
    bool atendimentoFinalizado = false;

    // The end of the call (TF_TelemarketingAtendimento_Finalizar.cpp).
    // The desk's finalize dialog (the desk owns it); without one the screen
    // makes its own on first use.
    std::function<order::TF_TelemarketingFinalizar *()> janelaFinalizar;
    // Reloads the desk's queue once the call has ended.
    std::function<void()> reabreFila;
    ActionButton *B_Finalizar;
    // "&Finalizar": the ending; when it allows, the session's temporary
    // items are cleared, the queue reloaded and the screen closed. While an
    // occurrence is being registered beside the call, that window comes to
    // the front instead.
    void B_FinalizarClick();
    // "&Registrar Ocorrência": the finalize dialog in occurrence mode, beside
    // the call (not modal).
    void B_RegistrarClick();
    // The ending's rules on this call's values; true when the call may end.
    bool encerraAtendimento();
    sales::EncerramentoAtendimento *encerramento() const { return m_encerramento.get(); }

    // Handlers that tests call directly.
    void Timer1Timer();
    void PageControl1Change();
    void organizaBarraFerramentas();
    void posicionaFoco();
    void B_UltimasComprasClick();
    void B_CortesClick();
    void lblContatosClick();
    void lblEnderecosClick();
    // Minimizes every visible top-level window of the application.
    void B_MinimizarClick();
    // "Perfil" tab (TF_TelemarketingAtendimento_Perfil.cpp).
    void ckbLiquidadosClick();
    void ckbEmAbertoClick();
    void b_ultimasComprasClick();
    void edtFiltroDescricaoChange();
    void PageControlPerfilChange();
    void carregaGraficos();

    // The order header rules (TF_TelemarketingAtendimento_Cabecalho.cpp).
    void CDS_PedidoAfterInsert(data::DataSet &pedido) override;
    void CDS_PedidoBeforePost(data::DataSet &pedido) override;
    sales::CabecalhoPedido *cabecalhoPedido() const { return m_cabecalhoPedido.get(); }
    sales::InsercaoItens *insercaoItens() const { return m_insercaoItens.get(); }
    void btnSituacaoPagamentoClick();
    DBLookupComboBox *dblkModalidadeFrete;
    DBCheckBox *chkCobrarFrete;
    DBEdit *edtValorFrete;
    QLabel *lblValorFrete, *lblSituacaoPagamento, *lblUltimoBloqueio;
    QPushButton *btnSituacaoPagamento;
    QGroupBox *PanelLimiteCredito, *PanelSituacaoCliente;

    // The product list (TF_TelemarketingAtendimento_Produtos.cpp).
    sales::ListaPrecos *lista() const { return m_lista.get(); }
    sales::InclusaoProduto *inclusao() const { return m_inclusao.get(); }
    void carregaListaPrecos();
    void filtraProdutos();
    void marcaItensNaLista();
    void filtraGradePesquisa(DBBandedGrid *grade, const QString &coluna, GridFilterModel::Operator operador,
                             const QString &texto);
    void EdtPesquisaChange();
    void caixaFiltroClick(sales::CaixaFiltro caixa);
    void TimerConsultaTimer();
    void adicionaProduto(sales::OrigemInclusao origem);
    void b_editaClick();
    sales::FiltrosProdutos filtrosMarcados() const;
    sales::QuantidadePretendida quantidadePretendida() const;
    void CDS_ConsultaPrecosAfterOpen(data::DataSet &dataSet) override;
    // Filled by the price rules: the campaign close-up.
    std::function<void()> DBLkC_CampanhaFIFOCloseUp;

    // Components.
    QTabWidget *PageControl1;
    QWidget *TabAtendimento, *TabPerfil, *TabResumo, *TabDistribuicaoRede;
    QTabWidget *PageControlResumo;
    QWidget *TabProdutos, *TabRemessa;
    ActionButton *B_RegistrarOcorrencia, *B_Cortes, *B_UltimasCompras, *B_Minimizar;
    QLabel *PanelAtendimentoAndamento, *lblRelogio, *lblNomeCliente, *lblLogoAnaliseCredito;
    DBLabel *lblPedido, *lblCodigoCliente;
    DBLookupComboBox *DBLookupComboBoxSelecionaAgente, *DBLookupComboBox3, *DBLookupTabelaPreco, *DBLookupComboBox1,
        *DBLkC_CampanhaFIFO, *DBLookupComboBox5, *DBLookupLocalEntrega;
    QLineEdit *EdtPesquisa, *edtQuantidadePrevista, *EdtQtdePretendida;
    QComboBox *cbxPesquisa;
    QLabel *lblQtdePretendida, *lblLegendaDisponivel, *lblLegendaNaoDisponivel, *lblLegendaPromocao,
        *lblLegendaPedido;
    QPushButton *B_IncluirProduto, *b_inclui;
    QGroupBox *PanelProdutos, *GroupQtdeNegociada, *PanelFrete, *PanelCreditos;
    DBBandedGrid *cxGrid1DBBandedTableView1, *grdItemPedidoDBTableView1, *cxGridDistribuicaoRede;
    DBGrid *GridOcorrencias;
    QCheckBox *ckbTodos, *ckbPedidoAtual, *ckbUltimaCompra, *ckbJaComprados, *ckbNuncaComprados, *ckbPromocoes,
        *ckbCortes, *ckbLiquidados, *ckbEmAberto, *ckbDistribuicaoRede;
    QRadioButton *ckbEnderecoPrincipal, *ckbOutroEndereco;
    QPushButton *lblContatos, *lblEnderecos, *b_edita, *b_exclui;
    QLabel *PanelPrecoMinimo;
    // The contacts window, created with the screen and freed with it.
    customer::TF_TelemarketingTelefoneEntidade *F_TelemarketingTelefoneEntidade;
    // The desk's client details window (the desk owns it); without one the
    // screen makes its own on first use.
    std::function<customer::TF_TelemarketingDetalhesCliente *()> janelaDetalhesCliente;
    QTimer *Timer1, *TimerConsulta;
    // "Perfil" tab: its detail tabs, grids, the purchase list and the charts.
    QTabWidget *PageControlPerfil;
    QWidget *TabCreditos, *TabLimiteCredito, *TabTitulos, *TabDadosCadastrais, *TabBloqueio, *TabOcorrenciasPerfil,
        *TabUltimasCompras, *TabDevolucoes, *TabGraficos;
    QGroupBox *PanelDadosCadastrais, *GroupUltimasCompras;
    DBBandedGrid *GridTitulos, *GridBloqueio, *GridOcorrenciasPerfil, *GridUltimasCompras, *GridDevolucoes;
    QLineEdit *edtFiltroDescricao;
    QPushButton *b_ultimasCompras;
    customer::GraficosCliente *GraficosCliente1;
    CheckBoxList listaDeComponentesFiltro;

    // Answer to the window asking whether it may be resized: true until the first resize.
    bool permiteResize = true;

    // Prices (TF_TelemarketingAtendimento_Precos.cpp): the price rules, the
    // "Quantidade Pretendida" entry, "&Calcular" and the band highlighted.
    sales::PrecosAtendimento *precos() const { return m_precos.get(); }
    QPushButton *btnCalcular;
    int faixaDestacada = 0;
    void btnCalcularClick();
    void EdtQtdePretendidaExit();
    void edtQuantidadePrevistaExit();
    // The band columns of the product grid from the list's first row; the
    // list's after-open runs it.
    void configuraBandasPreco();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void criaComponentes();
    void instalaRegrasItens();
    void criaAbaPerfil();
    void criaComponentesProdutos(QHBoxLayout *filtros, QVBoxLayout *produtos);
    void ligaProdutos();
    void aplicaEstilosGrades();
    void ordenaColunasProdutos();
    void aplicaCabecalho();
    void aplicaResumo(const sales::ResumoPedido &resumo);
    void ajustaColunasVariacaoUnidade();
    void criaCabecalhoPedido();
    void aplicaControlesCabecalho();
    void aplicaEntrega();
    bool FormCloseQuery();
    void criaPrecos();
    void copiaQuantidadePretendidaResumo();
    void aplicaBandas(const sales::BandasPreco &bandas);

    sales::ContextoAtendimento m_contexto;
    std::unique_ptr<sales::TDMTelemarketing> m_dm;
    std::unique_ptr<sales::CargaAtendimento> m_carga;
    std::unique_ptr<sales::RegrasItemPedido> m_regrasItens;
    std::unique_ptr<sales::InsercaoItens> m_insercaoItens;
    void criaInsercaoItens();
    sales::CabecalhoItem cabecalhoItem() const;
    bool mostraDialogoItem(bool codigoEditavel);
    std::unique_ptr<sales::PerfilAtendimento> m_perfil;
    std::unique_ptr<sales::ListaPrecos> m_lista;
    std::unique_ptr<sales::InclusaoProduto> m_inclusao;
    // The list is loading as part of opening the call (not yet "showing").
    bool m_listaNaAbertura = false;
    sales::RelogioAtendimento m_relogio;
    std::unique_ptr<sales::CabecalhoPedido> m_cabecalhoPedido;
    std::unique_ptr<sales::PrecosAtendimento> m_precos;
    bool m_mostrado = false;
    // TF_TelemarketingAtendimento_Cadastro.cpp
    customer::TF_TelemarketingDetalhesCliente *detalhesCliente();
    void escondeDetalhesCliente();
    customer::TF_TelemarketingDetalhesCliente *m_detalhesProprio = nullptr;
    // TF_TelemarketingAtendimento_Finalizar.cpp
    void criaEncerramento();
    void concluiAtendimento();
    order::TF_TelemarketingFinalizar *janelaFinalizarAtual() const;
    order::TF_TelemarketingFinalizar *finalizarDialogo();
    order::TF_TelemarketingFinalizar *registroAberto() const;
    void escondeRegistro();
    std::unique_ptr<sales::DadosEncerramento> m_dadosEncerramento;
    std::unique_ptr<sales::EncerramentoAtendimento> m_encerramento;
    order::TF_TelemarketingFinalizar *m_finalizarProprio = nullptr;
};

} // namespace orvex::call
