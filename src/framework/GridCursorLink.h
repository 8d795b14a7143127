#pragma once

#include "data/DataSet.h"

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QAbstractProxyModel;

namespace orvex {

// Keeps a grid's current row and its dataset's cursor together, both ways:
// clicking a row moves the cursor (a refused move, say a post that failed,
// puts the grid back on the cursor's row), and moving the cursor in code
// moves the grid. `proxy` (may be null) sits between the dataset's model and
// the view.
class GridCursorLink : public QObject {
    Q_OBJECT
public:
    GridCursorLink(QAbstractItemView *view, QAbstractProxyModel *proxy, QObject *parent = nullptr);
    void setDataSet(data::DataSet *dataSet);

    // Dataset row of a view row and back (-1 when none).
    int dataSetRow(int viewRow) const;
    int viewRow(int dataSetRow) const;
    // Puts the view on the dataset's current row.
    void followCursor();

private:
    void viewMoved(int viewRow);

    QAbstractItemView *m_view;
    QAbstractProxyModel *m_proxy;
    QPointer<data::DataSet> m_dataSet;
    QMetaObject::Connection m_cursorConnection;
    QMetaObject::Connection m_selectionConnection;
    bool m_syncing = false;
};

} // namespace orvex
