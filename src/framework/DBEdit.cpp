#include "DBEdit.h"

#include "FieldLink.h"
#include "Guard.h"
#include "data/DataSet.h"
#include "data/Field.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace orvex {

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(new FieldLink(this))
{
    // HabilitaControles treats data-bound edits as text edits (read-only, not disabled).
    setProperty("orvexTextEdit", true);
    m_link->OnDataChange = [this] { readFromField(); };
    m_link->OnUpdateData = [this] { updateRecord(); };
    connect(this, &QLineEdit::textEdited, this, [this] { guarded([this] { userEdited(); }); });
}

void DBEdit::setDataSource(data::DataSet *dataSet, const QString &fieldName)
{
    m_link->setDataSource(dataSet, fieldName);
}

data::DataSet *DBEdit::dataSet() const
{
    return m_link->dataSet();
}

QString DBEdit::fieldName() const
{
    return m_link->fieldName();
}

data::Field *DBEdit::field() const
{
    return m_link->field();
}

void DBEdit::userEdited()
{
    if (m_loading)
        return;
    if (!m_link->canModify()) {
        showValue();
        return;
    }
    if (!m_modified) {
        // The first key starts the edit; a refusal (BeforeEdit) brings the value back.
        try {
            m_link->edit();
        } catch (...) {
            showValue();
            throw;
        }
        m_modified = true;
    }
}

void DBEdit::readFromField()
{
    // The field changed under us (cursor move, reopen, code): its value wins.
    m_modified = false;
    showValue();
}

void DBEdit::showValue()
{
    data::Field *f = m_link->field();
    QString text;
    if (f && (m_link->dataSet()->isEditing() || !m_link->dataSet()->isEmpty()))
        text = hasFocus() ? f->editText() : f->displayText();
    m_loading = true;
    setText(text);
    m_loading = false;
}

void DBEdit::writeToField()
{
    data::Field *f = m_link->field();
    if (!f)
        return;
    m_link->edit();
    f->setValue(text());
}

void DBEdit::updateRecord()
{
    if (!m_modified)
        return;
    writeToField();
    // The field's own change notice normally reshows the value; a write that
    // changed nothing sends none.
    m_modified = false;
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_modified) {
        readFromField();
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        guarded([this] { updateRecord(); });
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!m_modified)
        showValue();
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup (a menu, a completer) takes the focus without the user leaving.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    const bool ok = guarded([this] { updateRecord(); });
    if (!ok) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    } else if (!m_modified) {
        showValue();
    }
}

} // namespace orvex
