/*
 * Checks that a table model over a DataSet shows the visible fields with their labels and formats,
 * and that it signals what the DataSet does. The rows come from generate_series and no update
 * table is set, so edits stay in the cache. SetUp opens the DataSet, adjusts its fields and then
 * builds the model on it.
 */
#include "DataTestSupport.h"
#include "data/DataSet.h"
#include "data/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvex::data;

namespace orvex::test {

class DataSetModelTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        connection = openAppConnection(db);
        ds = std::make_unique<DataSet>(*connection);
        ds->setSql(QStringLiteral("SELECT g::numeric(10) AS codigo, 'nome ' || g AS nome, g * 1000.5 AS valor,"
                                  " 'oculto' AS oculto FROM generate_series(1, 5) g ORDER BY g"));
        ds->open();
        ds->field(QStringLiteral("OCULTO")).setVisible(false);
        ds->field(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("#,##0.00"));
        ds->field(QStringLiteral("NOME")).setDisplayLabel(QStringLiteral("Nome"));
        model = std::make_unique<DataSetModel>(ds.get());
        // Rechecks the model's consistency as it signals changes; in this mode a broken rule is
        // logged as a warning.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    }

    // Members are destroyed in reverse order: the model holds a plain pointer to the DataSet,
    // which in turn uses the connection, so keep this order.
    std::unique_ptr<Connection> connection;
    std::unique_ptr<DataSet> ds;
    std::unique_ptr<DataSetModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DataSetModelTest, ShowsVisibleFieldsWithTheirFormats)
{
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("VALOR"));
    // Row 3 holds g = 4, and 4 * 1000.5 = 4002. The display role gives formatted text, while the
    // edit role below gives the bare number.
    EXPECT_EQ(model->data(model->index(3, 2)).toString(), QStringLiteral("4.002,00"));
    EXPECT_DOUBLE_EQ(model->data(model->index(3, 2), Qt::EditRole).toDouble(), 4002.0);
    ds->field(QStringLiteral("OCULTO")).setVisible(true);
    EXPECT_EQ(model->columnCount(), 4);
}

TEST_F(DataSetModelTest, FollowsTheDataSet)
{
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    ds->moveTo(2);
    // insert() places the new row at the current position, so it becomes row 2 and cancel() takes
    // the same row away.
    ds->insert();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model->rowCount(), 6);
    ds->field(QStringLiteral("NOME")).setValue(QStringLiteral("nova"));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model->data(model->index(2, 1)).toString(), QStringLiteral("nova"));
    ds->cancel();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model->rowCount(), 5);

    // setData() moves the cursor to the edited row and opens an edit, which stays pending until
    // post().
    EXPECT_TRUE(model->setData(model->index(4, 1), QStringLiteral("editada")));
    EXPECT_EQ(ds->recNo(), 4);
    EXPECT_EQ(ds->state(), DataSet::State::Edit);
    ds->post();
    EXPECT_EQ(model->data(model->index(4, 1)).toString(), QStringLiteral("editada"));

    // Rows 4 and 5 remain, so a descending sort puts 5 at the top.
    ds->setFilter(QStringLiteral("CODIGO > 3"));
    ds->setFiltered(true);
    EXPECT_GE(reset.count(), 1);
    EXPECT_EQ(model->rowCount(), 2);
    model->sort(0, Qt::DescendingOrder);
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("5"));
    ds->close();
    EXPECT_EQ(model->rowCount(), 0);
}

} // namespace orvex::test
