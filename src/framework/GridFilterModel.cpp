#include "GridFilterModel.h"

#include "data/DataSet.h"
#include "data/DataSetModel.h"
#include "data/Field.h"

namespace orvex {

namespace {
QRegularExpression likePattern(const QString &pattern)
{
    QString rx;
    for (const QChar c : pattern) {
        if (c == u'%')
            rx += QStringLiteral(".*");
        else if (c == u'_')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}
} // namespace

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
    Condition c;
    c.field = fieldName;
    c.op = op;
    data::DataSet *ds = m_model ? m_model->dataSet() : nullptr;
    const data::Field *f = ds ? ds->findField(fieldName) : nullptr;
    c.fieldIndex = f ? f->index() : -1;
    if (op == Operator::Like) {
        c.like = likePattern(value.toString());
    } else if (f) {
        try {
            c.value = data::Field::convert(value, f->dataType(), f->name());
        } catch (...) {
            c.matchesNothing = true;
        }
    } else {
        c.value = value;
    }
    m_conditions.insert(fieldName.toUpper(), c);
    invalidateFilter();
}

void GridFilterModel::removeCondition(const QString &fieldName)
{
    if (m_conditions.remove(fieldName.toUpper()))
        invalidateFilter();
}

void GridFilterModel::clearConditions()
{
    if (m_conditions.isEmpty())
        return;
    m_conditions.clear();
    invalidateFilter();
}

bool GridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (m_conditions.isEmpty())
        return true;
    for (const Condition &c : m_conditions) {
        if (!accepts(c, sourceRow))
            return false;
    }
    return true;
}

bool GridFilterModel::accepts(const Condition &c, int row) const
{
    if (c.matchesNothing)
        return false;
    data::DataSet *ds = m_model ? m_model->dataSet() : nullptr;
    if (!ds)
        return true;
    int index = c.fieldIndex;
    // Fields outlive a reopen of the same statement; a new statement may renumber them.
    if (index < 0 || index >= ds->fieldCount() || ds->field(index).name().compare(c.field, Qt::CaseInsensitive) != 0) {
        const data::Field *f = ds->findField(c.field);
        if (!f)
            return false;
        index = f->index();
    }
    const QVariant v = ds->valueAt(row, index);
    if (c.op == Operator::Like)
        return !v.isNull() && c.like.match(data::Field::textOf(v)).hasMatch();
    if (v.isNull() || c.value.isNull())
        return c.op == Operator::NotEqual && !(v.isNull() && c.value.isNull());
    const QPartialOrdering order = QVariant::compare(v, c.value);
    switch (c.op) {
    case Operator::Equal: return order == QPartialOrdering::Equivalent;
    case Operator::NotEqual: return order != QPartialOrdering::Equivalent;
    case Operator::Less: return order == QPartialOrdering::Less;
    case Operator::LessOrEqual: return order == QPartialOrdering::Less || order == QPartialOrdering::Equivalent;
    case Operator::Greater: return order == QPartialOrdering::Greater;
    case Operator::GreaterOrEqual:
        return order == QPartialOrdering::Greater || order == QPartialOrdering::Equivalent;
    case Operator::Like: break;
    }
    return false;
}

QVariant GridFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && captionOf) {
        const QVariant caption = captionOf(section);
        if (caption.isValid())
            return caption;
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

} // namespace orvex
