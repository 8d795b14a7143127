/*
 * Tests the controls bound to a dataset field in both directions: they show the current row, and
 * what the user enters goes back to the field. Typing puts the dataset in the edit state at once,
 * but a text edit writes its value only when the focus leaves, on Enter or when the row is posted.
 * The fixture offers a second edit to move the focus to, and scripted dialogs to collect error
 * messages.
 */
#include "FrameworkTestSupport.h"
#include "ScriptedDialogs.h"
#include "framework/DBCheckBox.h"
#include "framework/DBDateEdit.h"
#include "framework/DBEdit.h"
#include "framework/DBLabel.h"
#include "framework/DBLookupComboBox.h"
#include "framework/DBMemo.h"
#include "framework/FormHelpers.h"
#include "framework/TCF_Dialog_Form7.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orvex;
using State = data::DataSet::State;

namespace {

// Two clients, a dialog form and the spare edit. The first row has a value in every field; the
// second has no date, for the blank case. Controls under test go on the form through place().
class DataAwareControlsTest : public ::testing::Test {
protected:
    DataAwareControlsTest()
    {
        clientes.add({1, QStringLiteral("Mercado Sol"), 1500.5, QStringLiteral("S"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 20});
        clientes.add({2, QStringLiteral("Padaria Lua"), 80.0, QStringLiteral("N"), QVariant(), 10});
        // Gives LIMITE different texts for display and for editing: 1500.5 shows as "1.500,50" but
        // is edited as "1500,5".
        clientes.dataSet.field(QStringLiteral("LIMITE")).setDisplayFormat(QStringLiteral("#,###,##0.00"));
        clientes.dataSet.first();
        auto *layout = new QVBoxLayout(form.clientArea());
        // The layout gives the edit to the form's client area, which from then on owns and deletes
        // it.
        layout->addWidget(other);
        other->setObjectName(QStringLiteral("edtOutro"));
    }
    // Puts a control on the form after the other edit and shows the form.
    template <typename W>
    W *place(W *control)
    {
        form.clientArea()->layout()->addWidget(control);
        control->show(); // a layout shows a new child of a visible window only later
        // The focus checks need the form to be the active window, since Qt reports no focus widget
        // in an inactive one.
        test::activate(&form);
        return control;
    }
    data::Field &field(const char *name) { return clientes.dataSet.field(QString::fromLatin1(name)); }

    // Declared before the form, so the form and its bound controls are destroyed while the dataset
    // still exists.
    test::MemoryTable clientes{{{QStringLiteral("CODIGO"), QMetaType::Int},
                                {QStringLiteral("NOME"), QMetaType::QString},
                                {QStringLiteral("LIMITE"), QMetaType::Double},
                                {QStringLiteral("ATIVO"), QMetaType::QString},
                                {QStringLiteral("DATA_CADASTRO"), QMetaType::QDateTime},
                                {QStringLiteral("ID_REGIAO"), QMetaType::Int}}};
    test::ScriptedDialogs dialogs;
    TCF_Dialog_Form7 form;
    QLineEdit *other = new QLineEdit;
};

// Keeps what it writes in upper case, as a derived edit may.
class UpperEdit : public DBEdit {
protected:
    // Changes the text before calling the base method, because the base writes whatever the edit
    // holds at that moment.
    void writeToField() override
    {
        setText(text().toUpper());
        DBEdit::writeToField();
    }
};

} // namespace

TEST_F(DataAwareControlsTest, EditShowsTheFieldAndWritesWhenLeftOrOnEnter)
{
    auto *edit = place(new DBEdit);
    edit->setDataSource(&clientes.dataSet, QStringLiteral("LIMITE"));
    EXPECT_EQ(edit->text(), QStringLiteral("1.500,50")); // display text while not focused
    // Taking the focus swaps the display text for the edit text; the number itself is not touched.
    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("1500,5")); // edit text while focused

    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("99,9"));
    EXPECT_EQ(clientes.dataSet.state(), State::Edit); // typing starts the edit
    // The typed text is still only in the edit, so the field keeps its old value until the focus
    // leaves.
    EXPECT_EQ(field("LIMITE").asDouble(), 1500.5);
    other->setFocus();
    EXPECT_EQ(field("LIMITE").asDouble(), 99.9);
    // Once written, the edit goes back to the display format, which adds the second decimal.
    EXPECT_EQ(edit->text(), QStringLiteral("99,90"));

    // Enter in a form of the family moves on, and the text is written on the way.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(field("LIMITE").asDouble(), 12.0);

    // Moving the cursor shows the other row.
    clientes.dataSet.post();
    // The row must be posted first here, so that the move starts from a finished edit and not from
    // one still open.
    clientes.dataSet.next();
    EXPECT_EQ(edit->text(), QStringLiteral("80,00"));
}

TEST_F(DataAwareControlsTest, PostFromCodeTakesTheTextStillInTheEdit)
{
    auto *edit = place(new DBEdit);
    edit->setDataSource(&clientes.dataSet, QStringLiteral("NOME"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Mercado Sol Nascente"));
    ASSERT_EQ(field("NOME").asString(), QStringLiteral("Mercado Sol")); // still only in the edit
    // post() has to collect pending text from the controls before it stores the row; otherwise the
    // last typed value would be lost.
    clientes.dataSet.post();                                             // the focus never left
    EXPECT_EQ(clientes.dataSet.state(), State::Browse);
    EXPECT_EQ(field("NOME").asString(), QStringLiteral("Mercado Sol Nascente"));
}

TEST_F(DataAwareControlsTest, EditRefusesAValueTheFieldRejectsAndKeepsTheFocus)
{
    auto *edit = place(new DBEdit);
    edit->setDataSource(&clientes.dataSet, QStringLiteral("LIMITE"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    other->setFocus();
    // The focus comes back to the edit after the failed write, so the wrong text can be corrected.
    // One message is shown and the field is unchanged.
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(dialogs.take().size(), 1);
    EXPECT_EQ(field("LIMITE").asDouble(), 1500.5);
    // Esc brings the field's value back.
    QTest::keyClick(edit, Qt::Key_Escape);
    // The edit still has the focus, so the value returns as edit text and not as "1.500,50".
    EXPECT_EQ(edit->text(), QStringLiteral("1500,5"));
    EXPECT_FALSE(edit->isModified());
}

TEST_F(DataAwareControlsTest, EditIsATextEditForHabilitaControlesAndSubclassesExtendTheWrite)
{
    auto *upper = place(new UpperEdit);
    upper->setDataSource(&clientes.dataSet, QStringLiteral("NOME"));
    // The property marks the control as a text edit. HabilitaControles then makes it read-only
    // instead of disabling it, as the two checks below show.
    EXPECT_TRUE(upper->property("orvexTextEdit").toBool());
    HabilitaControles(form.clientArea(), false);
    EXPECT_TRUE(upper->isEnabled());
    EXPECT_TRUE(upper->isReadOnly());
    // Must be switched back on, or the keys typed next would be ignored.
    HabilitaControles(form.clientArea(), true);

    upper->setFocus();
    upper->selectAll();
    QTest::keyClicks(upper, QStringLiteral("Casa Nova"));
    other->setFocus();
    EXPECT_EQ(field("NOME").asString(), QStringLiteral("CASA NOVA"));
}

TEST_F(DataAwareControlsTest, LabelAndMemoFollowTheField)
{
    auto *label = place(new DBLabel);
    auto *memo = place(new DBMemo);
    label->setDataSource(&clientes.dataSet, QStringLiteral("LIMITE"));
    memo->setDataSource(&clientes.dataSet, QStringLiteral("NOME"));
    EXPECT_EQ(label->text(), QStringLiteral("1.500,50"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Mercado Sol"));

    memo->setFocus();
    memo->selectAll();
    QTest::keyClicks(memo, QStringLiteral("Linha 1"));
    // Plain Enter leaves the control in these forms, so a line break needs Ctrl.
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier); // Ctrl+Enter breaks the line
    QTest::keyClicks(memo, QStringLiteral("Linha 2"));
    other->setFocus();
    EXPECT_EQ(field("NOME").asString(), QStringLiteral("Linha 1\nLinha 2"));

    clientes.dataSet.next();
    EXPECT_EQ(label->text(), QStringLiteral("80,00"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Padaria Lua"));
}

TEST_F(DataAwareControlsTest, CheckBoxStoresItsGivenValues)
{
    auto *box = place(new DBCheckBox(QStringLiteral("Ativo")));
    // The values are set before the source, so that the first read of the field already compares
    // against them.
    box->setValueChecked(QStringLiteral("S"));
    box->setValueUnchecked(QStringLiteral("N"));
    box->setDataSource(&clientes.dataSet, QStringLiteral("ATIVO"));
    EXPECT_TRUE(box->isChecked());
    int toggles = 0;
    QObject::connect(box, &QCheckBox::toggled, [&] { ++toggles; });

    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(field("ATIVO").asString(), QStringLiteral("N"));
    // One click, one signal: writing the field must not toggle the box a second time.
    EXPECT_EQ(toggles, 1);
    box->click();
    EXPECT_EQ(field("ATIVO").asString(), QStringLiteral("S"));
    clientes.dataSet.post();

    // Only the checked value ticks the box. The unknown "X" and a null both leave it unticked.
    const struct {
        QVariant stored;
        bool checked;
    } cases[] = {{QStringLiteral("N"), false}, {QStringLiteral("S"), true}, {QStringLiteral("X"), false}, {QVariant(), false}};
    for (const auto &c : cases) {
        // A field takes a value only in an edit; the cancel at the end restores the posted "S" for
        // the next case.
        clientes.dataSet.edit();
        field("ATIVO").setValue(c.stored);
        EXPECT_EQ(box->isChecked(), c.checked) << c.stored.toString().toStdString();
        clientes.dataSet.cancel();
    }

    // Numeric values match whatever way they were given.
    auto *numeric = place(new DBCheckBox);
    // Given as the text "20" while the field holds the integer 20, and the two must still count as
    // equal.
    numeric->setValueChecked(QStringLiteral("20"));
    numeric->setDataSource(&clientes.dataSet, QStringLiteral("ID_REGIAO"));
    EXPECT_TRUE(numeric->isChecked());
}

TEST_F(DataAwareControlsTest, DateEditShowsBlankForNoDateAndWritesMidnight)
{
    auto *date = place(new DBDateEdit);
    date->setDataSource(&clientes.dataSet, QStringLiteral("DATA_CADASTRO"));
    EXPECT_EQ(date->value(), QDate(2024, 3, 5));
    EXPECT_EQ(date->text(), QStringLiteral("05/03/2024"));

    date->setFocus();
    date->setDate(QDate(2024, 4, 1)); // as the calendar does
    // A date set without any typing also has to start the edit.
    EXPECT_EQ(clientes.dataSet.state(), State::Edit);
    QTest::keyClick(date, Qt::Key_Return);
    // The field holds date and time, so the chosen day is stored with the time 00:00.
    EXPECT_EQ(field("DATA_CADASTRO").asDateTime(), QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    clientes.dataSet.post();

    // The second client has no date. The control must show nothing instead of some default day.
    clientes.dataSet.next();
    EXPECT_FALSE(date->value().isValid());
    EXPECT_EQ(date->text().trimmed(), QString());
}

TEST_F(DataAwareControlsTest, LookupComboShowsTheListAndWritesTheChosenKey)
{
    test::MemoryTable regioes({{QStringLiteral("ID"), QMetaType::Int}, {QStringLiteral("DESCRICAO"), QMetaType::QString}});
    regioes.add({10, QStringLiteral("Norte")});
    regioes.add({20, QStringLiteral("Sul")});
    regioes.add({30, QStringLiteral("Leste")});
    regioes.dataSet.first();
    auto *combo = place(new DBLookupComboBox);
    // The list maps ID to DESCRICAO. The first client's region is 20, so the combo shows "Sul".
    combo->setListSource(&regioes.dataSet, QStringLiteral("ID"), QStringLiteral("DESCRICAO"));
    combo->setDataSource(&clientes.dataSet, QStringLiteral("ID_REGIAO"));
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Sul"));
    EXPECT_EQ(combo->keyValue(), QVariant(20));

    QList<QVariant> chosen;
    QObject::connect(combo, &DBLookupComboBox::keyChosen, [&](const QVariant &k) { chosen << k; });
    // The emitted signal does not choose an item by itself; the combo's handler must do the rest.
    // Index 2 is the third region, so key 30 goes to the field and the list's dataset moves to
    // record 2.
    Q_EMIT combo->activated(2); // what a choice in the pop-up sends
    EXPECT_EQ(field("ID_REGIAO").asInteger(), 30);
    EXPECT_EQ(regioes.dataSet.recNo(), 2); // the list is on the chosen row
    EXPECT_EQ(chosen, QList<QVariant>{30});
    clientes.dataSet.post();

    clientes.dataSet.next();
    EXPECT_EQ(combo->currentText(), QStringLiteral("Norte"));

    // Unbound it only holds the key.
    DBLookupComboBox unbound;
    unbound.setListSource(&regioes.dataSet, QStringLiteral("ID"), QStringLiteral("DESCRICAO"));
    unbound.setKeyValue(30);
    EXPECT_EQ(unbound.currentText(), QStringLiteral("Leste"));
    // No region has the key 99, so no item is selected and the earlier "Leste" does not stay on
    // show.
    unbound.setKeyValue(99);
    EXPECT_EQ(unbound.currentIndex(), -1);
}

TEST_F(DataAwareControlsTest, ALabelShowsAFormatGivenAfterItReadTheRow)
{
    // Datasets give their formats in AfterOpen, after the controls read the opened rows.
    auto *label = place(new DBLabel);
    label->setDataSource(&clientes.dataSet, QStringLiteral("LIMITE"));
    // The row does not change here, so the label must react to the new format itself: 1500.5 goes
    // from two decimals to three.
    field("LIMITE").setDisplayFormat(QStringLiteral("#,###,##0.000"));
    EXPECT_EQ(label->text(), QStringLiteral("1.500,500"));
}
