/*
 * Answers the dialogs service with a modal QMessageBox. message translates the kind into an icon
 * and a default title, casts the service's buttons to the box's flags, relabels them in Portuguese
 * and casts the result back. The casts work because both enums use the same numbers.
 */
#include "MessageBoxDialogs.h"

#include <QMessageBox>

#include <QApplication>
#include <QPushButton>

namespace orvex {

namespace {

// The & marks each button's Alt key. The letters S, N, A, R, I, T, O and F are all different, so
// buttons shown together do not compete for one.
QString buttonText(Dialogs::Button b)
{
    switch (b) {
    case Dialogs::Button::Ok: return QStringLiteral("OK");
    case Dialogs::Button::Yes: return QStringLiteral("&Sim");
    case Dialogs::Button::No: return QStringLiteral("&Não");
    case Dialogs::Button::Cancel: return QStringLiteral("Cancelar");
    case Dialogs::Button::Abort: return QStringLiteral("&Abortar");
    case Dialogs::Button::Retry: return QStringLiteral("&Repetir");
    case Dialogs::Button::Ignore: return QStringLiteral("&Ignorar");
    case Dialogs::Button::YesToAll: return QStringLiteral("Sim para &todos");
    case Dialogs::Button::NoToAll: return QStringLiteral("Nã&o para todos");
    case Dialogs::Button::Close: return QStringLiteral("&Fechar");
    // Empty tells message to keep the text Qt gave the button.
    default: return {};
    }
}

QString defaultTitle(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Warning: return QStringLiteral("Aviso");
    case Dialogs::Kind::Error: return QStringLiteral("Erro");
    case Dialogs::Kind::Information: return QStringLiteral("Informação");
    case Dialogs::Kind::Confirmation: return QStringLiteral("Confirmação");
    }
    return {};
}

// The service's buttons carry the message box's own numbering.
static_assert(unsigned(Dialogs::Button::Ok) == unsigned(QMessageBox::Ok));
static_assert(unsigned(Dialogs::Button::Yes) == unsigned(QMessageBox::Yes));
static_assert(unsigned(Dialogs::Button::No) == unsigned(QMessageBox::No));
static_assert(unsigned(Dialogs::Button::Cancel) == unsigned(QMessageBox::Cancel));
static_assert(unsigned(Dialogs::Button::Close) == unsigned(QMessageBox::Close));
static_assert(unsigned(Dialogs::Button::Ignore) == unsigned(QMessageBox::Ignore));
// A button added to the service needs the same value as in QMessageBox, or the cast shows another
// button; the assertions check this at compile time for the six they name.
QMessageBox::StandardButton toBox(Dialogs::Button b)
{
    return QMessageBox::StandardButton(unsigned(b));
}

QMessageBox::StandardButtons toBox(Dialogs::Buttons b)
{
    return QMessageBox::StandardButtons(QMessageBox::StandardButtons::fromInt(int(b.toInt())));
}

} // namespace

void MessageBoxDialogs::installStandard()
{
    if (!hasStandard())
        setStandard(std::make_unique<MessageBoxDialogs>());
}

Dialogs::Button MessageBoxDialogs::message(Kind kind, const QString &text, const QString &title,
                                           Buttons buttons, Button defaultButton, bool topmost)
{
    // Indexed by the number of the kind, so the order here has to follow the declaration of Kind.
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                              QMessageBox::Information, QMessageBox::Question};
    QMessageBox box(icons[int(kind)], title.isEmpty() ? defaultTitle(kind) : title, text, toBox(buttons),
                    QApplication::activeWindow());
    for (QAbstractButton *b : box.buttons()) {
        const QString t = buttonText(Button(unsigned(box.standardButton(b))));
        if (!t.isEmpty())
            b->setText(t);
    }
    // Without a named default, QMessageBox picks the button that Enter presses.
    if (defaultButton != Button::NoButton)
        box.setDefaultButton(toBox(defaultButton));
    // Set before exec, because changing window flags hides a window that is already shown.
    if (topmost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Escape also ends here, with the value of the box's escape button when it has one.
    const int r = box.exec();
    return Button(unsigned(r));
}

} // namespace orvex
