// The call screen's "Perfil" tab: the client's credit, limits, receivables,
// registration, blocks, occurrences, purchases, returns and the charts of
// the last twelve months, bound to the screen's data module. The rules live
// in sales::PerfilAtendimento and the chart component.
#include "TF_TelemarketingAtendimento.h"

#include "customer/GraficosCliente.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "db/SharedRoutines.h"
#include "framework/BusyCursor.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLabel.h"
#include "framework/Guard.h"
#include "sales/call/PerfilAtendimento.h"
#include "sales/module/TDMTelemarketing.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvex::call {

namespace {

// Names a widget and returns the same pointer with its own type, so creation, naming and
// assignment fit in one expression. Ownership does not change: the parent passed to the
// constructor still decides it.
template <typename W>
W *nomeado(W *w, const QString &nome)
{
    w->setObjectName(nome);
    return w;
}

// One field and its caption, both as UTF-8 text. Only the pointers are held, so the entries must
// be string literals or otherwise outlive the call that reads them.
struct Coluna {
    const char *campo;
    const char *titulo;
};

// Captions and bound labels of `campos`, two pairs per line.
void rotulos(QWidget *painel, data::DataSet &ds, std::initializer_list<Coluna> campos, const QString &prefixo)
{
    // Built with the panel as parent, the layout installs itself there, so `painel` must not have
    // a layout yet.
    auto *grade = new QGridLayout(painel);
    int i = 0;
    for (const Coluna &c : campos) {
        const QString campo = QString::fromUtf8(c.campo);
        // The object name is the prefix plus the field, as in "lblCredito_VENCIDO". The prefix
        // keeps labels apart when two panels show fields of the same name.
        auto *valor = nomeado(new DBLabel(painel), prefixo + campo);
        valor->setDataSource(&ds, campo);
        valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Each pair takes two grid columns: for i = 3 the line is 1, the caption goes to column 2
        // and the value to column 3.
        const int linha = i / 2;
        const int coluna = (i % 2) * 2;
        grade->addWidget(new QLabel(QString::fromUtf8(c.titulo), painel), linha, coluna);
        grade->addWidget(valor, linha, coluna + 1);
        ++i;
    }
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    grade->setRowStretch((i + 1) / 2, 1);
}

// A grid of `ds` that shows only `campos`, under their captions, in every
// reopen of the dataset.
DBBandedGrid *grade(QWidget *pai, const QString &nome, data::DataSet &ds, std::initializer_list<Coluna> campos)
{
    auto *g = nomeado(new DBBandedGrid(pai), nome);
    QStringList mostrados;
    for (const Coluna &c : campos) {
        const QString campo = QString::fromUtf8(c.campo);
        mostrados << campo;
        // The caption is set before the grid has a dataset, so it is tied to the field name and
        // not to a column position.
        g->setColumnCaption(campo, QString::fromUtf8(c.titulo));
    }
    // The list is copied into the lambda because the slot runs long after this function returns.
    // The dataset is held by reference and must outlive the grid.
    auto escondeOutros = [g, &ds, mostrados] {
        // A closed dataset is left alone here; the slot runs again at its next reset.
        if (!ds.isActive())
            return;
        // Works by exclusion: a field that the query gains later stays out of the grid until it is
        // added to `campos`. Listed columns are not touched, and the case of the names does not
        // matter.
        for (const data::Field *f : ds.fields())
            if (!mostrados.contains(f->name(), Qt::CaseInsensitive))
                g->setColumnVisible(f->name(), false);
    };
    // With the grid as context object the connection ends when the grid is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(&ds, &data::DataSet::rowsReset, g, escondeOutros);
    g->setDataSet(&ds);
    // Covers a dataset that is already open when it is bound, without waiting for its next reset.
    escondeOutros();
    return g;
}

// Adds an empty named page. Pages appear in the order of the calls, and each caller gives the page
// its own layout.
QWidget *aba(QTabWidget *pai, const QString &nome, const QString &titulo)
{
    auto *w = nomeado(new QWidget(pai), nome);
    pai->addTab(w, titulo);
    return w;
}

} // namespace

// Builds the tab from the outside in: rules object, outer page, inner pages with their bound
// widgets, and the signals last. PageControl1 and the data module must already exist. The datasets
// stay the data module's; the widgets here are only bound to them.
void TF_TelemarketingAtendimento::criaAbaPerfil()
{
    sales::TDMTelemarketing &dm = *m_dm;
    // Created before the widgets because the handlers connected at the end go through it.
    m_perfil = std::make_unique<sales::PerfilAtendimento>(dm, m_contexto);

    // Created without a parent; addTab on the next line takes it into the tab widget, which then
    // owns it.
    TabPerfil = nomeado(new QWidget, QStringLiteral("TabPerfil"));
    PageControl1->addTab(TabPerfil, QStringLiteral("Perfil"));
    auto *perfil = new QVBoxLayout(TabPerfil);
    PageControlPerfil = nomeado(new QTabWidget(TabPerfil), QStringLiteral("PageControlPerfil"));
    perfil->addWidget(PageControlPerfil);

    // "Créditos": the credit summary of the client.
    TabCreditos = aba(PageControlPerfil, QStringLiteral("TabCreditos"), QStringLiteral("Créditos"));
    PanelCreditos = nomeado(new QGroupBox(QStringLiteral("Créditos"), TabCreditos), QStringLiteral("PanelCreditos"));
    (new QVBoxLayout(TabCreditos))->addWidget(PanelCreditos);
    rotulos(PanelCreditos, dm.CDS_DadosCredito,
            {{"DATA_CADASTRO", "Cliente desde"}, {"SITUACAO_CLIENTE", "Situação"}, {"VENCIDO", "Vencido"},
             {"A_VENCER", "A Vencer"}, {"VINCENDO", "Vincendo"}, {"MEDIA_DIAS_ATRASO", "Média Dias Atraso"},
             {"DATA_MAIOR_COMPRA", "Data Maior Compra"}, {"MAIOR_COMPRA", "Maior Compra"},
             {"DATA_ULTIMA_COMPRA", "Data Última Compra"}, {"ULTIMA_COMPRA", "Última Compra"},
             {"DATA_MAIOR_ACUMULO", "Data Maior Acúmulo"}, {"MAIOR_ACUMULO", "Maior Acúmulo"}},
            QStringLiteral("lblCredito_"));

    // "Limite de Crédito".
    TabLimiteCredito = aba(PageControlPerfil, QStringLiteral("TabLimiteCredito"), QStringLiteral("Limite de Crédito"));
    // Its panel follows the order header's choice of client or network
    // limits (criaCabecalhoPedido).

    // "Títulos a Receber": settled and/or open titles with their totals.
    TabTitulos = aba(PageControlPerfil, QStringLiteral("TabTitulos"), QStringLiteral("Títulos a Receber"));
    auto *titulos = new QVBoxLayout(TabTitulos);
    auto *filtrosTitulos = new QHBoxLayout;
    titulos->addLayout(filtrosTitulos);
    ckbLiquidados = nomeado(new QCheckBox(QStringLiteral("Liquidados"), TabTitulos), QStringLiteral("ckbLiquidados"));
    ckbEmAberto = nomeado(new QCheckBox(QStringLiteral("Em Aberto"), TabTitulos), QStringLiteral("ckbEmAberto"));
    // This sets only the box. The filter handler hangs on `clicked`, which a change made by code
    // does not emit, so nothing is filtered here.
    ckbEmAberto->setChecked(true);
    filtrosTitulos->addWidget(ckbLiquidados);
    filtrosTitulos->addWidget(ckbEmAberto);
    filtrosTitulos->addStretch(1);
    // The totals bound further down come from this same dataset. They are not in this list, so the
    // grid hides their columns and the labels show them instead.
    GridTitulos = grade(TabTitulos, QStringLiteral("GridTitulos"), dm.CDS_TitulosReceber,
                        {{"TIPO", "Tipo"}, {"DATA_EMISSAO", "Emissão"}, {"CHAVE", "Chave"},
                         {"NUMERO_TITULO", "Título"}, {"NOTA_SAIDA", "Nota"}, {"DATA_VENCIMENTO", "Vencimento"},
                         {"VALOR", "Valor"}, {"DATA_BAIXA", "Data Baixa"}, {"VALOR_RECEBIDO", "Valor Recebido"},
                         {"VALOR_ATUALIZADO", "Valor Atualizado"}, {"CODIGO_ESPECIE", "Espécie"},
                         {"DESCRICAO_BAIXA", "Baixa"}, {"DATA_DEVOLUCAO", "Data Devolução"},
                         {"MOTIVO_DEVOLUCAO", "Motivo Devolução"}});
    // The stretch gives the spare height to the grid; the totals under it keep their own.
    titulos->addWidget(GridTitulos, 1);
    auto *totais = new QWidget(TabTitulos);
    titulos->addWidget(totais);
    rotulos(totais, dm.CDS_TitulosReceber,
            {{"QUANTIDADE_TITULO", "Quantidade de Títulos"}, {"VALOR_TOTAL_TITULO", "Valor Total"},
             {"TOTAL_ABERTO", "Total em Aberto"}},
            QStringLiteral("lblTitulos_"));

    // "Dados Cadastrais".
    TabDadosCadastrais = aba(PageControlPerfil, QStringLiteral("TabDadosCadastrais"), QStringLiteral("Dados Cadastrais"));
    PanelDadosCadastrais = nomeado(new QGroupBox(QStringLiteral("Dados Cadastrais"), TabDadosCadastrais),
                                   QStringLiteral("PanelDadosCadastrais"));
    (new QVBoxLayout(TabDadosCadastrais))->addWidget(PanelDadosCadastrais);
    // Fourteen fields make seven lines. A field inserted in the middle moves every later pair by
    // one place, so related fields may no longer share a line.
    rotulos(PanelDadosCadastrais, dm.CDS_Cliente,
            {{"CPF_CNPJ", "CPF/CNPJ"}, {"NOME", "Nome"}, {"RG_INSCRICAO", "RG/Inscrição Estadual"},
             {"INSCRICAO_MUNICIPAL", "Inscrição Municipal"}, {"CEP", "CEP"}, {"ENDERECO", "Endereço"},
             {"NUMERO", "Número"}, {"BAIRRO", "Bairro"}, {"CIDADE", "Cidade"}, {"UF", "UF"}, {"FONE", "Fone"},
             {"FAX", "Fax"}, {"CELULAR", "Celular"}, {"E_MAIL", "E-mail"}},
            QStringLiteral("lblCliente_"));

    // "Crédito/Bloqueio" and the profile's "Ocorrências".
    TabBloqueio = aba(PageControlPerfil, QStringLiteral("TabBloqueio"), QStringLiteral("Crédito/Bloqueio"));
    GridBloqueio = grade(TabBloqueio, QStringLiteral("GridBloqueio"), dm.CDS_Bloqueio,
                         {{"DATA", "Data"}, {"TIPO", "Tipo"}, {"MOTIVO", "Motivo"},
                          {"SITUACAO_ANTERIOR", "Situação Anterior"}, {"USUARIO", "Usuário"}});
    (new QVBoxLayout(TabBloqueio))->addWidget(GridBloqueio);
    TabOcorrenciasPerfil = aba(PageControlPerfil, QStringLiteral("TabOcorrenciasPerfil"), QStringLiteral("Ocorrências"));
    GridOcorrenciasPerfil = grade(TabOcorrenciasPerfil, QStringLiteral("GridOcorrenciasPerfil"), dm.CDS_Ocorrencias,
                                  {{"DATA", "Data"}, {"AGENTE", "Agente"}, {"DESCRICAO_OCORRENCIA", "Ocorrência"},
                                   {"OBSERVACAO", "Observação"}, {"NOME_CONTATO", "Contato"}});
    (new QVBoxLayout(TabOcorrenciasPerfil))->addWidget(GridOcorrenciasPerfil);

    // "Últimas Compras", with the description filter and the full list.
    TabUltimasCompras = aba(PageControlPerfil, QStringLiteral("TabUltimasCompras"), QStringLiteral("Últimas Compras"));
    // This is the starting title; b_ultimasComprasClick replaces it with the text that
    // listaTodasCompras returns.
    GroupUltimasCompras = nomeado(new QGroupBox(sales::PerfilAtendimento::LegendaDezUltimasCompras, TabUltimasCompras),
                                  QStringLiteral("GroupUltimasCompras"));
    (new QVBoxLayout(TabUltimasCompras))->addWidget(GroupUltimasCompras);
    auto *compras = new QVBoxLayout(GroupUltimasCompras);
    auto *filtroCompras = new QHBoxLayout;
    compras->addLayout(filtroCompras);
    filtroCompras->addWidget(new QLabel(QStringLiteral("Descrição"), GroupUltimasCompras));
    edtFiltroDescricao = nomeado(new QLineEdit(GroupUltimasCompras), QStringLiteral("edtFiltroDescricao"));
    filtroCompras->addWidget(edtFiltroDescricao, 1);
    b_ultimasCompras = nomeado(new QPushButton(QStringLiteral("Listar Todas as Compras"), GroupUltimasCompras),
                               QStringLiteral("b_ultimasCompras"));
    filtroCompras->addWidget(b_ultimasCompras);
    // Two of the field names carry accents and a space. They must match the dataset's names apart
    // from case, or their columns would be hidden as unlisted.
    GridUltimasCompras = grade(GroupUltimasCompras, QStringLiteral("GridUltimasCompras"), dm.CDS_UltimasCompras,
                               {{"DATA_EMISSAO", "Emissão"}, {"DATA_ENTREGA", "Entrega"},
                                {"SEQUENCIAL_PEDIDO", "Pedido"}, {"Situação", "Situação"},
                                {"Situação Aprovação", "Situação Aprovação"}, {"CODIGO_PRODUTO", "Código"},
                                {"DESCRICAO", "Descrição"}, {"QUANTIDADE_EXIBICAO", "Quantidade"},
                                {"PESO_EXIBICAO", "Peso"}, {"VALOR_UNITARIO", "Valor Unitário"},
                                {"VALOR_TOTAL", "Valor Total"}, {"QTDE_CORTE_NULO", "Qtde. Corte"},
                                {"PESO_CORTE_NULO", "Peso Corte"}});
    compras->addWidget(GridUltimasCompras, 1);

    // "Devoluções".
    TabDevolucoes = aba(PageControlPerfil, QStringLiteral("TabDevolucoes"), QStringLiteral("Devoluções"));
    GridDevolucoes = grade(TabDevolucoes, QStringLiteral("GridDevolucoes"), dm.CDS_BO,
                           {{"DATA", "Data"}, {"ID_BOLETIM_OCORRENCIA_DEV", "Boletim"}, {"NOTA_SAIDA", "Nota"},
                            {"DATA_SAIDA", "Data Saída"}, {"DESCRICAO_MOTIVO", "Motivo"}, {"PESO", "Peso"}});
    (new QVBoxLayout(TabDevolucoes))->addWidget(GridDevolucoes);

    // "Gráficos (Últimos 12 meses)": the client, or its head-office group
    // unless the order header restricted the profile to the client.
    TabGraficos = aba(PageControlPerfil, QStringLiteral("TabGraficos"), QStringLiteral("Gráficos (Últimos 12 meses)"));
    // The chart component gets functions instead of values, so the client and the company are read
    // when it asks for them and not when the screen is built.
    GraficosCliente1 = nomeado(
        new customer::GraficosCliente(
            dm,
            [this] {
                sales::ClientesGraficos c;
                c.codigoCliente = m_contexto.codigo_cliente;
                c.cgc = m_contexto.cgc;
                c.cgcMatriz = m_contexto.cgc_matriz;
                // Restricted to the client only when the flag is exactly 1. With no call loaded
                // yet the test stops at the null m_carga and gives false.
                c.somenteCliente = m_carga && m_carga->IgnorarLimiteCreditoMatriz == 1;
                return c;
            },
            [] { return double(db::EmpresaAtual()); }, TabGraficos),
        QStringLiteral("GraficosCliente1"));
    (new QVBoxLayout(TabGraficos))->addWidget(GraficosCliente1);

    // The boxes use `clicked`, so code can set them without running the filter. The connections
    // come after the widgets are set up, which keeps the handlers quiet during construction.
    connect(ckbLiquidados, &QCheckBox::clicked, this, [this] { guarded([this] { ckbLiquidadosClick(); }); });
    connect(ckbEmAberto, &QCheckBox::clicked, this, [this] { guarded([this] { ckbEmAbertoClick(); }); });
    connect(b_ultimasCompras, &QPushButton::clicked, this, [this] { guarded([this] { b_ultimasComprasClick(); }); });
    // `textChanged` also fires when code changes the text; b_ultimasComprasClick relies on that to
    // drop the filter.
    connect(edtFiltroDescricao, &QLineEdit::textChanged, this,
            [this] { guarded([this] { edtFiltroDescricaoChange(); }); });
    connect(PageControlPerfil, &QTabWidget::currentChanged, this, [this] { guarded([this] { PageControlPerfilChange(); }); });
}

// The rule runs before the flag is stored, so if filtraTitulos throws, m_carga keeps the former
// choice. Each box sends only its own half of the filter, and the other half stays as it was.
void TF_TelemarketingAtendimento::ckbLiquidadosClick()
{
    BusyCursor busy;
    m_perfil->filtraTitulos(sales::PerfilAtendimento::FiltroTitulos::Liquidados, ckbLiquidados->isChecked());
    m_carga->liquidados = ckbLiquidados->isChecked();
}

// Same order as ckbLiquidadosClick: filter first, then record the state in m_carga.
void TF_TelemarketingAtendimento::ckbEmAbertoClick()
{
    BusyCursor busy;
    m_perfil->filtraTitulos(sales::PerfilAtendimento::FiltroTitulos::Abertos, ckbEmAberto->isChecked());
    m_carga->abertos = ckbEmAberto->isChecked();
}

void TF_TelemarketingAtendimento::b_ultimasComprasClick()
{
    BusyCursor busy;
    // Clearing comes before the loading on purpose: a text that was there triggers
    // edtFiltroDescricaoChange at once, which removes the filter, so the full list is not cut by
    // an old description. If the field was already empty no signal comes, and none is needed.
    edtFiltroDescricao->clear();
    GroupUltimasCompras->setTitle(m_perfil->listaTodasCompras());
}

// Runs at each keystroke and filters the rows already loaded; it does not ask the rules object for
// a new list.
void TF_TelemarketingAtendimento::edtFiltroDescricaoChange()
{
    const QString texto = edtFiltroDescricao->text();
    data::DataSet &compras = m_dm->CDS_UltimasCompras;
    // An empty text and a lone "0" both mean no filter. The text is not trimmed, so a single blank
    // counts as a filter text.
    if (texto.isEmpty() || texto == u"0") {
        // Filtering is switched off before the predicate is emptied, so the dataset is not left
        // filtering with an empty function.
        compras.setFiltered(false);
        compras.setFilterRecord({});
        return;
    }
    // The predicate outlives this call, so it keeps its own copy of the text. It is installed
    // before filtering is switched on, for the same reason as above in reverse.
    compras.setFilterRecord([texto](data::DataSet &ds) {
        // If the open list has no DESCRICAO field, the rule is asked with an empty description
        // instead of following a null pointer.
        const data::Field *descricao = ds.findField(QStringLiteral("DESCRICAO"));
        return sales::PerfilAtendimento::passaFiltroDescricao(descricao ? descricao->asString() : QString(), texto);
    });
    compras.setFiltered(true);
}

// The charts are loaded only when their page is really in front, so both levels of tabs are
// tested. The inner page can be the current one while the user is on another outer tab.
void TF_TelemarketingAtendimento::PageControlPerfilChange()
{
    if (PageControl1->currentWidget() == TabPerfil && PageControlPerfil->currentWidget() == TabGraficos)
        carregaGraficos();
}

// Loads without looking at which tab is in front; that test belongs to PageControlPerfilChange.
void TF_TelemarketingAtendimento::carregaGraficos()
{
    GraficosCliente1->carregaGraficos();
}

} // namespace orvex::call
