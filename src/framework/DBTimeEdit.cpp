/*
 * Edits the time of day of a date-time field, using the same pending-value scheme as the other
 * edits. A user change starts the record's edit and sets m_modified; updateRecord() joins the
 * shown time to a date and stores it when editing finishes or the dataset posts.
 */
#include "DBTimeEdit.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/FieldLink.h"
#include "framework/Guard.h"

#include <QDateTime>

namespace orvex {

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
    // A null field shows as 00:00, the same as a stored midnight; m_loading keeps this from
    // counting as a user change.
    setTime(v.isNull() ? QTime(0, 0) : v.toDateTime().time());
    m_loading = false;
}

void DBTimeEdit::userChanged()
{
    if (m_modified || !m_link->dataSet())
        return;
    m_modified = m_link->iniciaAlteracao([this] { showValue(); });
}

void DBTimeEdit::updateRecord()
{
    if (!m_modified)
        return;
    if (data::Field *f = m_link->field()) {
        m_link->edit();
        // With 14:35 typed, a field at 08:00 on some day becomes 14:35:00 on that day, and a null
        // field gets dataBase at 14:35:00. Seconds are dropped.
        const QDate dia = f->isNull() ? dataBase : f->asDateTime().date();
        const QTime hora = time();
        f->setValue(QDateTime(dia, QTime(hora.hour(), hora.minute())));
    }
    m_modified = false;
}

} // namespace orvex
