#pragma once

#include "data/DataSet.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace orvex {

class FieldLink;
class LookupListModel;

// Picks a row of a list dataset: shows ListField, holds KeyField. Bound to a
// field (setDataSource) it shows the row whose key the field holds and a
// choice writes the key at once; unbound it just holds the chosen key. A
// choice also moves the list dataset to the chosen row, so code can read the
// other columns of "the selected row".
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    void setListSource(data::DataSet *list, const QString &keyField, const QString &listField);
    data::DataSet *listSource() const { return m_list; }
    void setDataSource(data::DataSet *dataSet, const QString &fieldName);
    data::DataSet *dataSet() const;
    QString fieldName() const;

    // The key of the shown row; null when none is shown.
    QVariant keyValue() const { return m_key; }
    // Shows the row with this key (blank when none has it); does not write the field.
    void setKeyValue(const QVariant &key);

Q_SIGNALS:
    // The user chose a row (after the field took its key).
    void keyChosen(const QVariant &key);

private:
    void choose(int row);
    void showKey();

    LookupListModel *m_model;
    FieldLink *m_link;
    QPointer<data::DataSet> m_list;
    QVariant m_key;
    bool m_loading = false;
};

} // namespace orvex
