#pragma once

#include "core/Dialogs.h"

namespace orvex {

// The desktop implementation of the dialogs service on QMessageBox, with
// Portuguese buttons.
class MessageBoxDialogs : public Dialogs {
public:
    Button message(Kind kind, const QString &text, const QString &title, Buttons buttons,
                   Button defaultButton, bool topmost) override;

    // Makes it the standard service, unless one is set already.
    static void installStandard();
};

} // namespace orvex
