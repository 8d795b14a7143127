#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>

namespace orvex {

// Every message box of the module goes through this service, so tests can
// read what the user would have seen and script the answers.
class Dialogs {
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    enum class Kind { Warning, Error, Information, Confirmation };

    virtual ~Dialogs() = default;

    // Shows a message; returns the button chosen (Ok for one-button boxes).
    // `topmost` boxes (titles ".:Aviso:." and ".:Erro:.") stay above every window.
    virtual Button message(Kind kind, const QString &text, const QString &title, Buttons buttons,
                           Button defaultButton, bool topmost) = 0;

    // The installed service; the QMessageBox one unless a test installed another.
    static Dialogs &instance();
    // Takes ownership; nullptr puts the QMessageBox service back.
    static void install(std::unique_ptr<Dialogs> dialogs);

    // Shorthands used by the screens.
    static void warning(const QString &text, const QString &title = {});
    static void error(const QString &text, const QString &title = {});
    static void information(const QString &text, const QString &title = {});
    static Button confirm(const QString &text, Buttons buttons = Buttons(Button::Yes | Button::No),
                          Button defaultButton = Button::NoButton, const QString &title = {});
    // The topmost ".:Aviso:." box and the ".:Erro:." box.
    static void aviso(const QString &text);
    static void erro(const QString &text);
};

// The desktop implementation on QMessageBox, with Portuguese buttons.
class MessageBoxDialogs : public Dialogs {
public:
    Button message(Kind kind, const QString &text, const QString &title, Buttons buttons,
                   Button defaultButton, bool topmost) override;
};

} // namespace orvex
