/*
 * Shows a dataset in a table view and moves the current cell along a row. setDataSet builds the
 * model and gives the same dataset to the cursor link.
 */
#include "DBGrid.h"

#include "GridCursorLink.h"
#include "data/DataSetModel.h"

#include <QHeaderView>

namespace orvex {

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent)
    , m_cursor(new GridCursorLink(this, nullptr, this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void DBGrid::setDataSet(data::DataSet *dataSet)
{
    auto *old = m_model;
    m_model = dataSet ? new data::DataSetModel(dataSet, this) : nullptr;
    // The view moves to the new model before the old one is deleted, so it never holds a deleted
    // model.
    setModel(m_model);
    delete old;
    m_cursor->setDataSet(dataSet);
    m_cursor->followCursor();
}

data::DataSet *DBGrid::dataSet() const
{
    return m_model ? m_model->dataSet() : nullptr;
}

void DBGrid::nextColumnWrapping()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model())
        return;
    QHeaderView *header = horizontalHeader();
    const int count = header->count();
    // Steps in on-screen order, skipping hidden columns. With 4 columns, position 3 goes to (3 +
    // 1) % 4 = 0, in the same row.
    int visual = header->visualIndex(current.column());
    for (int step = 0; step < count; ++step) {
        visual = (visual + 1) % count;
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            setCurrentIndex(model()->index(current.row(), logical));
            return;
        }
    }
}

} // namespace orvex
