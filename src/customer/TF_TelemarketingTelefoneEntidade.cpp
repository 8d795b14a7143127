/*
 * Edits the contact data of one entity and, when the rules object says so, its list of phones in a
 * grid with in-cell editing. The opener sets the entity first; FormShow then loads it and fits the
 * panel and the window height to the answer. Fields and grid are bound to the datasets of the
 * rules object, which also does the writing. Closing has two steps in a fixed order: an open cell
 * editor hands over its text, then the pending phone row is posted. Small helper classes add the
 * type drop-down and the movement by Enter.
 */
#include "TF_TelemarketingTelefoneEntidade.h"

#include "CaixaTexto.h"
#include "LigacaoTelefone.h"
#include "Redimensiona.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBEdit.h"
#include "framework/DBMemo.h"
#include "framework/GridStyleSheet.h"
#include "framework/Guard.h"
#include "framework/TmvDataControl.h"
#include "sales/client/ContatosEntidade.h"
#include "sales/client/EnderecoTelefone.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextCursor>
#include <QVBoxLayout>

namespace orvex::customer {

using sales::ContatosEntidade;

namespace {

// The "Tipo" cell: a drop-down of the seven texts that also takes typing
// (a text outside them is refused when the row is posted).
class DelegateTipoTelefone : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The two methods below cast the editor to QComboBox unchecked, so this must keep returning
    // one.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cbxTipoTelefone"));
        combo->setEditable(true);
        combo->addItems(ContatosEntidade::descricoesTipo());
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Shows a text outside the list too, because the combo is editable; a fixed combo would
        // ignore it and keep its first entry.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    // Writes the text and not the list index, so typed entries are carried as well. Qt calls this
    // from its own event handling, where exceptions are not supported, hence guarded.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        guarded([&] { model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole); });
    }
};

const QString Tipo = QStringLiteral("DESCRICAO_TIPO");

// Enter in the phone grid moves to the next shown cell of the row.
class EnterProximaCelula : public QObject {
public:
    // The view is also the parent, so the filter is deleted with it and m_vista stays valid.
    explicit EnterProximaCelula(QTableView *vista) : QObject(vista), m_vista(vista) {}

protected:
    // Returns true for Enter even when there is no cell to move to, so the key goes no further
    // from the last column. Other keys and objects return false and are handled as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_vista || event->type() != QEvent::KeyPress)
            return false;
        const auto *tecla = static_cast<QKeyEvent *>(event);
        if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
            return false;
        const QModelIndex atual = m_vista->currentIndex();
        if (atual.isValid()) {
            // With seven columns, 2 current and 3 and 4 hidden, the loop stops at 5. If 5 and 6
            // were hidden too, it would reach 7, which is no column, and the current cell would
            // stay.
            int coluna = atual.column() + 1;
            while (coluna < m_vista->model()->columnCount() && m_vista->isColumnHidden(coluna))
                ++coluna;
            if (coluna < m_vista->model()->columnCount())
                m_vista->setCurrentIndex(atual.siblingAtColumn(coluna));
        }
        return true;
    }

private:
    QTableView *m_vista;
};

} // namespace

TF_TelemarketingTelefoneEntidade::TF_TelemarketingTelefoneEntidade(QWidget *parent)
    : TCF_Single_Form7(parent)
    , m_regras(new ContatosEntidade(this))
    , cdsEntidade(m_regras->cdsEntidade)
    , CDS_Telefones(m_regras->CDS_Telefones)
{
    setObjectName(QStringLiteral("F_TelemarketingTelefoneEntidade"));
    setWindowTitle(QStringLiteral("Contatos"));
    criaComponentes();

    // Every way of closing writes a phone row still being edited first; a
    // refused row keeps the window open with the row in edit.
    OnClose = [this](CloseAction &) {
        // Posting first would write the row without the text still in the open editor.
        confirmaEdicaoCelula();
        m_regras->postaTelefonePendente();
    };
    // A starting size: FormShow keeps the width and sets the height again once it knows whether
    // phones are shown.
    resize(520, ContatosEntidade::alturaJanela(true));
}

TF_TelemarketingTelefoneEntidade::~TF_TelemarketingTelefoneEntidade() = default;

void TF_TelemarketingTelefoneEntidade::criaComponentes()
{
    // "&Gravar" first on the tool bar, "&Sair" right after it.
    B_Gravar = new ActionButton(QStringLiteral("B_Gravar"), QStringLiteral("&Gravar"),
                                QStringLiteral("Gravar e Fechar"), ToolBar1);
    B_Gravar->OnClick = [this] { B_GravarClick(); };
    addToolButton(B_Gravar);

    auto *raiz = new QVBoxLayout(clientArea());
    raiz->setContentsMargins(8, 8, 8, 8);
    auto *g = new QGridLayout;
    // Takes the label's column and puts the edit one to its right: labels stand in columns 0 and
    // 2, edits in 1 and 3.
    const auto campo = [&](const char *nome, const char *coluna, const QString &titulo, int linha, int col) {
        const QString c = QString::fromLatin1(coluna);
        auto *e = new DBEdit(clientArea());
        e->setObjectName(QString::fromLatin1(nome));
        e->setDataSource(&cdsEntidade, c);
        aplicaCaixa(e, ContatosEntidade::caixaEntidade(c));
        auto *l = new QLabel(titulo, clientArea());
        l->setBuddy(e);
        g->addWidget(l, linha, col);
        g->addWidget(e, linha, col + 1);
        return e;
    };
    DBE_EMail = campo("DBE_EMail", "E_MAIL", QStringLiteral("E-mail"), 0, 0);
    g->addWidget(DBE_EMail, 0, 1, 1, 3);
    DBE_Fone = campo("DBE_Fone", "FONE", QStringLiteral("Telefone"), 1, 0);
    DBE_Fax = campo("DBE_Fax", "FAX", QStringLiteral("FAX"), 1, 2);
    DBE_Celular = campo("DBE_Celular", "CELULAR", QStringLiteral("Celular"), 2, 0);
    DBM_Contato = new DBMemo(clientArea());
    DBM_Contato->setObjectName(QStringLiteral("DBM_Contato"));
    DBM_Contato->setDataSource(&cdsEntidade, QStringLiteral("CONTATO"));
    DBM_Contato->setMaximumHeight(70);
    // Typed or pasted, the contact never outgrows its column.
    connect(DBM_Contato, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = DBM_Contato->toPlainText();
        if (texto.size() <= TamanhoContato)
            return;
        // A character inserted in the middle of a full 150 makes 151, and the last one is cut, not
        // the new one. The blocker keeps setPlainText from calling this handler again.
        // setPlainText also puts the cursor at the start, so it is moved to the end.
        const QSignalBlocker bloqueio(DBM_Contato);
        DBM_Contato->setPlainText(texto.left(TamanhoContato));
        DBM_Contato->moveCursor(QTextCursor::End);
    });
    auto *lblContato = new QLabel(QStringLiteral("Contato"), clientArea());
    lblContato->setBuddy(DBM_Contato);
    g->addWidget(lblContato, 3, 0, Qt::AlignTop);
    g->addWidget(DBM_Contato, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addLayout(g);
    // Has to run before the next line, as it creates pnlTelefones.
    criaTelefones();
    raiz->addWidget(pnlTelefones, 1);
}

void TF_TelemarketingTelefoneEntidade::criaTelefones()
{
    pnlTelefones = new QWidget(clientArea());
    pnlTelefones->setObjectName(QStringLiteral("pnlTelefones"));
    auto *v = new QVBoxLayout(pnlTelefones);
    v->setContentsMargins(0, 0, 0, 0);
    auto *botoes = new QHBoxLayout;
    btnIncluirTelefone = new ActionButton(QStringLiteral("btnIncluirTelefone"), QStringLiteral("Incluir"),
                                          QStringLiteral("Incluir Novo Registro"), pnlTelefones);
    btnExcluirTelefone = new ActionButton(QStringLiteral("btnExcluirTelefone"), QStringLiteral("Excluir"),
                                          QStringLiteral("Excluir Registro"), pnlTelefones);
    botoes->addWidget(btnIncluirTelefone);
    botoes->addWidget(btnExcluirTelefone);
    botoes->addStretch(1);
    v->addLayout(botoes);

    grdTelefones = new DBBandedGrid(pnlTelefones);
    grdTelefones->setObjectName(QStringLiteral("grdTelefones"));
    grdTelefones->setStyles(GridStyleSheet::Default());
    grdTelefones->setDataSet(&CDS_Telefones);
    grdTelefones->setReadOnly(false);
    grdTelefones->setColumnCaption(Tipo, QStringLiteral("Tipo"));
    grdTelefones->setColumnCaption(QStringLiteral("DDI"), QStringLiteral("DDI"));
    grdTelefones->setColumnCaption(QStringLiteral("DDD"), QStringLiteral("DDD"));
    grdTelefones->setColumnCaption(QStringLiteral("NUMERO_TELEFONE"), QStringLiteral("Número"));
    grdTelefones->setColumnWidth(Tipo, 120);
    grdTelefones->setColumnWidth(QStringLiteral("NUMERO_TELEFONE"), 140);
    for (const char *oculto : {"ID_TELEFONE_ENTIDADE", "ID_ENTIDADE", "TIPO_TELEFONE"})
        grdTelefones->setColumnVisible(QString::fromLatin1(oculto), false);
    // Enter moves to the next cell (the grid keeps it from the form).
    grdTelefones->view()->setProperty("orvexTakesEnter", true);
    grdTelefones->view()->installEventFilter(new EnterProximaCelula(grdTelefones->view()));
    v->addWidget(grdTelefones, 1);

    btnNovaLinha = new QPushButton(QStringLiteral("Clique aqui para inserir um novo registro"), pnlTelefones);
    btnNovaLinha->setObjectName(QStringLiteral("btnNovaLinha"));
    btnNovaLinha->setFlat(true);
    connect(btnNovaLinha, &QPushButton::clicked, this, [this] { guarded([this] { novaLinha(); }); });
    v->addWidget(btnNovaLinha);

    mvDataControlTelefones = new TmvDataControl(this);
    mvDataControlTelefones->setObjectName(QStringLiteral("mvDataControlTelefones"));
    mvDataControlTelefones->setMainTable(&CDS_Telefones);
    // After the new row starts, the grid takes the typing.
    btnIncluirTelefone->OnClick = [this] { grdTelefones->view()->setFocus(Qt::OtherFocusReason); };
    mvDataControlTelefones->setButtonPostInsert(btnIncluirTelefone);
    mvDataControlTelefones->setButtonDelete(btnExcluirTelefone);

    // The callback gets a row number and reads that row, which need not be the current one. A
    // column the dataset lacks gives an empty QVariant instead of a null dereference.
    m_ligacao = new OfertaLigacao(grdTelefones, {}, [this](int linha) {
        const auto valor = [&](const char *campo) {
            const data::Field *f = CDS_Telefones.findField(QString::fromLatin1(campo));
            return f ? CDS_Telefones.valueAt(linha, f->index()) : QVariant();
        };
        return sales::enderecoTelefone(valor("DDI"), valor("DDD"), valor("NUMERO_TELEFONE"));
    });
}

// Stores the number and loads nothing: in a window already open, the data stays until the next
// show.
void TF_TelemarketingTelefoneEntidade::setIdEntidade(double idEntidade)
{
    m_idEntidade = idEntidade;
}

// Touches the phone controls alone; the contact fields and B_Gravar are left as they are.
void TF_TelemarketingTelefoneEntidade::habilitaTelefones(bool habilita)
{
    btnIncluirTelefone->setEnabled(habilita);
    btnExcluirTelefone->setEnabled(habilita);
    btnNovaLinha->setEnabled(habilita);
    grdTelefones->setReadOnly(!habilita);
}

// The answer of abre can differ from one show to the next, so panel and height are set both ways
// and not just hidden once.
void TF_TelemarketingTelefoneEntidade::FormShow()
{
    const bool telefones = m_regras->abre(m_idEntidade);
    pnlTelefones->setVisible(telefones);
    redimensiona(this, QSize(width(), ContatosEntidade::alturaJanela(telefones)));
    if (telefones) {
        // The columns exist once the phones were read.
        QTableView *vista = grdTelefones->view();
        // The view does not own a column delegate, so it is made the parent. The cast finds the
        // delegate of an earlier show, which keeps repeated shows from piling them up; it is a
        // dynamic_cast because the class has no Q_OBJECT. A negative index means the column is
        // absent.
        const int coluna = grdTelefones->columnOf(Tipo);
        if (coluna >= 0 && !dynamic_cast<DelegateTipoTelefone *>(vista->itemDelegateForColumn(coluna)))
            vista->setItemDelegateForColumn(coluna, new DelegateTipoTelefone(vista));
    }
    DBE_EMail->setFocus(Qt::OtherFocusReason);
}

// If grava throws, close is not reached and the window stays open. Otherwise close leads to
// OnClose, so the entity is written before a pending phone row.
void TF_TelemarketingTelefoneEntidade::B_GravarClick()
{
    m_regras->grava();
    close();
}

// Posts the row in edit before starting another. It calls the controller directly and not through
// btnIncluirTelefone, so it sets the focus itself.
void TF_TelemarketingTelefoneEntidade::novaLinha()
{
    mvDataControlTelefones->Post();
    mvDataControlTelefones->Insert(false);
    grdTelefones->view()->setFocus(Qt::OtherFocusReason);
}

// commitData is a protected slot of the view, so it is invoked by name; it passes the text to the
// model through the delegate and leaves the editor open. With the focus outside the grid nothing
// is done here, as Qt's delegates commit an editor that loses focus.
void TF_TelemarketingTelefoneEntidade::confirmaEdicaoCelula()
{
    QTableView *vista = grdTelefones->view();
    QWidget *editor = QApplication::focusWidget();
    if (editor && editor != vista && vista->isAncestorOf(editor)) {
        // commitData expects the widget the delegate created, a direct child of the viewport. The
        // focus may sit deeper, in a part of that editor, so the loop climbs until the parent is
        // the viewport.
        while (editor->parentWidget() && editor->parentWidget() != vista->viewport())
            editor = editor->parentWidget();
        QMetaObject::invokeMethod(vista, "commitData", Q_ARG(QWidget *, editor));
    }
}

} // namespace orvex::customer
