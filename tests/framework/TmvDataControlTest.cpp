/*
 * Drives a data controller against a live table and checks how editing, inserting, saving and
 * deleting move a record between the detail window, the dataset's cache and the database. The
 * detail window is modal, so a test first installs a handler holding the user's steps, and the
 * handler runs when the controller opens the window. Answers to message boxes are queued the same
 * way, before the action that asks. Expectations on items see the cache, while those on
 * nameInDatabase or db see what reached the server, and several tests depend on the two differing.
 */
#include "ConnectedTest.h"
#include "FrameworkTestSupport.h"
#include "ScriptedDialogs.h"
#include "data/DataSet.h"
#include "data/DatabaseError.h"
#include "data/ProviderFlags.h"
#include "framework/ActionButton.h"
#include "framework/DBEdit.h"
#include "framework/Modal.h"
#include "framework/TCF_DetailGrid7.h"
#include "framework/TCF_Single_Form7.h"
#include "framework/TmvDataControl.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>

using namespace orvex;
using Button = Dialogs::Button;

namespace {

// The detail window of the tests: the item's name in a bound edit.
class TF_ItemDetalhe : public TCF_DetailGrid7 {
public:
    // Both edits bind to the caller's dataset itself, so typing here changes the very record the
    // controller works on. The dataset must therefore outlive the window.
    TF_ItemDetalhe(QWidget *parent, data::DataSet *items)
        : TCF_DetailGrid7(parent)
    {
        setWindowTitle(QStringLiteral("Item"));
        auto *layout = new QVBoxLayout(clientArea());
        edtNome = new DBEdit(clientArea());
        edtNome->setObjectName(QStringLiteral("edtNome"));
        edtNome->setDataSource(items, QStringLiteral("NOME"));
        layout->addWidget(edtNome);
        edtValor = new DBEdit(clientArea());
        edtValor->setObjectName(QStringLiteral("edtValor"));
        edtValor->setDataSource(items, QStringLiteral("VALOR"));
        layout->addWidget(edtValor);
    }
    DBEdit *edtNome;
    DBEdit *edtValor;
};

class TmvDataControlTest : public test::ConnectedTest {
protected:
    void SetUp() override
    {
        test::ConnectedTest::SetUp();
        // The two constraints are there to make the server refuse work at different moments. The
        // name 'ERRO' breaks the CHECK as soon as the row is written, while the deferred reference
        // lets a parent row be deleted and objects at commit.
        db.exec(QStringLiteral(
            "CREATE TABLE orvex.fw_item (id numeric(10) PRIMARY KEY, nome varchar(30) NOT NULL"
            "  CONSTRAINT fw_item_nome_valido CHECK (nome <> 'ERRO'), valor numeric(12,2));"
            "CREATE TABLE orvex.fw_item_filho (item_id numeric(10) REFERENCES orvex.fw_item (id)"
            "  DEFERRABLE INITIALLY DEFERRED);"
            "INSERT INTO orvex.fw_item VALUES (1, 'Arroz', 10.5), (2, 'Feijão', 7.25);"
            "GRANT ALL ON orvex.fw_item, orvex.fw_item_filho TO orvex_user;"));
        items = std::make_unique<data::DataSet>(conn);
        items->setSql(QStringLiteral("SELECT id, nome, valor FROM orvex.fw_item ORDER BY id"));
        items->setUpdateTable(QStringLiteral("ORVEX.FW_ITEM"));
        items->open();
        // The field is named in upper case although the SELECT spells it in lower case, because
        // the dataset shows unquoted names in upper case.
        data::SetFlagKey(*items, {QStringLiteral("ID")});
        control.setMainTable(items.get());
        // A factory is passed instead of a window, so the window comes into being when it is first
        // needed. That is why formDetail() is still null after an Edit that opens nothing.
        control.setFormDetail([this](QWidget *parent) -> TCF_Global_Form7 * {
            return new TF_ItemDetalhe(parent, items.get());
        });
    }
    void TearDown() override
    {
        // The handler is held outside the fixture but captures it, so it has to be removed before
        // the fixture is destroyed.
        setModalHandler({});
        test::ConnectedTest::TearDown();
    }

    // Runs `act` inside the detail window's modal session, with the window active.
    void inDetail(std::function<void(TF_ItemDetalhe &)> act)
    {
        // The handler takes its own copy of act because it runs later, after inDetail has
        // returned. The cast holds as long as each dialog shown under this handler is a
        // TF_ItemDetalhe.
        setModalHandler([this, act](QDialog *d) {
            ++modalShows;
            test::activate(d);
            act(*static_cast<TF_ItemDetalhe *>(d));
            return d->result();
        });
    }
    // Types a new name into the detail window's edit, leaving the focus there.
    static void typeName(TF_ItemDetalhe &form, const QString &name)
    {
        form.edtNome->setFocus();
        // Selecting the old text makes the typed keys replace it; otherwise they would be inserted
        // into the existing name.
        form.edtNome->selectAll();
        QTest::keyClicks(form.edtNome, name);
    }
    QString nameInDatabase(int id) const
    {
        // Asks the server instead of the dataset, so a change that is still only in the cache does
        // not show up here.
        return db.scalar(QStringLiteral("SELECT nome FROM orvex.fw_item WHERE id = %1").arg(id));
    }

    test::ScriptedDialogs dialogs;
    std::unique_ptr<data::DataSet> items;
    // Declared after items and so destroyed before it, since the controller holds a plain pointer
    // to that dataset.
    TmvDataControl control;
    int modalShows = 0;
};

} // namespace

TEST_F(TmvDataControlTest, EditOnAnEmptyTableOpensNothing)
{
    items->setFiltered(false);
    // The table holds ids 1 and 2, so this filter leaves the dataset empty while the rows still
    // exist on the server.
    items->setFilter(QStringLiteral("ID = 99"));
    items->setFiltered(true);
    ASSERT_TRUE(items->isEmpty());
    // The empty action still matters: the handler around it counts the sessions, which is what the
    // check on modalShows reads.
    inDetail([](TF_ItemDetalhe &) {});
    control.Edit();
    EXPECT_EQ(modalShows, 0);
    EXPECT_EQ(control.formDetail(), nullptr);
}

TEST_F(TmvDataControlTest, ClosingWithNothingPendingAsksNothing)
{
    // Starts as true so that the test also fails if the handler never runs.
    bool wasVisibleAfterClose = true;
    inDetail([&](TF_ItemDetalhe &form) {
        EXPECT_EQ(form.edtNome->text(), QStringLiteral("Arroz"));
        form.close();
        wasVisibleAfterClose = form.isVisible();
    });
    control.Edit();
    EXPECT_EQ(modalShows, 1);
    EXPECT_FALSE(wasVisibleAfterClose);
    EXPECT_TRUE(dialogs.empty());
    // The window is kept for the next edit.
    ASSERT_NE(control.formDetail(), nullptr);
    EXPECT_FALSE(control.formDetail()->isVisible());
    auto *first = control.formDetail();
    control.Edit();
    EXPECT_EQ(control.formDetail(), first);
}

TEST_F(TmvDataControlTest, CancelKeepsTheWindowOpenWithTheEditsAndNoCancelsThem)
{
    inDetail([&](TF_ItemDetalhe &form) {
        typeName(form, QStringLiteral("Arroz integral"));
        // One answer is queued right before each close. Cancel must leave both the typed text and
        // the dataset's Edit state alone, so the second close finds the same pending change and
        // asks again.
        dialogs.answer(Button::Cancel);
        form.close();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.edtNome->text(), QStringLiteral("Arroz integral"));
        EXPECT_EQ(items->state(), data::DataSet::State::Edit);

        dialogs.answer(Button::No);
        form.close();
        EXPECT_FALSE(form.isVisible());
    });
    control.Edit();
    const auto asked = dialogs.take();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, QStringLiteral("Deseja gravar os dados alterados ?"));
    EXPECT_EQ(asked[0].buttons, Dialogs::Buttons(Button::Yes | Button::No | Button::Cancel));
    // After No, the cache is back at the old name and the server never received the new one.
    EXPECT_EQ(items->state(), data::DataSet::State::Browse);
    EXPECT_EQ(items->field(QStringLiteral("NOME")).asString(), QStringLiteral("Arroz"));
    EXPECT_EQ(nameInDatabase(1), QStringLiteral("Arroz"));
}

TEST_F(TmvDataControlTest, YesPostsAndAppliesWhatWasTyped)
{
    inDetail([&](TF_ItemDetalhe &form) {
        typeName(form, QStringLiteral("Arroz integral"));
        dialogs.answer(Button::Yes);
        form.close(); // the focus is still in the edit: its text is written first
        EXPECT_FALSE(form.isVisible());
    });
    control.Edit();
    // A single text means the question was the only box shown, so no error followed the save.
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Deseja gravar os dados alterados ?")});
    EXPECT_EQ(items->state(), data::DataSet::State::Browse);
    EXPECT_EQ(nameInDatabase(1), QStringLiteral("Arroz integral"));
}

TEST_F(TmvDataControlTest, FailingApplyKeepsTheWindowOpenWithTheEditsAndTheServersMessage)
{
    inDetail([&](TF_ItemDetalhe &form) {
        typeName(form, QStringLiteral("ERRO"));
        dialogs.answer(Button::Yes);
        form.close();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.edtNome->text(), QStringLiteral("ERRO"));
        // The refused record has to be in an editing state again, so that the user can correct the
        // name and retry.
        EXPECT_TRUE(items->isEditing());
        const auto shown = dialogs.take();
        // Two boxes are expected in this order: the question at index 0, then the server's error
        // at index 1. The constraint's name in the text shows that the server's own message got
        // through.
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[1].kind, Dialogs::Kind::Error);
        EXPECT_TRUE(shown[1].text.contains(QStringLiteral("fw_item_nome_valido"))) << shown[1].text.toStdString();

        // Discards the refused name so that the modal session ends with the window closed and
        // nothing pending.
        dialogs.answer(Button::No);
        form.close();
        dialogs.take();
    });
    control.Edit();
    EXPECT_EQ(nameInDatabase(1), QStringLiteral("Arroz"));
}

TEST_F(TmvDataControlTest, ButtonHooksRunInTheirOrder)
{
    ActionButton insert, edit, remove, post, postInsert;
    QStringList log;
    auto state = [this] {
        switch (items->state()) {
        case data::DataSet::State::Insert: return QStringLiteral("insert");
        case data::DataSet::State::Edit: return QStringLiteral("edit");
        default: return QStringLiteral("browse");
        }
    };
    auto remember = [&](ActionButton &b, const QString &name) {
        // Each entry reads name:state:count, taken at the moment the button's own handler runs,
        // which shows whether the controller calls it before or after its own work. The handlers
        // are set before the buttons are handed over, so the controller takes over buttons that
        // already have one.
        b.OnClick = [&log, &state, name, this] {
            log << name + QStringLiteral(":") + state() + QStringLiteral(":") + QString::number(items->recordCount());
        };
    };
    remember(insert, QStringLiteral("insert"));
    remember(edit, QStringLiteral("edit"));
    remember(remove, QStringLiteral("delete"));
    remember(post, QStringLiteral("post"));
    remember(postInsert, QStringLiteral("postinsert"));
    control.setButtonInsert(&insert);
    control.setButtonEdit(&edit);
    control.setButtonDelete(&remove);
    control.setButtonPost(&post);
    control.setButtonPostInsert(&postInsert);

    // The detail window logs its modal session; the save button is clicked
    // inside it, as the user would.
    setModalHandler([&](QDialog *d) {
        log << QStringLiteral("detail:") + state();
        test::activate(d);
        auto &form = *static_cast<TF_ItemDetalhe *>(d);
        // The insert click opens the window in Insert state and the edit click opens it in Browse,
        // so one handler serves both.
        if (items->state() == data::DataSet::State::Insert) {
            form.edtValor->setFocus();
            QTest::keyClicks(form.edtValor, QStringLiteral("3,5"));
            // Typing the name moves the focus out of the amount's edit, which gets "3,5" written
            // to its field. The name's edit still has the focus when the save button is clicked.
            typeName(form, QStringLiteral("Milho"));
            // The window has no edit for the key, so it is set on the dataset directly.
            items->field(QStringLiteral("ID")).setValue(3);
            post.click();
            log << QStringLiteral("visible:") + QString::number(d->isVisible());
        } else {
            d->close();
        }
        return d->result();
    });

    insert.click();
    // The insert hook runs before the new record exists (browse, 2 rows). The post hook runs
    // before the save, with the dataset still in Insert and the new record counted as the third.
    // The window is already hidden when post.click() returns.
    EXPECT_EQ(log, (QStringList{QStringLiteral("insert:browse:2"), QStringLiteral("detail:insert"),
                                QStringLiteral("post:insert:3"), QStringLiteral("visible:0")}));
    EXPECT_EQ(nameInDatabase(3), QStringLiteral("Milho"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT valor FROM orvex.fw_item WHERE id = 3")), QStringLiteral("3.50"));

    log.clear();
    edit.click();
    // The edit hook runs in the opposite order to the insert hook: after the detail window has
    // closed.
    EXPECT_EQ(log, (QStringList{QStringLiteral("detail:browse"), QStringLiteral("edit:browse:3")}));

    log.clear();
    ASSERT_TRUE(items->locate(QStringLiteral("ID"), 1));
    items->edit();
    items->field(QStringLiteral("NOME")).setValue(QStringLiteral("Arroz tipo 1"));
    postInsert.click();
    // The hook runs last here. The change to record 1 is already saved and a blank record has been
    // started, so the count is 3 rows plus 1.
    EXPECT_EQ(log, QStringList{QStringLiteral("postinsert:insert:4")});
    EXPECT_EQ(nameInDatabase(1), QStringLiteral("Arroz tipo 1"));
    items->cancel();

    log.clear();
    items->locate(QStringLiteral("ID"), 3);
    dialogs.answer(Button::Yes);
    remove.click();
    // The delete hook also runs after the work, when the count has dropped from 3 to 2.
    EXPECT_EQ(log, QStringList{QStringLiteral("delete:browse:2")});
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Deseja excluir registro?")});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex.fw_item")), QStringLiteral("2"));

    // Unhooked, a button gets its own handler back.
    control.setButtonEdit(nullptr);
    log.clear();
    edit.click();
    // No detail entry appears, so the click no longer reaches the controller.
    EXPECT_EQ(log, QStringList{QStringLiteral("edit:browse:2")});
}

TEST_F(TmvDataControlTest, PostInsertInBrowseStartsANewRecordWithoutPosting)
{
    ActionButton postInsert;
    control.setButtonPostInsert(&postInsert);
    postInsert.click();
    EXPECT_EQ(items->state(), data::DataSet::State::Insert);
    // The blank record counts in the cache as the third, while the server still has its two rows.
    EXPECT_EQ(items->recordCount(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex.fw_item")), QStringLiteral("2"));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(TmvDataControlTest, InPlaceInsertWithFirstTabFieldLeavesTheFocusWhereItIs)
{
    TCF_Single_Form7 screen;
    auto *layout = new QVBoxLayout(screen.clientArea());
    auto *other = new QLineEdit(screen.clientArea());
    auto *first = new DBEdit(screen.clientArea());
    first->setDataSource(items.get(), QStringLiteral("NOME"));
    layout->addWidget(other);
    layout->addWidget(first);
    TmvDataControl inPlace(&screen);
    inPlace.setMainTable(items.get());
    inPlace.setFirstTabField(first);
    test::activate(&screen);
    other->setFocus();

    inPlace.Insert(false);
    EXPECT_EQ(items->state(), data::DataSet::State::Insert);
    // A first tab field is set, yet this insert must not move the focus to it.
    EXPECT_EQ(QApplication::focusWidget(), other);
    items->cancel();

    // Destroying the widget must clear the controller's reference to it, so that the next Insert
    // does not follow a dangling pointer.
    delete first;
    EXPECT_EQ(inPlace.FirstTabField(), nullptr);
    inPlace.Insert(false);
    EXPECT_EQ(items->state(), data::DataSet::State::Insert);
    items->cancel();
}

TEST_F(TmvDataControlTest, FailingDeleteIsRolledBackAndTheCacheShowsTheDatabase)
{
    // The child row is checked at commit: the delete itself succeeds first.
    db.exec(QStringLiteral("INSERT INTO orvex.fw_item_filho VALUES (2)"));
    // Record 2 is the one the child row refers to; deleting record 1 would succeed.
    ASSERT_TRUE(items->locate(QStringLiteral("ID"), 2));
    dialogs.answer(Button::Yes);
    // The error leaves Delete as an exception, whereas a save refused while the window closes is
    // shown in a message box. By then the transaction must be over and the deleted row back in the
    // cache.
    EXPECT_THROW(control.Delete(), data::DatabaseError);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(items->recordCount(), 2);
    EXPECT_TRUE(items->locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(items->field(QStringLiteral("NOME")).asString(), QStringLiteral("Feijão"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex.fw_item")), QStringLiteral("2"));
    dialogs.take();

    // Answering No deletes nothing; without a current record nothing is asked.
    dialogs.answer(Button::No);
    control.Delete();
    EXPECT_EQ(items->recordCount(), 2);
    dialogs.take();
    items->setFilter(QStringLiteral("ID = 99"));
    items->setFiltered(true);
    control.Delete();
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(TmvDataControlTest, ScreenThatIsItsOwnDetailWindowIsNotShownAgain)
{
    TF_ItemDetalhe screen(nullptr, items.get());
    control.setFormDetail(&screen);
    control.setFirstTabField(screen.edtValor);
    test::activate(&screen);
    // The focus starts in the other edit, so finding it in edtValor afterwards proves that Edit
    // moved it.
    screen.edtNome->setFocus();
    inDetail([](TF_ItemDetalhe &) {});
    control.Edit();
    EXPECT_EQ(modalShows, 0);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), screen.edtValor);

    // Its close requests now pass the controller's check.
    typeName(screen, QStringLiteral("Arroz parboilizado"));
    dialogs.answer(Button::Cancel);
    screen.close();
    EXPECT_TRUE(screen.isVisible());
    dialogs.answer(Button::Yes);
    screen.close();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(nameInDatabase(1), QStringLiteral("Arroz parboilizado"));
    dialogs.take();
    // The screen is a local and dies before the controller, so its pointer is withdrawn first. The
    // cast picks the window overload, because a bare nullptr would also fit the factory one.
    control.setFormDetail(static_cast<TCF_Global_Form7 *>(nullptr));
}
