#pragma once

#include "ActionButton.h"
#include "TCF_Global_Form7.h"
#include "data/DataSet.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace orvex {

// Runs the insert / edit / delete / save cycle of one cached dataset for a
// screen: hooks up to five tool buttons, shows a detail window modally to
// edit the current record, asks before deleting and before closing the
// detail window with unsaved changes, and writes every change to the
// database at once (the dataset's post applies it).
//
// Hooking a button keeps the handler it had and runs it before or after the
// controller's action:
//   ButtonInsert      remembered, then Insert(true)
//   ButtonEdit        Edit, then remembered
//   ButtonDelete      Delete, then remembered
//   ButtonPost        remembered, then Post, then close the detail window
//   ButtonPostInsert  Post (when editing), then Insert(false), then remembered
class TmvDataControl : public QObject {
    Q_OBJECT
public:
    // Creates the detail window; the parent is the controller's owner when
    // that is a widget.
    using FormFactory = std::function<TCF_Global_Form7 *(QWidget *parent)>;

    explicit TmvDataControl(QObject *owner = nullptr);
    ~TmvDataControl() override;

    data::DataSet *MainTable() const { return m_mainTable; }
    void setMainTable(data::DataSet *table) { m_mainTable = table; }

    // The detail window's class, created on first use and kept (owned by
    // the controller) for later edits. An empty factory means in-place editing.
    void setFormDetail(FormFactory factory);
    template <typename Form>
    void setFormDetail()
    {
        setFormDetail([](QWidget *parent) -> TCF_Global_Form7 * { return new Form(parent); });
    }
    // An existing window as the detail window (a screen that is its own
    // detail window); not owned.
    void setFormDetail(TCF_Global_Form7 *form);
    // The detail window once it exists.
    TCF_Global_Form7 *formDetail() const { return m_detail; }

    ActionButton *ButtonInsert() const { return m_insert.button; }
    ActionButton *ButtonEdit() const { return m_edit.button; }
    ActionButton *ButtonDelete() const { return m_delete.button; }
    ActionButton *ButtonPost() const { return m_post.button; }
    ActionButton *ButtonPostInsert() const { return m_postInsert.button; }
    void setButtonInsert(ActionButton *button);
    void setButtonEdit(ActionButton *button);
    void setButtonDelete(ActionButton *button);
    void setButtonPost(ActionButton *button);
    void setButtonPostInsert(ActionButton *button);

    // Gets the focus when the detail window opens; forgotten when destroyed.
    QWidget *FirstTabField() const { return m_firstTabField; }
    void setFirstTabField(QWidget *control) { m_firstTabField = control; }

    // Opens MainTable when it is closed (throws DatabaseError).
    void OpenDataSet();
    // A new record at the current position, edited in the detail window
    // when ShowFormDetail, else in place.
    void Insert(bool ShowFormDetail);
    // Shows the detail window for the current record; nothing when there is none.
    void Edit();
    // Asks "Deseja excluir registro?"; on Yes deletes the current record in a
    // read-committed transaction of its own. On failure the transaction is
    // rolled back, the cache is read again (it shows what the database holds)
    // and the error propagates.
    void Delete();
    // Posts and applies the record being edited or inserted; nothing in
    // browse. Throws what the post throws, the record still in edit.
    void Post();
    // Shows the detail window modally (creating it on first use); the window
    // is hidden when the modal session ends, whatever way it ends.
    void CreateFormDetail();
    // Gives FirstTabField the focus when it lies in the existing detail window.
    void FirstFucus();

private:
    struct Hook {
        QPointer<ActionButton> button;
        ActionButton::Handler remembered;
    };
    void hook(Hook &slot, ActionButton *button, std::function<void(const ActionButton::Handler &)> action);
    void unhook(Hook &slot);
    void hookDetailClose();
    void unhookDetailClose();
    void closeCheck(TCF_Global_Form7::CloseAction &action);
    QWidget *ownerWidget() const;

    QPointer<data::DataSet> m_mainTable;
    FormFactory m_factory;
    QPointer<TCF_Global_Form7> m_detail;
    bool m_ownsDetail = false;
    // The detail window whose close handler is ours, and the one it had.
    QPointer<TCF_Global_Form7> m_hookedForm;
    TCF_Global_Form7::CloseHandler m_rememberedClose;
    QPointer<QWidget> m_firstTabField;
    Hook m_insert, m_edit, m_delete, m_post, m_postInsert;
};

} // namespace orvex
