#pragma once

#include "data/ProviderFlags.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QFrame;
class QHBoxLayout;
class QKeyEvent;

namespace orvex::data {
class DataSet;
}

namespace orvex {

// The root of the module's form family: the white top tool bar, keyboard
// navigation with Enter and the two write-back helpers. Screens build their
// controls inside clientArea() and add tool buttons with addToolButton().
//
// Every close request (close(), accept(), reject(), done(), the window's
// close box) runs OnClose first, which may keep the window open; Esc does not
// close a form of this family (screens that want it say so in FormKeyPress).
class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    enum class CloseAction { None, Hide, Free };
    using CloseHandler = std::function<void(CloseAction &action)>;

    explicit TCF_Global_Form7(QWidget *parent = nullptr);
    ~TCF_Global_Form7() override;

    // Runs on every close request with Hide proposed; None keeps the window
    // open, Free releases it after it is hidden. An exception keeps it open
    // and is shown to the user.
    CloseHandler OnClose;

    // Where the screen lays out its own controls.
    QWidget *clientArea() const { return m_clientArea; }
    // Adds a screen's button to ToolBar1, before the template's own buttons.
    void addToolButton(QWidget *button);
    // The layout of ToolBar1, for screens that place tool widgets themselves.
    QHBoxLayout *toolBarLayout() const { return m_toolLayout; }

    // Each named field gets exactly `flags` and is no longer required.
    void SetFlagField(data::DataSet &DataSet, const QStringList &Field, data::ProviderFlags flags);
    // Named fields get {Update, Where, Key}; every other field loses Where.
    void SetFlagKey(data::DataSet &DataSet, const QStringList &Keys);

    // Components.
    QFrame *Panel_ToolBar;
    QFrame *Bevel_Panel;
    QWidget *Panel_TopToolBar;
    QWidget *ToolBar1;
    QFrame *Template_Separator1;

    void done(int result) override;

protected:
    // Sees every key pressed in this window before the control that has the
    // focus; returns true when the key was consumed. Enter moves the focus
    // to the next control as Tab would, except in a plain data grid (the
    // current column moves right, wrapping, and the grid gets the key too),
    // in an open cell editor and in a control that acts on Enter itself (a
    // DBBandedGrid whose Enter something listens to, or a control with the
    // dynamic property "orvexTakesEnter").
    virtual bool FormKeyPress(QKeyEvent *event);
    // The show handler: runs every time the window is shown.
    virtual void FormShow() {}

    // A separator for ToolBar1.
    QFrame *newSeparator(const QString &name);
    // Adds one of the family's own tool widgets after Template_Separator1.
    void addTemplateWidget(QWidget *widget);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_clientArea;
    QHBoxLayout *m_toolLayout;
    QWidget *m_spacer;
    bool m_centred = false;
};

} // namespace orvex
