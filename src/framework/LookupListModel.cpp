/*
 * Presents one field of a dataset as a list and translates between rows and key values. setList
 * binds the dataset and forwards its change signals as model signals; reads then go straight to
 * the dataset, with the fields looked up by name each time. A closed or destroyed dataset gives an
 * empty list. Errors in data are shown through guarded, while keyAt and rowOfKey let them reach
 * their caller.
 */
#include "LookupListModel.h"

#include "Guard.h"
#include "data/DataSet.h"
#include "data/Field.h"

namespace orvex {

LookupListModel::LookupListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void LookupListModel::setList(data::DataSet *list, const QString &keyField, const QString &listField)
{
    beginResetModel();
    // Drops the previous list's connections, or its changes would keep resetting this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    if (list) {
        // Inserts and removals also reset the whole model, so views lose their current index on
        // them.
        auto reset = [this] {
            beginResetModel();
            endResetModel();
        };
        m_connections << connect(list, &data::DataSet::rowsReset, this, reset)
                      << connect(list, &data::DataSet::rowInserted, this, reset)
                      << connect(list, &data::DataSet::rowRemoved, this, reset)
                      << connect(list, &data::DataSet::rowChanged, this, [this](int row) {
                             Q_EMIT dataChanged(index(row), index(row));
                         });
    }
    endResetModel();
}

int LookupListModel::fieldIndex(const QString &name) const
{
    if (!m_list || !m_list->isActive())
        return -1;
    const data::Field *f = m_list->findField(name);
    return f ? f->index() : -1;
}

int LookupListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_list || !m_list->isActive())
        return 0;
    return m_list->recordCount();
}

QVariant LookupListModel::data(const QModelIndex &index, int role) const
{
    QVariant result;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return result;
    guarded([&] {
        const int column = fieldIndex(m_listField);
        // An index can outlast the rows it was made for, so the row is checked again.
        if (column >= 0 && index.row() < rowCount())
            result = m_list->displayTextAt(index.row(), column);
    });
    return result;
}

QVariant LookupListModel::keyAt(int row) const
{
    const int column = fieldIndex(m_keyField);
    if (column < 0 || row < 0 || row >= rowCount())
        return {};
    return m_list->valueAt(row, column);
}

int LookupListModel::rowOfKey(const QVariant &key) const
{
    if (key.isNull())
        return -1;
    const int column = fieldIndex(m_keyField);
    if (column < 0)
        return -1;
    const int n = rowCount();
    for (int row = 0; row < n; ++row) {
        const QVariant v = m_list->valueAt(row, column);
        // Null keys match nothing, on either side. The comparison converts between numeric types,
        // so an int 5 finds a 64-bit 5.
        if (!v.isNull() && QVariant::compare(v, key) == QPartialOrdering::Equivalent)
            return row;
    }
    return -1;
}

} // namespace orvex
