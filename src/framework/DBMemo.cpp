/*
 * Buffers typed text over a dataset field. The first keystroke puts the record into edit and sets
 * m_modified; the text reaches the field when focus leaves or a post asks for it through
 * OnUpdateData. A refresh from the dataset drops the buffer and reloads the field.
 */
#include "DBMemo.h"

#include "FieldLink.h"
#include "Guard.h"
#include "data/DataSet.h"
#include "data/Field.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace orvex {

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(new FieldLink(this))
{
    setTabChangesFocus(true);
    m_link->OnDataChange = [this] {
        m_modified = false;
        showValue();
    };
    m_link->OnUpdateData = [this] { updateRecord(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // m_loading filters out the signal that showValue() itself causes; m_modified means the
        // edit has already been started by an earlier keystroke.
        if (m_loading || m_modified)
            return;
        guarded([this] {
            if (!m_link->canModify()) {
                // textChanged arrives after the text has changed, so refusing the change means
                // loading the field's text again.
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
        });
    });
}

void DBMemo::setDataSource(data::DataSet *dataSet, const QString &fieldName)
{
    m_link->setDataSource(dataSet, fieldName);
}

data::DataSet *DBMemo::dataSet() const
{
    return m_link->dataSet();
}

QString DBMemo::fieldName() const
{
    return m_link->fieldName();
}

void DBMemo::showValue()
{
    data::Field *f = m_link->field();
    const bool hasRecord = f && (m_link->dataSet()->isEditing() || !m_link->dataSet()->isEmpty());
    m_loading = true;
    setPlainText(hasRecord ? f->asString() : QString());
    m_loading = false;
}

void DBMemo::updateRecord()
{
    if (!m_modified)
        return;
    if (data::Field *f = m_link->field()) {
        m_link->edit();
        f->setValue(toPlainText());
    }
    // Cleared last: when edit() or setValue() throws, the text still counts as pending and can be
    // written later.
    m_modified = false;
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    // The first Escape undoes the pending text; with nothing pending, the key goes on to the base
    // class.
    if (event->key() == Qt::Key_Escape && m_modified) {
        m_modified = false;
        showValue();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ControlModifier)) {
        // Plain Enter moves on in the forms; Ctrl+Enter is how a memo gets a line break.
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Opening a popup such as the context menu does not count as leaving the memo.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (!guarded([this] { updateRecord(); }))
        setFocus(Qt::OtherFocusReason);
}

} // namespace orvex
