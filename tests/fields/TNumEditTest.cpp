/*
 * Tests a numeric edit that uses a decimal comma, driving it with real key, clipboard and focus
 * events. While focused it shows a plain number such as 1234,50, and on leaving it may add
 * thousands points. Typing is filtered key by key, pasted text is put into the same form, and the
 * range is checked only when focus leaves. Most focus changes are followed by processEvents so
 * that their effects are in place before the checks.
 */
#include "QtPrinters.h"
#include "framework/TNumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orvex;

namespace {

// An edit inside a shown window, focused, so focus rules apply as for a user.
class TNumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window owns the layout and both edits, so the raw pointers below need no deletion.
        auto *layout = new QVBoxLayout(&window);
        edit = new TNumEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        // In an inactive window setFocus() only notes the choice and no focus event arrives, so
        // the window is activated first.
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        QApplication::processEvents();
    }
    // Sets the text and caret as the user would have left them.
    void state(const QString &text, int caret)
    {
        edit->setText(text);
        edit->setCursorPosition(caret);
    }
    // A backspace character in the string stands for the Backspace key; other characters are sent
    // as ordinary key clicks.
    void type(const QString &keys)
    {
        for (QChar c : keys) {
            if (c == u'\b')
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, QString(c));
        }
    }

    QWidget window;
    TNumEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(TNumEditTest, KeystrokeRules)
{
    // A sign typed into 12,34 at caret 2 moves the caret to 3, as the digits shift by one. A comma
    // typed after the 1 of 12345 would give 1,2345, so the digits beyond two decimals are cut and
    // 1,23 remains. With the caret between the decimals of 12,34, a typed 5 replaces the 4.
    const struct {
        const char *name;
        int decimals;
        const char *before;
        int caret;
        const char *keys;
        const char *after;
        int caretAfter; // -1: not checked
    } cases[] = {
        {"point becomes comma", 2, "12", 2, ".5", "12,5", 4},
        {"comma typed", 2, "12", 2, ",50", "12,50", 5},
        {"letters dropped", 2, "12", 2, "a$ ", "12", 2},
        {"second separator jumps after the first", 2, "12,3", 1, ",", "12,3", 3},
        {"sign toggles on, caret kept with digits", 2, "12,34", 2, "-", "-12,34", 3},
        {"sign toggles off", 2, "-12,34", 3, "-", "12,34", 2},
        {"zero keeps no sign", 2, "0,00", 1, "-", "0,00", 1},
        {"nothing before the sign", 2, "-12", 0, "5", "-12", 0},
        {"third decimal at the end beeps", 2, "12,34", 5, "5", "12,34", 5},
        {"digit between decimals replaces the last", 2, "12,34", 4, "5", "12,35", 5},
        {"backspace at the end still works", 2, "12,34", 5, "\b", "12,3", 4},
        {"no separator with zero decimals", 0, "12", 2, ",", "12", 2},
        {"separator cuts what exceeds the decimals", 2, "12345", 1, ",", "1,23", 2},
    };
    for (const auto &c : cases) {
        // One edit serves all cases, so decimals, text and caret are set anew for each.
        edit->setDecimals(c.decimals);
        state(QString::fromUtf8(c.before), c.caret);
        type(QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.after)) << c.name;
        if (c.caretAfter >= 0) {
            EXPECT_EQ(edit->cursorPosition(), c.caretAfter) << c.name;
        }
    }
}

TEST_F(TNumEditTest, TextArrivingOtherThanByTypingEndsWellFormed)
{
    state(QString(), 0);
    // Pasting bypasses the key filter. The letter and the second comma are dropped and the digits
    // close up, so 12a,3,4 becomes 12,34.
    QApplication::clipboard()->setText(QStringLiteral("12a,3,4"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));
    EXPECT_DOUBLE_EQ(edit->Value(), 12.34);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);  // undo, then redo through the same rules
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));
}

TEST_F(TNumEditTest, ValueAndUnfocusedDisplay)
{
    edit->setValue(1234.5);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));  // focused: fixed notation
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,50"));
    // Value() must skip the thousands point, or 1.234,50 would not read back as 1234.5.
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
    // The setting takes effect at once on the text already shown, without a focus change.
    edit->setShowSeparator(false);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    edit->setValue(-7);
    EXPECT_DOUBLE_EQ(edit->Value(), -7);
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), QStringLiteral("-7,00"));
    // Entering the edit selects the whole text, so the next key typed replaces it.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("-7,00"));
}

TEST_F(TNumEditTest, RangeCheckedOnLeave)
{
    int outOfRange = 0;
    edit->OnOutOfRange = [&](TNumEdit *) { ++outOfRange; };
    edit->setValue(50);  // range 0/0: anything goes
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(outOfRange, 0);
    EXPECT_TRUE(other->hasFocus());

    edit->setMinValue(1);
    edit->setMaxValue(10);
    // The new range is not applied to the 50 already there until the edit is left, so focus goes
    // in and out again. 50 is above 10, so the handler runs once and focus comes back.
    edit->setFocus();
    QApplication::processEvents();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(outOfRange, 1);
    EXPECT_TRUE(edit->hasFocus());

    // 10 equals the maximum and is accepted, so the counter stays at 1 and focus may leave.
    edit->setValue(10);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(outOfRange, 1);
    EXPECT_TRUE(other->hasFocus());
}

} // namespace
