#pragma once

#include <QFlags>
#include <QString>
#include <memory>

namespace orvex {

// Every message box of the module goes through this service, so rule code
// can ask and warn without a window and tests can read what the user would
// have seen and script the answers. The desktop implementation lives with
// the widgets (framework/MessageBoxDialogs.h) and is installed there.
class Dialogs {
public:
    // The buttons a box may offer; the values follow the usual desktop
    // numbering, so an implementation maps them one to one.
    enum class Button : unsigned {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Yes = 0x00004000,
        YesToAll = 0x00008000,
        No = 0x00010000,
        NoToAll = 0x00020000,
        Abort = 0x00040000,
        Retry = 0x00080000,
        Ignore = 0x00100000,
        Close = 0x00200000,
        Cancel = 0x00400000,
    };
    using Buttons = QFlags<Button>;

    enum class Kind { Warning, Error, Information, Confirmation };

    virtual ~Dialogs() = default;

    // Shows a message; returns the button chosen (Ok for one-button boxes).
    // `topmost` boxes (titles ".:Aviso:." and ".:Erro:.") stay above every window.
    virtual Button message(Kind kind, const QString &text, const QString &title, Buttons buttons,
                           Button defaultButton, bool topmost) = 0;

    // The installed service: the one a test installed, else the standard one.
    // Throws std::logic_error when neither exists (no message is ever lost
    // silently).
    static Dialogs &instance();
    // Takes ownership; nullptr puts the standard service back.
    static void install(std::unique_ptr<Dialogs> dialogs);
    // The service used when nothing else is installed (the desktop one,
    // set by the module's initialization). Takes ownership.
    static void setStandard(std::unique_ptr<Dialogs> dialogs);
    static bool hasStandard();

    // Shorthands used by the screens and the rules.
    static void warning(const QString &text, const QString &title = {});
    static void error(const QString &text, const QString &title = {});
    static void information(const QString &text, const QString &title = {});
    static Button confirm(const QString &text, Buttons buttons = Buttons(Button::Yes) | Button::No,
                          Button defaultButton = Button::NoButton, const QString &title = {});
    // The topmost ".:Aviso:." box and the ".:Erro:." box.
    static void aviso(const QString &text);
    static void erro(const QString &text);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dialogs::Buttons)

} // namespace orvex
