#pragma once

#include "framework/TCF_Global_Form7.h"
#include "framework/FormHelpers.h"
#include "framework/GridFilterModel.h"
#include "sales/CargaAtendimento.h"
#include "sales/ContextoAtendimento.h"
#include "sales/FiltrosProdutos.h"
#include "sales/InclusaoProduto.h"
#include "sales/ListaPrecos.h"
#include "sales/RegrasTelaAtendimento.h"
#include "sales/RelogioAtendimento.h"
#include "sales/TelemarketingOwner.h"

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
class DBGrid;
class DBLabel;
class DBLookupComboBox;
}

namespace orvex::sales {
class TDMTelemarketing;
}

namespace orvex::customer {
class TF_TelemarketingTelefoneEntidade;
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

    // The order-completeness check run by a close before finalization; a
    // false answer keeps the screen open. Accepts until finalization fills it.
    std::function<bool()> verificaPedidoCompleto;
    bool atendimentoFinalizado = false;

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
    // Filled by the price rules: the band captions and highlight when the
    // list opens (its first row current), and the campaign close-up.
    std::function<void()> configuraBandasPreco;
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
    DBGrid *GridOcorrencias, *GridCreditos;
    QCheckBox *ckbTodos, *ckbPedidoAtual, *ckbUltimaCompra, *ckbJaComprados, *ckbNuncaComprados, *ckbPromocoes,
        *ckbCortes, *ckbLiquidados, *ckbEmAberto, *ckbDistribuicaoRede;
    QRadioButton *ckbEnderecoPrincipal, *ckbOutroEndereco;
    QPushButton *lblContatos, *lblEnderecos, *b_edita, *b_exclui;
    QLabel *PanelPrecoMinimo;
    // The contacts window, created with the screen and freed with it.
    customer::TF_TelemarketingTelefoneEntidade *F_TelemarketingTelefoneEntidade;
    QTimer *Timer1, *TimerConsulta;
    CheckBoxList listaDeComponentesFiltro;

    // Answer to the window asking whether it may be resized: true until the first resize.
    bool permiteResize = true;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void criaComponentes();
    void criaComponentesProdutos(QHBoxLayout *filtros, QVBoxLayout *produtos);
    void ligaProdutos();
    void aplicaEstilosGrades();
    void ordenaColunasProdutos();
    void aplicaCabecalho();
    void aplicaResumo(const sales::ResumoPedido &resumo);
    void ajustaColunasVariacaoUnidade();
    bool FormCloseQuery();

    sales::ContextoAtendimento m_contexto;
    std::unique_ptr<sales::TDMTelemarketing> m_dm;
    std::unique_ptr<sales::CargaAtendimento> m_carga;
    std::unique_ptr<sales::ListaPrecos> m_lista;
    std::unique_ptr<sales::InclusaoProduto> m_inclusao;
    // The list is loading as part of opening the call (not yet "showing").
    bool m_listaNaAbertura = false;
    sales::RelogioAtendimento m_relogio;
    bool m_mostrado = false;
};

} // namespace orvex::call
