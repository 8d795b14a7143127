/*
 * Two signal paths meet here. A change of the dataset's cursor runs followCursor, which converts
 * the record number to a view row and makes it current; a change of the view's current row runs
 * viewMoved, which converts the other way and moves the dataset. m_syncing marks the moves made by
 * followCursor, so they do not come back as moves of the user. setDataSet makes both connections,
 * so it has to run again after the view gets another model.
 */
#include "GridCursorLink.h"

#include "Guard.h"
#include "data/DataSet.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QItemSelectionModel>

namespace orvex {

GridCursorLink::GridCursorLink(QAbstractItemView *view, QAbstractProxyModel *proxy, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_proxy(proxy)
{
}

void GridCursorLink::setDataSet(data::DataSet *dataSet)
{
    disconnect(m_cursorConnection);
    m_dataSet = dataSet;
    if (dataSet)
        m_cursorConnection = connect(dataSet, &data::DataSet::currentChanged, this, [this] { followCursor(); });
    // The selection model is replaced with every model: connect to the current one.
    disconnect(m_selectionConnection);
    if (QItemSelectionModel *selection = m_view->selectionModel()) {
        m_selectionConnection = connect(selection, &QItemSelectionModel::currentRowChanged, this,
                                        [this](const QModelIndex &current) {
                                            if (!m_syncing && current.isValid())
                                                guarded([&] { viewMoved(current.row()); });
                                        });
    }
}

int GridCursorLink::dataSetRow(int row) const
{
    if (row < 0)
        return -1;
    if (!m_proxy)
        return row;
    return m_proxy->mapToSource(m_proxy->index(row, 0)).row();
}

int GridCursorLink::viewRow(int row) const
{
    if (row < 0)
        return -1;
    if (!m_proxy)
        return row;
    // A row the proxy filters out maps to an invalid index, whose row() is -1; followCursor then
    // leaves the view where it is.
    return m_proxy->mapFromSource(m_proxy->sourceModel()->index(row, 0)).row();
}

void GridCursorLink::viewMoved(int row)
{
    if (!m_dataSet || !m_dataSet->isActive())
        return;
    const int target = dataSetRow(row);
    if (target < 0 || target == m_dataSet->recNo())
        return;
    try {
        m_dataSet->moveTo(target);
    } catch (...) {
        // The view has already moved at this point, so it goes back before the exception reaches
        // guarded and is shown.
        followCursor();
        throw;
    }
}

void GridCursorLink::followCursor()
{
    if (!m_dataSet || !m_view->model())
        return;
    const int row = viewRow(m_dataSet->isActive() ? m_dataSet->recNo() : -1);
    const QModelIndex current = m_view->currentIndex();
    if (row < 0 || (current.isValid() && current.row() == row))
        return;
    // Keeps the user's column, since only the row follows the cursor.
    const int column = current.isValid() ? current.column() : 0;
    m_syncing = true;
    const QModelIndex target = m_view->model()->index(row, column);
    m_view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect
                                                          | QItemSelectionModel::Rows);
    m_view->scrollTo(target);
    m_syncing = false;
}

} // namespace orvex
