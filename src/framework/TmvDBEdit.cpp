/*
 * Adds number-only typing and a CPF/CNPJ check to a data-bound edit, both switched by
 * MarvettoOptions. Keys are filtered before the base class sees them, and normalizeNumber()
 * applies the same rules to text that has been edited in other ways. On leaving, the base class
 * handles the event first and the check follows.
 */
#include "TmvDBEdit.h"

#include "core/Dialogs.h"
#include "Guard.h"
#include "Validacao.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

namespace orvex {

namespace {
QChar decimalSeparator()
{
    return QLocale().decimalPoint().at(0);
}
} // namespace

TmvDBEdit::TmvDBEdit(QWidget *parent)
    : DBEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { guarded([this] { normalizeNumber(); }); });
}

void TmvDBEdit::keyPressEvent(QKeyEvent *event)
{
    // Control combinations can carry text as well, so they are let through here to keep copy and
    // paste working.
    if (!MarvettoOptions.Number || event->text().isEmpty() || event->modifiers().testFlag(Qt::ControlModifier)) {
        DBEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape
        || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        DBEdit::keyPressEvent(event);
        return;
    }
    const QChar c = event->text().at(0);
    if (c.isDigit()) {
        DBEdit::keyPressEvent(event);
        return;
    }
    if (c == u',' || c == u'.') {
        const QChar sep = decimalSeparator();
        // A second separator is dropped (one inside the selection is replaced).
        const QString rest = hasSelectedText() ? QString(text()).remove(selectionStart(), selectedText().size()) : text();
        if (!rest.contains(sep)) {
            // Comma and point both stand for the decimal separator. The base class gets a copy of
            // the event whose text is the locale's own character, so it inserts that one.
            QKeyEvent converted(event->type(), key, event->modifiers(), QString(sep));
            DBEdit::keyPressEvent(&converted);
        }
    }
    event->accept();  // every other key is dropped
}

// Keeps digits and the first comma or point, written as the locale's separator; a minus sign is
// dropped as it is when typed. With a decimal comma, "a12.3" becomes "12,3" and a cursor at 5
// moves to 4.
void TmvDBEdit::normalizeNumber()
{
    if (!MarvettoOptions.Number || m_normalizing)
        return;
    const QChar sep = decimalSeparator();
    const QString t = text();
    QString out;
    int cursor = cursorPosition();
    bool sepSeen = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit()) {
            out += c;
        } else if ((c == u',' || c == u'.') && !sepSeen) {
            out += sep;
            sepSeen = true;
        } else if (i < cursorPosition()) {
            --cursor;
        }
    }
    if (out == t)
        return;
    m_normalizing = true;
    setText(out);
    setCursorPosition(std::clamp(cursor, 0, int(out.size())));
    m_normalizing = false;
}

void TmvDBEdit::focusOutEvent(QFocusEvent *event)
{
    DBEdit::focusOutEvent(event);  // writes the text to the field in every case
    // Opening a menu or switching windows does not count as leaving, so no message appears then.
    if (!MarvettoOptions.Validate || event->reason() == Qt::PopupFocusReason
        || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    guarded([this] {
        QString message;
        if (MarvettoOptions.Types == Tmarvetto::Cnpj && !ValidaCNPJ(text()))
            message = QStringLiteral("O CNPJ Informado é Inválido !");
        else if (MarvettoOptions.Types == Tmarvetto::Cpf && !ValidaCPF(text()))
            message = QStringLiteral("O CPF Informado é Inválido !");
        // Stays empty for a valid number and for the type Normal, which has no check.
        if (message.isEmpty())
            return;
        Dialogs::warning(message);
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

} // namespace orvex
