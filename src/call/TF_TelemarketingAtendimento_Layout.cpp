// The call screen's components, their bindings to the data module and the
// wiring of their events.
#include "TF_TelemarketingAtendimento.h"

#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBGrid.h"
#include "framework/DBLabel.h"
#include "framework/DBLookupComboBox.h"
#include "framework/Guard.h"
#include "sales/module/TDMTelemarketing.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvex::call {

namespace {

// Returns the same pointer with its concrete type kept, so a widget can be created, named and
// stored in its typed member in one expression. The object name is what Qt's findChild and style
// sheet selectors match on.
template <typename W>
W *nomeado(W *w, const QString &nome)
{
    w->setObjectName(nome);
    return w;
}

QCheckBox *caixa(const QString &nome, const QString &texto, QWidget *pai)
{
    return nomeado(new QCheckBox(texto, pai), nome);
}

// Creates a lookup over a list of the data module. chave is the field that identifies a row and
// mostra the one the user reads, as with CODIGO_REPRESENTANTE and RAZAO_SOCIAL for the agent. Only
// the list is set here, not an order field to write to.
DBLookupComboBox *lookup(const QString &nome, data::DataSet &lista, const QString &chave, const QString &mostra,
                         QWidget *pai)
{
    auto *c = nomeado(new DBLookupComboBox(pai), nome);
    c->setListSource(&lista, chave, mostra);
    return c;
}

} // namespace

// Builds the screen from the top down: tool bar, header, pages, timers, and the event wiring last,
// when the widgets it names exist. It needs m_dm beforehand, since the grids, labels and lookups
// are bound to its sets. Methods such as criaEncerramento and criaInsercaoItens use these widgets,
// so they must run after it.
void TF_TelemarketingAtendimento::criaComponentes()
{
    sales::TDMTelemarketing &dm = *m_dm;
    QWidget *area = clientArea();
    auto *principal = new QVBoxLayout(area);

    // Tool bar: the minimize button, the clock, the buttons the toolbar rule orders, the order number at the
    // right edge.
    B_Minimizar = new ActionButton(QStringLiteral("B_Minimizar"), QStringLiteral("Minimizar"),
                                   QStringLiteral("Minimizar todas as janelas"), ToolBar1);
    addToolButton(B_Minimizar);
    PanelAtendimentoAndamento = nomeado(new QLabel(QStringLiteral("Atendimento em Andamento"), ToolBar1),
                                        QStringLiteral("PanelAtendimentoAndamento"));
    lblRelogio = nomeado(new QLabel(QStringLiteral("00:00:00"), ToolBar1), QStringLiteral("lblRelogio"));
    addToolButton(PanelAtendimentoAndamento);
    addToolButton(lblRelogio);
    // This button and B_Finalizar get no handler here: criaEncerramento assigns their OnClick,
    // because both need the closing rules it creates.
    B_RegistrarOcorrencia = new ActionButton(QStringLiteral("B_RegistrarOcorrencia"),
                                             QStringLiteral("&Registrar Ocorrência"), QString(), ToolBar1);
    B_Cortes = new ActionButton(QStringLiteral("B_Cortes"), QStringLiteral("&Cortes"), QString(), ToolBar1);
    B_UltimasCompras =
        new ActionButton(QStringLiteral("B_UltimasCompras"), QStringLiteral("&Últimas Compras"), QString(), ToolBar1);
    for (ActionButton *b : {B_RegistrarOcorrencia, B_Cortes, B_UltimasCompras})
        addToolButton(b);
    B_Finalizar = new ActionButton(QStringLiteral("B_Finalizar"), QStringLiteral("&Finalizar"),
                                   QStringLiteral("Finalizar Atendimento"), ToolBar1);
    addToolButton(B_Finalizar);
    lblPedido = nomeado(new DBLabel(ToolBar1), QStringLiteral("lblPedido"));
    lblPedido->setDataSource(&dm.CDS_Pedido, QStringLiteral("SEQUENCIAL_PEDIDO"));
    // The title is added before the number, although created after it, so that "Pedido Nº" comes
    // first. It is held in no member and can be reached only by its object name.
    addToolButton(nomeado(new QLabel(QStringLiteral("Pedido Nº"), ToolBar1), QStringLiteral("lblPedidoTitulo")));
    addToolButton(lblPedido);

    // Header: client and the five lookups.
    auto *cabecalho = new QGridLayout;
    principal->addLayout(cabecalho);
    lblCodigoCliente = nomeado(new DBLabel(area), QStringLiteral("lblCodigoCliente"));
    lblCodigoCliente->setDataSource(&dm.CDS_Cliente, QStringLiteral("CODIGO_CLIENTE"));
    lblNomeCliente = nomeado(new QLabel(area), QStringLiteral("lblNomeCliente"));
    lblLogoAnaliseCredito = nomeado(new QLabel(area), QStringLiteral("lblLogoAnaliseCredito"));
    // Starts hidden but still gets its place in the header grid below, so showing it later needs
    // no layout change.
    lblLogoAnaliseCredito->hide();
    DBLookupComboBoxSelecionaAgente = lookup(QStringLiteral("DBLookupComboBoxSelecionaAgente"), dm.CDS_Agente,
                                             QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("RAZAO_SOCIAL"), area);
    // The numbered names do not tell their use: DBLookupComboBox3 holds the order category,
    // DBLookupComboBox1 the payment condition and DBLookupComboBox5, further down, the kind of
    // billing. The header lock in instalaRegrasItens relies on the first two of these meanings.
    DBLookupComboBox3 = lookup(QStringLiteral("DBLookupComboBox3"), dm.CDS_Categoria,
                               QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QStringLiteral("DESCRICAO"), area);
    DBLookupTabelaPreco = lookup(QStringLiteral("DBLookupTabelaPreco"), dm.cds_tabelapreco,
                                 QStringLiteral("SEQUENCIAL_TABELA_PRECO"), QStringLiteral("DESCRICAO"), area);
    DBLookupComboBox1 = lookup(QStringLiteral("DBLookupComboBox1"), dm.CDS_CondicaoPagamento,
                               QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), QStringLiteral("DESCRICAO"), area);
    DBLkC_CampanhaFIFO = lookup(QStringLiteral("DBLkC_CampanhaFIFO"), dm.CDS_Campanha, QStringLiteral("ID_CAMPANHA_FIFO"),
                                QStringLiteral("DESCRICAO"), area);
    // The order of this table is the order on screen, from left to right. The client's name has an
    // empty title because it continues the client code beside it.
    const std::pair<const char *, QWidget *> campos[] = {
        {"Cliente", lblCodigoCliente}, {"", lblNomeCliente}, {"Agente de Vendas", DBLookupComboBoxSelecionaAgente},
        {"Categoria", DBLookupComboBox3}, {"Tabela de Preço", DBLookupTabelaPreco},
        {"Condição de Pagamento", DBLookupComboBox1}, {"Campanha", DBLkC_CampanhaFIFO},
    };
    int coluna = 0;
    for (const auto &[titulo, w] : campos) {
        cabecalho->addWidget(new QLabel(QString::fromUtf8(titulo), area), 0, coluna);
        // The column advances only here, after the title in row 0 and the widget in row 1 have
        // both used it, which keeps each title above its own field.
        cabecalho->addWidget(w, 1, coluna++);
    }
    // The seven entries fill columns 0 to 6, so coluna is 7 here and the logo lands to the right
    // of them, spanning both rows. An entry added to the table moves it along by itself.
    cabecalho->addWidget(lblLogoAnaliseCredito, 0, coluna, 2, 1);

    PageControl1 = nomeado(new QTabWidget(area), QStringLiteral("PageControl1"));
    // The stretch of 1 gives the spare height to the pages; the header above has none and keeps
    // its natural height.
    principal->addWidget(PageControl1, 1);

    // "Atendimento": the product search, filters and grid, the occurrences.
    TabAtendimento = nomeado(new QWidget, QStringLiteral("TabAtendimento"));
    PageControl1->addTab(TabAtendimento, QStringLiteral("Atendimento"));
    auto *atendimento = new QVBoxLayout(TabAtendimento);
    auto *filtros = new QHBoxLayout;
    atendimento->addLayout(filtros);
    EdtPesquisa = nomeado(new QLineEdit(TabAtendimento), QStringLiteral("EdtPesquisa"));
    filtros->addWidget(EdtPesquisa, 1);
    ckbTodos = caixa(QStringLiteral("ckbTodos"), QStringLiteral("TODOS"), TabAtendimento);
    ckbPedidoAtual = caixa(QStringLiteral("ckbPedidoAtual"), QStringLiteral("Pedido Atual"), TabAtendimento);
    ckbUltimaCompra = caixa(QStringLiteral("ckbUltimaCompra"), QStringLiteral("Ultima Compra"), TabAtendimento);
    ckbJaComprados = caixa(QStringLiteral("ckbJaComprados"), QStringLiteral("Já Comprados"), TabAtendimento);
    ckbNuncaComprados = caixa(QStringLiteral("ckbNuncaComprados"), QStringLiteral("Nunca Comprados"), TabAtendimento);
    ckbPromocoes = caixa(QStringLiteral("ckbPromocoes"), QStringLiteral("Promoções"), TabAtendimento);
    ckbCortes = caixa(QStringLiteral("ckbCortes"), QStringLiteral("Cortes"), TabAtendimento);
    for (QCheckBox *c : {ckbTodos, ckbPedidoAtual, ckbUltimaCompra, ckbJaComprados, ckbNuncaComprados, ckbPromocoes,
                         ckbCortes})
        filtros->addWidget(c);
    lblContatos = nomeado(new QPushButton(QStringLiteral("Contatos"), TabAtendimento), QStringLiteral("lblContatos"));
    lblEnderecos = nomeado(new QPushButton(QStringLiteral("Endereços"), TabAtendimento), QStringLiteral("lblEnderecos"));
    filtros->addWidget(lblContatos);
    filtros->addWidget(lblEnderecos);
    PanelProdutos = nomeado(new QGroupBox(TabAtendimento), QStringLiteral("PanelProdutos"));
    // The stretch of 3 here against 1 for the occurrences shares the height between the two: of
    // 400 pixels to share, the products take 300 and the occurrences 100.
    atendimento->addWidget(PanelProdutos, 3);
    auto *produtos = new QVBoxLayout(PanelProdutos);
    cxGrid1DBBandedTableView1 = nomeado(new DBBandedGrid(PanelProdutos), QStringLiteral("cxGrid1DBBandedTableView1"));
    cxGrid1DBBandedTableView1->setDataSet(&dm.CDS_ConsultaPrecos);
    produtos->addWidget(cxGrid1DBBandedTableView1);
    // Called once the filter row and the grid are in place, so anything it appends to these
    // layouts comes after the address button or below the grid.
    criaComponentesProdutos(filtros, produtos);
    GridOcorrencias = nomeado(new DBGrid(TabAtendimento), QStringLiteral("GridOcorrencias"));
    GridOcorrencias->setDataSet(&dm.CDS_Ocorrencias);
    atendimento->addWidget(GridOcorrencias, 1);

    // "Perfil": the client's profile and charts (TF_TelemarketingAtendimento_Perfil.cpp).
    criaAbaPerfil();

    // "Resumo do Pedido": items, delivery, freight, mix, remittance.
    TabResumo = nomeado(new QWidget, QStringLiteral("TabResumo"));
    PageControl1->addTab(TabResumo, QStringLiteral("Resumo do Pedido"));
    auto *resumo = new QVBoxLayout(TabResumo);
    PageControlResumo = nomeado(new QTabWidget(TabResumo), QStringLiteral("PageControlResumo"));
    resumo->addWidget(PageControlResumo, 1);
    TabProdutos = nomeado(new QWidget, QStringLiteral("TabProdutos"));
    PageControlResumo->addTab(TabProdutos, QStringLiteral("&Produtos"));
    TabRemessa = nomeado(new QWidget, QStringLiteral("TabRemessa"));
    PageControlResumo->addTab(TabRemessa, QStringLiteral("Remessa por Conta e Ordem"));
    // The index is looked up after addTab, as indexOf gives -1 for a page not yet added. This
    // visibility is more than appearance: encerraAtendimento reads it and passes it to the closing
    // data as the remittance flag, so showing or hiding the tab changes how the call is closed.
    PageControlResumo->setTabVisible(PageControlResumo->indexOf(TabRemessa), false);
    auto *itens = new QVBoxLayout(TabProdutos);
    // Unlike the product and occurrence grids, this one is given no data set here. Until it has
    // one, focaValorUnitario in instalaRegrasItens returns without moving the focus.
    grdItemPedidoDBTableView1 = nomeado(new DBBandedGrid(TabProdutos), QStringLiteral("grdItemPedidoDBTableView1"));
    grdItemPedidoDBTableView1->setColumnCaption(QStringLiteral("QUANTIDADE_ITEM_FATOR"), QStringLiteral("Nº Itens"));
    grdItemPedidoDBTableView1->setColumnCaption(QStringLiteral("PRECO_MINIMO"), QStringLiteral("Preço Mínimo"));
    itens->addWidget(grdItemPedidoDBTableView1, 1);
    PanelPrecoMinimo = nomeado(new QLabel(QStringLiteral("* Preço unitário venda menor que o preço mínimo permitido"),
                                          TabProdutos), QStringLiteral("PanelPrecoMinimo"));
    itens->addWidget(PanelPrecoMinimo);
    auto *botoes = new QHBoxLayout;
    itens->addLayout(botoes);
    b_edita = nomeado(new QPushButton(QStringLiteral("Editar Registro"), TabProdutos), QStringLiteral("b_edita"));
    // Its click is connected in criaInsercaoItens, while instalaRegrasItens lets the item rules
    // enable or disable it together with b_edita.
    b_exclui = nomeado(new QPushButton(QStringLiteral("Excluir Registro"), TabProdutos), QStringLiteral("b_exclui"));
    b_inclui = nomeado(new QPushButton(QStringLiteral("Incluir Novo Registro"), TabProdutos), QStringLiteral("b_inclui"));
    botoes->addWidget(b_inclui);
    botoes->addWidget(b_edita);
    botoes->addWidget(b_exclui);
    // Qt makes radio buttons with the same parent exclusive, so choosing one of these two clears
    // the other. Both must keep TabResumo as parent for that to hold.
    ckbEnderecoPrincipal = nomeado(new QRadioButton(QStringLiteral("Endereço Principal"), TabResumo),
                                   QStringLiteral("ckbEnderecoPrincipal"));
    ckbOutroEndereco = nomeado(new QRadioButton(QStringLiteral("Outro"), TabResumo), QStringLiteral("ckbOutroEndereco"));
    DBLookupLocalEntrega = lookup(QStringLiteral("DBLookupLocalEntrega"), dm.CDS_LocalEntrega,
                                  QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"), QStringLiteral("LOCAL_ENTREGA"), TabResumo);
    DBLookupComboBox5 = lookup(QStringLiteral("DBLookupComboBox5"), dm.CDS_Cobranca, QStringLiteral("ID_ESPECIE_COBRANCA"),
                               QStringLiteral("DESCRICAO"), TabResumo);
    PanelFrete = nomeado(new QGroupBox(QStringLiteral("Frete"), TabResumo), QStringLiteral("PanelFrete"));
    // A hidden widget takes no room in its layout, so the delivery row closes up around this panel
    // and GroupQtdeNegociada until they are shown.
    PanelFrete->hide();
    GroupQtdeNegociada = nomeado(new QGroupBox(QStringLiteral("Quantidade Negociada Por Pedido (Mix de Produtos)"),
                                               TabResumo), QStringLiteral("GroupQtdeNegociada"));
    GroupQtdeNegociada->hide();
    edtQuantidadePrevista = nomeado(new QLineEdit(GroupQtdeNegociada), QStringLiteral("edtQuantidadePrevista"));
    (new QHBoxLayout(GroupQtdeNegociada))->addWidget(edtQuantidadePrevista);
    auto *entrega = new QHBoxLayout;
    resumo->addLayout(entrega);
    // The list type is written out because the widgets have different classes, and a common
    // element type could not be deduced from them.
    for (QWidget *w : std::initializer_list<QWidget *>{ckbEnderecoPrincipal, ckbOutroEndereco, DBLookupLocalEntrega,
                                                      DBLookupComboBox5, PanelFrete, GroupQtdeNegociada})
        entrega->addWidget(w);

    // "Distribuição Rede".
    TabDistribuicaoRede = nomeado(new QWidget, QStringLiteral("TabDistribuicaoRede"));
    PageControl1->addTab(TabDistribuicaoRede, QStringLiteral("Distribuição Rede"));
    // The page starts hidden and its check box unchecked. The closing code reads
    // ckbDistribuicaoRede whether or not the page is visible, so the box must be right even when
    // the user never sees it.
    PageControl1->setTabVisible(PageControl1->indexOf(TabDistribuicaoRede), false);
    auto *rede = new QVBoxLayout(TabDistribuicaoRede);
    ckbDistribuicaoRede = caixa(QStringLiteral("ckbDistribuicaoRede"), QStringLiteral("Distribuição Rede"), TabDistribuicaoRede);
    cxGridDistribuicaoRede = nomeado(new DBBandedGrid(TabDistribuicaoRede), QStringLiteral("cxGridDistribuicaoRede"));
    cxGridDistribuicaoRede->setDataSet(&dm.CDS_ItemDistribuicaoRede);
    rede->addWidget(ckbDistribuicaoRede);
    rede->addWidget(cxGridDistribuicaoRede, 1);

    // Timers: the call clock, the search debounce (the product filter runs there).
    Timer1 = nomeado(new QTimer(this), QStringLiteral("Timer1"));
    // One tick per second while it runs. It is only configured here, not started; the paraRelogio
    // callback in criaEncerramento stops it at the end of the call.
    Timer1->setInterval(1000);
    TimerConsulta = nomeado(new QTimer(this), QStringLiteral("TimerConsulta"));
    // Starting a running QTimer again restarts its wait, which is what makes a debounce work: with
    // restarts at 0 and 300 ms, the timeout comes at 800 ms. It is not made single-shot here, so
    // as set up it repeats until stopped.
    TimerConsulta->setInterval(500);

    // Events.
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    // Connected only after the pages are added: the first addTab already changes the current page,
    // and PageControl1Change would otherwise run on a half-built screen.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { guarded([this] { PageControl1Change(); }); });
    // The handler goes straight to m_carga, so the load object must exist before the user can
    // choose an agent.
    connect(DBLookupComboBoxSelecionaAgente, &DBLookupComboBox::keyChosen, this,
            [this](const QVariant &chave) { guarded([&] { m_carga->agenteEscolhido(chave); }); });
    B_UltimasCompras->OnClick = [this] { B_UltimasComprasClick(); };
    B_Cortes->OnClick = [this] { B_CortesClick(); };
    B_Minimizar->OnClick = [this] { B_MinimizarClick(); };
    connect(lblContatos, &QPushButton::clicked, this, [this] { guarded([this] { lblContatosClick(); }); });
    connect(lblEnderecos, &QPushButton::clicked, this, [this] { guarded([this] { lblEnderecosClick(); }); });
    // The product wiring and the grid styles come last because they work on widgets created above.
    ligaProdutos();
    aplicaEstilosGrades();
}

} // namespace orvex::call
