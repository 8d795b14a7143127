/*
 * Binds a check box to a dataset field in both directions. Change notices from the link lead to
 * showValue, which ticks the box when the field matches the checked value. A click goes through
 * nextCheckState, which writes the field first and then sets the box from it.
 */
#include "DBCheckBox.h"

#include "FieldLink.h"
#include "Guard.h"
#include "data/DataSet.h"
#include "data/Field.h"

#include <QSignalBlocker>

namespace orvex {

DBCheckBox::DBCheckBox(QWidget *parent)
    : DBCheckBox(QString(), parent)
{
}

DBCheckBox::DBCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
    , m_link(new FieldLink(this))
{
    // Notices raised by the click's own edit are skipped, so isChecked() in nextCheckState still
    // tells the state the user clicked on.
    m_link->OnDataChange = [this] {
        if (!m_clicking)
            showValue();
    };
}

void DBCheckBox::setDataSource(data::DataSet *dataSet, const QString &fieldName)
{
    m_link->setDataSource(dataSet, fieldName);
}

data::DataSet *DBCheckBox::dataSet() const
{
    return m_link->dataSet();
}

QString DBCheckBox::fieldName() const
{
    return m_link->fieldName();
}

void DBCheckBox::setValueChecked(const QVariant &value)
{
    m_checked = value;
    showValue();
}

void DBCheckBox::setValueUnchecked(const QVariant &value)
{
    m_unchecked = value;
    showValue();
}

bool DBCheckBox::matches(const QVariant &stored, const QVariant &wanted) const
{
    // Null matches only null, so a null field shows ticked only if the checked value is null too.
    if (stored.isNull() || wanted.isNull())
        return stored.isNull() && wanted.isNull();
    // Compare as the field's own type: a numeric 1 matches a given "1" or 1.0.
    const data::Field *f = m_link->field();
    try {
        const QVariant w = f ? data::Field::convert(wanted, f->dataType(), f->name()) : wanted;
        return QVariant::compare(stored, w) == QPartialOrdering::Equivalent;
    } catch (...) {
        return false;
    }
}

void DBCheckBox::showValue()
{
    // Moving to another record must not look like a click to listeners of toggled.
    const QSignalBlocker blocker(this);
    setChecked(matches(m_link->value(), m_checked));
}

void DBCheckBox::nextCheckState()
{
    if (!m_link->dataSet()) {
        QCheckBox::nextCheckState();
        return;
    }
    // The record decides the state: the box changes only when the field took
    // the value, and then toggles as a box the user clicked does.
    m_clicking = true;
    guarded([this] {
        data::Field *f = m_link->field();
        if (!m_link->canModify())
            return;
        m_link->edit();
        f->setValue(isChecked() ? m_unchecked : m_checked);
    });
    m_clicking = false;
    // Runs after a refused write too: a field still at 0 leaves the box unticked, with no toggled
    // signal.
    setChecked(matches(m_link->value(), m_checked));
}

} // namespace orvex
