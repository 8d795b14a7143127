#pragma once

#include "data/DataSet.h"

#include <QAbstractListModel>
#include <QPointer>

namespace orvex {

// The rows of a list dataset as one column of display texts, for the
// lookup combo. Reads rows on demand; follows the dataset's changes.
class LookupListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LookupListModel(QObject *parent = nullptr);
    void setList(data::DataSet *list, const QString &keyField, const QString &listField);

    // The key of a row, null when out of range.
    QVariant keyAt(int row) const;
    // The first row whose key equals key, -1 when none.
    int rowOfKey(const QVariant &key) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    int fieldIndex(const QString &name) const;

    QPointer<data::DataSet> m_list;
    QString m_keyField;
    QString m_listField;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace orvex
