#include "ActionButton.h"

#include "Guard.h"

#include <QShortcutEvent>

namespace orvex {

ActionButton::ActionButton(QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus); // tool-bar buttons never take the focus from the data being edited
    setMinimumWidth(64);
    connect(this, &QAbstractButton::clicked, this, [this] { guarded([this] { runClick(); }); });
}

ActionButton::ActionButton(const QString &name, const QString &caption, const QString &hint, QWidget *parent)
    : ActionButton(parent)
{
    setObjectName(name);
    setText(caption);
    setToolTip(hint);
    setStatusTip(hint);
}

bool ActionButton::event(QEvent *e)
{
    // The mnemonic (Alt + the underlined letter) runs the action at once;
    // Qt's own handling animates a press and clicks on a timer, so a key
    // typed right after it would reach the screen before the action. The
    // focus stays where the agent was typing.
    if (e->type() == QEvent::Shortcut) {
        auto *atalho = static_cast<QShortcutEvent *>(e);
        if (atalho->isAmbiguous() || !isEnabled())
            return QToolButton::event(e);
        click();
        return true;
    }
    return QToolButton::event(e);
}

void ActionButton::runClick()
{
    if (OnClick) {
        // Copy: the handler may replace itself while it runs.
        const Handler handler = OnClick;
        handler();
    }
}

} // namespace orvex
