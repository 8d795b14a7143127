/*
 * Presents the dataset's visible rows as a Qt table and turns cell edits and sort requests back
 * into dataset calls. Model rows are visible positions, while columns go through m_columns, which
 * is rebuilt on a reset. The dataset's signals drive Qt's begin and end calls, and no row data is
 * kept here. m_dataSet turns null when the dataset is destroyed, hence the checks before its use.
 */
#include "DataSetModel.h"

#include "DataSet.h"

namespace orvex::data {

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    rebuildColumns();
    connect(dataSet, &DataSet::rowsReset, this, [this] {
        beginResetModel();
        rebuildColumns();
        endResetModel();
    });
    // Qt needs the begin call before the row count changes and the end call after it, hence two
    // signals per change. The range is inclusive, so row to row is one row.
    connect(dataSet, &DataSet::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(dataSet, &DataSet::rowInserted, this, [this](int) { endInsertRows(); });
    connect(dataSet, &DataSet::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataSet, &DataSet::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount() && !m_columns.isEmpty())
            Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    // The QPointer is already null when destroyed arrives, so rowCount() is 0; clearing the
    // columns brings columnCount() to 0 as well.
    connect(dataSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_columns.clear();
        endResetModel();
    });
}

// With fields 0, 1, 2 and field 1 hidden the columns are {0, 2}: column 1 shows field 2, and
// columnOfField(1) gives -1.
void DataSetModel::rebuildColumns()
{
    m_columns.clear();
    if (!m_dataSet)
        return;
    for (int f = 0; f < m_dataSet->fieldCount(); ++f)
        if (m_dataSet->field(f).isVisible())
            m_columns.append(f);
}

int DataSetModel::fieldIndex(int column) const
{
    return (column >= 0 && column < m_columns.size()) ? m_columns[column] : -1;
}

int DataSetModel::columnOfField(int fieldIndex) const
{
    return int(m_columns.indexOf(fieldIndex));
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return (parent.isValid() || !m_dataSet) ? 0 : m_dataSet->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    // An index kept from before a reset can point past the present rows or columns.
    if (!m_dataSet || !index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    const int f = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return m_dataSet->displayTextAt(index.row(), f);
    case Qt::EditRole:
        return m_dataSet->valueAt(index.row(), f);
    case Qt::TextAlignmentRole:
        if (m_dataSet->field(f).isNumeric())
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_dataSet)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const int f = fieldIndex(section);
    return f < 0 ? QVariant() : QVariant(m_dataSet->field(f).displayLabel());
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const int f = fieldIndex(index.column());
    if (m_dataSet && f >= 0 && !m_dataSet->field(f).isReadOnly() && !m_dataSet->field(f).isCalculated())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_dataSet || !index.isValid())
        return false;
    const int f = fieldIndex(index.column());
    if (f < 0)
        return false;
    // moveTo settles a pending edit even when the row stays the same; skipping it lets several
    // cells of one row be changed in a single edit.
    if (m_dataSet->recNo() != index.row())
        m_dataSet->moveTo(index.row());
    m_dataSet->edit();
    m_dataSet->field(f).setValue(value);
    return true;
}

// The field replaces the whole list of sort keys; a column out of range leaves the order alone.
void DataSetModel::sort(int column, Qt::SortOrder order)
{
    const int f = fieldIndex(column);
    if (!m_dataSet || f < 0)
        return;
    m_dataSet->setSortOrder({{m_dataSet->field(f).name(), order}});
}

} // namespace orvex::data
