/*
 * Binds a date edit to a dataset field, with one reserved date standing for null. A date change by
 * the user starts a change through the link and sets m_modified; updateRecord writes it when
 * editing finishes or the link asks. Dates set from the field are masked by m_loading, so they
 * start no edit.
 */
#include "DBDateEdit.h"

#include "FieldLink.h"
#include "Guard.h"
#include "data/DataSet.h"
#include "data/Field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace orvex {

namespace {
// The first date the edit can hold stands for "no date" and shows blank.
const QDate blankDate(1752, 9, 14);
} // namespace

DBDateEdit::DBDateEdit(QWidget *parent)
    : QDateEdit(parent)
    , m_link(new FieldLink(this))
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    // Qt shows the special text only at the minimum date, so the minimum must stay equal to
    // blankDate. The text is a space because an empty one turns the feature off.
    setMinimumDate(blankDate);
    setSpecialValueText(QStringLiteral(" "));
    m_link->OnDataChange = [this] {
        m_modified = false;
        showValue();
    };
    m_link->OnUpdateData = [this] { updateRecord(); };
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!m_loading)
            guarded([this] { userChanged(); });
    });
    // Sent on Enter and when the focus leaves (not for the calendar pop-up).
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        if (!guarded([this] { updateRecord(); }))
            setFocus(Qt::OtherFocusReason);
    });
}

void DBDateEdit::setDataSource(data::DataSet *dataSet, const QString &fieldName)
{
    m_link->setDataSource(dataSet, fieldName);
}

data::DataSet *DBDateEdit::dataSet() const
{
    return m_link->dataSet();
}

QString DBDateEdit::fieldName() const
{
    return m_link->fieldName();
}

QDate DBDateEdit::value() const
{
    return date() == blankDate ? QDate() : date();
}

void DBDateEdit::showValue()
{
    const QVariant v = m_link->value();
    // A null field, or a value that gives no valid date, shows blank. The time of day is dropped:
    // 5 March 14:30 shows as 5 March.
    const QDate d = v.isNull() ? QDate() : v.toDateTime().date();
    m_loading = true;
    setDate(d.isValid() ? d : blankDate);
    m_loading = false;
}

void DBDateEdit::userChanged()
{
    if (m_modified || !m_link->dataSet())
        return;
    m_modified = m_link->iniciaAlteracao([this] { showValue(); });
}

void DBDateEdit::updateRecord()
{
    if (!m_modified)
        return;
    if (data::Field *f = m_link->field()) {
        m_link->edit();
        const QDate d = value();
        f->setValue(d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant());
    }
    m_modified = false;
}

void DBDateEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && lineEdit()->selectedText() == lineEdit()->text()) {
        // Goes through dateChanged like a typed date, so the null is pending until updateRecord
        // writes it.
        setDate(blankDate);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && m_modified) {
        // With the flag cleared first, a later editingFinished has nothing to write. Without a
        // pending change, Esc takes the base class's path.
        m_modified = false;
        showValue();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace orvex
