/*
 * Keeps a combo box, a key and optionally a bound field in step. Field changes arrive through the
 * FieldLink and select the row with that key; a user's choice runs the other way, from row to key
 * to field, then to the list dataset's cursor and the signal.
 */
#include "DBLookupComboBox.h"

#include "FieldLink.h"
#include "Guard.h"
#include "LookupListModel.h"
#include "data/DataSet.h"
#include "data/Field.h"

namespace orvex {

DBLookupComboBox::DBLookupComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_model(new LookupListModel(this))
    , m_link(new FieldLink(this))
{
    setModel(m_model);
    m_link->OnDataChange = [this] {
        // Unbound, the box owns its key, so a refresh without a dataset must not overwrite it with
        // null.
        if (m_link->dataSet())
            setKeyValue(m_link->value());
    };
    // A reopened list keeps showing the same key, if it is still there.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showKey(); });
    connect(this, &QComboBox::activated, this, [this](int row) { guarded([this, row] { choose(row); }); });
}

void DBLookupComboBox::setListSource(data::DataSet *list, const QString &keyField, const QString &listField)
{
    m_list = list;
    m_model->setList(list, keyField, listField);
}

void DBLookupComboBox::setDataSource(data::DataSet *dataSet, const QString &fieldName)
{
    m_link->setDataSource(dataSet, fieldName);
}

data::DataSet *DBLookupComboBox::dataSet() const
{
    return m_link->dataSet();
}

QString DBLookupComboBox::fieldName() const
{
    return m_link->fieldName();
}

void DBLookupComboBox::setKeyValue(const QVariant &key)
{
    m_key = key;
    showKey();
}

void DBLookupComboBox::showKey()
{
    m_loading = true;
    setCurrentIndex(m_model->rowOfKey(m_key));
    m_loading = false;
}

void DBLookupComboBox::choose(int row)
{
    if (m_loading)
        return;
    const QVariant key = m_model->keyAt(row);
    if (m_link->dataSet()) {
        data::Field *f = m_link->field();
        // Nothing has been stored yet, so showKey() goes back to the row of the old m_key.
        if (!m_link->canModify()) {
            showKey();
            return;
        }
        try {
            m_link->edit();
            f->setValue(key);
        } catch (...) {
            showKey(); // the field kept its value: show it again
            throw;
        }
    }
    // Reached only once the field has accepted the key, so keyChosen handlers find field,
    // keyValue() and list cursor already agreeing.
    m_key = key;
    if (m_list)
        m_list->moveTo(row);
    Q_EMIT keyChosen(key);
}

} // namespace orvex
