/*
 * Both overrides run inside guarded, so an exception is shown to the user and does not unwind
 * through Qt's painting or editing code.
 */
#include "GridDelegate.h"

#include "DBBandedGrid.h"
#include "Guard.h"

namespace orvex {

GridDelegate::GridDelegate(DBBandedGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Comes after the base call, so decorate can override what that filled in.
    guarded([&] { m_grid->decorate(index, *option); });
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    guarded([&] { QStyledItemDelegate::setModelData(editor, model, index); });
}

} // namespace orvex
