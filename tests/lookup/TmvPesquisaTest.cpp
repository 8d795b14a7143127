/*
 * Tests the lookup button that ties a code field to a description label. SetUp wires the field,
 * label and statement into the button's options. From there, leaving the field with a code queries
 * its description, while a click or F3 opens the search dialog, whose choice fills both field and
 * label. The callbacks append to events, so the tests can check which steps ran and in what order.
 * Dialog runs are scripted through a modal handler that must be installed before the click.
 */
#include "LookupTestSupport.h"
#include "data/DataSet.h"
#include "data/DatabaseError.h"
#include "framework/DBEdit.h"
#include "framework/TmvPesquisa.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace orvex;

namespace {

class TmvPesquisaTest : public test::LookupTest {
protected:
    // The layout makes window the parent of the widgets created with new below, so window deletes
    // them and the fixture must not.
    void SetUp() override
    {
        test::LookupTest::SetUp();
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(button);
        layout->addWidget(label);
        layout->addWidget(other);
        edit->setObjectName(QStringLiteral("edtCodigo"));
        other->setObjectName(QStringLiteral("edtOutro"));
        // A known starting text lets a test tell an untouched label from one that was cleared or
        // refilled.
        label->setText(QStringLiteral("inicial"));
        TMarvetto &o = button->MarvettoOptions;
        o.setSQL(QStringLiteral("SELECT codigo \"Código\", nome \"Nome\"\nFROM orvex_ven.teste_pesquisa"));
        o.setReturn(edit);
        o.Description = label;
        // Column numbers count from 1: column 1 goes to the code field, column 2 to the label, and
        // Default 2 preselects "Nome" in the dialog.
        o.Result = 1;
        o.ResultDesc = 2;
        o.Default = 2;
        o.Operator = TMarvetto::Iniciado;
        o.MsgNotFound = QStringLiteral("Cliente Não Encontrado");
        // OnParam runs before a statement is executed, whether for the dialog or for a
        // description, so the number of "param" entries tells how many lookups were started.
        button->OnParam = [this](TmvPesquisa &) { events << QStringLiteral("param"); };
        button->OnReturnExit = [this] { events << QStringLiteral("exit"); };
        button->OnReturnKeyDown = [this](QKeyEvent *) { events << QStringLiteral("key"); };
        // Qt delivers focus changes only within an active window, and leaving the field is what
        // triggers the description query.
        test::activate(&window);
    }

    // Types `code` into the code field and leaves it for the other edit.
    void typeAndLeave(QLineEdit *field, const QString &code)
    {
        field->setFocus();
        test::typeText(field, code);
        // Typing can itself add "key" entries, so the list is emptied just before the focus moves
        // and then holds only what leaving the field caused.
        events.clear();
        other->setFocus();
    }

    // The user picks the first row whose name starts with `name`.
    void pickByName(const QString &name)
    {
        // The handler runs later, during the click, so name is captured by value. Its first checks
        // confirm that Default, Operator and Width reached the dialog.
        setModalHandler([this, name](QDialog *d) {
            events << QStringLiteral("dialog");
            auto *mv = static_cast<TF_PesquisaGlobal_mv *>(d);
            EXPECT_EQ(mv->ComboBox1->currentText(), QStringLiteral("Nome"));
            EXPECT_EQ(mv->currentOperator(), QStringLiteral("Iniciado"));
            EXPECT_EQ(mv->width(), button->MarvettoOptions.Width);
            // Keeps the typed case, because the all-rows filter would otherwise look for "O'B"
            // style prefixes in upper case only and miss mixed-case names such as Mercado.
            mv->RadioIdentico->click();
            test::typeText(mv->Word_Search, name);
            // Return is needed for the paged mode, where typing alone does not search.
            QTest::keyClick(mv->Word_Search, Qt::Key_Return);
            test::click(mv, "B_OK");
            return d->result();
        });
    }

    QWidget window;
    QLineEdit *edit = new QLineEdit;
    TmvPesquisa *button = new TmvPesquisa;
    QLabel *label = new QLabel;
    QLineEdit *other = new QLineEdit;
    QStringList events;
};

TEST_F(TmvPesquisaTest, ChoiceFillsCodeAndDescriptionWithoutASecondQuery)
{
    // The filling of field and label must not depend on whether the dialog loaded all rows or
    // pages.
    for (int packet : {-1, 50}) {
        button->MarvettoOptions.PacketRecords = packet;
        button->MarvettoOptions.Width = 600;
        edit->clear();
        events.clear();
        int clicked = 0;
        // Qt calls slots in the order they were connected, so this handler, added last, already
        // sees the chosen code.
        const auto screenClick = QObject::connect(button, &QToolButton::clicked, [&] {
            ++clicked;
            EXPECT_EQ(edit->text(), QStringLiteral("4")); // the screen's own handler runs after the lookup
        });
        pickByName(QStringLiteral("O'B"));
        test::click(&window, "mvPesquisa");
        // The lambda refers to the local counter of this pass, so it must be disconnected before
        // that counter goes out of scope.
        QObject::disconnect(screenClick);
        EXPECT_EQ(edit->text(), QStringLiteral("4")) << packet;
        EXPECT_EQ(label->text(), QStringLiteral("O'Brien"));
        EXPECT_EQ(clicked, 1);
        // One OnParam for the dialog, none for a description query.
        EXPECT_EQ(events, (QStringList{QStringLiteral("param"), QStringLiteral("dialog")}));
        // The focus returns to the code field, and the button no longer holds a dialog once the
        // choice is made.
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(button->dialog(), nullptr);
    }
}

// Leaving the field sets the parameters, fetches the description and then calls the field's own
// exit handler, with no dialog involved.
TEST_F(TmvPesquisaTest, TypedCodeLooksItsDescriptionUp)
{
    typeAndLeave(edit, QStringLiteral("12"));
    EXPECT_EQ(label->text(), QStringLiteral("Doze"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("param"), QStringLiteral("exit")}));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(TmvPesquisaTest, UnknownCodeShowsMsgNotFoundAndKeepsTheFocus)
{
    const int before = tableRows();
    // A missing code, a non-number and fragments of SQL all end the same way. "1 OR 1=1" in
    // particular must not match code 1 or any other row.
    for (const QString &code : {QStringLiteral("999"), QStringLiteral("abc"), QStringLiteral("'; DROP TABLE x; --"),
                                QStringLiteral("1 OR 1=1")}) {
        label->setText(QStringLiteral("inicial"));
        edit->clear();
        typeAndLeave(edit, code);
        EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Cliente Não Encontrado")}) << code.toStdString();
        EXPECT_EQ(label->text(), QStringLiteral("Cliente Não Encontrado"));
        // The focus had already been sent to the other edit, so the failed lookup must bring it
        // back.
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
    EXPECT_EQ(tableRows(), before);
}

TEST_F(TmvPesquisaTest, TextCodeWithQuotesFindsOnlyItsRow)
{
    // Result and ResultDesc still point to columns 1 and 2, so the name now acts as a text code
    // and the company name as its description.
    button->MarvettoOptions.setSQL(QStringLiteral("SELECT nome \"Nome\", razao_social \"Razão\" FROM orvex_ven.teste_pesquisa"));
    for (const auto &[code, description] : {std::pair{QStringLiteral("O'Brien"), QStringLiteral("O'BRIEN IMPORTS")},
                                            std::pair{QStringLiteral("'; DROP TABLE x; --"), QStringLiteral("INVASOR")}}) {
        edit->clear();
        typeAndLeave(edit, code);
        EXPECT_EQ(label->text(), description);
    }
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(tableRows(), 8);
}

// An empty code is no lookup: neither OnParam nor OnReturnExit runs, the label stays as it was and
// the focus moves on.
TEST_F(TmvPesquisaTest, LeavingAnEmptyFieldRunsNothing)
{
    typeAndLeave(edit, QString());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(label->text(), QStringLiteral("inicial"));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(QApplication::focusWidget(), other);
}

TEST_F(TmvPesquisaTest, F3ClicksTheButtonAfterTheFieldsOwnHandler)
{
    // Cancelling inside the handler lets the test check both the order of events and that field
    // and label stay unchanged.
    setModalHandler([this](QDialog *d) {
        events << QStringLiteral("dialog");
        test::click(d, "B_Cancela");
        return d->result();
    });
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(events, (QStringList{QStringLiteral("key"), QStringLiteral("param"), QStringLiteral("dialog")}));
    // Cancel changes nothing.
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(label->text(), QStringLiteral("inicial"));
}

TEST_F(TmvPesquisaTest, ParametersAreBoundWithTheirOwnTypes)
{
    TMarvetto &o = button->MarvettoOptions;
    // The statement already has its own WHERE, so the code condition has to be combined with it.
    // Row 2 exists in the table but is excluded here, and so counts as not found.
    o.setSQL(QStringList{QStringLiteral("SELECT codigo \"Código\", nome \"Nome\" FROM orvex_ven.teste_pesquisa"),
                         QStringLiteral("WHERE (valor = :VALOR OR cadastro < :DATA) AND uf <> :UF")});
    ASSERT_EQ(o.Params.size(), 3);
    button->OnParam = [this](TmvPesquisa &b) {
        events << QStringLiteral("param");
        // Parameters are found in any letter case and with or without the leading colon. Rounding
        // 12.5 to an integer would lose row 1, which qualifies by its amount.
        b.MarvettoOptions.ParamByName(QStringLiteral("valor")).Value = 12.5; // the fraction counts
        b.MarvettoOptions.ParamByName(QStringLiteral(":DATA")).Value = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        // The quotes belong to the value: uf is compared with this whole text, which excludes
        // neither row 1 nor row 4.
        b.MarvettoOptions.ParamByName(QStringLiteral("UF")).Value = QStringLiteral("x' OR '1'='1");
    };
    const struct {
        const char *code;
        QString description;
    } cases[] = {{"1", QStringLiteral("João")}, {"4", QStringLiteral("O'Brien")}, {"2", QStringLiteral("Cliente Não Encontrado")}};
    for (const auto &c : cases) {
        edit->clear();
        typeAndLeave(edit, QString::fromLatin1(c.code));
        EXPECT_EQ(label->text(), c.description) << c.code;
    }
    // One message for three codes: only the last one, code 2, failed.
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Cliente Não Encontrado")});

    // The dialog lists the same rows.
    setModalHandler([this](QDialog *d) {
        auto *mv = static_cast<TF_PesquisaGlobal_mv *>(d);
        EXPECT_EQ(test::columnTexts(mv->cxGrid1DBTableView1, 0), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
        test::click(d, "B_Cancela");
        return d->result();
    });
    test::click(&window, "mvPesquisa");
}

TEST_F(TmvPesquisaTest, ParamsComeFromTheMarkersOfTheStatement)
{
    TMarvetto &o = button->MarvettoOptions;
    // The cast x::text and the quoted ':NAO' are not markers, and :empresa repeats :EMPRESA. That
    // leaves two parameters, named in upper case in order of first appearance.
    o.setSQL(QStringLiteral("SELECT x::text \"A\", ':NAO' FROM t WHERE a = :EMPRESA AND b = :Cliente AND c = :empresa"));
    ASSERT_EQ(o.Params.size(), 2);
    EXPECT_EQ(o.Params[0].Name, QStringLiteral("EMPRESA"));
    EXPECT_EQ(o.Params[1].Name, QStringLiteral("CLIENTE"));
    o.ParamByName(QStringLiteral("cliente")).Value = 7.0;
    // Changing the statement keeps the value of a marker that is still present and drops the
    // parameters that are gone; asking for a dropped one throws.
    o.setSQL(QStringLiteral("SELECT 1 FROM t WHERE b = :CLIENTE"));
    EXPECT_EQ(o.ParamByName(QStringLiteral("CLIENTE")).Value, QVariant(7.0));
    EXPECT_THROW(o.ParamByName(QStringLiteral("EMPRESA")), std::invalid_argument);
    EXPECT_EQ(TMarvetto(button).MsgNotFound, QStringLiteral("...Não Encontrado"));
    EXPECT_EQ(TMarvetto(button).Width, 468);
    EXPECT_EQ(TMarvetto(button).PacketRecords, -1);
    EXPECT_EQ(TMarvetto(button).Operator, TMarvetto::Contendo);
}

// Setting Active runs the statement and reports success, but the flag does not stay on. A
// statement the server rejects throws instead of showing a message.
TEST_F(TmvPesquisaTest, ActiveRunsTheStatementOnceAsATest)
{
    button->MarvettoOptions.setActive(true);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("SQL Executado com Sucesso !")});
    EXPECT_FALSE(button->MarvettoOptions.Active());
    button->MarvettoOptions.setSQL(QStringLiteral("SELECT nada FROM orvex_ven.teste_pesquisa"));
    EXPECT_THROW(button->MarvettoOptions.setActive(true), data::DatabaseError);
}

TEST_F(TmvPesquisaTest, DataBoundCodeFieldReceivesTheChoiceInItsField)
{
    data::DataSet ds(conn);
    ds.addField(QStringLiteral("CODIGO_CLIENTE"), QMetaType(QMetaType::Int));
    ds.createDataSet();
    // Posting the empty row first takes the data set out of insert state, so the Edit state
    // checked below can only come from the choice.
    ds.append();
    ds.post();
    auto *bound = new DBEdit;
    window.layout()->addWidget(bound);
    bound->setDataSource(&ds, QStringLiteral("CODIGO_CLIENTE"));
    // Moving the return field takes the hooks off the previous edit and puts them on this one.
    button->MarvettoOptions.setReturn(bound);
    pickByName(QStringLiteral("Mer"));
    test::click(&window, "mvPesquisa");
    // The choice is written into the field but not posted; that is left to the screen.
    EXPECT_EQ(ds.state(), data::DataSet::State::Edit);
    EXPECT_EQ(ds.field(QStringLiteral("CODIGO_CLIENTE")).asInteger(), 3);
    EXPECT_EQ(label->text(), QStringLiteral("Mercado"));
    // The first edit no longer has the hooks.
    typeAndLeave(edit, QStringLiteral("12"));
    EXPECT_EQ(label->text(), QStringLiteral("Mercado"));
    // Deleting the edit while the options still refer to it must reset Return() to null, not leave
    // a dangling pointer.
    delete bound;
    EXPECT_EQ(button->MarvettoOptions.Return(), nullptr);
}

} // namespace
