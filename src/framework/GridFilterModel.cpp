/*
 * Filters a dataset's rows by per-field criteria. Changing the criteria calls invalidate, which
 * makes Qt ask filterAcceptsRow again; that hands the source row number to the criteria, which
 * test it against the dataset.
 */
#include "GridFilterModel.h"

#include "data/DataSet.h"
#include "data/DataSetModel.h"
#include "data/Field.h"

namespace orvex {

GridFilterModel::GridFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

void GridFilterModel::setDataModel(data::DataSetModel *model)
{
    m_model = model;
    setSourceModel(model);
}

void GridFilterModel::setCondition(const QString &fieldName, Operator op, const QVariant &value)
{
    m_criteria.set(m_model ? m_model->dataSet() : nullptr, fieldName, op, value);
    invalidate();
}

void GridFilterModel::removeCondition(const QString &fieldName)
{
    // Removing a field that has no condition skips the refiltering.
    if (m_criteria.remove(fieldName))
        invalidate();
}

void GridFilterModel::clearConditions()
{
    if (m_criteria.isEmpty())
        return;
    m_criteria.clear();
    invalidate();
}

bool GridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (m_criteria.isEmpty())
        return true;
    data::DataSet *ds = m_model ? m_model->dataSet() : nullptr;
    // With the model or its dataset gone there is nothing to test against, so the row passes.
    return !ds || m_criteria.accepts(*ds, sourceRow);
}

QVariant GridFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && captionOf) {
        const QVariant caption = captionOf(section);
        // An invalid caption means the column has none of its own, and the source model's header
        // text is used.
        if (caption.isValid())
            return caption;
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

} // namespace orvex
