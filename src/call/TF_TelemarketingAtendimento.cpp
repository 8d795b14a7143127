/*
 * Runs one call screen from construction to close: it builds the data module, the loader and the
 * rule objects, loads the call on the first show, and copies what the rules decide onto the
 * widgets. Construction only wires things together, so setQueryState belongs between it and
 * FormShow, which starts the load. After that, a tab change re-lays the toolbar and refreshes the
 * tab being entered. Closing goes through FormCloseQuery, which can refuse.
 */
#include "TF_TelemarketingAtendimento.h"

#include "data/Field.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"
#include "framework/Guard.h"
#include "framework/Modal.h"
#include "customer/TF_TelemarketingTelefoneEntidade.h"
#include "order/TF_TelemarketingListaCortesProdutos.h"
#include "order/TF_TelemarketingUltimasComprasProduto.h"
#include "sales/order/CabecalhoPedido.h"
#include "sales/call/DadosEncerramento.h"
#include "sales/call/EncerramentoAtendimento.h"
#include "sales/call/PerfilAtendimento.h"
#include "sales/module/TDMTelemarketing.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTimer>

namespace orvex::call {

namespace {

// Gives 0 for a closed or empty dataset, an unknown field and a null value alike, so callers
// cannot tell a stored 0 from an absent one. Flags are therefore tested with == 1, which reads
// missing data as off.
double numero(const data::DataSet &ds, const char *campo)
{
    if (!ds.isActive() || ds.isEmpty())
        return 0;
    const data::Field *f = ds.findField(QString::fromLatin1(campo));
    return f && !f->isNull() ? f->asDouble() : 0;
}

} // namespace

// The order of the steps matters: the loader takes the data module by reference, and the later
// cria methods fill panels and layouts that must already exist, such as PanelFrete and the layout
// of TabResumo.
TF_TelemarketingAtendimento::TF_TelemarketingAtendimento(const sales::ContextoAtendimento &contexto, QWidget *parent)
    : TCF_Global_Form7(parent)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("F_TelemarketingAtendimento"));
    setWindowTitle(QStringLiteral("Atendimento"));
    resize(1024, 700);
    setWindowState(windowState() | Qt::WindowMaximized);

    // FormCreate: the screen's own data module, the shared reference on it.
    m_dm = std::make_unique<sales::TDMTelemarketing>(this);
    // Each new screen takes over this shared reference, which is why the destructor compares it
    // before clearing it.
    sales::setDMTelemarketing(m_dm.get());
    m_carga = std::make_unique<sales::CargaAtendimento>(*m_dm, m_contexto);
    m_carga->IgnorarLimiteCreditoMatriz = 0;
    F_TelemarketingTelefoneEntidade = new customer::TF_TelemarketingTelefoneEntidade(this);
    criaComponentes();
    criaCabecalhoPedido();
    criaPrecos();
    instalaRegrasItens();
    criaInsercaoItens();
    criaEncerramento();
    // Keyed by object name. The same list goes to PersisteFiltros on show and on close, so a box
    // left out of it, like ckbLiquidados, is not kept between calls.
    listaDeComponentesFiltro = {
        {ckbTodos->objectName(), ckbTodos},           {ckbPedidoAtual->objectName(), ckbPedidoAtual},
        {ckbUltimaCompra->objectName(), ckbUltimaCompra}, {ckbJaComprados->objectName(), ckbJaComprados},
        {ckbNuncaComprados->objectName(), ckbNuncaComprados}, {ckbPromocoes->objectName(), ckbPromocoes},
        {ckbCortes->objectName(), ckbCortes},
    };

    // A refused close turns the action into None; an accepted one leaves the action as it came.
    OnClose = [this](CloseAction &acao) {
        if (!FormCloseQuery())
            acao = CloseAction::None;
    };
}

TF_TelemarketingAtendimento::~TF_TelemarketingAtendimento()
{
    // FormDestroy: errors while freeing are swallowed.
    Timer1->stop();
    TimerConsulta->stop();
    escondeDetalhesCliente();
    escondeRegistro();
    try {
        // Another screen may have installed its own module since; clearing the reference
        // unconditionally would take it away from that screen.
        if (sales::DMTelemarketing() == m_dm.get())
            sales::setDMTelemarketing(nullptr);
        // Released by hand because the loader works on *m_dm by reference and must go before the
        // module does.
        m_inclusao.reset();
        m_lista.reset();
        m_carga.reset();
        m_dm.reset();
    } catch (...) {
    }
}

void TF_TelemarketingAtendimento::setQueryState(const QString &vQueryState, double vSequencialPedidoEdicao)
{
    if (!m_dm || !m_carga)
        return;
    m_carga->setQueryState(vQueryState, vSequencialPedidoEdicao);
}

QString TF_TelemarketingAtendimento::queryState() const
{
    return m_dm ? m_dm->Query_State : QString();
}

void TF_TelemarketingAtendimento::FormShow()
{
    // Showing the form again must not reload the call or restart its clock.
    if (m_mostrado)
        return;
    // Set before the loading, so a load that fails is not tried again by a later show.
    m_mostrado = true;
    // The clock first: it shows even when the loading stops half-way.
    atendimentoFinalizado = false;
    if (m_relogio.inicia(m_contexto.inicio_atendimento)) {
        lblRelogio->setText(m_relogio.texto());
        Timer1->start();
    }
    m_carga->lePermissoes();
    PageControl1->setCurrentWidget(TabAtendimento);
    EdtPesquisa->clear();
    // The loader gets both profile boxes before carrega, so the load starts from what the screen
    // shows.
    m_carga->liquidados = ckbLiquidados->isChecked();
    m_carga->abertos = ckbEmAberto->isChecked();
    try {
        m_carga->carrega();
    } catch (...) {
        // What was loaded stays on the screen.
        aplicaCabecalho();
        organizaBarraFerramentas();
        throw;
    }
    aplicaCabecalho();
    organizaBarraFerramentas();
    // An order being altered shows its items on the product list.
    m_insercaoItens->carregaItensPedidoEdicao();
    // Counterpart of the "E" call in FormCloseQuery. The list is filtered again only when this
    // call answers true.
    if (PersisteFiltros(QStringLiteral("L"), this, listaDeComponentesFiltro))
        filtraProdutos();
    posicionaFoco();
    ajustaColunasVariacaoUnidade();
    PanelPrecoMinimo->hide();
    grdItemPedidoDBTableView1->setDataSet(m_dm->DTS_Item);

    // With DISTRIBUICAO_REDE at 1, the box is ticked, the distribution items are reopened for this
    // order and their tab appears. With 0, null or no open order, numero gives 0, the tab is
    // hidden and the item dataset is left alone.
    const bool rede = numero(m_dm->CDS_Pedido, "DISTRIBUICAO_REDE") == 1;
    ckbDistribuicaoRede->setChecked(rede);
    if (rede) {
        m_dm->CDS_ItemDistribuicaoRede.close();
        m_dm->CDS_ItemDistribuicaoRede.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"),
                                                numero(m_dm->CDS_Pedido, "SEQUENCIAL_PEDIDO"));
        m_dm->CDS_ItemDistribuicaoRede.open();
    }
    PageControl1->setTabVisible(PageControl1->indexOf(TabDistribuicaoRede), rede);
}

void TF_TelemarketingAtendimento::aplicaCabecalho()
{
    const sales::CabecalhoAtendimento &c = m_carga->cabecalho;
    const std::pair<DBLookupComboBox *, std::pair<QVariant, bool>> lookups[] = {
        {DBLookupComboBoxSelecionaAgente, {c.agente, c.agenteHabilitado}},
        {DBLookupTabelaPreco, {c.tabela, c.tabelaHabilitada}},
        {DBLookupComboBox1, {c.condicao, c.condicaoHabilitada}},
        {DBLookupComboBox3, {c.categoria, c.categoriaHabilitada}},
        {DBLkC_CampanhaFIFO, {c.campanha, c.campanhaHabilitada}},
    };
    // Each entry pairs a lookup with its key and its enabled flag; a null key leaves the lookup
    // without a choice, which posicionaFoco looks for later.
    for (const auto &[lookup, estado] : lookups) {
        lookup->setKeyValue(estado.first);
        lookup->setEnabled(estado.second);
    }
    cxGrid1DBBandedTableView1->setVisible(c.gradeProdutosVisivel);
    PanelProdutos->setTitle(c.legendaProdutos);
    lblNomeCliente->setText(c.nomeCliente);
    lblLogoAnaliseCredito->setVisible(c.logoVisivel);
    if (c.logoVisivel) {
        QPixmap logo;
        logo.loadFromData(m_dm->CDS_logoTipoAnaliseCredito.field(QStringLiteral("SUPPLIER_LOGOTIPO")).value().toByteArray());
        lblLogoAnaliseCredito->setPixmap(logo);
    }
    DBLookupComboBox5->setEnabled(c.especieCobrancaHabilitada);
    // isVisibleTo asks whether the field would show if the screen did, so the test also works
    // while the screen itself is not visible yet.
    if (m_carga->edicao() && edtQuantidadePrevista->isVisibleTo(this))
        edtQuantidadePrevista->setText(c.quantidadePrevista.toString());
    grdItemPedidoDBTableView1->setDataSet(m_dm->DTS_Item);
}

void TF_TelemarketingAtendimento::ajustaColunasVariacaoUnidade()
{
    // Without an open price table list or a chosen table, the rule is asked about table 0.
    const double tabela = m_dm->cds_tabelapreco.isActive() && !m_carga->cabecalho.tabela.isNull()
        ? numero(m_dm->cds_tabelapreco, "NUMERO_TABELA")
        : 0;
    const std::optional<bool> visivel = sales::ajustaColunasVariacaoUnidade(
        m_dm->connection(), tabela, m_contexto.codigoEmpresa, m_contexto.codigoRepresentante,
        m_contexto.codigo_cliente, numero(m_dm->Q_ParametrosVendas, "TABELA_PRECO_DESCENTRALIZADA") == 1);
    // No answer means the rule has no opinion, and the two columns keep their present visibility.
    if (!visivel)
        return;
    grdItemPedidoDBTableView1->setColumnVisible(QStringLiteral("QUANTIDADE_ITEM_FATOR"), *visivel);
    grdItemPedidoDBTableView1->setColumnVisible(QStringLiteral("PRECO_MINIMO"), *visivel);
}

void TF_TelemarketingAtendimento::organizaBarraFerramentas()
{
    // A tab that is neither profile nor call, the network distribution tab included, gets the
    // toolbar of the summary.
    const sales::AbaAtendimento aba = PageControl1->currentWidget() == TabPerfil ? sales::AbaAtendimento::Perfil
        : PageControl1->currentWidget() == TabAtendimento                       ? sales::AbaAtendimento::Atendimento
                                                                                : sales::AbaAtendimento::Resumo;
    const QVariant corte = m_dm->Q_ParametrosVendas.isActive() && !m_dm->Q_ParametrosVendas.isEmpty()
        ? m_dm->Q_ParametrosVendas.field(QStringLiteral("CORTE_AUTOMATICO_PEDIDO")).value()
        : QVariant();
    const sales::BarraFerramentas barra = sales::organizaBarraFerramentas(aba, m_carga->edicao(), corte);
    // All three are hidden first, so a button missing from the rule's list stays off the bar.
    for (ActionButton *b : {B_RegistrarOcorrencia, B_Cortes, B_UltimasCompras})
        b->hide();
    B_RegistrarOcorrencia->setEnabled(barra.registrarHabilitado);
    // Left to right after the clock, in the rule's order.
    int posicao = toolBarLayout()->indexOf(PanelAtendimentoAndamento) + 1;
    // If the clock panel sits at index 4, the first named button goes to 5 and the second to 6.
    // Each name must be the object name of an ActionButton under this screen, because the search
    // result is used directly.
    for (const QString &nome : barra.botoes) {
        auto *b = findChild<ActionButton *>(nome);
        toolBarLayout()->removeWidget(b);
        toolBarLayout()->insertWidget(posicao++, b);
        b->show();
    }
    // The cuts band is taken to be the last one: with five bands its index is 4. A band added
    // after it would be toggled in its place.
    const int bandaCortes = cxGrid1DBBandedTableView1->bandCount() - 1;
    cxGrid1DBBandedTableView1->setBandVisible(bandaCortes, barra.bandaCortesVisivel);
}

void TF_TelemarketingAtendimento::PageControl1Change()
{
    organizaBarraFerramentas();
    if (PageControl1->currentWidget() == TabPerfil)
        PageControlPerfilChange();
    // Filtering again on entry lets the list reflect what changed while another tab was in front.
    if (PageControl1->currentWidget() == TabAtendimento)
        filtraProdutos();
    // Without an open order the summary is not filled; only the toolbar changes.
    if (PageControl1->currentWidget() == TabResumo && m_dm->CDS_Pedido.isActive()) {
        PageControlResumo->setCurrentWidget(TabProdutos);
        aplicaResumo(sales::abreResumoPedido(*m_dm, *m_carga, DBLookupComboBox3->keyValue()));
        copiaQuantidadePretendidaResumo();
    }
}

void TF_TelemarketingAtendimento::aplicaResumo(const sales::ResumoPedido &resumo)
{
    PanelFrete->setVisible(resumo.freteVisivel);
    ckbEnderecoPrincipal->setChecked(resumo.enderecoPrincipal);
    // A change here emits toggled, whose handler runs the header rule and aplicaEntrega. The
    // lookup is enabled afterwards so that resumo has the last word.
    ckbOutroEndereco->setChecked(!resumo.enderecoPrincipal);
    DBLookupLocalEntrega->setEnabled(!resumo.enderecoPrincipal);
    grdItemPedidoDBTableView1->setDataSet(m_dm->DTS_Item);
    GroupQtdeNegociada->setVisible(resumo.mixVisivel);
    b_edita->setEnabled(resumo.editarExcluirHabilitados);
    b_exclui->setEnabled(resumo.editarExcluirHabilitados);
    PageControlResumo->setTabVisible(PageControlResumo->indexOf(TabRemessa), resumo.remessaVisivel);
}

void TF_TelemarketingAtendimento::resizeEvent(QResizeEvent *event)
{
    TCF_Global_Form7::resizeEvent(event);
    guarded([this] {
        // Resizes can arrive before the sales parameters are open; until then the toolbar has
        // nothing to be arranged by.
        if (m_dm && m_dm->Q_ParametroVenda.isActive())
            organizaBarraFerramentas();
    });
    permiteResize = false;
}

void TF_TelemarketingAtendimento::posicionaFoco()
{
    // The first lookup that is empty, enabled and not hidden takes the focus, in this order:
    // agent, category, price table, condition. When all are filled or out of reach, the product
    // grid gets it, provided the call tab is in front.
    for (DBLookupComboBox *c : {DBLookupComboBoxSelecionaAgente, DBLookupComboBox3, DBLookupTabelaPreco,
                                DBLookupComboBox1}) {
        if (c->keyValue().isNull() && c->isEnabled() && c->isVisibleTo(this)) {
            c->setFocus();
            return;
        }
    }
    if (PageControl1->currentWidget() == TabAtendimento)
        cxGrid1DBBandedTableView1->setFocus();
}

void TF_TelemarketingAtendimento::Timer1Timer()
{
    // The timer switches itself off on the first tick that finds the clock inactive.
    if (!m_relogio.ativo()) {
        Timer1->stop();
        return;
    }
    lblRelogio->setText(m_relogio.tick());
}

// The completeness check is skipped for a finalized call and when no check was supplied, since
// calling an empty std::function would throw. A refusal returns before the filter boxes are
// stored.
bool TF_TelemarketingAtendimento::FormCloseQuery()
{
    // The filter boxes are kept whenever the call closes, finalized or not.
    if (!atendimentoFinalizado && verificaPedidoCompleto && !verificaPedidoCompleto())
        return false;
    PersisteFiltros(QStringLiteral("E"), this, listaDeComponentesFiltro);
    return true;
}

void TF_TelemarketingAtendimento::B_UltimasComprasClick()
{
    if (!B_UltimasCompras->isEnabled())
        return;
    // Its result is not used, so it can keep the window from opening only by throwing.
    sales::verificaProdutoUltimasCompras(*m_dm);
    order::TF_TelemarketingUltimasComprasProduto janela(this);
    showModal(&janela);
}

void TF_TelemarketingAtendimento::B_CortesClick()
{
    if (!B_Cortes->isEnabled())
        return;
    order::TF_TelemarketingListaCortesProdutos janela(this);
    showModal(&janela);
}

void TF_TelemarketingAtendimento::B_MinimizarClick()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->showMinimized();
}

} // namespace orvex::call
