/*
 * Keeps a number as the text of a line edit and has no other store for it: Value() parses the text
 * each time, and setters write it back through showValue(). Two text forms alternate, plain while
 * focused and, if enabled, grouped by thousands otherwise. Typed keys are judged one by one in
 * keyPressEvent(), while normalize() tidies the text after textEdited. Leaving the edit checks the
 * range before the grouped form returns.
 */
#include "TNumEdit.h"

#include "Guard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>
#include <cmath>

namespace orvex {

TNumEdit::TNumEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, [this] { guarded([this] { normalize(); }); });
    showValue(0);
}

QChar TNumEdit::decimalSeparator() const
{
    return QLocale().decimalPoint().at(0);
}

double TNumEdit::parse(const QString &text)
{
    const QChar sep = QLocale().decimalPoint().at(0);
    QString digits;
    bool sepSeen = false;
    for (QChar c : text) {
        if (c.isDigit()) {
            digits += c;
        } else if (c == sep && !sepSeen) {
            digits += u'.';
            sepSeen = true;
        }
    }
    if (digits.isEmpty() || digits == u".")
        return 0;
    const double v = digits.toDouble();
    return text.trimmed().startsWith(u'-') ? -v : v;
}

double TNumEdit::Value() const
{
    return parse(text());
}

QString TNumEdit::fixedText() const
{
    QString t = QString::number(Value(), 'f', m_decimals);
    // QString::number() writes a point in every locale, so it is swapped for the separator that
    // parse() looks for.
    return t.replace(u'.', decimalSeparator());
}

QString TNumEdit::displayText() const
{
    if (!m_showSeparator)
        return fixedText();
    return QLocale().toString(Value(), 'f', m_decimals);
}

void TNumEdit::showValue(double value)
{
    QString fixed = QString::number(value, 'f', m_decimals).replace(u'.', decimalSeparator());
    // A small negative value can round to a signed zero: -0.001 with two decimals gives "-0,00",
    // which is shown as "0,00".
    if (fixed.startsWith(u'-') && parse(fixed) == 0)
        fixed.remove(0, 1);
    // The fixed text has to be set first, because displayText() takes its number from the text of
    // the edit.
    setText(fixed);
    if (hasFocus())
        selectAll();
    else if (m_showSeparator)
        setText(displayText());
}

void TNumEdit::setValue(double value)
{
    showValue(value);
}

void TNumEdit::setDecimals(int decimals)
{
    // Read before the text is rewritten. Fewer decimals round the value for good, since the text
    // is all that holds it: 1,239 set to two decimals becomes 1,24.
    const double v = Value();
    m_decimals = std::clamp(decimals, 0, 18);
    showValue(v);
}

void TNumEdit::setShowSeparator(bool show)
{
    m_showSeparator = show;
    // A focused edit keeps its plain text; focusOutEvent() applies the new setting.
    if (!hasFocus())
        showValue(Value());
}

// Rebuilds the text from the characters that fit: a leading minus, digits, one separator and at
// most m_decimals digits behind it. With a comma and two decimals, "12a3,456" becomes "123,45".
void TNumEdit::normalize()
{
    if (m_normalizing)
        return;
    const QString t = text();
    const QChar sep = decimalSeparator();
    QString out;
    bool sepSeen = false;
    int decimals = 0;
    int cursor = cursorPosition();
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        bool keep = false;
        if (c == u'-' && out.isEmpty() && i == t.indexOf(u'-') && (t.left(i).trimmed().isEmpty()))
            keep = true;
        else if (c.isDigit())
            keep = !sepSeen || decimals++ < m_decimals;
        else if ((c == sep || c == u',' || c == u'.') && !sepSeen && m_decimals > 0)
            keep = sepSeen = true;
        if (keep)
            out += (c == u',' || c == u'.') ? sep : c;
        else if (i < cursorPosition())
            --cursor;
    }
    if (out == t)
        return;
    m_normalizing = true;
    setText(out);
    setCursorPosition(std::clamp(cursor, 0, int(out.size())));
    m_normalizing = false;
}

// Decides what a key does before the text changes. Navigation, clipboard, Backspace and closing
// keys end in the base class; digits, sign and separator are applied here, and the rest is refused
// with a beep.
void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    guarded([&] {
        QString typed = event->text();
        if (typed.isEmpty() || event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste)
            || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo)
            || event->matches(QKeySequence::Redo) || event->matches(QKeySequence::SelectAll)) {
            QLineEdit::keyPressEvent(event);  // navigation and clipboard; normalize() follows edits
            return;
        }
        const QChar sep = decimalSeparator();
        QChar ch = typed.at(0);
        if (ch == u',' || ch == u'.')
            ch = sep;
        const bool backspace = event->key() == Qt::Key_Backspace;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape
            || event->key() == Qt::Key_Tab) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        auto drop = [&] {
            QApplication::beep();
            event->accept();
        };
        if (!(ch.isDigit() || ch == sep || ch == u'-' || backspace))
            return drop();
        const QString t = text();
        // With the whole text selected, a sign or separator starts a new number instead of acting
        // on the old one.
        const bool allSelected = hasSelectedText() && selectedText() == t;
        // At the very start of a negative number a digit would land before the minus, as in "3-5".
        // The minus key is let through because it removes the sign.
        if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && ch != u'-')
            return drop();
        if (ch == sep && m_decimals == 0)
            return drop();
        // The minus key toggles the sign wherever the cursor is, and the cursor moves along with
        // its digit. A zero value has no sign to toggle and stays as it is.
        if (ch == u'-' && !allSelected) {
            const double v = Value();
            int pos = cursorPosition();
            if (v > 0) {
                setText(u'-' + t);
                setCursorPosition(pos + 1);
            } else if (v < 0) {
                setText(t.mid(1));
                setCursorPosition(std::max(0, pos - 1));
            }
            event->accept();
            return;
        }
        if (ch == sep && !allSelected) {
            // An existing separator is not typed again; the cursor jumps behind it, from anywhere
            // in "12,50" to position 3.
            const qsizetype at = t.indexOf(sep);
            if (at >= 0) {
                deselect();
                setCursorPosition(int(at + 1));
                event->accept();
                return;
            }
            const int pos = cursorPosition();
            // The digits right of the cursor become decimals, so any beyond m_decimals are cut
            // first. With two decimals, a separator typed after the 12 of "123456" gives "12,34".
            if (!hasSelectedText() && t.size() - pos > m_decimals) {
                setText(t.left(pos + m_decimals));
                setCursorPosition(pos);
            }
            insert(QString(sep));
            event->accept();
            return;
        }
        const qsizetype at = t.indexOf(sep);
        const int pos = cursorPosition();
        // When the decimals are full, a digit typed among them pushes the last one out: "1,23"
        // with the cursor behind the comma and a 9 typed becomes "1,92". At the end of the text
        // there is no room and the key is refused.
        if (!backspace && at >= 0 && pos > at && !hasSelectedText() && t.size() - at - 1 >= m_decimals) {
            if (pos >= t.size())
                return drop();
            setText(t.left(t.size() - 1));
            setCursorPosition(pos);
        }
        if (backspace) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        insert(QString(ch));
        event->accept();
    });
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    guarded([&] {
        const double v = Value();
        // Grouping is taken out before editing, because the key rules count characters and
        // positions in the plain form.
        m_normalizing = true;
        setText(QString::number(v, 'f', m_decimals).replace(u'.', decimalSeparator()));
        m_normalizing = false;
        selectAll();
        // The press that gave the focus is handled after this event and would clear the selection,
        // so mousePressEvent() selects once more. Later clicks place the cursor normally.
        m_selectOnClick = event->reason() == Qt::MouseFocusReason;
    });
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (m_selectOnClick) {
        m_selectOnClick = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    guarded([&] {
        const double v = Value();
        // One limit other than 0 is enough to switch the check on: 0 to 100 is a range, 0 to 0 is
        // none.
        const bool ranged = m_minValue != 0 || m_maxValue != 0;
        if (ranged && (v < m_minValue || v > m_maxValue) && event->reason() != Qt::ActiveWindowFocusReason
            && event->reason() != Qt::PopupFocusReason) {
            if (OnOutOfRange)
                OnOutOfRange(this);
            else
                QApplication::beep();
            selectAll();
            // Queued, because the focus is still moving to another widget during this event; the
            // request runs once that move is over.
            QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
            return;
        }
        if (m_showSeparator)
            setText(displayText());
    });
}

} // namespace orvex
