#pragma once

#include "data/RowCriteria.h"

#include <QPointer>
#include <QSortFilterProxyModel>
#include <functional>

namespace orvex::data {
class DataSet;
class DataSetModel;
} // namespace orvex::data

namespace orvex {

// The banded grid's own column filters: a view of the dataset's rows that
// hides rows failing any column's condition, while the dataset itself (its
// cursor moves, locates, its own filter) still sees every row. Never sorts:
// order is the dataset's. Without conditions every row passes untested.
class GridFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using Operator = data::RowCriteria::Operator;

    explicit GridFilterModel(QObject *parent = nullptr);
    void setDataModel(data::DataSetModel *model);

    // One condition per field, replacing the field's earlier one. Like takes
    // % (any run) and _ (one character) and ignores letter case; the other
    // operators compare as the field's type, and a value that does not
    // convert to it matches no row.
    void setCondition(const QString &fieldName, Operator op, const QVariant &value);
    void removeCondition(const QString &fieldName);
    void clearConditions();
    bool hasConditions() const { return !m_criteria.isEmpty(); }

    // Caption of a column (by its field name), shown in the header in place
    // of the field's display label.
    std::function<QVariant(int column)> captionOf;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QPointer<data::DataSetModel> m_model;
    data::RowCriteria m_criteria;
};

} // namespace orvex
