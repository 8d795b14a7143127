/*
 * Binds a time editor and an editable combo box to one dataset field each through a FieldLink. A
 * record change flows in through showValue(); a user change first puts the dataset in edit mode
 * through userChanged() and is written later by updateRecord(). m_loading keeps the control's own
 * updates from counting as typing, and m_modified marks text not yet written.
 */
#include "ControlesAgenda.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/FieldLink.h"
#include "framework/Guard.h"

#include <QDateTime>
#include <QLineEdit>

namespace orvex::schedule {

DBTimeEdit::DBTimeEdit(QWidget *parent)
    : QTimeEdit(parent)
    , dataBase(1899, 12, 30)
    , m_link(new FieldLink(this))
{
    setDisplayFormat(QStringLiteral("HH:mm"));
    m_link->OnDataChange = [this] {
        m_modified = false;
        showValue();
    };
    m_link->OnUpdateData = [this] { updateRecord(); };
    connect(this, &QTimeEdit::timeChanged, this, [this] {
        if (!m_loading)
            guarded([this] { userChanged(); });
    });
    // A value the record refuses brings the focus back, so the user stays on the field that needs
    // correcting.
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        if (!guarded([this] { updateRecord(); }))
            setFocus(Qt::OtherFocusReason);
    });
}

void DBTimeEdit::setDataSource(data::DataSet *dataSet, const QString &fieldName)
{
    m_link->setDataSource(dataSet, fieldName);
}

void DBTimeEdit::showValue()
{
    const QVariant v = m_link->value();
    m_loading = true;
    setTime(v.isNull() ? QTime(0, 0) : v.toDateTime().time());
    m_loading = false;
}

void DBTimeEdit::userChanged()
{
    // The first change starts the edit; later keystrokes return here until the value is written or
    // reloaded.
    if (m_modified || !m_link->dataSet())
        return;
    if (!m_link->canModify()) {
        showValue();
        return;
    }
    try {
        m_link->edit();
    } catch (...) {
        // When the edit is refused the stored value is shown again before the error goes on, so
        // the control does not keep a time the record never took.
        showValue();
        throw;
    }
    m_modified = true;
}

void DBTimeEdit::updateRecord()
{
    if (!m_modified)
        return;
    if (data::Field *f = m_link->field()) {
        m_link->edit();
        // The control edits the time alone, so the field's own day is kept and a null field gets
        // the base day. A stored 08:15:42 changed to 09:30 becomes 09:30:00 of the same day.
        const QDate dia = f->isNull() ? dataBase : f->asDateTime().date();
        const QTime hora = time();
        f->setValue(QDateTime(dia, QTime(hora.hour(), hora.minute())));
    }
    // Reached only when the write succeeded; after an exception the value still counts as pending
    // and the next call tries again.
    m_modified = false;
}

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
    // Picking an entry writes it at once, without waiting for the focus to leave.
    connect(this, &QComboBox::activated, this, [this] { guarded([this] { updateRecord(); }); });
}

void DBComboBox::setDataSource(data::DataSet *dataSet, const QString &fieldName)
{
    m_link->setDataSource(dataSet, fieldName);
}

void DBComboBox::setItems(const QStringList &items)
{
    m_loading = true;
    // clear() and addItems() change the edit text, so it is saved before and put back after;
    // m_loading keeps these steps from starting an edit.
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
    if (!m_link->canModify()) {
        showValue();
        return;
    }
    try {
        m_link->edit();
    } catch (...) {
        showValue();
        throw;
    }
    m_modified = true;
}

void DBComboBox::updateRecord()
{
    if (!m_modified)
        return;
    if (data::Field *f = m_link->field()) {
        m_link->edit();
        f->setValue(currentText());
    }
    m_modified = false;
}

} // namespace orvex::schedule
