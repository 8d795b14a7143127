#pragma once

#include <QStyledItemDelegate>

namespace orvex {

class DBBandedGrid;

// Draws a banded grid's cells with its styles and colour rules; a value the
// field refuses while editing a cell is reported instead of escaping.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DBBandedGrid *grid);

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    DBBandedGrid *m_grid;
};

} // namespace orvex
