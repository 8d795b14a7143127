/*
 * Tests an edit bound to a field of an in-memory data set, with validation of CPF and CNPJ numbers
 * and a digits-only number mode. Leaving the edit writes its text to the field and then, for a bad
 * number, shows a warning and takes the focus back. MarvettoOptions selects the behaviour and is
 * changed on the live edit.
 */
#include "ConnectedTest.h"
#include "ScriptedDialogs.h"
#include "data/DataSet.h"
#include "framework/TmvDBEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orvex;

namespace {

// An edit bound to an in-memory record, inside a shown window with a second
// control to leave to.
class TmvDBEditTest : public test::ConnectedTest {
protected:
    void SetUp() override
    {
        // The data set needs the base fixture's connection, so the base runs first. The field is
        // defined before createDataSet(), and append() then supplies the record that the edit
        // writes to.
        test::ConnectedTest::SetUp();
        dataSet = std::make_unique<data::DataSet>(conn);
        dataSet->addField(QStringLiteral("CGC"), QMetaType::fromType<QString>());
        dataSet->createDataSet();
        dataSet->append();
        auto *layout = new QVBoxLayout(&window);
        edit = new TmvDBEdit(&window);
        edit->setDataSource(dataSet.get(), QStringLiteral("CGC"));
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        QApplication::processEvents();
    }
    void leave()
    {
        other->setFocus();
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the window and its bound edit go before the data
    // set they refer to.
    std::unique_ptr<data::DataSet> dataSet;
    QWidget window;
    TmvDBEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(TmvDBEditTest, InvalidNumbersWarnAndKeepFocusButAreWritten)
{
    // Each invalid number differs from a valid one only in its last check digit: 529.982.247-25
    // passes and 529.982.247-24 does not.
    const struct {
        Tmarvetto::TTipo type;
        const char *typed;
        const char *warning; // nullptr: valid
    } cases[] = {
        {Tmarvetto::Cnpj, "11.222.333/0001-80", "O CNPJ Informado é Inválido !"},
        {Tmarvetto::Cpf, "529.982.247-24", "O CPF Informado é Inválido !"},
        {Tmarvetto::Cnpj, "11.222.333/0001-81", nullptr},
        {Tmarvetto::Cpf, "529.982.247-25", nullptr},
    };
    for (const auto &c : cases) {
        test::ScriptedDialogs dialogs;
        edit->MarvettoOptions = {false, c.type, true};
        // A valid case leaves the focus on the other control, so the edit has to take it back
        // before typing. Selecting everything lets the new number replace the old one.
        edit->setFocus();
        QApplication::processEvents();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        leave();
        // The field holds the typed text in both outcomes: the warning does not undo the write.
        EXPECT_EQ(dataSet->field(QStringLiteral("CGC")).asString(), QString::fromUtf8(c.typed)) << c.typed;
        if (c.warning) {
            EXPECT_EQ(dialogs.takeTexts(), QStringList{QString::fromUtf8(c.warning)}) << c.typed;
            EXPECT_TRUE(edit->hasFocus()) << c.typed;
            // The rejected number is selected whole, ready to be typed over.
            EXPECT_EQ(edit->selectedText(), edit->text()) << c.typed;
        } else {
            EXPECT_TRUE(dialogs.empty()) << c.typed;
            EXPECT_TRUE(other->hasFocus()) << c.typed;
        }
    }
}

TEST_F(TmvDBEditTest, NumberModeTakesDigitsAndOneDecimalComma)
{
    edit->MarvettoOptions = {true, Tmarvetto::Normal, false};
    // The letters and the point are dropped and the comma is kept, so 1a2.3,4x gives 12,34. Unlike
    // in TNumEdit, a typed point does not become a comma.
    QTest::keyClicks(edit, QStringLiteral("1a2.3,4x"));
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("12,3"));
    edit->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("9b,8.7"));  // arrives other than by typing
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The paste replaces the selected text and follows the same rule: 9b,8.7 loses its letter and
    // its point and becomes 9,87.
    EXPECT_EQ(edit->text(), QStringLiteral("9,87"));
}

} // namespace
