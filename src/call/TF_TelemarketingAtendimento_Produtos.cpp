// The product list of the call screen: its grid (bands, colours, legend),
// the filter boxes and their debounce, the search, and the gestures that
// add a product. The rules are the sales tier's (ListaPrecos,
// InclusaoProduto, caixaFiltroClicada, corListaPrecos); this file builds,
// binds and wires.
#include "TF_TelemarketingAtendimento.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/BusyCursor.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBGrid.h"
#include "framework/DBLookupComboBox.h"
#include "framework/GridStyleSheet.h"
#include "framework/Guard.h"
#include "sales/order/CoresListaPrecos.h"
#include "sales/module/TDMTelemarketing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace orvex::call {

namespace {

// The bands of the product grid, left to right, with their columns.
struct ColunaBanda {
    const char *campo;
    const char *titulo;
};
// The initializer_list only points at its columns. That works because the table below is a
// namespace constant, whose column arrays live as long as it does.
struct BandaProdutos {
    const char *titulo;
    std::initializer_list<ColunaBanda> colunas;
};
// Drives three things at once: the bands and captions, which fields of the query are shown, and
// their order after a reopen. A field missing here is hidden by ordenaColunasProdutos. The
// PRECO_FAIXA names must agree with those that aplicaBandas builds.
const BandaProdutos BandasProdutos[] = {
    {"", {{"NOME_TABELA", ""}, {"CODIGO_PRODUTO", "Produto"}, {"DESCRICAO", "Descrição"}, {"LINHA", "Linha"},
          {"PRECO", "Preço"}, {"CODIGO_UNIDADE_MEDIDA", "Und."}}},
    {"Promoção", {{"PRECO_PROMOCIONAL", "Valor"}, {"VALIDADE_PROMOCAO", "Validade"}}},
    {"Pedido", {{"QUANTIDADE", "Qtde"}, {"UNIDADE_MEDIDA_PEDIDO", "Volumes"}}},
    {"Preços por Volume", {{"PRECO_FAIXA1", "FAIXA 1"}, {"PRECO_FAIXA2", "FAIXA 2"}, {"PRECO_FAIXA3", "FAIXA 3"},
                           {"PRECO_FAIXA4", "FAIXA 4"}, {"PRECO_FAIXA5", "FAIXA 5"}, {"PRECO_FAIXA6", "FAIXA 6"}}},
    {"Ultima Compra", {{"PESO_ITEM_ULTIMA", "Qtde"}, {"QUANTIDADE_ITEM_ULTIMA", "Volumes"}}},
    {"Estoque Disponível", {{"PESO_DISPONIVEL_PRODUCAO", "Qtde"}, {"QTDE_DISPONIVEL_PRODUCAO", "Volumes"}}},
    {"Cortes", {{"QTDE_CORTE_PESO", "Qtde"}, {"QTDE_CORTE_CAIXA", "Volumes"}}},
};
// Position in BandasProdutos, counted from 0. It has to follow if a band is inserted before this
// one or the bands are reordered.
constexpr int BandaPrecosPorVolume = 3;

const QColor CorSelecao(10, 36, 106);
const QColor CorAmarela(Qt::yellow);
const QColor CorAzul(Qt::blue);
const QColor CorCinza(Qt::gray);
const QColor CorVerde(0, 128, 0);
const QColor CorPreta(Qt::black);
const QColor CorVermelha(Qt::red);
// The two highlight styles of the item grid.
const QColor CorDestaque1(255, 255, 204);
const QColor CorDestaque2(220, 235, 252);

QString texto(const char *s)
{
    return QString::fromUtf8(s);
}

// True for the two fields of the "Pedido" band, the distinction corListaPrecos needs to colour
// those cells apart from the rest of the row.
bool colunaPedido(const QString &campo)
{
    return campo.compare(u"QUANTIDADE", Qt::CaseInsensitive) == 0
        || campo.compare(u"UNIDADE_MEDIDA_PEDIDO", Qt::CaseInsensitive) == 0;
}

void aplicaCor(sales::CorListaPrecos cor, DBBandedGrid::Colors &cores)
{
    using Cor = sales::CorListaPrecos;
    // Most states set only the text and leave the background the grid already had; the selected
    // ones and PedidoDestacado set both. There is no default branch, so a state added to the enum
    // leaves the colours untouched until it gets a case.
    switch (cor) {
    case Cor::Selecionada: cores = {CorSelecao, Qt::white}; return;
    // Text and background share one colour, so the value cannot be read in the selected row.
    case Cor::SelecionadaOculta: cores = {CorSelecao, CorSelecao}; return;
    case Cor::PedidoDestacado: cores.background = CorAmarela; cores.text = CorAzul; return;
    case Cor::AdicionadoAoPedido: cores.text = CorAzul; return;
    case Cor::PedidoVazio: cores.text = CorCinza; return;
    case Cor::EmPromocao: cores.text = CorVerde; return;
    case Cor::Disponivel: cores.text = CorPreta; return;
    case Cor::NaoDisponivel: cores.text = CorVermelha; return;
    }
}

// Colours the text through the palette. The callers pass the same constants that aplicaCor uses,
// so changing one keeps the legend and the rows in step.
QLabel *legenda(const QString &nome, const QString &texto, const QColor &cor, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

// Keys of the product grid the form itself does not see: Esc goes to the
// search text, Enter without a current row asks "  &Incluir Produto".
class TeclasGradeProdutos : public QObject {
public:
    // The view is both the watched object and the parent, so the filter is destroyed with it and
    // the caller keeps no pointer.
    TeclasGradeProdutos(QTableView *view, std::function<void()> esc, std::function<void()> enterSemLinha)
        : QObject(view)
        , m_view(view)
        , m_esc(std::move(esc))
        , m_enterSemLinha(std::move(enterSemLinha))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Everything but a key press on the view itself passes through unchanged.
        if (watched != m_view || event->type() != QEvent::KeyPress)
            return false;
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Escape) {
            // Returning true consumes the key, so the grid does not react to Esc as well.
            m_esc();
            return true;
        }
        // With a current row Enter is left to the grid, whose enterPressed adds the product.
        // Without one it is taken here, so a single keystroke does not add through both paths.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !m_view->currentIndex().isValid()) {
            m_enterSemLinha();
            return true;
        }
        return false;
    }

private:
    QTableView *m_view;
    std::function<void()> m_esc;
    std::function<void()> m_enterSemLinha;
};

} // namespace

// Creates the product widgets without connecting them. It has to run before ligaProdutos and
// criaPrecos, which use the button, the search choice and the quantity field made here.
void TF_TelemarketingAtendimento::criaComponentesProdutos(QHBoxLayout *filtros, QVBoxLayout *produtos)
{
    DBBandedGrid *grade = cxGrid1DBBandedTableView1;
    for (const BandaProdutos &b : BandasProdutos) {
        QStringList campos;
        for (const ColunaBanda &c : b.colunas) {
            campos << texto(c.campo);
            grade->setColumnCaption(texto(c.campo), texto(c.titulo));
        }
        // Bands are added in the table's order, which is what makes BandaPrecosPorVolume a valid
        // index further down.
        grade->addBand(texto(b.titulo), campos);
    }
    grade->setColumnVisible(QStringLiteral("NOME_TABELA"), false);
    grade->setBandVisible(BandaPrecosPorVolume, false);
    grade->setReadOnly(true);

    // The search: by code or description (description at start).
    cbxPesquisa = new QComboBox(EdtPesquisa->parentWidget());
    cbxPesquisa->setObjectName(QStringLiteral("cbxPesquisa"));
    cbxPesquisa->addItems({QStringLiteral("Código"), QStringLiteral("Descrição")});
    // Index 0 is the code and 1 the description. EdtPesquisaChange tests for 0, so the order of
    // the two entries is part of the rule.
    cbxPesquisa->setCurrentIndex(1);
    // Inserting at the index of the search text puts the choice immediately to its left.
    filtros->insertWidget(filtros->indexOf(EdtPesquisa), cbxPesquisa);
    // Shift+Tab from the search reaches its choice, as on the screen.
    QWidget::setTabOrder(cbxPesquisa, EdtPesquisa);
    EdtPesquisa->setProperty("orvexTakesEnter", true);

    // "Quantidade Pretendida": shown for tables that negotiate a mix.
    lblQtdePretendida = new QLabel(QStringLiteral("Quantidade Pretendida"), EdtPesquisa->parentWidget());
    lblQtdePretendida->setObjectName(QStringLiteral("lblQtdePretendida"));
    EdtQtdePretendida = new QLineEdit(EdtPesquisa->parentWidget());
    EdtQtdePretendida->setObjectName(QStringLiteral("EdtQtdePretendida"));
    // Hidden explicitly, not just left unshown: quantidadePretendida reads this state to know
    // whether the quantity applies. The price rules show both widgets through
    // mostraQuantidadePretendida.
    lblQtdePretendida->hide();
    EdtQtdePretendida->hide();
    filtros->addWidget(lblQtdePretendida);
    filtros->addWidget(EdtQtdePretendida);

    // Under the grid: the add button and the legend of the row colours.
    auto *rodape = new QHBoxLayout;
    produtos->addLayout(rodape);
    B_IncluirProduto = new QPushButton(QStringLiteral("  &Incluir Produto"), PanelProdutos);
    B_IncluirProduto->setObjectName(QStringLiteral("B_IncluirProduto"));
    rodape->addWidget(B_IncluirProduto);
    rodape->addStretch(1);
    lblLegendaDisponivel = legenda(QStringLiteral("lblLegendaDisponivel"), QStringLiteral("Disponível"), CorPreta, PanelProdutos);
    lblLegendaNaoDisponivel =
        legenda(QStringLiteral("lblLegendaNaoDisponivel"), QStringLiteral("Não Disponível"), CorVermelha, PanelProdutos);
    lblLegendaPromocao = legenda(QStringLiteral("lblLegendaPromocao"), QStringLiteral("Em Promoção"), CorVerde, PanelProdutos);
    lblLegendaPedido =
        legenda(QStringLiteral("lblLegendaPedido"), QStringLiteral("Adicionado ao Pedido Atual"), CorAzul, PanelProdutos);
    for (QLabel *l : {lblLegendaDisponivel, lblLegendaNaoDisponivel, lblLegendaPromocao, lblLegendaPedido})
        rodape->addWidget(l);
}

// Creates the list and inclusion rules, gives them their hooks and then connects the widgets. It
// needs m_carga and the widgets of criaComponentesProdutos. The campaign hook may still be empty
// at this point, so it is tested when used.
void TF_TelemarketingAtendimento::ligaProdutos()
{
    m_lista = std::make_unique<sales::ListaPrecos>(*m_dm, *m_carga, m_contexto);
    // The screen is showing once it has opened: the loading of the call
    // warns of nothing (the product panel says what is missing), a later
    // reload from the header does.
    m_lista->telaVisivel = [this] { return isVisible() && !m_listaNaAbertura; };
    m_lista->legendaProdutos = [this](const QString &legenda) {
        PanelProdutos->setTitle(legenda);
        // Paints at once instead of waiting for the event loop, which does not run while a load
        // holds the thread, so the progress text can be seen.
        PanelProdutos->repaint();
    };
    m_lista->categoriaDoPedido = [this](const QVariant &categoria, bool desabilita) {
        DBLookupComboBox3->setKeyValue(categoria);
        // This only disables. A later call with false leaves the lookup as it is and does not
        // enable it again.
        if (desabilita)
            DBLookupComboBox3->setEnabled(false);
    };
    m_carga->carregaListaPrecos = [this] {
        // Raised just for the load that comes from the opening of the call, so telaVisivel answers
        // false during it even if the window is already visible.
        m_listaNaAbertura = true;
        try {
            carregaListaPrecos();
        } catch (...) {
            // The flag must fall on the error path too; otherwise later reloads from the header
            // would go on without their warnings.
            m_listaNaAbertura = false;
            throw;
        }
        m_listaNaAbertura = false;
    };

    m_inclusao = std::make_unique<sales::InclusaoProduto>(*m_dm);
    m_inclusao->mostraQuantidadePretendida = [this] {
        // The tab comes to the front first, because a field on a hidden page cannot take the
        // keyboard focus.
        PageControl1->setCurrentWidget(TabAtendimento);
        EdtQtdePretendida->setFocus();
    };
    m_inclusao->filtraProdutos = [this] { filtraProdutos(); };
    m_inclusao->selecionaCampanha = [this](const QVariant &campanha) {
        // The key is set before the hook because the hook reads the campaign back from the lookup.
        DBLkC_CampanhaFIFO->setKeyValue(campanha);
        if (DBLkC_CampanhaFIFOCloseUp)
            DBLkC_CampanhaFIFOCloseUp();
    };

    // The boxes: TODOS at once, the other six after the debounce.
    TimerConsulta->setSingleShot(true);
    connect(TimerConsulta, &QTimer::timeout, this, [this] { guarded([this] { TimerConsultaTimer(); }); });
    const std::pair<QCheckBox *, sales::CaixaFiltro> caixas[] = {
        {ckbTodos, sales::CaixaFiltro::Todos},
        {ckbPedidoAtual, sales::CaixaFiltro::PedidoAtual},
        {ckbUltimaCompra, sales::CaixaFiltro::UltimaCompra},
        {ckbJaComprados, sales::CaixaFiltro::JaComprados},
        {ckbNuncaComprados, sales::CaixaFiltro::NuncaComprados},
        {ckbPromocoes, sales::CaixaFiltro::Promocoes},
        {ckbCortes, sales::CaixaFiltro::Cortes},
    };
    // Marked by code, so `clicked` is not emitted and no filter runs while the screen is being
    // wired.
    ckbTodos->setChecked(true);
    for (const auto &[caixa, qual] : caixas) {
        // `qual` is copied into each slot because the loop's variable is gone by the time a box is
        // clicked.
        connect(caixa, &QCheckBox::clicked, this, [this, qual] { guarded([&] { caixaFiltroClick(qual); }); });
    }

    // The search.
    connect(EdtPesquisa, &QLineEdit::textChanged, this, [this] { guarded([this] { EdtPesquisaChange(); }); });
    connect(cbxPesquisa, &QComboBox::activated, this, [this] {
        // The old text belongs to the other kind of search. Clearing it triggers
        // EdtPesquisaChange, which also removes the filter left on the other column.
        EdtPesquisa->clear();
        EdtPesquisa->setFocus();
    });
    connect(EdtPesquisa, &QLineEdit::returnPressed, this, [this] {
        // Enter adds only when the search has narrowed the grid to exactly one row; with more
        // rows, or none, nothing happens.
        if (cxGrid1DBBandedTableView1->rowCount() == 1) {
            QTableView *v = cxGrid1DBBandedTableView1->view();
            // Row 0 is made current first, keeping the column if there was one, so that the
            // product added is the one left on the screen.
            v->setCurrentIndex(v->model()->index(0, v->currentIndex().isValid() ? v->currentIndex().column() : 0));
            adicionaProduto(sales::OrigemInclusao::DuploClique);
        }
    });

    // The adding gestures.
    DBBandedGrid *grade = cxGrid1DBBandedTableView1;
    connect(grade, &DBBandedGrid::rowDoubleClicked, this, [this] { adicionaProduto(sales::OrigemInclusao::DuploClique); });
    connect(grade, &DBBandedGrid::enterPressed, this, [this] { adicionaProduto(sales::OrigemInclusao::EnterGrade); });
    // The button is clicked instead of calling adicionaProduto, so a disabled button also stops
    // Enter.
    new TeclasGradeProdutos(
        grade->view(), [this] { EdtPesquisa->setFocus(); }, [this] { B_IncluirProduto->click(); });
    connect(B_IncluirProduto, &QPushButton::clicked, this, [this] { adicionaProduto(sales::OrigemInclusao::IncluirProduto); });
    connect(b_inclui, &QPushButton::clicked, this,
            [this] { adicionaProduto(sales::OrigemInclusao::IncluirNovoRegistro); });
    connect(b_edita, &QPushButton::clicked, this, [this] { b_editaClick(); });
    connect(grdItemPedidoDBTableView1, &DBBandedGrid::rowDoubleClicked, this, [this] { b_editaClick(); });

    // Colours, and the columns in their bands' order after every reopen.
    grade->addColorRule([](const DBBandedGrid::Cell &c, DBBandedGrid::Colors &cores) {
        // The colour depends on the ordered quantity, the available weight and the promotional
        // price of the cell's own row, plus whether the cell is selected or in the "Pedido" band.
        aplicaCor(sales::corListaPrecos(c.selected, colunaPedido(c.fieldName), c.value(QStringLiteral("QUANTIDADE")),
                                        c.value(QStringLiteral("PESO_DISPONIVEL_PRODUCAO")),
                                        c.value(QStringLiteral("PRECO_PROMOCIONAL"))),
                  cores);
    });
    // A model reset can bring columns back in the query's order and with extra fields, so order
    // and visibility are applied again each time.
    connect(grade->view()->model(), &QAbstractItemModel::modelReset, this, [this] { ordenaColunasProdutos(); });
}

void TF_TelemarketingAtendimento::aplicaEstilosGrades()
{
    for (DBBandedGrid *g : {cxGrid1DBBandedTableView1, grdItemPedidoDBTableView1})
        g->setStyles(GridStyleSheet::Default2());
    // The item grid: the last purchase in the first highlight, the item's
    // description, total, minimum price and number of items in the second.
    grdItemPedidoDBTableView1->setColumnCaption(QStringLiteral("DATA_ULTIMA_COMPRA"), QStringLiteral("Data"));
    grdItemPedidoDBTableView1->setColumnCaption(QStringLiteral("VALOR_ULTIMA_COMPRA"), QStringLiteral("Valor"));
    grdItemPedidoDBTableView1->setColumnCaption(QStringLiteral("QTDE_ULTIMA_COMPRA"), QStringLiteral("Quantidade"));
    grdItemPedidoDBTableView1->setColumnCaption(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    grdItemPedidoDBTableView1->setColumnCaption(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Total"));
    grdItemPedidoDBTableView1->addColorRule([](const DBBandedGrid::Cell &c, DBBandedGrid::Colors &cores) {
        // Selected cells are left to the selection colours.
        if (c.selected)
            return;
        // The lists are static because the rule runs for each painted cell. It sets only the
        // background, so the red text of an item under its minimum price can stand on top of a
        // highlight.
        static const QStringList destaque1 = {QStringLiteral("DATA_ULTIMA_COMPRA"), QStringLiteral("VALOR_ULTIMA_COMPRA"),
                                              QStringLiteral("QTDE_ULTIMA_COMPRA")};
        static const QStringList destaque2 = {QStringLiteral("DESCRICAO"), QStringLiteral("VALOR_TOTAL"),
                                              QStringLiteral("PRECO_MINIMO"), QStringLiteral("QUANTIDADE_ITEM_FATOR")};
        if (destaque1.contains(c.fieldName, Qt::CaseInsensitive))
            cores.background = CorDestaque1;
        else if (destaque2.contains(c.fieldName, Qt::CaseInsensitive))
            cores.background = CorDestaque2;
    });
    GridOcorrencias->setAlternatingRowColors(true);
}

// Puts the header in the order of BandasProdutos and hides fields the table does not name. It
// moves only the header's sections; the dataset's fields keep their order.
void TF_TelemarketingAtendimento::ordenaColunasProdutos()
{
    DBBandedGrid *grade = cxGrid1DBBandedTableView1;
    data::DataSet *ds = grade->dataSet();
    if (!ds || !ds->isActive())
        return;
    QStringList daGrade;
    for (const BandaProdutos &b : BandasProdutos)
        for (const ColunaBanda &c : b.colunas)
            daGrade << texto(c.campo);
    for (const data::Field *f : ds->fields())
        if (!daGrade.contains(f->name(), Qt::CaseInsensitive))
            grade->setColumnVisible(f->name(), false);
    QHeaderView *cabecalho = grade->view()->horizontalHeader();
    // The next free place from the left. Hidden columns count too: NOME_TABELA takes place 0
    // although it is not seen, so CODIGO_PRODUTO goes to place 1.
    int posicao = 0;
    for (const QString &campo : daGrade) {
        const int logica = grade->columnOf(campo);
        // A field the open query does not have is skipped without using up a place, so no gap
        // appears in the order.
        if (logica < 0)
            continue;
        // Read anew for each field, because a move shifts the sections in between. If LINHA stands
        // at 7 and belongs at 3, moving it pushes the former 3 to 6 one place to the right.
        const int visual = cabecalho->visualIndex(logica);
        if (visual != posicao)
            cabecalho->moveSection(visual, posicao);
        ++posicao;
    }
}

// Works out the price bands after each opening of the list. The filter is lifted for the reading
// and then put back as it was, on the error path too.
void TF_TelemarketingAtendimento::CDS_ConsultaPrecosAfterOpen(data::DataSet &dataSet)
{
    // The list can open before criaPrecos has made the price rules; then there are no bands to
    // configure.
    if (!m_precos)
        return;
    // The bands read the first row of the whole list.
    const bool filtrada = dataSet.isFiltered();
    // With the filter on, first() would stop at the first row that passes it, and the bands would
    // depend on the boxes marked.
    dataSet.setFiltered(false);
    dataSet.first();
    try {
        configuraBandasPreco();
    } catch (...) {
        dataSet.setFiltered(filtrada);
        throw;
    }
    dataSet.setFiltered(filtrada);
}

void TF_TelemarketingAtendimento::carregaListaPrecos()
{
    const BusyCursor ocupado;
    // Loading may write its own texts into the panel's title through legendaProdutos, so the title
    // is saved here and put back at the end.
    const QString legenda = PanelProdutos->title();
    m_lista->carregaListaPrecos();
    PanelProdutos->setTitle(legenda);
}

// Turns the boxes into flags by position alone: the order of listaDeComponentesFiltro decides
// which flag each box fills. caixaFiltroClick walks the same order to write the answer back, so
// that order must match the one the sales rules expect. Boxes beyond the size of the array are
// ignored.
sales::FiltrosProdutos TF_TelemarketingAtendimento::filtrosMarcados() const
{
    sales::FiltrosProdutos f;
    int i = 0;
    for (const auto &[nome, caixa] : listaDeComponentesFiltro)
        if (i < int(f.marcadas.size()))
            f.marcadas[i++] = caixa->isChecked();
    return f;
}

void TF_TelemarketingAtendimento::filtraProdutos()
{
    const BusyCursor ocupado;
    m_lista->filtraProdutos(filtrosMarcados());
}

void TF_TelemarketingAtendimento::TimerConsultaTimer()
{
    TimerConsulta->stop();
    filtraProdutos();
}

// Qt has already switched the clicked box when this runs, so the rule receives the new state. It
// answers with the state all boxes should have and with when to filter.
void TF_TelemarketingAtendimento::caixaFiltroClick(sales::CaixaFiltro caixa)
{
    const sales::ReacaoCaixaFiltro r = sales::caixaFiltroClicada(caixa, filtrosMarcados());
    int i = 0;
    for (const auto &[nome, c] : listaDeComponentesFiltro) {
        // Only boxes that differ are changed, and without their event, so correcting one box does
        // not start this method again for it.
        if (i < int(r.caixas.marcadas.size()) && c->isChecked() != r.caixas.marcadas[i])
            MarcaSemEvento(r.caixas.marcadas[i], c);
        ++i;
    }
    TimerConsulta->stop();
    if (r.filtraJa)
        filtraProdutos();
    else if (r.reiniciaTemporizador)
        TimerConsulta->start();
}

void TF_TelemarketingAtendimento::marcaItensNaLista()
{
    m_lista->marcaItensNaLista();
}

// Replaces the grid's column filters with at most one criterion, built from the trimmed text.
void TF_TelemarketingAtendimento::filtraGradePesquisa(DBBandedGrid *grade, const QString &coluna,
                                                      GridFilterModel::Operator operador, const QString &texto)
{
    QString valor = texto.trimmed();
    // The wildcards make the text match anywhere: "queijo" becomes "%queijo%".
    if (operador == GridFilterModel::Operator::Like && !valor.isEmpty())
        valor = u'%' + valor + u'%';
    // Clears the other columns as well, so after a change between code and description the two
    // criteria do not add up.
    grade->clearColumnFilters();
    // The text is a value of the grid's criterion, never part of an expression.
    if (!valor.isEmpty() && valor != u"0")
        grade->setColumnFilter(coluna, operador, valor);
}

void TF_TelemarketingAtendimento::EdtPesquisaChange()
{
    DBBandedGrid *grade = cxGrid1DBBandedTableView1;
    if (cbxPesquisa->currentIndex() == 0)
        filtraGradePesquisa(grade, QStringLiteral("CODIGO_PRODUTO"), GridFilterModel::Operator::Equal, EdtPesquisa->text());
    else
        filtraGradePesquisa(grade, QStringLiteral("DESCRICAO"), GridFilterModel::Operator::Like, EdtPesquisa->text());
    // The first remaining row becomes the current one, so the user can add it straight from the
    // search. With no rows the current cell is left alone.
    if (grade->rowCount() > 0) {
        QTableView *v = grade->view();
        int coluna = 0;
        // Looks for the first column on view, since NOME_TABELA and others may be hidden and a
        // current cell there could not be seen.
        while (coluna < v->model()->columnCount() && v->isColumnHidden(coluna))
            ++coluna;
        v->setCurrentIndex(v->model()->index(0, coluna));
    }
}

sales::QuantidadePretendida TF_TelemarketingAtendimento::quantidadePretendida() const
{
    sales::QuantidadePretendida q;
    // isHidden is false even while another tab covers the field, which isVisible would report as
    // not visible. What counts is whether the rules hid the quantity, not whether it is on view.
    q.visivel = !EdtQtdePretendida->isHidden();
    const QString t = EdtQtdePretendida->text().trimmed();
    bool ok = false;
    // The Brazilian reading comes first: "2,5" gives 2.5 and "1.500" gives 1500, not 1.5. Only a
    // text it refuses is tried with a decimal point.
    q.valor = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok)
        q.valor = QLocale::c().toDouble(t, &ok);
    // An empty or unreadable text counts as 0.
    if (!ok)
        q.valor = 0;
    return q;
}

// The one path for the adding gestures; `origem` tells the rules which of them it was. Exceptions
// are caught here, so the connections call it without `guarded`.
void TF_TelemarketingAtendimento::adicionaProduto(sales::OrigemInclusao origem)
{
    guarded([&] {
        // Copied at each addition, because the flag belongs to the loaded call and may have
        // changed since the last one.
        m_inclusao->vExibirQtdeNegociadaMixProduto = m_carga->vExibirQtdeNegociadaMixProduto;
        m_inclusao->adicionaProduto(origem, quantidadePretendida());
    });
}

void TF_TelemarketingAtendimento::b_editaClick()
{
    // A double click on the item grid arrives here too and knows nothing of the button's state, so
    // a disabled button must block it explicitly.
    if (!b_edita->isEnabled())
        return;
    guarded([this] { m_inclusao->editarRegistro(); });
}

} // namespace orvex::call
