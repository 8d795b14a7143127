// The customer profile's components, their bindings to the data module and
// the wiring of their events.
#include "TF_TelemarketingPerfilCliente.h"

#include "customer/GraficosCliente.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLabel.h"
#include "framework/Guard.h"
#include "framework/TmvDataControl.h"
#include "order/TF_TelemarketingPedido.h"
#include "sales/client/PerfilCliente.h"
#include "sales/module/TDMTelemarketing.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orvex::profile {

namespace {

// Names the widget and hands back the same pointer with its concrete type, so creating, naming and
// storing fit in one expression. Ownership stays with the Qt parent given at construction. The
// object name is what findChild and the #name selectors of a style sheet look for.
template <typename W>
W *nomeado(W *w, const QString &nome)
{
    w->setObjectName(nome);
    return w;
}

// One column's texts and width, keyed by dataset field name. The pointers refer to string
// literals, which live for the whole program, so nothing is copied or freed here.
struct Coluna {
    const char *campo;
    const char *titulo;
    int largura;
};

// Columns are addressed by field name, not by position. Both texts are decoded as UTF-8 because
// some field names carry accents themselves: read as Latin-1, "Situação" would become a longer,
// different name and no longer match its field.
void colunas(DBBandedGrid *grade, std::initializer_list<Coluna> lista)
{
    for (const Coluna &c : lista) {
        grade->setColumnCaption(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo));
        grade->setColumnWidth(QString::fromUtf8(c.campo), c.largura);
    }
}

// Every grid of the window is made here, so all are read-only and styled alike. The grid is bound
// to a dataset of the module, so what it shows comes from loading that dataset; callers only add
// captions, bands and summaries afterwards. The parent widget owns the grid.
DBBandedGrid *grade(const QString &nome, data::DataSet &dados, QWidget *pai)
{
    auto *g = nomeado(new DBBandedGrid(pai), nome);
    g->setReadOnly(true);
    g->setStyles(GridStyleSheet::Default2());
    g->setDataSet(&dados);
    return g;
}

} // namespace

// Needs m_dm to exist already, because grids and labels are bound to its datasets while they are
// built. m_perfil is only read inside the lambdas given to the charts, so it has to exist by the
// time those are called. ligaEventos dereferences the widgets made here and therefore has to run
// after this method.
void TF_TelemarketingPerfilCliente::criaComponentes()
{
    lblTitulo = nomeado(new QLabel(ToolBar1), QStringLiteral("lblTitulo"));
    // font() gives the current font to copy; changes to the copy take effect only through setFont.
    // A 9 point font becomes a bold 11 point one.
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblTitulo->setFont(f);
    // Expanding lets the title take the spare width of the toolbar instead of only the width of
    // its text.
    lblTitulo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addToolButton(lblTitulo);

    auto *raiz = new QVBoxLayout(clientArea());
    raiz->setContentsMargins(4, 4, 4, 4);
    auto *divisor = nomeado(new QSplitter(Qt::Vertical, clientArea()), QStringLiteral("Splitter1"));
    raiz->addWidget(divisor);

    // Upper half: the tabs of credit and registration, the limit panel at the right.
    auto *superior = new QWidget(divisor);
    // The tabs are added with stretch 1 and the limit panel later with none, so extra width goes
    // to the tabs while the panel stays near its preferred width.
    auto *linha = new QHBoxLayout(superior);
    linha->setContentsMargins(0, 0, 0, 0);
    PageControl1 = nomeado(new QTabWidget(superior), QStringLiteral("PageControl1"));
    linha->addWidget(PageControl1, 1);

    // The order of the addTab calls is the order of the tabs on screen. criaCreditos and
    // criaDadosCadastrais return their page, while criaTitulos stores TabTitulos itself and so
    // must run before that page is added.
    TabCreditos = criaCreditos(PageControl1);
    PageControl1->addTab(TabCreditos, QStringLiteral("Créditos"));
    criaTitulos();
    PageControl1->addTab(TabTitulos, QStringLiteral("Títulos a Receber"));
    TabDadosCadastrais = criaDadosCadastrais(PageControl1);
    PageControl1->addTab(TabDadosCadastrais, QStringLiteral("Dados Cadastrais"));
    TabBloqueio = nomeado(new QWidget(PageControl1), QStringLiteral("TabBloqueio"));
    GridBloqueio = grade(QStringLiteral("GridBloqueio"), m_dm->CDS_Bloqueio, TabBloqueio);
    colunas(GridBloqueio, {{"DATA", "Data", 130}, {"TIPO", "Tipo", 100}, {"MOTIVO", "Motivo", 320},
                           {"USUARIO", "Usuário", 110}, {"SITUACAO_ANTERIOR", "Situação Anterior", 200}});
    (new QVBoxLayout(TabBloqueio))->addWidget(GridBloqueio);
    PageControl1->addTab(TabBloqueio, QStringLiteral("Crédito/Bloqueio"));
    TabOcorrencias = nomeado(new QWidget(PageControl1), QStringLiteral("TabOcorrencias"));
    GridOcorrencias = grade(QStringLiteral("GridOcorrencias"), m_dm->CDS_Ocorrencias, TabOcorrencias);
    colunas(GridOcorrencias, {{"DATA", "Data", 130}, {"DESCRICAO_OCORRENCIA", "Ocorrência", 180},
                              {"OBSERVACAO", "Observação", 320}, {"NOME_CONTATO", "Contato", 150},
                              {"TELEFONE", "Telefone", 110}, {"AGENTE", "Agente", 150}});
    (new QVBoxLayout(TabOcorrencias))->addWidget(GridOcorrencias);
    PageControl1->addTab(TabOcorrencias, QStringLiteral("Ocorrências"));

    // Starts with the caption for the client's own limits, although the panel can show those of
    // the network too.
    pnlLimiteCredito = nomeado(new QGroupBox(sales::PerfilCliente::LegendaCliente, superior),
                               QStringLiteral("pnlLimiteCredito"));
    auto *limite = new QFormLayout(pnlLimiteCredito);
    // Bound to the client's or the network's limits when the client is loaded.
    auto rotulo = [&](const QString &nome, const QString &titulo) {
        // Unlike the labels of the two data tabs, these get no data source here. Right alignment
        // lines the amounts up under each other, and the minimum width keeps the panel from
        // shrinking while the labels are still empty.
        auto *l = nomeado(new DBLabel(pnlLimiteCredito), nome);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(120);
        limite->addRow(titulo, l);
        return l;
    };
    lblLimiteCredito = rotulo(QStringLiteral("lblLimiteCredito"), QStringLiteral("Limite:"));
    lblLimitePedido = rotulo(QStringLiteral("lblLimitePedido"), QStringLiteral("Limite por Pedido:"));
    lblLimiteDebito = rotulo(QStringLiteral("lblLimiteDebito"), QStringLiteral("Débito:"));
    lblPedidosPendentes = rotulo(QStringLiteral("lblPedidosPendentes"), QStringLiteral("Pedidos a Faturar:"));
    lblSaldo = rotulo(QStringLiteral("lblSaldo"), QStringLiteral("Disponível:"));
    // Only the available amount is bold, to set it apart from the figures above it. The other
    // labels keep their font because the change is made on a copy.
    QFont negrito = lblSaldo->font();
    negrito.setBold(true);
    lblSaldo->setFont(negrito);
    lblUltimoBloqueio = rotulo(QStringLiteral("lblUltimoBloqueio"), QStringLiteral("Último Bloqueio:"));
    linha->addWidget(pnlLimiteCredito);

    // Lower half: the last purchases and the charts.
    PageControl2 = nomeado(new QTabWidget(divisor), QStringLiteral("PageControl2"));
    // Uses PageControl2 as parent, so it can only run once that exists, and sets
    // TabUltimasCompras, which the next line adds. Adding the first page makes the tab widget emit
    // currentChanged; ligaEventos has not connected it yet, so building the window does not start
    // the loading of charts.
    criaUltimasCompras();
    PageControl2->addTab(TabUltimasCompras, QStringLiteral("Últimas Compras"));
    TabGraficos = nomeado(new QWidget(PageControl2), QStringLiteral("TabGraficos"));
    // The charts count the client's network when it has one; the company is
    // the one the profile was loaded for.
    Graficos = new customer::GraficosCliente(
        *m_dm,
        [this] {
            // Evaluated each time the charts ask, not when the window is built, so the answer
            // follows the client loaded at that moment. m_perfil is dereferenced without a check
            // and must be set before the first call.
            return sales::ClientesGraficos{m_perfil->codigoCliente(), m_perfil->cnpj(), m_perfil->cnpjMatriz(), false};
        },
        [this] { return m_perfil->codigoEmpresa(); }, TabGraficos);
    auto *graficos = new QVBoxLayout(TabGraficos);
    graficos->setContentsMargins(0, 0, 0, 0);
    graficos->addWidget(Graficos);
    PageControl2->addTab(TabGraficos, QStringLiteral("Gráficos (Últimos 12 meses)"));

    divisor->addWidget(superior);
    divisor->addWidget(PageControl2);
    // The indexes follow the two addWidget calls above: 0 is the credit half, 1 the purchases
    // half. The factors 2 and 3 give the lower half the larger weight when the window grows;
    // swapping the addWidget calls would swap the weights as well.
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);

    // The record editing controller: the order window is its detail window;
    // it hooks no button and has no main table.
    mvDataControl = nomeado(new TmvDataControl(this), QStringLiteral("mvDataControl"));
    mvDataControl->setFormDetail<order::TF_TelemarketingPedido>();
}

// Builds the page and returns it without adding it to the tab widget, which the caller does. The
// local variable named grade hides the grid helper of the same name, so that helper can't be
// called by its plain name inside this method.
QWidget *TF_TelemarketingPerfilCliente::criaCreditos(QWidget *pai)
{
    data::DataSet &c = m_dm->CDS_DadosCredito;
    auto *aba = nomeado(new QWidget(pai), QStringLiteral("TabCreditos"));
    auto *grade = new QHBoxLayout(aba);
    auto *esquerda = new QFormLayout;
    auto *direita = new QFormLayout;
    // Two form columns side by side. The stretch at the end takes the remaining width, so both
    // columns stay together at the left instead of drifting apart on a wide window.
    grade->addLayout(esquerda);
    grade->addSpacing(24);
    grade->addLayout(direita);
    grade->addStretch(1);
    // The form layouts need a parent widget for their labels.
    auto linhaDe = [&](QFormLayout *form, const char *nome, const char *titulo, const char *campo) {
        // Names and fields are plain ASCII, so Latin-1 is enough for them, while the captions
        // contain accents and are decoded as UTF-8. The data source is set at once, so the label
        // follows CDS_DadosCredito from here on. Mouse selection lets the user copy a value out of
        // the read-only page.
        auto *l = nomeado(new DBLabel(aba), QString::fromLatin1(nome));
        l->setDataSource(&c, QString::fromLatin1(campo));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromUtf8(titulo), l);
    };
    // These labels are not kept in members of the window. Code that needs one has to find it by
    // its object name, so renaming a label here also affects such lookups.
    linhaDe(esquerda, "lblClienteDesde", "Cliente desde:", "DATA_CADASTRO");
    linhaDe(esquerda, "lblSituacaoCliente", "Situação:", "SITUACAO_CLIENTE");
    linhaDe(esquerda, "lblVencido", "Vencido:", "VENCIDO");
    linhaDe(esquerda, "lblAVencer", "A Vencer:", "A_VENCER");
    linhaDe(esquerda, "lblVincendo", "Vincendo:", "VINCENDO");
    linhaDe(esquerda, "lblMediaDiasAtraso", "Média Dias Atraso:", "MEDIA_DIAS_ATRASO");
    linhaDe(direita, "lblMaiorCompra", "Maior Compra:", "MAIOR_COMPRA");
    linhaDe(direita, "lblDataMaiorCompra", "Data Maior Compra:", "DATA_MAIOR_COMPRA");
    linhaDe(direita, "lblUltimaCompra", "Última Compra:", "ULTIMA_COMPRA");
    linhaDe(direita, "lblDataUltimaCompra", "Data Última Compra:", "DATA_ULTIMA_COMPRA");
    linhaDe(direita, "lblMaiorAcumulo", "Maior Acúmulo:", "MAIOR_ACUMULO");
    linhaDe(direita, "lblDataMaiorAcumulo", "Data Maior Acúmulo:", "DATA_MAIOR_ACUMULO");
    return aba;
}

// Same pattern as criaCreditos, bound to CDS_Cliente instead. The registration texts are longer,
// so here the two columns share the full width equally and the values may wrap.
QWidget *TF_TelemarketingPerfilCliente::criaDadosCadastrais(QWidget *pai)
{
    data::DataSet &c = m_dm->CDS_Cliente;
    auto *aba = nomeado(new QWidget(pai), QStringLiteral("TabDadosCadastrais"));
    auto *linha = new QHBoxLayout(aba);
    auto *esquerda = new QFormLayout;
    auto *direita = new QFormLayout;
    linha->addLayout(esquerda, 1);
    linha->addSpacing(24);
    linha->addLayout(direita, 1);
    auto linhaDe = [&](QFormLayout *form, const char *nome, const char *titulo, const char *campo) {
        auto *l = nomeado(new DBLabel(aba), QString::fromLatin1(nome));
        l->setDataSource(&c, QString::fromLatin1(campo));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // With the width shared by two columns, a long address or name continues on a second line
        // instead of forcing the page wider.
        l->setWordWrap(true);
        form->addRow(QString::fromUtf8(titulo), l);
    };
    linhaDe(esquerda, "lblCodigoCliente", "Código:", "CODIGO_CLIENTE");
    linhaDe(esquerda, "lblCPF_CNPJ", "CPF/CNPJ:", "CPF_CNPJ");
    linhaDe(esquerda, "lblNome", "Nome:", "NOME");
    linhaDe(esquerda, "lblFantasia", "Fantasia:", "FANTASIA");
    linhaDe(esquerda, "lblRG_Inscricao", "RG/Inscrição Estadual:", "RG_INSCRICAO");
    linhaDe(esquerda, "lblInscricaoMunicipal", "Inscrição Municipal:", "INSCRICAO_MUNICIPAL");
    linhaDe(esquerda, "lblContato", "Contato:", "CONTATO");
    linhaDe(esquerda, "lblEmail", "E-mail:", "E_MAIL");
    linhaDe(direita, "lblEndereco", "Endereço:", "ENDERECO");
    linhaDe(direita, "lblNumero", "Número:", "NUMERO");
    linhaDe(direita, "lblBairro", "Bairro:", "BAIRRO");
    linhaDe(direita, "lblCidade", "Cidade:", "CIDADE");
    linhaDe(direita, "lblUF", "UF:", "UF");
    linhaDe(direita, "lblCEP", "CEP:", "CEP");
    linhaDe(direita, "lblFone", "Fone:", "FONE");
    linhaDe(direita, "lblCelular", "Celular:", "CELULAR");
    linhaDe(direita, "lblCobranca", "Cobrança:", "COBRANCA");
    linhaDe(direita, "lblLocalEntrega", "Local de Entrega:", "LOCAL_ENTREGA");
    return aba;
}

// Stores the page in TabTitulos rather than returning it. PageControl1 is the parent and must
// exist; the caller adds the page to it.
void TF_TelemarketingPerfilCliente::criaTitulos()
{
    TabTitulos = nomeado(new QWidget(PageControl1), QStringLiteral("TabTitulos"));
    auto *l = new QVBoxLayout(TabTitulos);
    auto *caixas = new QHBoxLayout;
    ckbLiquidados = nomeado(new QCheckBox(QStringLiteral("Liquidados"), TabTitulos), QStringLiteral("ckbLiquidados"));
    ckbEmAberto = nomeado(new QCheckBox(QStringLiteral("Em Aberto"), TabTitulos), QStringLiteral("ckbEmAberto"));
    // Sets the initial state only. setChecked does not emit clicked, the signal ligaEventos
    // connects, so no filter runs because of this line.
    ckbEmAberto->setChecked(true);
    caixas->addWidget(ckbLiquidados);
    caixas->addWidget(ckbEmAberto);
    caixas->addStretch(1);
    l->addLayout(caixas);
    GridTitulos = grade(QStringLiteral("GridTitulos"), m_dm->CDS_TitulosReceber, TabTitulos);
    // The names on the left must match the fields of CDS_TitulosReceber exactly, since they are
    // the only link between a column and its data.
    colunas(GridTitulos, {{"TIPO", "Tipo", 40}, {"CODIGO_EMPRESA", "Empresa", 55}, {"NUMERO_TITULO", "Título", 90},
                          {"PARCELA", "Parcela", 50}, {"NOTA_SAIDA", "Nota Fiscal", 80},
                          {"DATA_EMISSAO", "Emissão", 80}, {"DATA_VENCIMENTO", "Vencimento", 80},
                          {"VALOR", "Valor", 95}, {"DATA_BAIXA", "Baixa", 80},
                          {"VALOR_RECEBIDO", "Valor Recebido", 95}, {"VALOR_ATUALIZADO", "Valor Atualizado", 95},
                          {"VALOR_ABERTO", "Valor em Aberto", 95}, {"DESCRICAO_BAIXA", "Tipo Baixa", 120},
                          {"DATA_DEVOLUCAO", "Devolução", 80}, {"MOTIVO_DEVOLUCAO", "Motivo Devolução", 160}});
    // Footer figures: a count under the title number and sums under the original, updated and open
    // values. The received value has a column but no total.
    GridTitulos->setSummary(QStringLiteral("NUMERO_TITULO"), DBBandedGrid::SummaryKind::Count, QStringLiteral("0"));
    GridTitulos->setSummary(QStringLiteral("VALOR"), DBBandedGrid::SummaryKind::Sum, QStringLiteral("##,###,##0.00"));
    GridTitulos->setSummary(QStringLiteral("VALOR_ATUALIZADO"), DBBandedGrid::SummaryKind::Sum,
                            QStringLiteral("##,###,##0.00"));
    GridTitulos->setSummary(QStringLiteral("VALOR_ABERTO"), DBBandedGrid::SummaryKind::Sum,
                            QStringLiteral("##,###,##0.00"));
    l->addWidget(GridTitulos, 1);
}

// Builds the filter bar above the purchase grid inside one group box and leaves the page in
// TabUltimasCompras for the caller to add. PageControl2 must already exist as its parent.
void TF_TelemarketingPerfilCliente::criaUltimasCompras()
{
    TabUltimasCompras = nomeado(new QWidget(PageControl2), QStringLiteral("TabUltimasCompras"));
    auto *l = new QVBoxLayout(TabUltimasCompras);
    l->setContentsMargins(2, 2, 2, 2);
    // The initial caption speaks of the ten last purchases, which goes with the button below that
    // offers to list all of them.
    gbUltimasCompras = nomeado(new QGroupBox(sales::PerfilCliente::LegendaDezUltimasCompras, TabUltimasCompras),
                               QStringLiteral("gbUltimasCompras"));
    l->addWidget(gbUltimasCompras);
    auto *g = new QVBoxLayout(gbUltimasCompras);
    auto *barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Descrição:"), gbUltimasCompras));
    edtFiltroDescricao = nomeado(new QLineEdit(gbUltimasCompras), QStringLiteral("edtFiltroDescricao"));
    edtFiltroDescricao->setPlaceholderText(QStringLiteral("Filtrar pela descrição do produto"));
    // Enter moves to the grid (FormKeyPress), not to the next control.
    edtFiltroDescricao->setProperty("orvexTakesEnter", true);
    barra->addWidget(edtFiltroDescricao, 1);
    b_ultimasCompras = nomeado(new QPushButton(QStringLiteral("Listar Todas as Compras"), gbUltimasCompras),
                               QStringLiteral("b_ultimasCompras"));
    barra->addWidget(b_ultimasCompras);
    // ActionButton receives its object name through the constructor, so it does not pass through
    // nomeado.
    btnCancelarPedidos = new ActionButton(QStringLiteral("btnCancelarPedidos"), QStringLiteral("Cancelar Pedido"),
                                          QStringLiteral("Cancelar Pedidos"), gbUltimasCompras);
    btnCancelarPedidos->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Starts disabled because no purchase is current before a list is loaded. ligaEventos ties
    // atualizaCancelar to the list's reset and to each change of row, and the state of the button
    // is revised from there.
    btnCancelarPedidos->setEnabled(false);
    barra->addWidget(btnCancelarPedidos);
    g->addLayout(barra);

    grdUltimasCompras = grade(QStringLiteral("grdUltimasCompras"), m_dm->CDS_UltimasCompras, gbUltimasCompras);
    // "Quantidade" and "Peso" each appear twice: once for the sold amounts and once for the cut
    // ones. The captions alone don't tell them apart; the bands "Produto" and "Cortes" added below
    // do. The two status fields have accented names with the same text as their captions.
    colunas(grdUltimasCompras,
            {{"DATA", "Data", 80}, {"SEQUENCIAL_PEDIDO", "Pedido", 70},
             {"DESCRICAO_CONDICAO", "Condição de Pagamento", 140}, {"NUMERO_TABELA", "Tabela", 50},
             {"Situação", "Situação", 170}, {"Situação Aprovação", "Situação Aprovação", 110},
             {"CODIGO_PRODUTO", "Código", 60}, {"DESCRICAO", "Descrição", 240},
             {"QUANTIDADE_EXIBICAO", "Quantidade", 75}, {"PESO_EXIBICAO", "Peso", 80},
             {"VALOR_UNITARIO", "Valor Unitário", 90}, {"VALOR_TOTAL", "Valor Total", 90},
             {"QTDE_CORTE_NULO", "Quantidade", 75}, {"PESO_CORTE_NULO", "Peso", 80}});
    // The order of the four addBand calls must match the Banda enum: Pedido is 0, Produto 1,
    // Cortes 2 and Situação 3. A band inserted before the others would shift the numbers behind
    // it. The bands hold 4, 6, 2 and 2 columns, so each of the 14 columns above sits in exactly
    // one.
    grdUltimasCompras->addBand(QStringLiteral("Pedido"),
                               {QStringLiteral("DATA"), QStringLiteral("SEQUENCIAL_PEDIDO"),
                                QStringLiteral("DESCRICAO_CONDICAO"), QStringLiteral("NUMERO_TABELA")});
    grdUltimasCompras->addBand(QStringLiteral("Produto"),
                               {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("QUANTIDADE_EXIBICAO"), QStringLiteral("PESO_EXIBICAO"),
                                QStringLiteral("VALOR_UNITARIO"), QStringLiteral("VALOR_TOTAL")});
    grdUltimasCompras->addBand(QStringLiteral("Cortes"),
                               {QStringLiteral("QTDE_CORTE_NULO"), QStringLiteral("PESO_CORTE_NULO")});
    grdUltimasCompras->addBand(QStringLiteral("Situação"),
                               {QStringLiteral("Situação"), QStringLiteral("Situação Aprovação")});
    // Totals are given for values, quantities and weights, sold and cut. The unit price has none,
    // as a sum of unit prices would mean nothing.
    grdUltimasCompras->setSummary(QStringLiteral("VALOR_TOTAL"), DBBandedGrid::SummaryKind::Sum,
                                  QStringLiteral("#,##0.00"));
    // The quantity mask has optional decimals, up to three, so a whole number shows none; the
    // weight masks below always show three.
    grdUltimasCompras->setSummary(QStringLiteral("QUANTIDADE_EXIBICAO"), DBBandedGrid::SummaryKind::Sum,
                                  QStringLiteral(",0.###"));
    grdUltimasCompras->setSummary(QStringLiteral("PESO_EXIBICAO"), DBBandedGrid::SummaryKind::Sum,
                                  QStringLiteral("#,###0.000"));
    grdUltimasCompras->setSummary(QStringLiteral("QTDE_CORTE_NULO"), DBBandedGrid::SummaryKind::Sum,
                                  QStringLiteral(",0.###"));
    grdUltimasCompras->setSummary(QStringLiteral("PESO_CORTE_NULO"), DBBandedGrid::SummaryKind::Sum,
                                  QStringLiteral("#,###0.000"));
    // The rule is asked cell by cell and changes the colours passed in. Selection is tested first
    // and returns at once, so a selected row looks the same whatever its status.
    grdUltimasCompras->addColorRule([](const DBBandedGrid::Cell &cell, DBBandedGrid::Colors &cores) {
        auto cor = [](const sales::CorRgb &c) { return QColor(c.r, c.g, c.b); };
        if (cell.selected) {
            cores.background = cor(sales::SituacaoPedido::corFundoSelecao());
            cores.text = cor(sales::SituacaoPedido::corTextoSelecao());
            return;
        }
        // The status is read from the cell's row by field name, whichever column is being painted,
        // so the whole row takes one text colour. A status without a colour of its own yields no
        // value and leaves the grid's colours as they were.
        if (const auto c = sales::PerfilCliente::corSituacao(cell.value(QStringLiteral("Situação")).toString()))
            cores.text = cor(*c);
    });
    g->addWidget(grdUltimasCompras, 1);
}

// Runs after criaComponentes, whose widgets it dereferences. The slots that call a handler go
// through guarded, because Qt does not support exceptions that leave a slot and pass through its
// event loop. The window is the context object of each connect, so Qt drops these connections when
// either side is destroyed.
void TF_TelemarketingPerfilCliente::ligaEventos()
{
    connect(edtFiltroDescricao, &QLineEdit::textChanged, this, [this] { guarded([this] { filtraDescricao(); }); });
    connect(b_ultimasCompras, &QPushButton::clicked, this, [this] { guarded([this] { b_ultimasComprasClick(); }); });
    // OnClick is a callable member of ActionButton and not a Qt signal, so the handler is assigned
    // rather than connected.
    btnCancelarPedidos->OnClick = [this] { btnCancelarPedidosClick(); };
    // clicked reports only what the user does, where toggled would also fire on setChecked. Code
    // can therefore change either box without setting off its handler.
    connect(ckbLiquidados, &QCheckBox::clicked, this, [this] { guarded([this] { ckbLiquidadosClick(); }); });
    connect(ckbEmAberto, &QCheckBox::clicked, this, [this] { guarded([this] { ckbEmAbertoClick(); }); });
    // Fires on every change of page, so carregaGraficos is also entered when the user goes back
    // from the charts to the purchases.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { guarded([this] { carregaGraficos(); }); });
    data::DataSet &compras = m_dm->CDS_UltimasCompras;
    // A reload can replace the rows or leave none, so the cancel button is revised on a reset as
    // well as on a move between rows.
    connect(&compras, &data::DataSet::rowsReset, this, [this] { atualizaCancelar(); });
    // The flag belongs to the row that was current before, so it is cleared first; only then is
    // the cancel button revised for the new row.
    connect(&compras, &data::DataSet::currentChanged, this, [this] {
        vPassouItemUltimaCompra = false;
        atualizaCancelar();
    });
}

} // namespace orvex::profile
