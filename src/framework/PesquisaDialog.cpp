/*
 * Runs a modal search dialog: a grid of rows, with an optional panel for searching by word, field
 * and operator. The constructor builds the controls, setGrid adds the grid, prepare picks the
 * style and runModal shows the dialog and returns one field of the chosen row. Buttons, menus and
 * keys lead to Localizar, OK or Cancela, which leave the data work to search, currentRow and
 * closeData. m_chosenRow carries the choice from OK to runModal and is empty after any other
 * ending.
 */
#include "PesquisaDialog.h"

#include "BusyCursor.h"
#include "Guard.h"
#include "BusyCursor.h"
#include "Modal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvex {

namespace {

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

} // namespace

PesquisaDialog::PesquisaDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(468, 360);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    B_OK = toolButton(bar, "B_OK", QStringLiteral("OK"));
    B_Cancela = toolButton(bar, "B_Cancela", QStringLiteral("Cancela"));
    B_Localiza = toolButton(bar, "B_Localiza", QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // Matches the empty search field; textChanged enables the button once there is text.
    B_Localiza->setEnabled(false);
    B_Tabela = toolButton(bar, "B_Tabela", QStringLiteral("&Tabela"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(B_OK);
    barLayout->addWidget(B_Cancela);
    barLayout->addWidget(B_Localiza);
    barLayout->addWidget(B_Tabela);
    barLayout->addStretch();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // prepare selects an operator by its position, so the order of this list matters to its
    // callers.
    ComboBox2->addItems(lookup::operators());
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Radio buttons with the same parent exclude each other, so checking one is enough to set the
    // start state.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    auto *campo = new QLabel(QStringLiteral("Campo"), Panel1);
    campo->setBuddy(ComboBox1);
    auto *operador = new QLabel(QStringLiteral("Operador"), Panel1);
    operador->setBuddy(ComboBox2);
    auto *panelLayout = new QGridLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(Word_Search, 0, 0, 1, 4);
    panelLayout->addWidget(campo, 1, 0);
    panelLayout->addWidget(ComboBox1, 1, 1);
    panelLayout->addWidget(operador, 1, 2);
    panelLayout->addWidget(ComboBox2, 1, 3);
    auto *radios = new QHBoxLayout;
    radios->addWidget(RadioMaiuscula);
    radios->addWidget(RadioMinuscula);
    radios->addWidget(RadioIdentico);
    radios->addStretch();
    panelLayout->addLayout(radios, 2, 0, 1, 4);
    panelLayout->setColumnStretch(1, 1);
    panelLayout->setColumnStretch(3, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Kept in a member so that prepare can hide it along with the search panel.
    m_localizarAction = PopupMenu1->addAction(QStringLiteral("&Localizar"), this, [this] { Localizar(); });
    PopupMenu1->addAction(QStringLiteral("OK"), this, [this] { OK(); });
    PopupMenu1->addAction(QStringLiteral("Cancela"), this, [this] { Cancela(); });
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(QStringLiteral("Localizar"), this, [this] {
        Localizar();
        // Moves the focus to the grid, so the arrow keys walk through the rows just found. The
        // grid is absent until setGrid has run.
        if (m_grid)
            m_grid->setFocus();
    });
    // Replaces the line edit's own cut and paste menu with PopupMenu2.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });

    connect(B_OK, &QToolButton::clicked, this, [this] { OK(); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { Cancela(); });
    connect(B_Localiza, &QToolButton::clicked, this, [this] { Localizar(); });
    connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Only the button depends on the text: Return and the menu entries start a search with an
        // empty field too.
        B_Localiza->setEnabled(!text.isEmpty());
        guarded([this] { searchTextChanged(); });
    });
    connect(Word_Search, &QLineEdit::returnPressed, this, [this] { Localizar(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(Panel1);
}

PesquisaDialog::~PesquisaDialog() = default;

// Call once, with a grid that is not null. A second call would add another set of connections and
// another grid to the layout, without removing the first.
void PesquisaDialog::setGrid(QTableView *grid)
{
    m_grid = grid;
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Sorting is the subclass's: in memory or through the statement. The
    // header keeps the indicator; the view's own sorting stays off so that
    // showing the grid does not sort it.
    grid->setSortingEnabled(false);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 shows no arrow. It is set before the connection below, so this does not reach
    // sortBy.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(grid->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                // While m_loading is set, indicator changes do not count as a request to sort; a
                // negative column means the indicator was cleared.
                if (m_loading || column < 0)
                    return;
                runBusy([&] { sortBy(column, order); });
            });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            OK();
    });
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(m_grid->viewport()->mapToGlobal(at)); });
    // The layout takes the grid in below the search panel and makes the dialog its parent.
    layout()->addWidget(grid);
}

lookup::CaseMode PesquisaDialog::caseMode() const
{
    if (RadioMinuscula->isChecked())
        return lookup::CaseMode::Lower;
    if (RadioIdentico->isChecked())
        return lookup::CaseMode::Identical;
    // Upper case is also the answer when no button is checked.
    return lookup::CaseMode::Upper;
}

QString PesquisaDialog::searchValue() const
{
    return lookup::applyCase(Word_Search->text(), caseMode());
}

QString PesquisaDialog::currentOperator() const
{
    return ComboBox2->currentText();
}

// A search or sort runs from a button of the open dialog, inside Qt's event
// loop: its error cannot travel to the code that opened the dialog, so it is
// shown here, after the busy pointer is restored, and the dialog stays open
// for another try.
void PesquisaDialog::runBusy(const std::function<void()> &body)
{
    guarded([&] {
        BusyCursor busy;
        body();
    });
}

void PesquisaDialog::Localizar()
{
    runBusy([this] { search(); });
}

void PesquisaDialog::OK()
{
    guarded([this] {
        // The row is copied before closeData, so the choice outlives the data. If either call
        // throws, accept is not reached and the dialog stays open with the error shown.
        m_chosenRow = currentRow();
        closeData();
        accept();
    });
}

void PesquisaDialog::Cancela()
{
    m_chosenRow.clear();
    reject();
}

// Has to run before the dialog is shown, because showEvent reads m_style to place the focus.
void PesquisaDialog::prepare(TPesquisaStyle style, int defaultOperator)
{
    m_style = style;
    const bool words = style == pgWordSearch;
    Panel1->setVisible(words);
    B_Localiza->setVisible(words);
    m_localizarAction->setVisible(words);
    // defaultOperator counts from 1: 1 selects the first entry, while 0 gives index -1, which
    // leaves the box without a selection and currentOperator empty.
    ComboBox2->setCurrentIndex(defaultOperator - 1);
}

// resultField counts from 1, so 2 returns the second value of the chosen row. A cancelled dialog,
// or a field beyond the row, gives an invalid QVariant.
QVariant PesquisaDialog::runModal(int resultField)
{
    m_chosenRow.clear();
    const int r = showModal(this);
    // After OK this is the second call, so closeData has to accept data that is already closed.
    // For the other endings it is the call that closes it.
    closeData();
    // Escape and the title bar's close button reject without passing through Cancela, and an OK
    // that failed in closeData may have left a row behind.
    if (r != QDialog::Accepted)
        m_chosenRow.clear();
    return m_chosenRow.value(resultField - 1);
}

void PesquisaDialog::selectFirstRow()
{
    // An empty or missing model leaves the grid without a current row.
    if (m_grid && m_grid->model() && m_grid->model()->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
}

void PesquisaDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_style == pgWordSearch) {
        Word_Search->setFocus();
        // Selects the text left from an earlier search, so typing replaces it.
        Word_Search->selectAll();
    } else if (m_grid) {
        m_grid->setFocus();
    }
}

} // namespace orvex
