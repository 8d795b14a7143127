#include "ActionButton.h"

#include "Guard.h"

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

void ActionButton::runClick()
{
    if (OnClick) {
        // Copy: the handler may replace itself while it runs.
        const Handler handler = OnClick;
        handler();
    }
}

} // namespace orvex
