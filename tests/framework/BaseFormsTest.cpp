/*
 * Checks the family of base forms: their named components, menus, modal results, show and close
 * handlers, and the helpers that set provider flags. A parameterized suite builds one form per
 * case and looks its parts up by object name. The separate tests then drive real forms, either
 * through a modal handler that stands in for the user or by showing the window and triggering its
 * buttons and menu entries.
 */
#include "FrameworkTestSupport.h"
#include "ScriptedDialogs.h"
#include "framework/ActionButton.h"
#include "framework/Modal.h"
#include "framework/TCF_DetailGrid7.h"
#include "framework/TCF_Dialog_Form7.h"
#include "framework/TCF_Single_Form7.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <memory>

using namespace orvex;

namespace {

// One expected child, found by object name. A null caption means that only its existence is
// checked, and the hint is then not read either.
struct Component {
    const char *name;
    const char *caption; // tool buttons only
    const char *hint;
};

// One form class with the title and parts it must have. create returns a new form that the caller
// owns, and components lists only what comes on top of templateParts.
struct FormCase {
    const char *label;
    std::function<TCF_Global_Form7 *()> create;
    const char *title;
    std::vector<Component> components;
};

// Test names show the case's label, not its bytes.
void PrintTo(const FormCase &c, std::ostream *os)
{
    *os << c.label;
}

// Parts expected in every form of the suite, so a form case does not repeat them.
const Component templateParts[] = {
    {"Panel_ToolBar", nullptr, nullptr}, {"Bevel_Panel", nullptr, nullptr}, {"Panel_TopToolBar", nullptr, nullptr},
    {"ToolBar1", nullptr, nullptr},      {"Template_Separator1", nullptr, nullptr},
};

class BaseFormsTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(BaseFormsTest, ComponentsCarryTheirNamesCaptionsAndHints)
{
    // The factory hands over a bare pointer; holding it here frees the form even when an ASSERT
    // leaves the test early.
    std::unique_ptr<TCF_Global_Form7> form(GetParam().create());
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(GetParam().title));
    std::vector<Component> all(std::begin(templateParts), std::end(templateParts));
    all.insert(all.end(), GetParam().components.begin(), GetParam().components.end());
    for (const Component &c : all) {
        QObject *found = form->findChild<QObject *>(QString::fromLatin1(c.name));
        ASSERT_NE(found, nullptr) << c.name;
        // Menus, separators and panels have no caption to compare, and the cast to ActionButton
        // below would fail for them.
        if (!c.caption)
            continue;
        auto *button = qobject_cast<ActionButton *>(found);
        // This must be an ASSERT, since the next lines dereference the button.
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Family, BaseFormsTest,
    ::testing::Values(
        FormCase{"Global", [] { return new TCF_Global_Form7; }, "<Inserir um Título>", {}},
        FormCase{"Single",
                 [] { return new TCF_Single_Form7; },
                 "<coloque um título aqui>",
                 {{"B_Sair", "&Sair", "Fechar a janela"}, {"Main_PopupMenu", nullptr, nullptr}}},
        FormCase{"Dialog",
                 [] { return new TCF_Dialog_Form7; },
                 "<Inserir um Título>",
                 {{"B_OK", "&OK", "Confirma a operação"}, {"B_Cancela", "&Cancela", "Cancelar a operação"}}},
        FormCase{"DetailGrid",
                 [] { return new TCF_DetailGrid7; },
                 "<Inserir um Título>",
                 {{"B_Novo", "&Novo", "Gravar e inserir um registro"},
                  {"B_Grava", "&Grava", "Gravar e fechar a tela"},
                  {"Template_Separator2", nullptr, nullptr},
                  {"B_Sair", "&Sair", "Fechar a janela"},
                  {"Detail_PopupMenu", nullptr, nullptr},
                  {"Child_PopupMenu", nullptr, nullptr}}}),
    [](const auto &info) { return std::string(info.param.label); });

// Lists all entries of a menu in order, hidden ones included. A separator becomes "-" and a hidden
// entry gets a suffix, so a hidden "Localizar" reads "Localizar(oculto)". This lets one comparison
// check text, order and visibility.
QStringList visibleEntries(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text()) + (a->isVisible() ? QString() : QStringLiteral("(oculto)"));
    return texts;
}

// Clicks a button of the modal window by name and returns how it ended.
int clickInModal(TCF_Global_Form7 &form, const char *button)
{
    int result = -1;
    // The handler acts as the user while the form is modal. click() runs its slots before it
    // returns, so the window must already be closed on the next line. The name has to belong to an
    // ActionButton of the form, as the pointer is used unchecked.
    setModalHandler([&](QDialog *d) {
        EXPECT_TRUE(d->isVisible());
        d->findChild<ActionButton *>(QString::fromLatin1(button))->click();
        EXPECT_FALSE(d->isVisible());
        return d->result();
    });
    result = showModal(&form);
    // The handler refers to this function's locals, so it must be removed before they go out of
    // scope.
    setModalHandler({});
    return result;
}

// Counts the calls of FormShow, which makes a repeated run of the show handler visible to the
// test.
class TF_TesteDetalhe : public TCF_DetailGrid7 {
public:
    int shows = 0;

protected:
    void FormShow() override { ++shows; }
};

} // namespace

TEST(BaseFormTest, MenusHoldTheirEntries)
{
    // The two filter entries exist in the single form's menu but start hidden.
    TCF_Single_Form7 single;
    EXPECT_EQ(visibleEntries(single.Main_PopupMenu),
              (QStringList{QStringLiteral("Localizar(oculto)"), QStringLiteral("Limpar Filtro(oculto)"),
                           QStringLiteral("-"), QStringLiteral("&Sair")}));
    TCF_DetailGrid7 detail;
    EXPECT_EQ(visibleEntries(detail.Detail_PopupMenu),
              (QStringList{QStringLiteral("&Novo"), QStringLiteral("&Grava"), QStringLiteral("-"), QStringLiteral("&Sair")}));
    EXPECT_EQ(visibleEntries(detail.Child_PopupMenu),
              (QStringList{QStringLiteral("&Adiciona"), QStringLiteral("&Modifica"), QStringLiteral("&Exclui")}));
}

TEST(BaseFormTest, OkAndCancelSetTheModalResults)
{
    TCF_Dialog_Form7 dialog;
    EXPECT_EQ(clickInModal(dialog, "B_OK"), QDialog::Accepted);
    // The same dialog object runs a second time, so the Accepted from the first run must not
    // survive into this result.
    EXPECT_EQ(clickInModal(dialog, "B_Cancela"), QDialog::Rejected);
}

TEST(BaseFormTest, ExitButtonAndMenuEntryClose)
{
    TCF_Single_Form7 single;
    EXPECT_EQ(clickInModal(single, "B_Sair"), QDialog::Rejected);
    // Shown without a modal run this time: the menu entry has to close a plain window too.
    single.show();
    single.MI_Sair->trigger();
    EXPECT_FALSE(single.isVisible());
}

TEST(BaseFormTest, NewRunsTheShowHandlerAgain)
{
    TF_TesteDetalhe form;
    setModalHandler([&](QDialog *d) {
        // Opening the window counts 1, the button makes it 2 and the menu entry 3, while the
        // window stays open throughout.
        EXPECT_EQ(form.shows, 1);
        form.B_Novo->click();
        EXPECT_EQ(form.shows, 2);
        form.MI_Novo->trigger();
        EXPECT_EQ(form.shows, 3);
        EXPECT_TRUE(d->isVisible());
        d->close();
        return d->result();
    });
    showModal(&form);
    setModalHandler({});
    // Checked again outside the handler: closing must not run FormShow, and a handler that was
    // never called would leave a different count.
    EXPECT_EQ(form.shows, 3);
}

TEST(BaseFormTest, SaveMenuEntryClicksTheSaveButton)
{
    TCF_DetailGrid7 form;
    int saves = 0;
    // The handler sits on the button alone, so a count of 1 shows that the menu entry goes through
    // B_Grava and does so once.
    form.B_Grava->OnClick = [&] { ++saves; };
    form.MI_Grava->trigger();
    EXPECT_EQ(saves, 1);
}

TEST(BaseFormTest, CloseHandlerKeepsTheWindowOpenAndEscDoesNotClose)
{
    test::ScriptedDialogs dialogs;
    TCF_Dialog_Form7 form;
    TCF_Global_Form7::CloseAction decision = TCF_Global_Form7::CloseAction::None;
    // The action arrives preset to Hide, and what the handler leaves in it decides. Setting None
    // refuses the close.
    form.OnClose = [&](TCF_Global_Form7::CloseAction &action) {
        EXPECT_EQ(action, TCF_Global_Form7::CloseAction::Hide);
        action = decision;
    };
    test::activate(&form);
    // Closing the window, rejecting the dialog and pressing OK must all respect the handler's
    // refusal; a path that skipped it would hide the form here.
    for (auto request : std::initializer_list<std::function<void()>>{[&] { form.close(); }, [&] { form.reject(); },
                                                                      [&] { form.B_OK->click(); }}) {
        request();
        EXPECT_TRUE(form.isVisible());
    }
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());

    // A failing handler keeps the window open and the user reads why.
    form.OnClose = [](TCF_Global_Form7::CloseAction &) { throw std::runtime_error("Não pode fechar"); };
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Não pode fechar")});

    // With the handler removed, the same OK button that was refused above closes the form and
    // gives Accepted.
    form.OnClose = nullptr;
    form.B_OK->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(BaseFormTest, FlagHelpersSetTheDataSetsWriteBackFlags)
{
    test::MemoryTable table({{QStringLiteral("ID"), QMetaType::Int},
                             {QStringLiteral("NOME"), QMetaType::QString},
                             {QStringLiteral("DESCRICAO"), QMetaType::QString}});
    // Made required first, so that the last check proves SetFlagField took the mark away.
    table.dataSet.field(QStringLiteral("DESCRICAO")).setRequired(true);
    TCF_Global_Form7 form;
    form.SetFlagKey(table.dataSet, {QStringLiteral("ID")});
    // The listed field loses its write-back flags and is no longer required. NOME, named by
    // neither call, is left with Update alone.
    form.SetFlagField(table.dataSet, {QStringLiteral("DESCRICAO")}, {});
    using data::ProviderFlag;
    EXPECT_EQ(table.dataSet.field(QStringLiteral("ID")).providerFlags(),
              ProviderFlag::Update | ProviderFlag::Where | ProviderFlag::Key);
    EXPECT_EQ(table.dataSet.field(QStringLiteral("NOME")).providerFlags(), data::ProviderFlags(ProviderFlag::Update));
    EXPECT_EQ(table.dataSet.field(QStringLiteral("DESCRICAO")).providerFlags(), data::ProviderFlags());
    EXPECT_FALSE(table.dataSet.field(QStringLiteral("DESCRICAO")).isRequired());
}
