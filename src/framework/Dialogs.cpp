/*
 * Routes message boxes through one replaceable service object. The static shorthands fill in kind,
 * title, buttons and the topmost flag, then call message() on whatever instance() returns. Unless
 * something else is installed, that is MessageBoxDialogs, which builds a modal QMessageBox and
 * relabels its buttons.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QPushButton>

namespace orvex {

namespace {

std::unique_ptr<Dialogs> &installed()
{
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}

// The letter after & is the button's shortcut. Yes, No, YesToAll and NoToAll use S, N, T and O, so
// they do not clash when shown together. An empty result leaves Qt's own text in place.
QString buttonText(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Yes: return QStringLiteral("&Sim");
    case QMessageBox::No: return QStringLiteral("&Não");
    case QMessageBox::Cancel: return QStringLiteral("Cancelar");
    case QMessageBox::Abort: return QStringLiteral("&Abortar");
    case QMessageBox::Retry: return QStringLiteral("&Repetir");
    case QMessageBox::Ignore: return QStringLiteral("&Ignorar");
    case QMessageBox::YesToAll: return QStringLiteral("Sim para &todos");
    case QMessageBox::NoToAll: return QStringLiteral("Nã&o para todos");
    case QMessageBox::Close: return QStringLiteral("&Fechar");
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

} // namespace

Dialogs &Dialogs::instance()
{
    // The reference into the holder lets the default be created on first use, and again after
    // install(nullptr). The returned object lives only until the next install().
    auto &d = installed();
    if (!d)
        d = std::make_unique<MessageBoxDialogs>();
    return *d;
}

void Dialogs::install(std::unique_ptr<Dialogs> dialogs)
{
    // The assignment destroys the previous service, so references obtained earlier from instance()
    // become invalid.
    installed() = std::move(dialogs);
}

void Dialogs::warning(const QString &text, const QString &title)
{
    instance().message(Kind::Warning, text, title, Button::Ok, Button::Ok, false);
}

void Dialogs::error(const QString &text, const QString &title)
{
    instance().message(Kind::Error, text, title, Button::Ok, Button::Ok, false);
}

void Dialogs::information(const QString &text, const QString &title)
{
    instance().message(Kind::Information, text, title, Button::Ok, Button::Ok, false);
}

Dialogs::Button Dialogs::confirm(const QString &text, Buttons buttons, Button defaultButton, const QString &title)
{
    return instance().message(Kind::Confirmation, text, title, buttons, defaultButton, false);
}

void Dialogs::aviso(const QString &text)
{
    instance().message(Kind::Warning, text, QStringLiteral(".:Aviso:."), Button::Ok, Button::Ok, true);
}

void Dialogs::erro(const QString &text)
{
    instance().message(Kind::Error, text, QStringLiteral(".:Erro:."), Button::Ok, Button::Ok, true);
}

Dialogs::Button MessageBoxDialogs::message(Kind kind, const QString &text, const QString &title,
                                           Buttons buttons, Button defaultButton, bool topmost)
{
    // Indexed by the numeric value of Kind, so the order must match the enum: Error is 1 and picks
    // Critical. A new Kind needs an entry here too.
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                              QMessageBox::Information, QMessageBox::Question};
    QMessageBox box(icons[int(kind)], title.isEmpty() ? defaultTitle(kind) : title, text, buttons,
                    QApplication::activeWindow());
    for (QAbstractButton *b : box.buttons()) {
        const QString t = buttonText(box.standardButton(b));
        if (!t.isEmpty())
            b->setText(t);
    }
    // With NoButton the choice of default is left to QMessageBox.
    if (defaultButton != Button::NoButton)
        box.setDefaultButton(defaultButton);
    // The flag has to be set before exec(), since changing window flags hides a widget that is
    // already visible.
    if (topmost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const int r = box.exec();
    return Button(r);
}

} // namespace orvex
