/*
 * Exercises the banded grid over a small in-memory table of four orders. Filters and hidden rows
 * belong to the grid while the dataset keeps all its records, so the tests translate grid rows to
 * dataset rows before comparing codes. Sorting, by contrast, changes the dataset's own order. The
 * tests also cover footer summaries, bands and their widths, colour rules, mouse and keyboard
 * signals, and the cursor that grid and dataset share.
 */
#include "FrameworkTestSupport.h"
#include "framework/DBBandedGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvex;
using Op = DBBandedGrid::FilterOperator;

namespace {

// Each test gets a fresh table and a visible grid. The expected sums, orders and colours below all
// derive from the four rows added here, so a changed value means recalculating them.
class DBBandedGridTest : public ::testing::Test {
protected:
    DBBandedGridTest()
    {
        pedidos.add({101, QStringLiteral("Mercado Sol"), 1500.5, 12.0, QStringLiteral("P")});
        pedidos.add({102, QStringLiteral("Padaria Lua"), 80.0, 1.5, QStringLiteral("C")});
        pedidos.add({103, QStringLiteral("Mercadinho Lua"), 250.25, 3.0, QStringLiteral("P")});
        // The weight is null on purpose: an average must divide by three rows, not four.
        pedidos.add({104, QStringLiteral("Bar do Sol"), 1000.0, QVariant(), QStringLiteral("F")});
        pedidos.dataSet.first();
        grid.setDataSet(&pedidos.dataSet);
        grid.resize(800, 300);
        // The header and cell positions that the mouse tests click on need a laid-out, visible
        // grid.
        grid.show();
    }
    // Codes of the rows the grid shows, in grid order. dataSetRow turns a grid row into a dataset
    // row; with the "%lua%" filter, grid row 0 is dataset row 1, code 102.
    QStringList shownCodes() const
    {
        QStringList codes;
        for (int r = 0; r < grid.rowCount(); ++r)
            codes << pedidos.dataSet.valueAt(grid.dataSetRow(r), 0).toString();
        return codes;
    }

    // Declared before the grid, so it is destroyed after it and the grid never outlives its
    // dataset.
    test::MemoryTable pedidos{{{QStringLiteral("PEDIDO"), QMetaType::Int},
                               {QStringLiteral("CLIENTE"), QMetaType::QString},
                               {QStringLiteral("VALOR"), QMetaType::Double},
                               {QStringLiteral("PESO"), QMetaType::Double},
                               {QStringLiteral("SITUACAO"), QMetaType::QString}}};
    DBBandedGrid grid;
};

} // namespace

TEST_F(DBBandedGridTest, FooterSumsFollowAColumnFilterSetAndClearedByCode)
{
    grid.setSummary(QStringLiteral("VALOR"), DBBandedGrid::SummaryKind::Sum, QStringLiteral(",0.00"));
    grid.setSummary(QStringLiteral("PESO"), DBBandedGrid::SummaryKind::Average, QStringLiteral(",0.000"));
    // A formatter of its own replaces the display format. It returns an empty text for zero, which
    // the last filter case relies on.
    grid.setSummary(QStringLiteral("PEDIDO"), DBBandedGrid::SummaryKind::Count, {}, [](double n) {
        return n == 0 ? QString() : QString::number(n) + QStringLiteral(" Pedidos");
    });
    EXPECT_TRUE(grid.isFooterVisible());
    // 1500.5 + 80 + 250.25 + 1000 = 2830.75, written with a point for thousands and a comma for
    // decimals. The average weight is (12 + 1.5 + 3) / 3 = 5.5.
    EXPECT_EQ(grid.summaryText(QStringLiteral("VALOR")), QStringLiteral("2.830,75"));
    EXPECT_EQ(grid.summaryText(QStringLiteral("PESO")), QStringLiteral("5,500")); // the empty weight is skipped
    EXPECT_EQ(grid.summaryText(QStringLiteral("PEDIDO")), QStringLiteral("4 Pedidos"));

    // Each case gives a filter, the codes it leaves and the summaries over just those rows.
    // "%lua%" matches regardless of case and leaves 80 + 250.25 = 330.25. The text "104" matches
    // the integer column, whereas "abc" matches nothing and gives a sum of 0,00 and an empty
    // count.
    const struct {
        const char *field;
        Op op;
        QVariant value;
        QStringList codes;
        const char *sum;
        const char *count;
    } cases[] = {
        {"CLIENTE", Op::Like, QStringLiteral("%lua%"), {QStringLiteral("102"), QStringLiteral("103")}, "330,25", "2 Pedidos"},
        {"PEDIDO", Op::Equal, QStringLiteral(" 104 ").trimmed(), {QStringLiteral("104")}, "1.000,00", "1 Pedidos"},
        {"VALOR", Op::GreaterOrEqual, 1000, {QStringLiteral("101"), QStringLiteral("104")}, "2.500,50", "2 Pedidos"},
        {"PEDIDO", Op::Equal, QStringLiteral("abc"), {}, "0,00", ""},
    };
    for (const auto &c : cases) {
        grid.setColumnFilter(QString::fromLatin1(c.field), c.op, c.value);
        EXPECT_TRUE(grid.hasColumnFilters());
        EXPECT_EQ(shownCodes(), c.codes) << c.field;
        EXPECT_EQ(grid.summaryText(QStringLiteral("VALOR")), QString::fromUtf8(c.sum)) << c.field;
        EXPECT_EQ(grid.summaryText(QStringLiteral("PEDIDO")), QString::fromUtf8(c.count)) << c.field;
        // The dataset itself still holds every row, and its cursor is on a shown one.
        EXPECT_EQ(pedidos.dataSet.recordCount(), 4);
        // With no row shown there is no current row to look up, so the check would have nothing to
        // read.
        if (!c.codes.isEmpty()) {
            EXPECT_TRUE(c.codes.contains(pedidos.dataSet.valueAt(grid.currentRow(), 0).toString()));
        }
        // Filters on different columns add up, so one left in place would narrow the next case.
        grid.clearColumnFilters();
    }
    EXPECT_FALSE(grid.hasColumnFilters());
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.summaryText(QStringLiteral("VALOR")), QStringLiteral("2.830,75"));

    // Two columns filter together; clearing one leaves the other.
    grid.setColumnFilter(QStringLiteral("CLIENTE"), Op::Like, QStringLiteral("%sol"));
    // "%sol" leaves 101 and 104, the names that end in Sol; of these only 101 has the situation P.
    grid.setColumnFilter(QStringLiteral("SITUACAO"), Op::Equal, QStringLiteral("P"));
    EXPECT_EQ(shownCodes(), QStringList{QStringLiteral("101")});
    grid.clearColumnFilter(QStringLiteral("SITUACAO"));
    EXPECT_EQ(shownCodes(), (QStringList{QStringLiteral("101"), QStringLiteral("104")}));

    // Summaries follow edits of the rows.
    grid.clearColumnFilters();
    pedidos.dataSet.first();
    pedidos.dataSet.edit();
    pedidos.dataSet.field(QStringLiteral("VALOR")).setValue(0.5);
    pedidos.dataSet.post();
    // The first order drops from 1500.5 to 0.5, so the sum falls by 1500 to 1330.75 once the row
    // is posted.
    EXPECT_EQ(grid.summaryText(QStringLiteral("VALOR")), QStringLiteral("1.330,75"));
}

TEST_F(DBBandedGridTest, BandsSpanTheirColumnsAndShareTheirWidth)
{
    // addBand returns the number by which later calls address the band.
    const int pedido = grid.addBand(QStringLiteral("Pedido"), {QStringLiteral("PEDIDO"), QStringLiteral("SITUACAO")});
    const int valores = grid.addBand(QStringLiteral("Valores"), {QStringLiteral("VALOR"), QStringLiteral("PESO")});
    grid.setColumnWidth(QStringLiteral("VALOR"), 100);
    grid.setColumnWidth(QStringLiteral("PESO"), 50);
    // The new width is shared in proportion to the old ones: 100 and 50 become 200 and 100 out of
    // 300.
    grid.setBandWidth(valores, 300);
    EXPECT_EQ(grid.columnWidth(QStringLiteral("VALOR")), 200);
    EXPECT_EQ(grid.columnWidth(QStringLiteral("PESO")), 100);
    EXPECT_EQ(grid.bandWidth(valores), 300);
    EXPECT_EQ(grid.bandCaption(pedido), QStringLiteral("Pedido"));

    // A hidden column leaves its band's width to the others; a hidden band hides its columns.
    grid.setColumnVisible(QStringLiteral("PESO"), false);
    EXPECT_TRUE(grid.view()->isColumnHidden(grid.columnOf(QStringLiteral("PESO"))));
    // With PESO hidden, VALOR is the band's one visible column and takes all 180.
    grid.setBandWidth(valores, 180);
    EXPECT_EQ(grid.columnWidth(QStringLiteral("VALOR")), 180);
    grid.setBandVisible(pedido, false);
    EXPECT_TRUE(grid.view()->isColumnHidden(grid.columnOf(QStringLiteral("PEDIDO"))));
    // SITUACAO was never hidden itself; it disappears with its band and must come back with it.
    EXPECT_FALSE(grid.isColumnShown(QStringLiteral("SITUACAO")));
    grid.setBandVisible(pedido, true);
    EXPECT_FALSE(grid.view()->isColumnHidden(grid.columnOf(QStringLiteral("SITUACAO"))));

    // Settings survive a reopen of the dataset; the header grows by the band strip.
    grid.setColumnCaption(QStringLiteral("PEDIDO"), QStringLiteral("Nº Pedido"));
    // Enabling the controls again makes the grid read the dataset anew. Widths, hidden columns and
    // captions set by code must not fall back to defaults.
    pedidos.dataSet.disableControls();
    pedidos.dataSet.enableControls();
    EXPECT_EQ(grid.columnWidth(QStringLiteral("VALOR")), 180);
    EXPECT_TRUE(grid.view()->isColumnHidden(grid.columnOf(QStringLiteral("PESO"))));
    EXPECT_EQ(grid.view()->model()->headerData(grid.columnOf(QStringLiteral("PEDIDO")), Qt::Horizontal).toString(),
              QStringLiteral("Nº Pedido"));
    // An ordinary header on the same model gives the height without bands, so the comparison does
    // not depend on font or style.
    QHeaderView plain(Qt::Horizontal);
    plain.setModel(grid.view()->model());
    EXPECT_GT(grid.view()->horizontalHeader()->sizeHint().height(), plain.sizeHint().height());
}

TEST_F(DBBandedGridTest, ColourRulesPaintRowsAndCells)
{
    grid.setStyles(GridStyleSheet::Default2());
    // Each rule changes only the colour it cares about and leaves the other as the style sheet set
    // it. This rule applies to whole rows, as it does not look at the cell's field name.
    grid.addColorRule([](const DBBandedGrid::Cell &cell, DBBandedGrid::Colors &colors) {
        if (cell.value(QStringLiteral("SITUACAO")).toString() == QStringLiteral("C"))
            colors.text = QColor(140, 0, 140);
    });
    // Limited to one column by the field name. The test is strictly greater, so the order of
    // exactly 1000 is not painted.
    grid.addColorRule([](const DBBandedGrid::Cell &cell, DBBandedGrid::Colors &colors) {
        if (cell.fieldName == QStringLiteral("VALOR") && cell.value(QStringLiteral("VALOR")).toDouble() > 1000)
            colors.background = Qt::yellow;
    });
    const auto &styles = GridStyleSheet::Default2();
    // Order 101 has the value 1500.5, so the second rule gives the background; its situation is P,
    // so the text keeps the even row's style.
    const auto row0 = grid.cellColors(0, QStringLiteral("VALOR"));
    EXPECT_EQ(row0.background, QColor(Qt::yellow));
    EXPECT_EQ(row0.text, styles.contentEven.text);
    // Order 102 has the situation C: the first rule sets the text, and the background stays that
    // of an odd row.
    const auto row1 = grid.cellColors(1, QStringLiteral("CLIENTE"));
    EXPECT_EQ(row1.text, QColor(140, 0, 140));
    EXPECT_EQ(row1.background, styles.contentOdd.background);
    // The last argument asks for the colours of a selected cell, which here are the selection's
    // own and not those of the row style.
    const auto selected = grid.cellColors(2, QStringLiteral("CLIENTE"), true);
    EXPECT_EQ(selected.background, QColor(10, 36, 106));
    EXPECT_EQ(selected.text, QColor(Qt::white));
    // Drawing asks the rules only for rows on screen, through the delegate: it must not fail.
    EXPECT_FALSE(grid.grab().isNull());
}

TEST_F(DBBandedGridTest, CaptionClickSortsTheDataSetInMemory)
{
    QHeaderView *header = grid.view()->horizontalHeader();
    const int valor = grid.columnOf(QStringLiteral("VALOR"));
    // Ten pixels inside the section keeps the click off its edge, where a header can start a
    // resize instead of a sort.
    const QPoint caption(header->sectionViewportPosition(valor) + 10, header->height() - 5);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
    // Ascending by value: 80, 250.25, 1000, 1500.5. A second click on the same caption turns the
    // order round.
    EXPECT_EQ(shownCodes(), (QStringList{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104"),
                                         QStringLiteral("101")}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
    EXPECT_EQ(shownCodes().first(), QStringLiteral("101"));
    EXPECT_EQ(pedidos.dataSet.sortOrder().first().second, Qt::DescendingOrder);

    grid.setSortingEnabled(false);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
    // With sorting off the click changes nothing, so the descending order stays and 101 is still
    // first.
    EXPECT_EQ(shownCodes().first(), QStringLiteral("101"));
}

TEST_F(DBBandedGridTest, DoubleClickAndEnterReportTheRowAndReadOnlyRefusesEditing)
{
    QList<int> doubleClicked, entered;
    QObject::connect(&grid, &DBBandedGrid::rowDoubleClicked, [&](int row) { doubleClicked << row; });
    QObject::connect(&grid, &DBBandedGrid::enterPressed, [&](int row) { entered << row; });
    // Without this a double click could open an editor; the check for a QLineEdit in the viewport
    // proves that none appeared.
    grid.setReadOnly(true);
    QTableView *view = grid.view();
    const QRect cell = view->visualRect(view->model()->index(2, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // Row numbers count from zero, so the third row, order 103, is record 2. The single click
    // alone has already moved the dataset's cursor.
    EXPECT_EQ(pedidos.dataSet.recNo(), 2);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(doubleClicked, QList<int>{2});
    EXPECT_TRUE(view->viewport()->findChildren<QLineEdit *>().isEmpty()); // no editor opened
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(entered, QList<int>{2});

    // Moving the dataset's cursor moves the grid.
    pedidos.dataSet.first();
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(grid.currentRow(), 0);
}
