/*
 * Builds a window for one credit limit request and leaves its data and decisions to the rules
 * object it owns. The edits write to the request dataset, while the figures under "Situação do
 * Cliente" read a second, query dataset. The widgets are all created in the constructor, before a
 * client is known, so captions and the "Rede" column are settled later: dadosCliente loads the
 * client, then FormShow opens the situation query and refreshes both. Saving goes through grava
 * and then closes the window, and the close handler calls descarta.
 */
#include "TF_Solicita_Alteracao_Credito.h"

#include "data/DataSet.h"
#include "framework/ActionButton.h"
#include "framework/DBEdit.h"
#include "framework/DBLabel.h"
#include "sales/client/SolicitacaoCredito.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace orvex::customer {

namespace {

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression.
template <typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Taking the focus policy away as well as the editing keeps Tab and mouse clicks from stopping on
// a field that only shows data.
DBEdit *somenteLeitura(DBEdit *edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// One right-aligned figure bound to a field. The minimum width keeps the client and network
// columns from collapsing while their labels are still empty.
DBLabel *valor(QWidget *parent, const QString &name, data::DataSet *dataSet, const QString &field)
{
    auto *l = named(new DBLabel(parent), name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    l->setDataSource(dataSet, field);
    return l;
}

} // namespace

// The rules object is built first in the initializer list because both dataset references are
// taken from it. It is a child of the window, which therefore deletes it. criaComponentes must run
// in the body, once those references are bound, since it hands their addresses to the data-aware
// widgets.
TF_Solicita_Alteracao_Credito::TF_Solicita_Alteracao_Credito(QWidget *parent)
    : TCF_DetailGrid7(parent)
    , m_regras(new sales::SolicitacaoCredito(this))
    , CDS_SolicitarCredito(m_regras->CDS_SolicitarCredito)
    , Q_SituacaoCliente(m_regras->Q_SituacaoCliente)
{
    setObjectName(QStringLiteral("F_Solicita_Alteracao_Credito"));
    setWindowTitle(QStringLiteral("Detalhes Solicitação Limite de Crédito"));
    criaComponentes();

    // A request is made for one client at a time: no "new" here.
    B_Novo->setVisible(false);
    B_Novo->setEnabled(false);
    MI_Novo->setVisible(false);
    MI_Novo->setEnabled(false);
    // The handlers capture this and are stored in the window or in its own button.
    B_Grava->OnClick = [this] { B_GravaClick(); };
    // Closing by any way but "&Grava" drops the request.
    OnClose = [this](CloseAction &) { m_regras->descarta(); };
}

TF_Solicita_Alteracao_Credito::~TF_Solicita_Alteracao_Credito() = default;

// Lays out the identification rows on top and the two group boxes side by side below. Caption and
// edit share a grid row: the caption uses linha as it stands and the edit's call advances it, so a
// new row must keep that pairing or later rows would overlap.
void TF_Solicita_Alteracao_Credito::criaComponentes()
{
    auto *raiz = new QVBoxLayout(clientArea());
    raiz->setContentsMargins(8, 8, 8, 8);

    auto *cliente = new QGridLayout;
    int linha = 0;
    const auto rotulo = [&](const QString &name, const QString &texto) {
        return named(new QLabel(texto, clientArea()), name);
    };
    // Binds to the request dataset, also for the identification fields, so what is shown there is
    // the copy held by the request and not the result of the situation query.
    const auto campo = [&](const QString &name, const QString &field) {
        auto *e = named(new DBEdit(clientArea()), name);
        e->setDataSource(&CDS_SolicitarCredito, field);
        return e;
    };

    DBE_Codigo = somenteLeitura(campo(QStringLiteral("DBE_Codigo"), QStringLiteral("CODIGO_CLIENTE")));
    DBE_Codigo->setMaximumWidth(120);
    cliente->addWidget(rotulo(QStringLiteral("lblCodigo"), QStringLiteral("Cliente")), linha, 0);
    cliente->addWidget(DBE_Codigo, linha++, 1, Qt::AlignLeft);

    // The document and name captions come from the rules even now, before dadosCliente;
    // aplicaTipoPessoa replaces both texts once the client is loaded.
    lblCGC = rotulo(QStringLiteral("lblCGC"), m_regras->rotulos().documento);
    DBE_CGC = somenteLeitura(campo(QStringLiteral("DBE_CGC"), QStringLiteral("CGC")));
    DBE_CGC->setMaximumWidth(180);
    cliente->addWidget(lblCGC, linha, 0);
    cliente->addWidget(DBE_CGC, linha++, 1, Qt::AlignLeft);

    lblRazaoSocial = rotulo(QStringLiteral("lblRazaoSocial"), m_regras->rotulos().nome);
    DBE_RazaoSocial = somenteLeitura(campo(QStringLiteral("DBE_RazaoSocial"), QStringLiteral("RAZAO_SOCIAL")));
    cliente->addWidget(lblRazaoSocial, linha, 0);
    cliente->addWidget(DBE_RazaoSocial, linha++, 1);

    lblNomeFantasia = rotulo(QStringLiteral("lblNomeFantasia"), QStringLiteral("Nome Fantasia"));
    DBE_NomeFantasia = somenteLeitura(campo(QStringLiteral("DBE_NomeFantasia"), QStringLiteral("NOME_FANTAZIA")));
    cliente->addWidget(lblNomeFantasia, linha, 0);
    cliente->addWidget(DBE_NomeFantasia, linha++, 1);

    lblValorSolicitado = rotulo(QStringLiteral("lblValorSolicitado"), QStringLiteral("Limite Solicitado"));
    DBE_ValorSolicitado = campo(QStringLiteral("DBE_ValorSolicitado"), QStringLiteral("VALOR_SOLICITADO"));
    DBE_ValorSolicitado->setMaximumWidth(160);
    DBE_ValorSolicitado->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A number as the column holds it (13 digits, a decimal comma and two
    // decimals), with its sign: a negative value is kept as typed. No
    // thousands dots while typing, so "1.500" cannot be read as 1,5.
    DBE_ValorSolicitado->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,13}(,[0-9]{0,2})?")), DBE_ValorSolicitado));
    lblValorSolicitado->setBuddy(DBE_ValorSolicitado);
    cliente->addWidget(lblValorSolicitado, linha, 0);
    cliente->addWidget(DBE_ValorSolicitado, linha++, 1, Qt::AlignLeft);

    lblMotivo = rotulo(QStringLiteral("lblMotivo"), QStringLiteral("Motivo"));
    DBE_Motivo = campo(QStringLiteral("DBE_Motivo"), QStringLiteral("MOTIVO"));
    // Typed or pasted, the reason never outgrows its column.
    DBE_Motivo->setMaxLength(TamanhoMotivo);
    lblMotivo->setBuddy(DBE_Motivo);
    cliente->addWidget(lblMotivo, linha, 0);
    cliente->addWidget(DBE_Motivo, linha++, 1);
    // The second column takes all spare width, which lets the name and reason edits grow; those
    // added with AlignLeft do not stretch.
    cliente->setColumnStretch(1, 1);
    raiz->addLayout(cliente);

    auto *grupos = new QHBoxLayout;
    grupos->addWidget(criaSituacaoCliente(clientArea()), 1);
    grupos->addWidget(criaEstaSolicitacao(clientArea()), 1);
    raiz->addLayout(grupos);
    raiz->addStretch(1);

    // Of the edits created here only these two accept focus, so the tab order has just this pair
    // to link.
    setTabOrder(DBE_ValorSolicitado, DBE_Motivo);
    resize(720, 440);
}

// Creates the comparison table of client and network figures, and fills m_colunaRede along the way
// so that exibeDadosRede can later switch the network side as a whole.
QGroupBox *TF_Solicita_Alteracao_Credito::criaSituacaoCliente(QWidget *parent)
{
    grpSituacaoCliente = named(new QGroupBox(QStringLiteral("Situação do Cliente"), parent),
                               QStringLiteral("grpSituacaoCliente"));
    auto *g = new QGridLayout(grpSituacaoCliente);
    lblCliente = named(new QLabel(QStringLiteral("Cliente"), grpSituacaoCliente), QStringLiteral("lblCliente"));
    lblRede = named(new QLabel(QStringLiteral("Rede"), grpSituacaoCliente), QStringLiteral("lblRede"));
    lblCliente->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblRede->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(lblCliente, 0, 1);
    g->addWidget(lblRede, 0, 2);
    // The heading goes into the list too; otherwise "Rede" would stay above an empty column when
    // the values are hidden.
    m_colunaRede = {lblRede};

    // The query gives one set of figures; only the limit per order has a
    // network value of its own (the head office's).
    struct Linha {
        // Each entry holds the address of a member pointer, not its value: the labels do not exist
        // yet, and the loop below stores them through these addresses.
        const char *texto;
        DBLabel **cliente;
        const char *nomeCliente;
        const char *campoCliente;
        DBLabel **rede;
        const char *nomeRede;
        const char *campoRede;
    };
    const Linha linhas[] = {
        {"Limite p/ Pedido", &DBT_LimitePedido, "DBT_LimitePedido", "VALOR_LIMITE_PEDIDO", &DBT_LimitePedidoRede,
         "DBT_LimitePedidoRede", "VALOR_LIMITE_PEDIDO_REDE"},
        {"Limite Crédito", &DBT_LimiteCredito, "DBT_LimiteCredito", "VALOR_CREDITO_TOTAL", &DBT_LimiteCreditoRede,
         "DBT_LimiteCreditoRede", "VALOR_CREDITO_TOTAL"},
        {"Tolerância Categ.", &DBT_Tolerancia, "DBT_Tolerancia", "VALOR_TOLERANCIA_CTG", &DBT_ToleranciaRede,
         "DBT_ToleranciaRede", "VALOR_TOLERANCIA_CTG"},
        {"Débito", &DBT_Debito, "DBT_Debito", "VALOR_DEBITO_FINANCEIRO", &DBT_DebitoRede, "DBT_DebitoRede",
         "VALOR_DEBITO_FINANCEIRO"},
        {"Pedidos Pendentes", &DBT_PedidosPendentes, "DBT_PedidosPendentes", "VALOR_DEBITO_PED_EXIBICAO",
         &DBT_PedidosPendentesRede, "DBT_PedidosPendentesRede", "VALOR_DEBITO_PED_EXIBICAO"},
        {"Saldo", &DBT_Saldo, "DBT_Saldo", "VALOR_DISPONIVEL_EXIBICAO", &DBT_SaldoRede, "DBT_SaldoRede",
         "VALOR_DISPONIVEL_EXIBICAO"},
    };
    // Row 0 holds the headings, so the six figures take rows 1 to 6 and r leaves the loop as 7,
    // the row used for "Situação".
    int r = 1;
    for (const Linha &l : linhas) {
        // The captions carry accents and are decoded as UTF-8; object and field names are plain
        // ASCII, for which Latin-1 gives the same text.
        g->addWidget(new QLabel(QString::fromUtf8(l.texto), grpSituacaoCliente), r, 0);
        *l.cliente = valor(grpSituacaoCliente, QString::fromLatin1(l.nomeCliente), &Q_SituacaoCliente,
                           QString::fromLatin1(l.campoCliente));
        *l.rede = valor(grpSituacaoCliente, QString::fromLatin1(l.nomeRede), &Q_SituacaoCliente,
                        QString::fromLatin1(l.campoRede));
        g->addWidget(*l.cliente, r, 1);
        g->addWidget(*l.rede, r, 2);
        m_colunaRede << *l.rede;
        ++r;
    }
    DBT_DescricaoSituacao = named(new DBLabel(grpSituacaoCliente), QStringLiteral("DBT_DescricaoSituacao"));
    DBT_DescricaoSituacao->setDataSource(&Q_SituacaoCliente, QStringLiteral("DESCRICAO_SITUACAO"));
    g->addWidget(new QLabel(QStringLiteral("Situação"), grpSituacaoCliente), r, 0);
    // Spans both value columns, as the situation has a single text. It is left out of m_colunaRede
    // and stays visible without network data.
    g->addWidget(DBT_DescricaoSituacao, r, 1, 1, 2);
    g->setColumnStretch(0, 1);
    return grpSituacaoCliente;
}

// Shows the state of the request itself, so these labels read CDS_SolicitarCredito, unlike the
// neighbouring group.
QGroupBox *TF_Solicita_Alteracao_Credito::criaEstaSolicitacao(QWidget *parent)
{
    grpEstaSolicitacao = named(new QGroupBox(QStringLiteral("Esta Solicitação"), parent),
                               QStringLiteral("grpEstaSolicitacao"));
    auto *g = new QGridLayout(grpEstaSolicitacao);
    const auto campo = [&](const QString &name, const QString &field) {
        auto *l = named(new DBLabel(grpEstaSolicitacao), name);
        l->setDataSource(&CDS_SolicitarCredito, field);
        return l;
    };
    DBT_InfoSituacao = campo(QStringLiteral("DBT_InfoSituacao"), QStringLiteral("INFO_SITUACAO"));
    DBT_Usuario = campo(QStringLiteral("DBT_Usuario"), QStringLiteral("USUARIO"));
    DBT_DataSituacao = campo(QStringLiteral("DBT_DataSituacao"), QStringLiteral("DATA_SITUACAO"));
    DBT_UsuarioAprovacao = campo(QStringLiteral("DBT_UsuarioAprovacao"), QStringLiteral("USUARIO_APROVACAO"));
    g->addWidget(new QLabel(QStringLiteral("Situação"), grpEstaSolicitacao), 0, 0);
    g->addWidget(DBT_InfoSituacao, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Solicitado Por"), grpEstaSolicitacao), 1, 0);
    g->addWidget(DBT_Usuario, 1, 1);
    g->addWidget(DBT_DataSituacao, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Aprovado Por"), grpEstaSolicitacao), 2, 0);
    g->addWidget(DBT_UsuarioAprovacao, 2, 1, 1, 2);
    g->setColumnStretch(1, 1);
    // Row 3 is empty and absorbs the spare height, keeping the three rows together at the top when
    // the other group is taller.
    g->setRowStretch(3, 1);
    return grpEstaSolicitacao;
}

// The captions are read after the rules have received the client. If the rules throw,
// aplicaTipoPessoa is not reached and the old captions stay.
void TF_Solicita_Alteracao_Credito::dadosCliente(double ACodigoCliente)
{
    m_regras->dadosCliente(ACodigoCliente);
    aplicaTipoPessoa();
}

// The situation query is opened before the captions and the network column are refreshed. Focus
// goes to the requested value, the first entry the user can fill.
void TF_Solicita_Alteracao_Credito::FormShow()
{
    m_regras->abreSituacao();
    aplicaTipoPessoa();
    exibeDadosRede();
    DBE_ValorSolicitado->setFocus(Qt::OtherFocusReason);
}

void TF_Solicita_Alteracao_Credito::aplicaTipoPessoa()
{
    lblCGC->setText(m_regras->rotulos().documento);
    lblRazaoSocial->setText(m_regras->rotulos().nome);
    // The document is shown again through the mask just chosen.
    DBE_CGC->setDataSource(&CDS_SolicitarCredito, QStringLiteral("CGC"));
}

// Asks the rules once and applies the same answer to the heading and the six values. as_const
// keeps the loop from detaching the shared list.
void TF_Solicita_Alteracao_Credito::exibeDadosRede()
{
    const bool rede = m_regras->exibeDadosRede();
    for (QWidget *w : std::as_const(m_colunaRede))
        w->setVisible(rede);
}

// The order matters: the close handler calls descarta, so closing first would drop the request
// before it was written. An exception from grava skips close and leaves the window open with what
// was typed.
void TF_Solicita_Alteracao_Credito::B_GravaClick()
{
    m_regras->grava();
    close();
}

} // namespace orvex::customer
