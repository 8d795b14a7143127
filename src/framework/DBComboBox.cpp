/*
 * Keeps an editable combo box and a dataset field in step. The first text change by the user asks
 * the link to start a change and sets m_modified. updateRecord then writes the text when editing
 * finishes, an item is picked or the link asks for it. m_loading marks text set by code, so that
 * it isn't taken for typing.
 */
#include "DBComboBox.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/FieldLink.h"
#include "framework/Guard.h"

#include <QLineEdit>

namespace orvex {

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_link(new FieldLink(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    m_link->OnDataChange = [this] {
        m_modified = false;
        showValue();
    };
    m_link->OnUpdateData = [this] { updateRecord(); };
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loading)
            guarded([this] { userChanged(); });
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!guarded([this] { updateRecord(); }))
            setFocus(Qt::OtherFocusReason);
    });
    connect(this, &QComboBox::activated, this, [this] { guarded([this] { updateRecord(); }); });
}

void DBComboBox::setDataSource(data::DataSet *dataSet, const QString &fieldName)
{
    m_link->setDataSource(dataSet, fieldName);
}

void DBComboBox::setItems(const QStringList &items)
{
    // clear() and addItems() change the current text, which would otherwise count as a user change
    // and start an edit.
    m_loading = true;
    const QString texto = currentText();
    clear();
    addItems(items);
    setEditText(texto);
    m_loading = false;
}

void DBComboBox::showValue()
{
    const QVariant v = m_link->value();
    m_loading = true;
    setEditText(v.isNull() ? QString() : v.toString());
    m_loading = false;
}

void DBComboBox::userChanged()
{
    if (m_modified || !m_link->dataSet())
        return;
    m_modified = m_link->iniciaAlteracao([this] { showValue(); });
}

void DBComboBox::updateRecord()
{
    if (!m_modified)
        return;
    if (data::Field *f = m_link->field()) {
        // If either call throws, m_modified stays true and the text is still pending for the next
        // attempt.
        m_link->edit();
        f->setValue(currentText());
    }
    m_modified = false;
}

} // namespace orvex
