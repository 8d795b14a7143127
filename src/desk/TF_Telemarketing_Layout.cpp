// Widget building of the desk: tool bar, filters, dashboard, week strip,
// queue grid and legend.
#include "TF_Telemarketing.h"

#include "CoresTelemarketing.h"
#include "FiltroClientes.h"
#include "PainelMinhasVendas.h"
#include "SemanaTelemarketing.h"
#include "data/DataSet.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"
#include "framework/GridStyleSheet.h"
#include "framework/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvex::desk {

namespace {

// Boxes start checked, so one that must start unchecked has to be cleared by the caller, as
// criaFiltros does with ckbTodos.
QCheckBox *caixa(const QString &nome, const QString &texto, QWidget *parent)
{
    auto *c = new QCheckBox(texto, parent);
    c->setObjectName(nome);
    c->setChecked(true);
    return c;
}

QToolButton *botao(const QString &nome, const QString &texto, const QString &dica, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    return b;
}

// One tile of the dashboard: a caption over a big number.
QWidget *contador(const QString &titulo, const QString &nome, const QColor &cor, QLabel *&numero, QWidget *parent)
{
    auto *tile = new QFrame(parent);
    // Swaps the three-letter prefix: "lblAtrasados" gives a tile named "pnlAtrasados". The names
    // passed in must therefore start with a prefix of exactly three letters.
    tile->setObjectName(QStringLiteral("pnl") + nome.mid(3));
    tile->setFrameShape(QFrame::StyledPanel);
    // Without this the white window colour set below would not be painted, since a child widget
    // normally shows its parent's background.
    tile->setAutoFillBackground(true);
    QPalette p = tile->palette();
    p.setColor(QPalette::Window, Qt::white);
    tile->setPalette(p);
    auto *l = new QVBoxLayout(tile);
    l->setContentsMargins(8, 4, 8, 4);
    auto *t = new QLabel(titulo, tile);
    t->setAlignment(Qt::AlignCenter);
    numero = new QLabel(QStringLiteral("0"), tile);
    numero->setObjectName(nome);
    numero->setAlignment(Qt::AlignCenter);
    QFont f = numero->font();
    // Enlarges relative to the inherited font, so the number follows the application's font size:
    // 9 points become 17.
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    numero->setFont(f);
    QPalette np = numero->palette();
    np.setColor(QPalette::WindowText, cor);
    numero->setPalette(np);
    l->addWidget(t);
    l->addWidget(numero);
    tile->setMinimumWidth(110);
    return tile;
}

} // namespace

// Builds the widgets in dependency order and connects almost nothing; ligaEventos must run
// afterwards, because it dereferences the pointers set here. Initial values given during building
// therefore don't trigger the desk's handlers.
void TF_Telemarketing::criaComponentes()
{
    B_Iniciar = new ActionButton(QStringLiteral("B_Iniciar"), QStringLiteral("&Iniciar Atendimento"),
                                 QStringLiteral("Iniciar o atendimento do cliente selecionado"), ToolBar1);
    B_PerfilCliente = new ActionButton(QStringLiteral("B_PerfilCliente"), QStringLiteral("&Perfil do Cliente"),
                                       QStringLiteral("Perfil do Cliente"), ToolBar1);
    B_SolicitarCredito = new ActionButton(QStringLiteral("B_SolicitarCredito"), QStringLiteral("Solicitar &Crédito"),
                                          QStringLiteral("Criar Solicitação de Crédito"), ToolBar1);
    for (ActionButton *b : {B_Iniciar, B_PerfilCliente, B_SolicitarCredito}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        addToolButton(b);
    }
    // Both stay disabled until carregaClientes has found rows, so nothing can be started on an
    // empty queue.
    B_Iniciar->setEnabled(false);
    B_PerfilCliente->setEnabled(false);
    B_SolicitarCredito->setVisible(false);

    MI_IniciarAtendimento = new QAction(QStringLiteral("&Iniciar Atendimento"), this);
    MI_IniciarAtendimento->setObjectName(QStringLiteral("MI_IniciarAtendimento"));
    // Inserts the entry in front of MI_Localizar, so both the popup menu and that action must
    // already exist.
    Main_PopupMenu->insertAction(MI_Localizar, MI_IniciarAtendimento);
    criaAcoesAgenda();

    auto *raiz = new QVBoxLayout(clientArea());
    raiz->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(clientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);

    TabClientes = new QWidget(PageControl1);
    TabClientes->setObjectName(QStringLiteral("TabClientes"));
    TabMinhasVendas = new QWidget(PageControl1);
    TabMinhasVendas->setObjectName(QStringLiteral("TabMinhasVendas"));
    PageControl1->addTab(TabClientes, QStringLiteral("&Clientes"));
    PageControl1->addTab(TabMinhasVendas, QStringLiteral("&Minhas Vendas"));
    // Needs TabMinhasVendas as the parent of its panel, so it can't move above the creation of the
    // tabs. It also sets pnlMinhasVendas, which the tab change handler in ligaEventos uses.
    criaMinhasVendas();

    auto *clientes = new QVBoxLayout(TabClientes);
    clientes->setContentsMargins(4, 4, 4, 4);
    clientes->setSpacing(4);
    auto *topo = new QHBoxLayout;
    topo->addWidget(criaFiltros(TabClientes), 1);
    topo->addWidget(criaPainelContadores(TabClientes));
    clientes->addLayout(topo);

    pnlFila = new QWidget(TabClientes);
    pnlFila->setObjectName(QStringLiteral("pnlFila"));
    auto *fila = new QVBoxLayout(pnlFila);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(2);
    fila->addWidget(criaSemana(pnlFila));
    // criaGrade returns nothing; it sets pnlGrid, which is why the widget is added to the layout
    // in a separate step after the call. The stretch of 1 gives the grid the height that the week
    // strip leaves over.
    criaGrade(pnlFila);
    fila->addWidget(pnlGrid, 1);
    clientes->addWidget(pnlFila, 1);
    clientes->addWidget(criaLegenda(TabClientes));

    // Measures the pause after a week change. For 800 ms from the click, m_semanaLiberada stays
    // false and both arrows ignore further clicks, so rapid clicking doesn't queue up one load
    // after another.
    TimerSemana = new QTimer(this);
    TimerSemana->setObjectName(QStringLiteral("TimerSemana"));
    TimerSemana->setSingleShot(true);
    TimerSemana->setInterval(800);
    // Delays the filter after a type box changes. Unchecking three boxes within half a second of
    // each other filters the queue once instead of three times.
    TimerFiltro = new QTimer(this);
    TimerFiltro->setObjectName(QStringLiteral("TimerFiltro"));
    TimerFiltro->setSingleShot(true);
    TimerFiltro->setInterval(500);
}

// Creates the controls that tiposMarcados, the search and the company change read later. Their
// starting states have to agree with each other: one client mode checked, the search on "Data",
// and the search edit hidden.
QWidget *TF_Telemarketing::criaFiltros(QWidget *parent)
{
    auto *painel = new QWidget(parent);
    painel->setObjectName(QStringLiteral("pnlFiltros"));
    auto *grade = new QVBoxLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);

    auto *linha1 = new QHBoxLayout;
    linha1->addWidget(new QLabel(QStringLiteral("Empresa:"), painel));
    DBLookupComboBox1 = new DBLookupComboBox(painel);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // Company names are long: the combo takes the row's spare width, and its
    // tool tip shows the whole name when even that cuts it.
    DBLookupComboBox1->setMinimumWidth(260);
    DBLookupComboBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    DBLookupComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    linha1->addWidget(DBLookupComboBox1, 1);
    ckbMeusClientes = caixa(QStringLiteral("ckbMeusClientes"), QStringLiteral("Meus Clientes"), painel);
    ckbTodos = caixa(QStringLiteral("ckbTodos"), QStringLiteral("Todos"), painel);
    // caixa checks what it creates, but this box and ckbMeusClientes must be opposites, so the
    // desk starts with "Meus Clientes" alone.
    ckbTodos->setChecked(false);
    linha1->addSpacing(12);
    linha1->addWidget(ckbMeusClientes);
    linha1->addWidget(ckbTodos);
    grade->addLayout(linha1);

    auto *tipos = new QGroupBox(QStringLiteral("Exibir"), painel);
    tipos->setObjectName(QStringLiteral("gbTipos"));
    auto *linha2 = new QHBoxLayout(tipos);
    ckbAgendados = caixa(QStringLiteral("ckbAgendados"), QStringLiteral("Agendados"), tipos);
    ckbAtrasados = caixa(QStringLiteral("ckbAtrasados"), QStringLiteral("Atrasados"), tipos);
    ckbSemAgenda = caixa(QStringLiteral("ckbSemAgenda"), QStringLiteral("Sem Agenda"), tipos);
    ckbVendas = caixa(QStringLiteral("ckbVendas"), QStringLiteral("Vendas"), tipos);
    ckbSemVendas = caixa(QStringLiteral("ckbSemVendas"), QStringLiteral("Sem Vendas"), tipos);
    for (QCheckBox *c : {ckbAgendados, ckbAtrasados, ckbSemAgenda, ckbVendas, ckbSemVendas})
        linha2->addWidget(c);
    linha2->addStretch(1);
    grade->addWidget(tipos);

    auto *linha3 = new QHBoxLayout;
    linha3->addWidget(new QLabel(QStringLiteral("Pesquisar por"), painel));
    ComboBoxPesquisa = new QComboBox(painel);
    ComboBoxPesquisa->setObjectName(QStringLiteral("ComboBoxPesquisa"));
    ComboBoxPesquisa->addItems(opcoesPesquisa());
    // A combo that isn't editable accepts this only if the list has a matching item, so
    // opcoesPesquisa must contain "Data". The same literal is compared in ComboBoxPesquisaChange
    // and set by SpBVoltar; renaming it means changing all of these.
    ComboBoxPesquisa->setCurrentText(QStringLiteral("Data"));
    linha3->addWidget(ComboBoxPesquisa);
    EditPesquisa = new QLineEdit(painel);
    EditPesquisa->setObjectName(QStringLiteral("EditPesquisa"));
    EditPesquisa->setMinimumWidth(240);
    // Matches the "Data" option, where the week strip does the choosing. ComboBoxPesquisaChange
    // shows the edit and hides the strip for the other options.
    EditPesquisa->setVisible(false);
    linha3->addWidget(EditPesquisa);
    SpBVoltar = botao(QStringLiteral("SpBVoltar"), QStringLiteral("Voltar"), QStringLiteral("Voltar para a pesquisa por Data"), painel);
    SpBLimparPesquisa = botao(QStringLiteral("SpBLimparPesquisa"), QStringLiteral("Limpar Pesquisa"),
                              QStringLiteral("Limpar Pesquisa"), painel);
    linha3->addWidget(SpBVoltar);
    linha3->addWidget(SpBLimparPesquisa);
    linha3->addStretch(1);
    grade->addLayout(linha3);
    return painel;
}

// Four of the tiles take their colours from the functions that also colour the legend, so a number
// can be matched to its rows. The "Vendas" tile is filled by atualizaVendasHoje from its own
// query, the others by atualizaContadores from the loaded rows.
QWidget *TF_Telemarketing::criaPainelContadores(QWidget *parent)
{
    auto *painel = new QWidget(parent);
    painel->setObjectName(QStringLiteral("pnlContadores"));
    auto *l = new QHBoxLayout(painel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(contador(QStringLiteral("Atrasados"), QStringLiteral("lblAtrasados"), CoresTelemarketing::atrasado(),
                          lblAtrasados, painel));
    l->addWidget(contador(QStringLiteral("Agendados"), QStringLiteral("lblAgendados"), CoresTelemarketing::agendado(),
                          lblAgendados, painel));
    l->addWidget(contador(QStringLiteral("Falta Atender"), QStringLiteral("lblFaltaAtender"), QColor(Qt::black),
                          lblFaltaAtender, painel));
    l->addWidget(contador(QStringLiteral("Sem Vendas"), QStringLiteral("lblSemVendas"), CoresTelemarketing::semVenda(),
                          lblSemVendas, painel));
    l->addWidget(contador(QStringLiteral("Vendas"), QStringLiteral("lblVendas"), CoresTelemarketing::venda(), lblVendas,
                          painel));
    return painel;
}

QWidget *TF_Telemarketing::criaSemana(QWidget *parent)
{
    pnlSemana = new QWidget(parent);
    pnlSemana->setObjectName(QStringLiteral("pnlSemana"));
    auto *l = new QHBoxLayout(pnlSemana);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    btnSemanaAnterior = botao(QStringLiteral("btnSemanaAnterior"), QStringLiteral("<"), QStringLiteral("Semana anterior"), pnlSemana);
    btnProximaSemana = botao(QStringLiteral("btnProximaSemana"), QStringLiteral(">"), QStringLiteral("Próxima semana"), pnlSemana);
    btnSemanaAnterior->setFixedSize(20, 64);
    btnProximaSemana->setFixedSize(20, 64);
    // The days sit between two equal stretches, so the strip is centred in
    // the queue area from the first frame and at every width after it.
    pnlEspacoSemana = new QWidget(pnlSemana);
    pnlEspacoSemana->setObjectName(QStringLiteral("pnlEspacoSemana"));
    pnlEspacoSemana->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    l->addWidget(btnSemanaAnterior);
    l->addWidget(pnlEspacoSemana, 1);
    // The names follow the order of the panels, starting on Sunday, and the loop below relies on
    // there being seven. They are read as UTF-8 because of the accents.
    static const char *const nomes[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
    for (int k = 1; k <= 7; ++k) {
        auto *p = new PainelDia(k, QString::fromUtf8(nomes[k - 1]), pnlSemana);
        // Days are numbered from 1 but stored from 0: Sunday is day 1 at index 0, Monday is day 2
        // at index 1. carregaClientes takes the week start from index 1, so the order of this
        // array must not change.
        paineisDia[size_t(k - 1)] = p;
        l->addWidget(p);
    }
    l->addWidget(btnProximaSemana);
    l->addStretch(1);
    return pnlSemana;
}

// Stacks the waiting label and the grid in one place, so carregaClientes can swap them without
// moving the rest of the layout. The grid is made the current page because the first widget added,
// the label, would otherwise show.
void TF_Telemarketing::criaGrade(QWidget *parent)
{
    pnlGrid = new QStackedWidget(parent);
    pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
    pnlAguarde = new QLabel(QStringLiteral("Aguarde carregando dados..."), pnlGrid);
    pnlAguarde->setObjectName(QStringLiteral("pnlAguarde"));
    pnlAguarde->setAlignment(Qt::AlignCenter);
    cxGrid2DBBandedTableView1 = new DBBandedGrid(pnlGrid);
    cxGrid2DBBandedTableView1->setObjectName(QStringLiteral("cxGrid2DBBandedTableView1"));
    pnlGrid->addWidget(pnlAguarde);
    pnlGrid->addWidget(cxGrid2DBBandedTableView1);
    pnlGrid->setCurrentWidget(cxGrid2DBBandedTableView1);

    DBBandedGrid *g = cxGrid2DBBandedTableView1;
    g->setReadOnly(true);
    g->setStyles(GridStyleSheet::Default2());
    // The order of the addBand calls sets the position of each band. BandaAgendamento and
    // BandaAtendimento, used to resize and hide bands, have to agree with it, so a band added in
    // front of them would shift their targets.
    g->addBand(QString(), {QStringLiteral("LEGENDA")});
    g->addBand(QStringLiteral("Agendamento"),
               {QStringLiteral("DATA_AGENDA"), QStringLiteral("HORA_AGENDA"), QStringLiteral("NOME_AGENTE_AGENDA")});
    g->addBand(QStringLiteral("Atendimento"), {QStringLiteral("HORA_ATENDIMENTO")});
    g->addBand(QStringLiteral("Cliente"),
               {QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("NOME_FANTASIA"), QStringLiteral("RAZAO_SOCIAL"),
                QStringLiteral("CGC"), QStringLiteral("TELEFONE"), QStringLiteral("NOME_CONTATO"),
                QStringLiteral("LIMITE_CREDITO")});
    g->addBand(QStringLiteral("Última Compra"),
               {QStringLiteral("ULTIMA_COMPRA"), QStringLiteral("DIAS_ULTIMA_COMPRA"),
                QStringLiteral("NOME_AGENTE_ULTIMA_COMPRA")});
    g->addBand(QStringLiteral("Classificação"),
               {QStringLiteral("DESC_TIPO_CLIENTE"), QStringLiteral("DESC_REGIAO_VENDA"), QStringLiteral("DESC_CIDADE")});

    struct Coluna {
        const char *campo;
        const char *titulo;
        int largura;
    };
    // Captions and starting widths, keyed by field name. Each name must match one given to addBand
    // above. The names are plain ASCII, while the captions hold accents and are therefore
    // converted from UTF-8.
    static const Coluna colunas[] = {
        {"LEGENDA", " ", 24},
        {"DATA_AGENDA", "Data", 80},
        {"HORA_AGENDA", "Hora", 50},
        {"NOME_AGENTE_AGENDA", "Agente", 150},
        {"HORA_ATENDIMENTO", "Hora", 70},
        {"CODIGO_CLIENTE", "Cliente", 60},
        {"NOME_FANTASIA", "Nome Fantasia", 220},
        {"RAZAO_SOCIAL", "Razão Social", 260},
        {"CGC", "CNPJ", 130},
        {"TELEFONE", "Telefone", 110},
        {"NOME_CONTATO", "Contato", 140},
        {"LIMITE_CREDITO", "Limite Crédito", 100},
        {"ULTIMA_COMPRA", "Data", 80},
        {"DIAS_ULTIMA_COMPRA", "Dias", 45},
        {"NOME_AGENTE_ULTIMA_COMPRA", "Agente", 130},
        {"DESC_TIPO_CLIENTE", "Tipo Cliente", 120},
        {"DESC_REGIAO_VENDA", "Região de Venda", 140},
        {"DESC_CIDADE", "Cidade", 140},
    };
    for (const Coluna &c : colunas) {
        g->setColumnCaption(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo));
        g->setColumnWidth(QString::fromLatin1(c.campo), c.largura);
    }
    g->setColumnVisible(QStringLiteral("NOME_AGENTE_AGENDA"), false);
    g->setColumnVisible(QStringLiteral("RAZAO_SOCIAL"), false);
    // A band is never narrower than its caption ("Atendimento" over one
    // narrow column); the header elides with 3 pixels each side.
    const QFontMetrics cabecalho = g->view()->horizontalHeader()->fontMetrics();
    for (int b = 0; b < g->bandCount(); ++b) {
        const QString titulo = g->bandCaption(b);
        // The 6 is the 3 pixels on each side, and 12 more are added as room. A caption measuring
        // 80 pixels needs 98, so a band of 70 is widened to 98 and one of 180 is left alone. A
        // band without a caption gets a minimum of 0 and is never widened.
        const int minima = titulo.isEmpty() ? 0 : cabecalho.horizontalAdvance(titulo) + 6 + 12;
        if (g->bandWidth(b) < minima)
            g->setBandWidth(b, minima);
    }

    // Row colours by type; the legend column is a coloured mark.
    g->addColorRule([](const DBBandedGrid::Cell &cell, DBBandedGrid::Colors &cores) {
        // Tested before the selection, so the mark keeps its colour on the selected row. Text and
        // background get the same colour, which hides the code in the cell and leaves a plain
        // coloured square.
        if (cell.fieldName.compare(QStringLiteral("LEGENDA"), Qt::CaseInsensitive) == 0) {
            const QColor c = CoresTelemarketing::daLegenda(cell.value(QStringLiteral("LEGENDA")).toString());
            cores.background = c;
            cores.text = c;
            return;
        }
        // Returns before the row colour is looked up; otherwise the type colour would replace the
        // white text on the selection background.
        if (cell.selected) {
            cores.background = CoresTelemarketing::selecao();
            cores.text = QColor(Qt::white);
            return;
        }
        // Sets the text colour alone, from the row's TIPO and STATUS, and leaves the background to
        // the grid's styles.
        cores.text = CoresTelemarketing::daLinha(cell.value(QStringLiteral("TIPO")).toString(),
                                                 cell.value(QStringLiteral("STATUS")).toString());
    });
}

// Takes the colours from CoresTelemarketing, as the grid and the tiles do, so a colour changed
// there changes here too. The function places btnRetorno without creating it, so the button must
// exist before this call.
QWidget *TF_Telemarketing::criaLegenda(QWidget *parent)
{
    pnlLegenda = new QWidget(parent);
    pnlLegenda->setObjectName(QStringLiteral("pnlLegenda"));
    auto *l = new QHBoxLayout(pnlLegenda);
    l->setContentsMargins(2, 0, 2, 0);
    auto *titulo = new QLabel(QStringLiteral("Legenda:"), pnlLegenda);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    l->addWidget(titulo);
    // Adds a square and a label in the same colour to the row. It captures the local layout by
    // reference, which works because it is called only within this function.
    auto item = [&](const QColor &cor, const QString &texto) {
        auto *quadrado = new QLabel(pnlLegenda);
        quadrado->setFixedSize(12, 12);
        // Needed for the square to show: the label has no text, and its window colour is painted
        // only with this on.
        quadrado->setAutoFillBackground(true);
        QPalette p = quadrado->palette();
        p.setColor(QPalette::Window, cor);
        quadrado->setPalette(p);
        l->addWidget(quadrado);
        auto *rotulo = new QLabel(texto, pnlLegenda);
        QPalette tp = rotulo->palette();
        tp.setColor(QPalette::WindowText, cor);
        rotulo->setPalette(tp);
        l->addWidget(rotulo);
        l->addSpacing(10);
    };
    item(CoresTelemarketing::atrasado(), QStringLiteral("Agendamento Atrasado"));
    item(CoresTelemarketing::agendado(), QStringLiteral("Agendados"));
    item(CoresTelemarketing::venda(), QStringLiteral("Venda Realizada"));
    item(CoresTelemarketing::semVenda(), QStringLiteral("Atendimento \"SEM VENDA\""));
    item(CoresTelemarketing::bloqueado(), QStringLiteral("Clientes Bloqueados"));
    l->addStretch(1);
    l->addWidget(new QLabel(QStringLiteral("(F5) Alterar Dia de Compra"), pnlLegenda));
    l->addWidget(btnRetorno);
    return pnlLegenda;
}

// Runs after criaComponentes and should run once, since a second call would connect the signals
// again and run each handler twice per event. The connected handlers go through guarded.
void TF_Telemarketing::ligaEventos()
{
    B_Iniciar->OnClick = [this] { B_IniciarClick(); };
    B_SolicitarCredito->OnClick = [this] { B_SolicitarCreditoClick(); };
    B_PerfilCliente->OnClick = [this] { B_PerfilClienteClick(); };
    // The menu entry and the double click below have no enabled state of their own here, so both
    // ask B_Iniciar. That makes the button the single switch: when it is disabled, during a load
    // or with an empty queue, neither path starts a call.
    connect(MI_IniciarAtendimento, &QAction::triggered, this, [this] {
        guarded([this] {
            if (B_Iniciar->isEnabled())
                B_IniciarClick();
        });
    });
    connect(cxGrid2DBBandedTableView1, &DBBandedGrid::rowDoubleClicked, this, [this](int) {
        guarded([this] {
            if (B_Iniciar->isEnabled())
                B_IniciarClick();
        });
    });

    // toggled also fires when code changes a box, not just on a click. That is why the handlers
    // use MarcaSemEvento to set a partner box.
    connect(ckbMeusClientes, &QCheckBox::toggled, this, [this](bool m) { guarded([&] { ckbMeusClientesClick(m); }); });
    connect(ckbTodos, &QCheckBox::toggled, this, [this](bool m) { guarded([&] { ckbTodosClick(m); }); });
    // The box is captured by value, because the loop variable is gone by the time the signal
    // arrives. One handler then serves the five boxes and tells them apart by pointer.
    for (QCheckBox *c : {ckbAgendados, ckbAtrasados, ckbSemAgenda, ckbVendas, ckbSemVendas})
        connect(c, &QCheckBox::toggled, this, [this, c](bool m) { guarded([&] { tipoAgendaClick(c, m); }); });
    connect(TimerFiltro, &QTimer::timeout, this, [this] { guarded([this] { TimerFiltroTimer(); }); });
    connect(TimerSemana, &QTimer::timeout, this, [this] { guarded([this] { TimerSemanaTimer(); }); });
    connect(btnSemanaAnterior, &QToolButton::clicked, this, [this] { guarded([this] { btnSemanaAnteriorClick(); }); });
    connect(btnProximaSemana, &QToolButton::clicked, this, [this] { guarded([this] { btnProximaSemanaClick(); }); });
    for (PainelDia *p : paineisDia)
        connect(p, &PainelDia::clicado, this, [this](PainelDia *painel) { guarded([&] { painelDiaClick(painel); }); });

    // Fires on changes made by code too, which the SpBVoltar handler uses: setting "Data" there
    // runs ComboBoxPesquisaChange and so performs the whole return. If "Data" is already current,
    // no signal comes and the click does nothing.
    connect(ComboBoxPesquisa, &QComboBox::currentTextChanged, this,
            [this] { guarded([this] { ComboBoxPesquisaChange(); }); });
    connect(EditPesquisa, &QLineEdit::textChanged, this,
            [this](const QString &t) { guarded([&] { EditPesquisaChange(t); }); });
    connect(SpBVoltar, &QToolButton::clicked, this,
            [this] { guarded([this] { ComboBoxPesquisa->setCurrentText(QStringLiteral("Data")); }); });
    // Keeps the chosen search option and drops just the text. With text present, clear runs
    // EditPesquisaChange first, which removes the column filters; the return to the current week
    // then reloads or recounts. With an empty edit only the second step takes effect.
    connect(SpBLimparPesquisa, &QToolButton::clicked, this, [this] {
        guarded([this] {
            EditPesquisa->clear();
            voltaParaSemanaAtual();
        });
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        guarded([this] {
            // Until dataAtual is set the sales query is skipped, though the panel is still told
            // when its tab is entered.
            if (dataAtual.isValid())
                atualizaVendasHoje();
            if (PageControl1->currentWidget() == TabMinhasVendas)
                pnlMinhasVendas->entraNaAba();
        });
    });
    // Choosing a company reloads its parameters and may reload the queue, so this hangs on
    // keyChosen and not on the text change, which serves the tool tip below.
    connect(DBLookupComboBox1, &DBLookupComboBox::keyChosen, this,
            [this] { guarded([this] { DBLookupComboBox1CloseUp(); }); });
    // Follows the text however it changes, so the tool tip also fits a company set by code. The
    // combo is the context object, which ends the connection when the combo is destroyed.
    connect(DBLookupComboBox1, &QComboBox::currentTextChanged, DBLookupComboBox1,
            [this](const QString &nome) { DBLookupComboBox1->setToolTip(nome); });
}

} // namespace orvex::desk
