/*
 * Drives the record cycle of one dataset from a screen's buttons and its detail window. Each
 * hooked button gets a closure that combines its former handler with an operation here; Insert and
 * Edit lead to CreateFormDetail(), which shows the window modally, and closing it passes through
 * closeCheck(). The closures point back to this object, so hooks are undone before it goes away.
 * Dataset, window and buttons are held by QPointer and tested before use, as they may be destroyed
 * earlier.
 */
#include "TmvDataControl.h"

#include "core/Dialogs.h"
#include "FieldLink.h"
#include "Modal.h"
#include "data/Connection.h"
#include "data/DataSet.h"

namespace orvex {

TmvDataControl::TmvDataControl(QObject *owner)
    : QObject(owner)
{
}

TmvDataControl::~TmvDataControl()
{
    // The buttons and a window that is not owned can outlive the controller, so their own handlers
    // go back before the closures lose their target.
    for (Hook *slot : {&m_insert, &m_edit, &m_delete, &m_post, &m_postInsert})
        unhook(*slot);
    unhookDetailClose();
    if (m_ownsDetail)
        delete m_detail.data();
}

// Null when the owner is no widget; the factory then creates a window without a parent.
QWidget *TmvDataControl::ownerWidget() const
{
    return qobject_cast<QWidget *>(parent());
}

// ---- detail window -------------------------------------------------------

void TmvDataControl::setFormDetail(FormFactory factory)
{
    m_factory = std::move(factory);
    // A window that already exists keeps serving, with the close check on it.
    if (m_detail)
        hookDetailClose();
}

void TmvDataControl::setFormDetail(TCF_Global_Form7 *form)
{
    // Returning early also keeps ownership: a window made by the factory and passed in again is
    // neither deleted nor disowned.
    if (form == m_detail)
        return;
    unhookDetailClose();
    if (m_ownsDetail)
        delete m_detail.data();
    // Without a factory, a null form leaves nothing to create, which means in-place editing.
    m_factory = nullptr;
    m_detail = form;
    m_ownsDetail = false;
    if (m_detail)
        hookDetailClose();
}

void TmvDataControl::hookDetailClose()
{
    // Hooking the same window twice would remember our own handler and call
    // it from itself.
    if (m_hookedForm == m_detail)
        return;
    unhookDetailClose();
    m_hookedForm = m_detail;
    m_rememberedClose = m_detail->OnClose;
    m_detail->OnClose = [this](TCF_Global_Form7::CloseAction &action) { closeCheck(action); };
}

void TmvDataControl::unhookDetailClose()
{
    // The pointer is null if the window was destroyed meanwhile; only the remembered handler is
    // then dropped.
    if (m_hookedForm)
        m_hookedForm->OnClose = m_rememberedClose;
    m_hookedForm = nullptr;
    m_rememberedClose = nullptr;
}

void TmvDataControl::closeCheck(TCF_Global_Form7::CloseAction &action)
{
    if (m_mainTable && m_mainTable->isEditing()) {
        const auto answer = Dialogs::confirm(
            QStringLiteral("Deseja gravar os dados alterados ?"),
            Dialogs::Buttons(Dialogs::Button::Yes | Dialogs::Button::No | Dialogs::Button::Cancel));
        if (answer == Dialogs::Button::Yes) {
            // A failing save throws: the window stays open with the edits and
            // the user reads the server's message.
            Post();
        } else if (answer == Dialogs::Button::No) {
            m_mainTable->cancel();
        } else {
            action = TCF_Global_Form7::CloseAction::None;
        }
    }
    // Runs after the question, also on Cancel, and can still change the action. It is not reached
    // when Post() throws.
    if (m_rememberedClose)
        m_rememberedClose(action);
}

void TmvDataControl::CreateFormDetail()
{
    if (m_detail && m_detail->isVisible()) {
        // A screen that is its own detail window is already on show.
        FirstFucus();
        return;
    }
    if (!m_detail) {
        if (!m_factory)
            return; // in-place editing: there is no window to show
        m_detail = m_factory(ownerWidget());
        m_ownsDetail = true;
        FirstFucus();
        hookDetailClose();
    } else {
        FirstFucus();
    }
    // A separate pointer to the window being shown: if another detail window is set during the
    // modal session, this one is still hidden at the end. It reads null if the window is
    // destroyed.
    QPointer<TCF_Global_Form7> form = m_detail;
    // The destructor does the hiding, so it happens on a normal return and when showModal()
    // throws.
    struct HideAtEnd {
        QPointer<TCF_Global_Form7> &form;
        ~HideAtEnd()
        {
            // Hidden, not closed again: the close check already ran on the way
            // out, and asking twice would be wrong.
            if (form && form->isVisible())
                form->hide();
        }
    } hideAtEnd{form};
    showModal(form);
}

void TmvDataControl::FirstFucus()
{
    // A control in some other window is left alone, so the focus is not pulled away from the
    // detail window.
    if (m_firstTabField && m_detail && m_firstTabField->window() == m_detail)
        m_firstTabField->setFocus(Qt::OtherFocusReason);
}

// ---- operations ----------------------------------------------------------

void TmvDataControl::OpenDataSet()
{
    if (m_mainTable && !m_mainTable->isActive())
        m_mainTable->open();
}

void TmvDataControl::Insert(bool ShowFormDetail)
{
    if (!m_mainTable)
        return;
    OpenDataSet();
    // The new record exists before the window appears, so the window opens on it.
    m_mainTable->insert();
    if (ShowFormDetail)
        CreateFormDetail();
    // Needed for Insert(false), where CreateFormDetail() does not run and a window already open
    // goes on to the next record.
    FirstFucus();
}

void TmvDataControl::Edit()
{
    if (m_mainTable && m_mainTable->isActive() && !m_mainTable->isEmpty())
        CreateFormDetail();
}

void TmvDataControl::Post()
{
    if (!m_mainTable || !m_mainTable->isEditing())
        return;
    // Must come before post(), so that what it brings into the record is part of what is posted.
    FieldLink::updateRecord(m_mainTable);
    m_mainTable->post();
}

void TmvDataControl::Delete()
{
    // With no current record there is nothing to ask about.
    if (!m_mainTable || !m_mainTable->isActive() || m_mainTable->isEmpty())
        return;
    if (Dialogs::confirm(QStringLiteral("Deseja excluir registro?")) != Dialogs::Button::Yes)
        return;
    data::DataSet &table = *m_mainTable;
    data::Connection &connection = table.connection();
    try {
        if (connection.inTransaction()) {
            // The screen holds a transaction: ours becomes a savepoint of it.
            connection.atomically([&] { table.deleteRecord(); });
        } else {
            data::Transaction transaction(connection);
            table.deleteRecord();
            transaction.commit();
        }
    } catch (...) {
        try {
            table.cancelUpdates();
        } catch (...) {
            // The delete's own error is the one to report.
        }
        // Rethrows the delete's exception, even if cancelUpdates() threw one too, because that one
        // has been handled by now.
        throw;
    }
}

// ---- button hooks --------------------------------------------------------

void TmvDataControl::unhook(Hook &slot)
{
    if (slot.button)
        slot.button->OnClick = slot.remembered;
    slot.button = nullptr;
    slot.remembered = nullptr;
}

void TmvDataControl::hook(Hook &slot, ActionButton *button,
                          std::function<void(const ActionButton::Handler &)> action)
{
    // Hooking the same button again would remember our own closure as its former handler, and a
    // click would then call itself without end.
    if (slot.button == button)
        return;
    unhook(slot);
    if (!button)
        return;
    slot.button = button;
    slot.remembered = button->OnClick;
    // The slot is captured by reference and is a member of this object, so the closure must not
    // stay on the button after the controller is gone.
    button->OnClick = [&slot, action = std::move(action)] { action(slot.remembered); };
}

namespace {
void run(const ActionButton::Handler &handler)
{
    // Calling an empty std::function would throw, and a button may have had no handler.
    if (handler)
        handler();
}
} // namespace

void TmvDataControl::setButtonInsert(ActionButton *button)
{
    hook(m_insert, button, [this](const ActionButton::Handler &remembered) {
        run(remembered);
        Insert(true);
    });
}

void TmvDataControl::setButtonEdit(ActionButton *button)
{
    hook(m_edit, button, [this](const ActionButton::Handler &remembered) {
        Edit();
        run(remembered);
    });
}

void TmvDataControl::setButtonDelete(ActionButton *button)
{
    hook(m_delete, button, [this](const ActionButton::Handler &remembered) {
        Delete();
        run(remembered);
    });
}

void TmvDataControl::setButtonPost(ActionButton *button)
{
    hook(m_post, button, [this](const ActionButton::Handler &remembered) {
        // An exception from the former handler or from Post() skips the close, so the window stays
        // open with the record. close() itself still goes through closeCheck().
        run(remembered);
        Post();
        if (m_detail)
            m_detail->close();
    });
}

void TmvDataControl::setButtonPostInsert(ActionButton *button)
{
    hook(m_postInsert, button, [this](const ActionButton::Handler &remembered) {
        // Saves first: if Post() throws, no new record is started. The window is not closed, so
        // records can be entered one after another.
        if (m_mainTable && m_mainTable->isEditing())
            Post();
        Insert(false);
        run(remembered);
    });
}

} // namespace orvex
