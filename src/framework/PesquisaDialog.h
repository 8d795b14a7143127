#pragma once

#include "PesquisaSql.h"

#include <QDialog>
#include <QVariant>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;

namespace orvex {

// Plain list, or list with the search bar.
enum TPesquisaStyle { pgSingle, pgWordSearch };

// What the lookup dialogs share: the search bar, the tool buttons and menus,
// OK/Cancel, the busy pointer around searches and sorts, and the result. A
// subclass owns the rows (how they are read, searched and sorted) and hands
// its grid to setGrid().
class PesquisaDialog : public QDialog {
    Q_OBJECT
public:
    explicit PesquisaDialog(QWidget *parent = nullptr);
    ~PesquisaDialog() override;

    QToolButton *B_OK;
    QToolButton *B_Cancela;
    QToolButton *B_Localiza;
    QToolButton *B_Tabela;
    QFrame *Panel1;
    QLineEdit *Word_Search;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    QMenu *PopupMenu1;
    QMenu *PopupMenu2;

    // Every value of the row chosen with OK, empty after Cancel.
    const QVariantList &chosenRow() const { return m_chosenRow; }

    lookup::CaseMode caseMode() const;
    // The typed text in the selected letter case.
    QString searchValue() const;
    QString currentOperator() const;

    // The actions behind the buttons and menus, as the user reaches them.
    void Localizar();
    void OK();
    void Cancela();

protected:
    // Puts the grid under the search bar and wires double-click, menu and sorting.
    void setGrid(QTableView *grid);
    QTableView *grid() const { return m_grid; }

    // Shows the search bar or not, selects the operator (1-based).
    void prepare(TPesquisaStyle style, int defaultOperator);
    // Shows the dialog modally; the value of column resultField (1-based) of
    // the row chosen with OK, a null QVariant after Cancel. closeData() runs
    // on every way out.
    QVariant runModal(int resultField);
    // Puts the grid on its first row, if any.
    void selectFirstRow();

    // Searches with what the search bar holds.
    virtual void search() = 0;
    // Runs on every change of the search text.
    virtual void searchTextChanged() {}
    // The values of the grid's current row; empty when there is none.
    virtual QVariantList currentRow() const = 0;
    virtual void closeData() = 0;
    // The user sorted by a column of the grid.
    virtual void sortBy(int column, Qt::SortOrder order) = 0;

    void showEvent(QShowEvent *event) override;

    // True while the dialog sets its grid up: sort indicator changes are its own.
    bool m_loading = false;

private:
    void runBusy(const std::function<void()> &body);

    QTableView *m_grid = nullptr;
    TPesquisaStyle m_style = pgWordSearch;
    QAction *m_localizarAction;
    QVariantList m_chosenRow;
};

} // namespace orvex
