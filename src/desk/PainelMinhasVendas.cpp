/*
 * Builds the tab's widgets and turns the choices made in them into loads and filters of the order
 * list. The period, the end date, the company and the agent box lead to AbreMinhasVendas, which
 * loads and then filters; a situation box goes straight to filtraSituacao. Both paths finish in
 * atualizaAcoes, which sets the order buttons. The company list opens on first need in
 * abreEmpresas, and a load reads the company through empresaSelecionada. Since a load is refused
 * while abaAtiva answers false, the tab must already be active when entraNaAba is called.
 */
#include "PainelMinhasVendas.h"

#include "DadosTelemarketing.h"
#include "core/Dialogs.h"
#include "data/Field.h"
#include "db/Database.h"
#include "db/SharedRoutines.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBDateEdit.h"
#include "framework/DBLookupComboBox.h"
#include "framework/GridStyleSheet.h"
#include "framework/Guard.h"
#include "sales/mysales/FiltroSituacaoVendas.h"
#include "sales/mysales/PeriodoVendas.h"
#include "sales/mysales/SituacaoPedido.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvex::desk {

namespace {

QColor cor(const sales::CorRgb &c)
{
    return QColor(c.r, c.g, c.b);
}

// Qt keeps override cursors on a stack, so each set needs exactly one restore. Doing it in the
// destructor keeps the pair intact when a load throws.
struct CursorOcupado {
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// CDS_MinhasVendas is a reference to the data set inside vendas, so vendas must stay declared
// ahead of it in the header and owns the rows.
PainelMinhasVendas::PainelMinhasVendas(QWidget *parent)
    : QWidget(parent)
    , vendas(db::connection(), this)
    , CDS_MinhasVendas(vendas.CDS_MinhasVendas)
    , CDS_EmpresaEmpresaMinhasVendas(db::connection(), this)
{
    setObjectName(QStringLiteral("pnlMinhasVendas"));
    // Defaults for the three hooks, which the owner may replace after construction: they are
    // called at each use and not during construction. None may be left empty, because calling an
    // empty std::function throws.
    hoje = [] { return db::DataHoraServidor().date(); };
    empresaInicial = [] { return double(db::EmpresaAtual()); };
    abaAtiva = [this] { return isVisible(); };
    CDS_EmpresaEmpresaMinhasVendas.setObjectName(QStringLiteral("CDS_EmpresaEmpresaMinhasVendas"));
    CDS_EmpresaEmpresaMinhasVendas.setSql(DadosTelemarketing::SqlEmpresa);
    criaComponentes();
    ligaEventos();
}

void PainelMinhasVendas::criaComponentes()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(4);

    auto *linha1 = new QHBoxLayout;
    linha1->addWidget(new QLabel(QStringLiteral("Período:"), this));
    cmbPeriodo = new QComboBox(this);
    cmbPeriodo->setObjectName(QStringLiteral("cmbPeriodo"));
    {
        const QSignalBlocker bloqueio(cmbPeriodo);
        cmbPeriodo->addItems(sales::PeriodoVendas::nomes());
        // Sets the starting choice only; Data and DataFinal receive their dates when aplicaPeriodo
        // runs.
        cmbPeriodo->setCurrentIndex(sales::PeriodoVendas::Hoje);
    }
    linha1->addWidget(cmbPeriodo);
    pnlDatas = new QWidget(this);
    pnlDatas->setObjectName(QStringLiteral("pnlDatas"));
    auto *datas = new QHBoxLayout(pnlDatas);
    datas->setContentsMargins(0, 0, 0, 0);
    Data = new DBDateEdit(pnlDatas);
    Data->setObjectName(QStringLiteral("Data"));
    DataFinal = new DBDateEdit(pnlDatas);
    DataFinal->setObjectName(QStringLiteral("DataFinal"));
    datas->addWidget(Data);
    datas->addWidget(new QLabel(QStringLiteral("até"), pnlDatas));
    datas->addWidget(DataFinal);
    linha1->addWidget(pnlDatas);
    linha1->addSpacing(12);
    linha1->addWidget(new QLabel(QStringLiteral("Empresa:"), this));
    cmbEmpresaMinhasVendas = new DBLookupComboBox(this);
    cmbEmpresaMinhasVendas->setObjectName(QStringLiteral("cmbEmpresaMinhasVendas"));
    cmbEmpresaMinhasVendas->setMinimumWidth(260);
    // The list is still closed here. abreEmpresas opens it and sets the first key.
    cmbEmpresaMinhasVendas->setListSource(&CDS_EmpresaEmpresaMinhasVendas, QStringLiteral("CODIGO_EMPRESA"),
                                          QStringLiteral("Razão Social"));
    linha1->addWidget(cmbEmpresaMinhasVendas);
    linha1->addStretch(1);
    raiz->addLayout(linha1);

    ckbMinhaVendaAgente = new QCheckBox(QStringLiteral("Exibir Vendas realizadas por mim em nome de outro Agente Venda"), this);
    ckbMinhaVendaAgente->setObjectName(QStringLiteral("ckbMinhaVendaAgente"));
    raiz->addWidget(ckbMinhaVendaAgente);

    auto *situacoes = new QGroupBox(QStringLiteral("Situação"), this);
    situacoes->setObjectName(QStringLiteral("gbSituacao"));
    auto *linha2 = new QHBoxLayout(situacoes);
    // Boxes are appended in the order of caixas(), because filtraSituacao and caixaSituacao pair
    // box i with entry i. A box inserted out of turn would filter by another situation's code.
    // They start checked, so the first filter passes all the codes.
    for (const auto &c : sales::FiltroSituacaoVendas::caixas()) {
        auto *caixa = new QCheckBox(c.texto, situacoes);
        caixa->setObjectName(c.nome);
        caixa->setChecked(true);
        caixasSituacao << caixa;
        linha2->addWidget(caixa);
    }
    linha2->addStretch(1);
    btn_consultapedido = new ActionButton(QStringLiteral("btn_consultapedido"), QStringLiteral("Consultar"),
                                          QStringLiteral("Consultar Pedido"), situacoes);
    btnCancelarPedidos = new ActionButton(QStringLiteral("btnCancelarPedidos"), QStringLiteral("Cancelar"),
                                          QStringLiteral("Cancelar Pedidos"), situacoes);
    btnAlterarPedido = new ActionButton(QStringLiteral("btnAlterarPedido"), QStringLiteral("Alterar"),
                                        QStringLiteral("Alterar o Pedido"), situacoes);
    for (ActionButton *b : {btn_consultapedido, btnCancelarPedidos, btnAlterarPedido}) {
        // Off until atualizaAcoes has an answer from vendas, as no orders are loaded yet.
        b->setEnabled(false);
        linha2->addWidget(b);
    }
    raiz->addWidget(situacoes);

    criaGrade();
    raiz->addWidget(pnlGridVendas, 1);
}

void PainelMinhasVendas::criaGrade()
{
    pnlGridVendas = new QStackedWidget(this);
    pnlGridVendas->setObjectName(QStringLiteral("pnlGridVendas"));
    pnlAguardeVendas = new QLabel(QStringLiteral("Aguarde Carregando dados ..."), pnlGridVendas);
    pnlAguardeVendas->setObjectName(QStringLiteral("pnlAguardeVendas"));
    pnlAguardeVendas->setAlignment(Qt::AlignCenter);
    View_MinhasVendas = new DBBandedGrid(pnlGridVendas);
    View_MinhasVendas->setObjectName(QStringLiteral("View_MinhasVendas"));
    pnlGridVendas->addWidget(pnlAguardeVendas);
    pnlGridVendas->addWidget(View_MinhasVendas);
    // A stacked widget shows the first page added, which is the waiting label, so the grid has to
    // be chosen explicitly.
    pnlGridVendas->setCurrentWidget(View_MinhasVendas);

    DBBandedGrid *g = View_MinhasVendas;
    g->setReadOnly(true);
    g->setStyles(GridStyleSheet::Default2());
    // The bands group the fields, while captions and widths come from colunas further down. The
    // two are tied only by field name, so a new column needs an entry in both.
    g->addBand(QStringLiteral("Pedido"),
               {QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DESC_CATEGORIA_PEDIDO"),
                QStringLiteral("NUMERO_ROMANEIO"), QStringLiteral("DATA_ENTREGA")});
    g->addBand(QStringLiteral("Cliente"),
               {QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("NOME_FANTASIA"), QStringLiteral("RAZAO_SOCIAL")});
    g->addBand(QStringLiteral("Valores"),
               {QStringLiteral("PESO"), QStringLiteral("DESCONTO"), QStringLiteral("VALOR_TOTAL"),
                QStringLiteral("SITUACAO_PED")});
    g->addBand(QStringLiteral("Agente"), {QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("NOME_REPRESENTANTE")});
    g->addBand(QStringLiteral("Condições Comerciais"),
               {QStringLiteral("DESC_TABELA_PRECO"), QStringLiteral("DESC_CONDICAO_PAGAMENTO"),
                QStringLiteral("DESC_ESPECIE_COBRANCA")});
    g->addBand(QStringLiteral("Dados do Cliente"),
               {QStringLiteral("TIPO_PESSOA"), QStringLiteral("CGC_CLIENTE"), QStringLiteral("CEP"),
                QStringLiteral("DESC_CIDADE"), QStringLiteral("UF"), QStringLiteral("DESC_REGIAO_VENDA")});
    g->addBand(QStringLiteral("Nota Fiscal"),
               {QStringLiteral("MODELO"), QStringLiteral("ESPECIE"), QStringLiteral("NOTA_SAIDA"), QStringLiteral("SERIE"),
                QStringLiteral("SITUACAO_NF")});
    g->addBand(QStringLiteral("Criação"), {QStringLiteral("DATA_CRIACAO_TRATADA"), QStringLiteral("USUARIO_CRIACAO")});
    g->addBand(QStringLiteral("Alteração"), {QStringLiteral("DATA_ALTERACAO"), QStringLiteral("USUARIO_ALTERACAO")});
    g->addBand(QStringLiteral("Emissão"), {QStringLiteral("DATA_EMISSAO")});

    struct Coluna {
        const char *campo;
        const char *titulo;
        int largura;
    };
    // Some titles repeat ("Data", "Usuário", "Situação"); the band above the column tells them
    // apart.
    static const Coluna colunas[] = {
        {"NUMERO_PEDIDO", "Nº Pedido", 70},
        {"CODIGO_EMPRESA", "Emp.", 40},
        {"DESC_CATEGORIA_PEDIDO", "Categoria", 120},
        {"NUMERO_ROMANEIO", "Romaneio", 70},
        {"DATA_ENTREGA", "Data Entrega", 80},
        {"CODIGO_CLIENTE", "Cliente", 60},
        {"NOME_FANTASIA", "Nome Fantasia", 220},
        {"RAZAO_SOCIAL", "Razão Social", 260},
        {"PESO", "Peso Total", 90},
        {"DESCONTO", "Desconto", 80},
        {"VALOR_TOTAL", "Valor Total", 100},
        {"SITUACAO_PED", "Situação", 100},
        {"CODIGO_REPRESENTANTE", "Agente Vendas", 60},
        {"NOME_REPRESENTANTE", "Nome", 150},
        {"DESC_TABELA_PRECO", "Tabela de Preço", 150},
        {"DESC_CONDICAO_PAGAMENTO", "Condição Pagamento", 150},
        {"DESC_ESPECIE_COBRANCA", "Espécie Cobrança", 130},
        {"TIPO_PESSOA", "Tipo Pessoa", 50},
        {"CGC_CLIENTE", "CNPJ/CPF", 130},
        {"CEP", "CEP", 80},
        {"DESC_CIDADE", "Cidade", 140},
        {"UF", "UF", 30},
        {"DESC_REGIAO_VENDA", "Região de Venda", 140},
        {"MODELO", "Modelo", 50},
        {"ESPECIE", "Espécie", 60},
        {"NOTA_SAIDA", "Nota Fiscal", 80},
        {"SERIE", "Série", 40},
        {"SITUACAO_NF", "Situação", 90},
        {"DATA_CRIACAO_TRATADA", "Data", 130},
        {"USUARIO_CRIACAO", "Usuário", 90},
        {"DATA_ALTERACAO", "Data", 130},
        {"USUARIO_ALTERACAO", "Usuário", 90},
        {"DATA_EMISSAO", "Data", 80},
    };
    for (const Coluna &c : colunas) {
        // The titles hold accented letters and are decoded as UTF-8. The field names are plain
        // ASCII, which Latin-1 reads unchanged.
        g->setColumnCaption(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo));
        g->setColumnWidth(QString::fromLatin1(c.campo), c.largura);
    }
    // Starts with NOME_FANTASIA as the visible client name; ajustaColunaNomeVendas later shows one
    // of the two by company.
    g->setColumnVisible(QStringLiteral("RAZAO_SOCIAL"), false);
    g->setSummary(QStringLiteral("PESO"), DBBandedGrid::SummaryKind::Sum, QStringLiteral(",0.000"));
    g->setSummary(QStringLiteral("DESCONTO"), DBBandedGrid::SummaryKind::Sum, QStringLiteral(",0.00"));
    g->setSummary(QStringLiteral("VALOR_TOTAL"), DBBandedGrid::SummaryKind::Sum, QStringLiteral(",0.00"));
    // The sales tier words the count, so the format is left empty and a function is passed
    // instead. The grid hands over a double, narrowed to int for it.
    g->setSummary(QStringLiteral("NUMERO_PEDIDO"), DBBandedGrid::SummaryKind::Count, {},
                  [](double n) { return sales::MinhasVendas::contagemPedidos(int(n)); });

    // Selection wins: the early return keeps the situation's text colour off a selected cell.
    // Other cells get a text colour only, and their background stays as the grid set it.
    g->addColorRule([](const DBBandedGrid::Cell &cell, DBBandedGrid::Colors &cores) {
        if (cell.selected) {
            cores.background = cor(sales::SituacaoPedido::corFundoSelecao());
            cores.text = cor(sales::SituacaoPedido::corTextoSelecao());
            return;
        }
        cores.text = cor(sales::SituacaoPedido::corDoTexto(cell.value(QStringLiteral("SITUACAO_PED")).toString()));
    });
    g->setDataSet(&CDS_MinhasVendas);
}

void PainelMinhasVendas::ligaEventos()
{
    // This signal also fires when code changes the index, so setting the period from outside
    // applies it too. Choosing the same entry again does not fire it.
    connect(cmbPeriodo, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { aplicaPeriodo(); }); });
    // Only the end date triggers a load. A new start date takes effect with the next load,
    // normally when the agent moves on and leaves the end date.
    connect(DataFinal, &QAbstractSpinBox::editingFinished, this, [this] { guarded([this] { DataFinalExit(); }); });
    // The name column follows the company's setting, so it is switched before that company's
    // orders are fetched.
    connect(cmbEmpresaMinhasVendas, &DBLookupComboBox::keyChosen, this, [this] {
        guarded([this] {
            ajustaColunaNomeVendas();
            AbreMinhasVendas();
        });
    });
    // The clicked signal comes from the user and not from setChecked, so code can preset this box
    // or the situation boxes without starting a load or a filter.
    connect(ckbMinhaVendaAgente, &QCheckBox::clicked, this, [this] { guarded([this] { AbreMinhasVendas(); }); });
    for (QCheckBox *c : caixasSituacao)
        connect(c, &QCheckBox::clicked, this, [this] { guarded([this] { filtraSituacao(); }); });
    connect(&CDS_MinhasVendas, &data::DataSet::currentChanged, this, [this] { atualizaAcoes(); });
}

void PainelMinhasVendas::entraNaAba()
{
    // Needed here although AbreMinhasVendas does it too: a custom period returns from
    // aplicaPeriodo without loading, and the company box would stay empty.
    abreEmpresas();
    if (CDS_MinhasVendas.isActive())
        filtraSituacao();
    else
        aplicaPeriodo();
}

// Does nothing once the list is open, so a company chosen by the agent survives leaving and
// re-entering the tab. On the first call the order matters: the rows must be there before the key
// is set, and the name column is looked up by that key.
void PainelMinhasVendas::abreEmpresas()
{
    if (CDS_EmpresaEmpresaMinhasVendas.isActive())
        return;
    CDS_EmpresaEmpresaMinhasVendas.open();
    cmbEmpresaMinhasVendas->setKeyValue(empresaInicial());
    ajustaColunaNomeVendas();
}

// Both edits are filled before the load because AbreMinhasVendas takes its range from them, not
// from the period.
void PainelMinhasVendas::aplicaPeriodo()
{
    const auto periodo = sales::PeriodoVendas::aplicaPeriodo(cmbPeriodo->currentIndex(), hoje());
    // Covered dates cannot be typed into or tabbed to.
    for (DBDateEdit *d : {Data, DataFinal}) {
        // A period without a valid start puts both edits on their minimum date.
        d->setDate(periodo.inicio.isValid() ? (d == Data ? periodo.inicio : periodo.fim) : d->minimumDate());
        d->setEnabled(periodo.personalizado);
    }
    // A custom range is not loaded yet: the agent types the dates, and leaving DataFinal loads.
    // The focus can move to Data because the loop above has just enabled it; a disabled widget
    // would refuse it.
    if (periodo.personalizado) {
        Data->setFocus(Qt::OtherFocusReason);
        return;
    }
    AbreMinhasVendas();
}

// Runs when the end date is left. A disabled edit is ignored because its period is a fixed one,
// which aplicaPeriodo loads by itself.
void PainelMinhasVendas::DataFinalExit()
{
    // The warning takes the focus away, which would leave the edit again.
    if (m_saindoDataFinal || !DataFinal->isEnabled())
        return;
    // Stays set through the warning and the load below, and returns to its old value on every way
    // out, exceptions included.
    const QScopedValueRollback<bool> saindo(m_saindoDataFinal, true);
    // Equal dates pass as a one-day range: 10 to 10 loads, while 11 to 10 of the same month warns
    // and leaves the shown orders as they were. If either date is missing, the order is not
    // checked.
    if (Data->value().isValid() && DataFinal->value().isValid() && Data->value() > DataFinal->value()) {
        Dialogs::warning(QStringLiteral("A data inicial não pode ser maior que a data final. Verifique!"));
        return;
    }
    AbreMinhasVendas();
}

// Loads with the present choices, hiding the grid behind the waiting label meanwhile. The steps
// are ordered so that the label is on screen before the load blocks, and the grid returns only
// after the filter has run.
void PainelMinhasVendas::AbreMinhasVendas()
{
    if (!abaAtiva())
        return;
    abreEmpresas();
    CursorOcupado ocupado;
    pnlGridVendas->setCurrentWidget(pnlAguardeVendas);
    // Paints at once. An ordinary update would wait for the event loop, which the load below holds
    // up, and the label would not be seen.
    pnlGridVendas->repaint();
    // Brings the grid back from the destructor, so a failed load does not leave the waiting label
    // standing. Being declared after ocupado, it is destroyed first, and the grid is current again
    // before the pointer is restored.
    struct MostraGrade {
        QStackedWidget *painel;
        QWidget *grade;
        ~MostraGrade() { painel->setCurrentWidget(grade); }
    } mostra{pnlGridVendas, View_MinhasVendas};
    vendas.abre({empresaSelecionada(), Data->value(), DataFinal->value(), ckbMinhaVendaAgente->isChecked()});
    // Applies the boxes to the fresh load and sets the buttons, still behind the waiting label.
    filtraSituacao();
}

// Collects the codes of the checked boxes by position: with only the first and third checked, the
// list holds the codes of entries 0 and 2. With none checked an empty list is passed on, and
// vendas decides what that shows.
void PainelMinhasVendas::filtraSituacao()
{
    QStringList codigos;
    const auto &caixas = sales::FiltroSituacaoVendas::caixas();
    for (int i = 0; i < caixas.size(); ++i)
        if (caixasSituacao.at(i)->isChecked())
            codigos << caixas.at(i).codigo;
    vendas.filtraSituacao(codigos);
    // Called directly although currentChanged is connected to it, so the buttons do not depend on
    // the filter raising that signal.
    atualizaAcoes();
}

// One answer from vendas serves the three buttons, so they are enabled or disabled together.
void PainelMinhasVendas::atualizaAcoes()
{
    const bool ha = vendas.acoesHabilitadas();
    for (ActionButton *b : {btn_consultapedido, btnCancelarPedidos, btnAlterarPedido})
        b->setEnabled(ha);
}

void PainelMinhasVendas::ajustaColunaNomeVendas()
{
    // While the company list is closed the setting is a null value, which becomes an empty text
    // for mostraRazaoSocial to decide on.
    const QVariant tipo = CDS_EmpresaEmpresaMinhasVendas.isActive()
                              ? CDS_EmpresaEmpresaMinhasVendas.lookup({QStringLiteral("CODIGO_EMPRESA")},
                                                                      {empresaSelecionada()},
                                                                      QStringLiteral("TIPO_NOME_CLIENTE"))
                              : QVariant();
    const bool razao = sales::MinhasVendas::mostraRazaoSocial(tipo.toString());
    // The two columns get opposite values, so exactly one client name is visible.
    View_MinhasVendas->setColumnVisible(QStringLiteral("RAZAO_SOCIAL"), razao);
    View_MinhasVendas->setColumnVisible(QStringLiteral("NOME_FANTASIA"), !razao);
}

// Finds the code's position in caixas() and returns the box at that position; the caller must
// handle nullptr for an unknown code.
QCheckBox *PainelMinhasVendas::caixaSituacao(const QString &codigo) const
{
    const auto &caixas = sales::FiltroSituacaoVendas::caixas();
    for (int i = 0; i < caixas.size(); ++i)
        if (caixas.at(i).codigo == codigo)
            return caixasSituacao.at(i);
    return nullptr;
}

// A null key, as before the list is opened, falls back to the desk's company. A key of 0 is not
// null and is returned as it is.
double PainelMinhasVendas::empresaSelecionada() const
{
    const QVariant chave = cmbEmpresaMinhasVendas->keyValue();
    return chave.isNull() ? empresaInicial() : chave.toDouble();
}

} // namespace orvex::desk
