/*
 * Lets an agent edit one order item on a dataset row and tells the opener, through `gravar`,
 * whether it was confirmed. The constructor builds the controls and hooks their events; FormShow
 * binds them to the opener's row, so the row and its column names must be set before showing. The
 * handlers mostly read the controls, pass the values to m_edicao and apply its answer to the
 * screen. Confirm and cancel both end in close(), where FormClose turns m_confirmado into
 * `gravar`.
 */
#include "TF_TelemarketingPedidoItem.h"

#include "core/Dialogs.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/ActionButton.h"
#include "framework/DBEdit.h"
#include "framework/DBLabel.h"
#include "framework/FieldLink.h"
#include "framework/Guard.h"
#include "framework/TmvPesquisa.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace orvex::order {

namespace {

const QString MascaraValorUnitario = QStringLiteral(",0.0000;-,0.0000");
const QString MascaraTotal = QStringLiteral("#,##0.00");
const QString MascaraPesoEstoque = QStringLiteral("#,###,###,##0.000");

} // namespace

// Members are initialised in declaration order, not in the order written here, and m_edicao is
// declared ahead of the references, so they bind to an object already built. Setting DS_TempItem
// or a column name on the dialog therefore changes the rule's own field, with no copying step to
// keep in sync.
TF_TelemarketingPedidoItem::TF_TelemarketingPedidoItem(data::Connection &connection, QWidget *parent)
    : TCF_DetailGrid7(parent)
    , m_edicao(connection)
    , DS_TempItem(m_edicao.DS_TempItem)
    , FieldCodigoProduto(m_edicao.FieldCodigoProduto)
    , FieldDescricao(m_edicao.FieldDescricao)
    , FieldTipoMedida(m_edicao.FieldTipoMedida)
    , FieldQuantidade(m_edicao.FieldQuantidade)
    , FieldValorUnitario(m_edicao.FieldValorUnitario)
    , FieldValorTotal(m_edicao.FieldValorTotal)
    , FieldUnidadeEstoque(m_edicao.FieldUnidadeEstoque)
    , FieldPesoEstoque(m_edicao.FieldPesoEstoque)
    , FieldObservacoes(m_edicao.FieldObservacoes)
    , cabecalho(m_edicao.cabecalho)
    , idCampanhaFifo(m_edicao.idCampanhaFifo)
    , CDS_ItemPedidoEdicao(m_edicao.CDS_ItemPedidoEdicao)
    , FPesoMedio(m_edicao.FPesoMedio)
    , FQuantidadeOLD(m_edicao.FQuantidadeOLD)
{
    setObjectName(QStringLiteral("F_TelemarketingPedidoItem"));
    setWindowTitle(QStringLiteral("Detalhes Itens"));
    // The dialog works on the single row handed to it, so the base window's ways to start a new
    // record are hidden, button and menu item alike.
    B_Novo->setVisible(false);
    MI_Novo->setVisible(false);

    auto *grade = new QGridLayout(clientArea());
    int linha = 0;
    // Captures `linha` by reference, so the caption lands on the grid row being filled at the time
    // of the call. It must come before the `linha++` of that row's last widget, or the caption
    // drops one row below its field.
    auto rotulo = [&](const QString &texto) { grade->addWidget(new QLabel(texto, clientArea()), linha, 0); };

    rotulo(QStringLiteral("Produto"));
    edtCodigoProduto = new QLineEdit(clientArea());
    edtCodigoProduto->setObjectName(QStringLiteral("edtCodigoProduto"));
    btnPesquisaProduto = new TmvPesquisa(clientArea());
    btnPesquisaProduto->setObjectName(QStringLiteral("btnPesquisaProduto"));
    lblDescricao = new DBLabel(clientArea());
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    // The search keeps the address of the connection, so the connection has to outlive this
    // dialog.
    btnPesquisaProduto->MarvettoOptions.Connection = &connection;
    btnPesquisaProduto->MarvettoOptions.setSQL(sales::DetalhesItemPedido::SqlPesquisaProduto);
    btnPesquisaProduto->MarvettoOptions.setReturn(edtCodigoProduto);
    btnPesquisaProduto->MarvettoOptions.Description = lblDescricao;
    btnPesquisaProduto->MarvettoOptions.Result = 1;
    btnPesquisaProduto->MarvettoOptions.ResultDesc = 2;
    btnPesquisaProduto->MarvettoOptions.MsgNotFound = sales::DetalhesItemPedido::MensagemProdutoNaoLocalizado;
    // The product code's exit rule hangs on the search component's callback; the plain QLineEdit
    // gets no handler of its own here.
    btnPesquisaProduto->OnReturnExit = [this] { edtCodigoProdutoExit(); };
    auto *produto = new QHBoxLayout;
    produto->addWidget(edtCodigoProduto);
    produto->addWidget(btnPesquisaProduto);
    produto->addWidget(lblDescricao, 1);
    grade->addLayout(produto, linha++, 1, 1, 3);

    rgTipoMedida = new QGroupBox(QStringLiteral("Tipo de Medida"), clientArea());
    rgTipoMedida->setObjectName(QStringLiteral("rgTipoMedida"));
    rbUnidade = new QRadioButton(QStringLiteral("Unidade"), rgTipoMedida);
    rbUnidade->setObjectName(QStringLiteral("rbUnidade"));
    rbQuilos = new QRadioButton(QStringLiteral("Quilos"), rgTipoMedida);
    rbQuilos->setObjectName(QStringLiteral("rbQuilos"));
    auto *tipos = new QHBoxLayout(rgTipoMedida);
    tipos->addWidget(rbUnidade);
    tipos->addWidget(rbQuilos);
    // Uses clicked rather than toggled because setChecked does not emit clicked: the rule runs for
    // the agent's choice and not when code sets a button.
    connect(rbUnidade, &QRadioButton::clicked, this, [this] { guarded([this] { rgTipoMedidaClick(QStringLiteral("UN")); }); });
    connect(rbQuilos, &QRadioButton::clicked, this, [this] { guarded([this] { rgTipoMedidaClick(QStringLiteral("KG")); }); });
    grade->addWidget(rgTipoMedida, linha++, 0, 1, 4);

    rotulo(QStringLiteral("Quantidade"));
    edtQuantidade = new NumeroItem(clientArea());
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    edtQuantidade->setMascara(QStringLiteral(",0.000"));
    edtQuantidade->aoEntrar = [this] { edtQuantidadeEnter(); };
    edtQuantidade->aoSair = [this] { edtQuantidadeExit(); };
    lblPesoMedio = new QLabel(clientArea());
    lblPesoMedio->setObjectName(QStringLiteral("lblPesoMedio"));
    grade->addWidget(edtQuantidade, linha, 1);
    grade->addWidget(lblPesoMedio, linha++, 2);

    rotulo(QStringLiteral("Valor Unitário"));
    edtValorUnitario = new NumeroItem(clientArea());
    edtValorUnitario->setObjectName(QStringLiteral("edtValorUnitario"));
    edtValorUnitario->setMascara(MascaraValorUnitario);
    edtValorUnitario->aoSair = [this] { edtValorUnitarioExit(); };
    grade->addWidget(edtValorUnitario, linha++, 1);

    rotulo(QStringLiteral("Total do Item"));
    edtValorTotal = new DBEdit(clientArea());
    edtValorTotal->setObjectName(QStringLiteral("edtValorTotal"));
    // The total is calculated, not typed: read-only stops editing, and without a focus policy Tab
    // and the mouse pass it by.
    edtValorTotal->setReadOnly(true);
    edtValorTotal->setFocusPolicy(Qt::NoFocus);
    grade->addWidget(edtValorTotal, linha++, 1);

    rotulo(QStringLiteral("Observações"));
    edtObservacao = new EdicaoItem(clientArea());
    edtObservacao->setObjectName(QStringLiteral("edtObservacao"));
    edtObservacao->aoSair = [this] { edtObservacaoExit(); };
    grade->addWidget(edtObservacao, linha++, 1, 1, 3);

    GroupEstoqueVendas = new QGroupBox(QStringLiteral("Estoque Vendas"), clientArea());
    GroupEstoqueVendas->setObjectName(QStringLiteral("GroupEstoqueVendas"));
    auto *estoque = new QGridLayout(GroupEstoqueVendas);
    edtQtdeUnidade = new DBEdit(GroupEstoqueVendas);
    edtQtdeUnidade->setObjectName(QStringLiteral("edtQtdeUnidade"));
    edtQtdePeso = new DBEdit(GroupEstoqueVendas);
    edtQtdePeso->setObjectName(QStringLiteral("edtQtdePeso"));
    for (DBEdit *e : {edtQtdeUnidade, edtQtdePeso}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    estoque->addWidget(new QLabel(QStringLiteral("Qtde Unidade"), GroupEstoqueVendas), 0, 0);
    estoque->addWidget(edtQtdeUnidade, 0, 1);
    estoque->addWidget(new QLabel(QStringLiteral("Qtde Peso"), GroupEstoqueVendas), 1, 0);
    estoque->addWidget(edtQtdePeso, 1, 1);
    grade->addWidget(GroupEstoqueVendas, linha++, 0, 1, 4);

    // The stock fields are bound once, here, because their query belongs to the rule object. The
    // row's controls wait for vinculaControles, since the opener supplies the dataset later.
    sales::DetalhesItemPedido &r = m_edicao.detalhes();
    edtQtdeUnidade->setDataSource(&r.Q_EstoqueVendas, QStringLiteral("QTDE_DISPONIVEL_PRODUCAO"));
    edtQtdePeso->setDataSource(&r.Q_EstoqueVendas, QStringLiteral("PESO_DISPONIVEL_PRODUCAO"));
    // The display format sits on a field of the query, so it is applied after an opening, when the
    // field can be looked up. A result without that column is left alone.
    r.Q_EstoqueVendas.setHandler(data::DataSet::Event::AfterOpen, [](data::DataSet &ds) {
        if (data::Field *peso = ds.findField(QStringLiteral("PESO_DISPONIVEL_PRODUCAO")))
            peso->setDisplayFormat(MascaraPesoEstoque);
    });

    QObject::connect(B_Grava, &QAbstractButton::clicked, this, [this] { guarded([this] { B_GravaClick(); }); });
    QObject::connect(B_Sair, &QAbstractButton::clicked, this, [this] { guarded([this] { B_SairClick(); }); });
    OnClose = [this](CloseAction &acao) { FormClose(acao); };
    // No value hides the label and leaves its old text in place; a value, even an empty string,
    // replaces the text and shows the label.
    m_edicao.mostraPesoMedio = [this](const std::optional<QString> &texto) {
        if (texto)
            lblPesoMedio->setText(*texto);
        lblPesoMedio->setVisible(texto.has_value());
    };
}

// This body runs before m_edicao is destroyed, and the child widgets go later still, in the
// QWidget destructor. Closing here means the query is closed while the rule and the two stock
// fields bound to it still exist.
TF_TelemarketingPedidoItem::~TF_TelemarketingPedidoItem()
{
    m_edicao.detalhes().Q_EstoqueVendas.close();
}

// The read-only flag is more than looks: edtCodigoProdutoExit tests it to decide whether to look
// the product up. FormShow does not reset it, so the setting carries over to the next showing
// until the opener changes it.
void TF_TelemarketingPedidoItem::setCodigoEditavel(bool editavel)
{
    edtCodigoProduto->setReadOnly(!editavel);
    edtCodigoProduto->setBackgroundRole(editavel ? QPalette::Base : QPalette::Button);
    btnPesquisaProduto->setEnabled(editavel);
}

// Called on every FormShow because the opener may have changed the dataset or the column names
// since the last use. The product code and the unit kind are not bound; FormShow fills them from
// the rule's opening answer.
void TF_TelemarketingPedidoItem::vinculaControles()
{
    lblDescricao->setDataSource(DS_TempItem, FieldDescricao);
    edtQuantidade->setDataSource(DS_TempItem, FieldQuantidade);
    edtValorUnitario->setDataSource(DS_TempItem, FieldValorUnitario);
    edtValorTotal->setDataSource(DS_TempItem, FieldValorTotal);
    // Without a dataset, or without the total's column, the format is skipped instead of
    // dereferencing null.
    if (data::Field *total = DS_TempItem ? DS_TempItem->findField(FieldValorTotal) : nullptr)
        total->setDisplayFormat(MascaraTotal);
    edtObservacao->setDataSource(DS_TempItem, FieldObservacoes);
}

QString TF_TelemarketingPedidoItem::tipoMedida() const
{
    // Anything but a checked Quilos counts as units, including the state where neither button is
    // checked.
    return rbQuilos->isChecked() ? QStringLiteral("KG") : QStringLiteral("UN");
}

void TF_TelemarketingPedidoItem::selecionaTipoMedida(const QString &tipo)
{
    rbQuilos->setChecked(tipo == QLatin1String("KG"));
    rbUnidade->setChecked(!rbQuilos->isChecked());
}

void TF_TelemarketingPedidoItem::FormShow()
{
    raise();
    activateWindow();
    vinculaControles();
    // Both flags are cleared on showing, so a confirm from the previous use cannot be read as the
    // answer to this one.
    gravar = false;
    m_confirmado = false;
    const sales::AberturaItem abertura = m_edicao.FormShow();
    edtCodigoProduto->setText(abertura.codigoProduto);
    selecionaTipoMedida(abertura.tipoMedida);
    // With the quantity selected, the first digit typed replaces the old value. Otherwise the
    // agent starts at the product code.
    if (abertura.focoNaQuantidade) {
        edtQuantidade->setFocus(Qt::OtherFocusReason);
        edtQuantidade->selectAll();
    } else {
        edtCodigoProduto->setFocus(Qt::OtherFocusReason);
    }
    // Lock and background are set in both directions, so a price locked for one item does not stay
    // locked for the next.
    edtValorUnitario->setReadOnly(abertura.valorUnitarioSomenteLeitura);
    edtValorUnitario->setBackgroundRole(abertura.valorUnitarioSomenteLeitura ? QPalette::Button : QPalette::Base);
}

void TF_TelemarketingPedidoItem::calculaTotalItem()
{
    // The kind is read from the radio buttons at the moment of the call, not from the row's kind
    // column.
    m_edicao.calculaTotalItem(tipoMedida());
}

double TF_TelemarketingPedidoItem::calculaPrecoItem()
{
    return m_edicao.calculaPrecoItem(edtCodigoProduto->text(), tipoMedida());
}

void TF_TelemarketingPedidoItem::AtualizarEstoqueVendas()
{
    m_edicao.AtualizarEstoqueVendas();
}

void TF_TelemarketingPedidoItem::edtQuantidadeEnter()
{
    m_edicao.edtQuantidadeEnter();
}

// B_GravaClick also calls this, possibly with the focus still in the field, so it must work
// without a focus change behind it.
void TF_TelemarketingPedidoItem::edtQuantidadeExit()
{
    m_edicao.edtQuantidadeExit(edtCodigoProduto->text(), tipoMedida());
}

void TF_TelemarketingPedidoItem::edtValorUnitarioExit()
{
    m_edicao.edtValorUnitarioExit(tipoMedida());
}

void TF_TelemarketingPedidoItem::edtCodigoProdutoExit()
{
    // A read-only code was not typed by the agent, so leaving it triggers no lookup.
    if (edtCodigoProduto->isReadOnly())
        return;
    const sales::ProdutoDigitado produto = m_edicao.edtCodigoProdutoExit(edtCodigoProduto->text());
    switch (produto.resultado) {
    case sales::ProdutoDigitado::Resultado::Ignorado:
        break;
    case sales::ProdutoDigitado::Resultado::NaoLocalizado:
        // An unknown code sends the agent back to the entry to correct it.
        edtCodigoProduto->setFocus(Qt::OtherFocusReason);
        break;
    case sales::ProdutoDigitado::Resultado::Localizado:
        selecionaTipoMedida(produto.tipoMedida);
        break;
    }
}

void TF_TelemarketingPedidoItem::edtObservacaoExit()
{
    // When the rule answers true, leaving the notes confirms the item through the same path as the
    // Grava button, with the same checks and refusals.
    if (m_edicao.edtObservacaoExit())
        B_GravaClick();
}

void TF_TelemarketingPedidoItem::rgTipoMedidaClick(const QString &tipo)
{
    // An empty answer means the quantity keeps its present mask.
    if (const std::optional<QString> mascara = m_edicao.rgTipoMedidaClick(tipo))
        edtQuantidade->setMascara(*mascara);
}

void TF_TelemarketingPedidoItem::rgTipoMedidaExit()
{
    edtQuantidade->setMascara(sales::formatoQuantidade(tipoMedida()));
}

void TF_TelemarketingPedidoItem::B_GravaClick()
{
    if (!DS_TempItem)
        return;
    // The quantity still being typed is completed with its exit rule.
    if (edtQuantidade->hasFocus() || edtQuantidade->isModified()) {
        // The row is updated first because the exit rule receives just the code and the kind, and
        // has to find the new quantity on the row.
        edtQuantidade->updateRecord();
        edtQuantidadeExit();
    }
    edtValorUnitario->updateRecord();
    edtObservacao->updateRecord();
    // The texts as typed, before the post shows the row's values again.
    const QString quantidadeDigitada = edtQuantidade->textoDigitado();
    const QString valorDigitado = edtValorUnitario->textoDigitado();

    // An empty result means the item was accepted. A refusal shows its message as an error or a
    // warning, puts the focus on the field at fault with its text selected, and leaves the dialog
    // open; a refusal not about the quantity goes to the unit price.
    if (const auto recusa = m_edicao.B_GravaClick(tipoMedida(), quantidadeDigitada, valorDigitado)) {
        if (recusa->erro)
            Dialogs::error(recusa->mensagem);
        else
            Dialogs::warning(recusa->mensagem);
        NumeroItem *campo = recusa->campo == sales::RecusaItem::Campo::Quantidade ? edtQuantidade : edtValorUnitario;
        campo->setFocus(Qt::OtherFocusReason);
        campo->selectAll();
        return;
    }
    // Must be set before close(), because FormClose runs during it and copies the flag to
    // `gravar`. If the dialog is still visible afterwards, the close did not go through and the
    // flag is dropped; otherwise a later close from the window frame would pass for a confirm.
    m_confirmado = true;
    close();
    if (isVisible())
        m_confirmado = false;
}

void TF_TelemarketingPedidoItem::B_SairClick()
{
    m_confirmado = false;
    close();
}

bool TF_TelemarketingPedidoItem::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        guarded([this] { B_SairClick(); });
        return true;
    }
    // Enter on the quantity confirms the item: the quantity is what the
    // agent came to type (Tab still reaches the price and the notes).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter arrives with KeypadModifier, which is masked out so that both Enter keys
    // confirm. Ctrl+Enter keeps its modifier after the mask, fails the test and goes to the base
    // class, as does Enter in another field.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focusWidget() == edtQuantidade) {
        guarded([this] { B_GravaClick(); });
        return true;
    }
    return TCF_DetailGrid7::FormKeyPress(event);
}

void TF_TelemarketingPedidoItem::FormClose(CloseAction &)
{
    // The flag is taken over and cleared at once, so a close that did not come from B_GravaClick
    // yields false. `gravar` is settled before the optional callback runs, so the opener can
    // already read it there.
    gravar = m_confirmado;
    m_confirmado = false;
    m_edicao.FormClose();
    if (ItemPreenchePrecoMinimo)
        ItemPreenchePrecoMinimo();
}

} // namespace orvex::order
