/*
 * Tests what Enter does in forms of the family. In ordinary controls it moves the focus on like
 * Tab, without a line break and without pressing the dialog's default button. A plain grid uses it
 * to walk along the columns of the current row. A banded grid keeps it only while something is
 * connected to its enterPressed signal and otherwise lets the focus move on.
 */
#include "FrameworkTestSupport.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBEdit.h"
#include "framework/DBGrid.h"
#include "framework/TCF_Dialog_Form7.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>

using namespace orvex;

namespace {

// A dialog of the family with a default push button that counts its clicks,
// the control under test and a plain edit after it.
class TF_TesteTeclas : public TCF_Dialog_Form7 {
public:
    explicit TF_TesteTeclas(QWidget *control)
    {
        // The order of the steps matters: Qt's tab order follows the order in which widgets join
        // the window, and the tests expect the control, then edtSegundo, then btnPadrao. The form
        // owns all three.
        auto *layout = new QVBoxLayout(clientArea());
        control->setObjectName(QStringLiteral("edtPrimeiro"));
        layout->addWidget(control);
        edtSegundo = new QLineEdit(clientArea());
        edtSegundo->setObjectName(QStringLiteral("edtSegundo"));
        layout->addWidget(edtSegundo);
        btnPadrao = new QPushButton(QStringLiteral("Padrão"), clientArea());
        btnPadrao->setObjectName(QStringLiteral("btnPadrao"));
        // QDialog passes Enter to its default button, so the counter shows whether a key press
        // slipped through to it.
        btnPadrao->setDefault(true);
        layout->addWidget(btnPadrao);
        connect(btnPadrao, &QPushButton::clicked, this, [this] { ++defaultClicks; });
    }
    QLineEdit *edtSegundo;
    QPushButton *btnPadrao;
    int defaultClicks = 0;
};

// One control type to try. create makes it and text reads its content. text casts without a check,
// so both must agree on the type.
struct ControlCase {
    const char *label;
    std::function<QWidget *()> create;
    std::function<QString(QWidget *)> text;
};

void PrintTo(const ControlCase &c, std::ostream *os)
{
    *os << c.label;
}

// Runs the same focus walk for each control type.
class EnterInControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(EnterInControlTest, MovesToTheNextControlLikeTab)
{
    TF_TesteTeclas form(GetParam().create());
    test::activate(&form);
    auto *first = form.findChild<QWidget *>(QStringLiteral("edtPrimeiro"));
    first->setFocus();
    // If the focus never arrived, the checks after the key press would say nothing, so the test
    // stops here.
    ASSERT_EQ(QApplication::focusWidget(), first);
    const QString before = GetParam().text(first);

    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.edtSegundo);
    // A multi-line edit would normally insert a line on Enter; an unchanged text shows that the
    // key did not reach it.
    EXPECT_EQ(GetParam().text(first), before); // no line break
    EXPECT_EQ(form.defaultClicks, 0);
    EXPECT_TRUE(form.isVisible());

    // The keypad's Enter is Enter too.
    QTest::keyClick(form.edtSegundo, Qt::Key_Enter, Qt::KeypadModifier);
    // The focus lands on the default button, but the key that brought it there must not press it
    // as well.
    EXPECT_EQ(QApplication::focusWidget(), form.btnPadrao);
    EXPECT_EQ(form.defaultClicks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, EnterInControlTest,
    ::testing::Values(
        ControlCase{"LineEdit", [] { return new QLineEdit(QStringLiteral("abc")); },
                    [](QWidget *w) { return static_cast<QLineEdit *>(w)->text(); }},
        ControlCase{"DBEdit", [] { return new DBEdit; }, [](QWidget *w) { return static_cast<QLineEdit *>(w)->text(); }},
        ControlCase{"PlainTextEdit", [] { return new QPlainTextEdit(QStringLiteral("linha")); },
                    [](QWidget *w) { return static_cast<QPlainTextEdit *>(w)->toPlainText(); }},
        ControlCase{"TextEdit", [] { return new QTextEdit(QStringLiteral("linha")); },
                    [](QWidget *w) { return static_cast<QTextEdit *>(w)->toPlainText(); }}),
    [](const auto &info) { return std::string(info.param.label); });

// Two rows and three columns: enough to see a wrap at the last column and to tell a change of row
// from a change of column.
class GridEnterTest : public ::testing::Test {
protected:
    GridEnterTest()
    {
        table.add({1, QStringLiteral("um"), 10.0});
        table.add({2, QStringLiteral("dois"), 20.0});
    }
    test::MemoryTable table{{{QStringLiteral("ID"), QMetaType::Int},
                             {QStringLiteral("NOME"), QMetaType::QString},
                             {QStringLiteral("VALOR"), QMetaType::Double}}};
};

} // namespace

TEST_F(GridEnterTest, PlainGridMovesRightAndWrapsWithinTheRow)
{
    auto *grid = new DBGrid;
    TF_TesteTeclas form(grid);
    grid->setDataSet(&table.dataSet);
    test::activate(&form);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 0));

    // Starting at column 0, Enter goes to 1 and 2, wraps to 0 and reaches 1 again. The row stays
    // 1, so a wrap does not drop to the next record.
    const int expected[] = {1, 2, 0, 1};
    for (int column : expected) {
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->currentIndex().column(), column);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }
    // Hidden columns are skipped.
    grid->setColumnHidden(2, true);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), 0);
    EXPECT_EQ(form.defaultClicks, 0);
}

TEST_F(GridEnterTest, BandedGridKeepsEnterOnlyWhileSomethingListens)
{
    auto *grid = new DBBandedGrid;
    TF_TesteTeclas form(grid);
    grid->setDataSet(&table.dataSet);
    test::activate(&form);
    // Puts the cursor on the second record, so the row reported later is 1 and cannot be mistaken
    // for a default of 0.
    table.dataSet.moveTo(1);
    // The keyboard focus belongs to the inner table view, not to the grid widget around it.
    grid->view()->setFocus();

    // Nothing is connected yet, so Enter acts as in any other control.
    QTest::keyClick(grid->view(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.edtSegundo);

    QList<int> entered;
    // The connection is kept so that it can be removed below. While it exists, Enter reports the
    // row and the focus stays.
    auto connection = QObject::connect(grid, &DBBandedGrid::enterPressed, [&](int row) { entered << row; });
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), grid->view());
    EXPECT_EQ(entered, QList<int>{1});
    EXPECT_EQ(form.defaultClicks, 0);

    QObject::disconnect(connection);
    // The view still has the focus. With the listener gone, Enter moves on again, so the grid has
    // to look at its connections on each key press.
    QTest::keyClick(grid->view(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.edtSegundo);
}
