/*
 * Keeps two owned slots for the message service, one installed and one standard, and sends the
 * static shorthands through whichever instance() finds first. The slots are function-local statics
 * built on first use, so they can be filled even during another file's static initialization.
 */
#include "Dialogs.h"

#include <stdexcept>

namespace orvex {

namespace {

std::unique_ptr<Dialogs> &installed()
{
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}

std::unique_ptr<Dialogs> &standard()
{
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}

} // namespace

Dialogs &Dialogs::instance()
{
    if (auto &d = installed())
        return *d;
    if (auto &d = standard())
        return *d;
    throw std::logic_error("no dialogs service installed");
}

void Dialogs::install(std::unique_ptr<Dialogs> dialogs)
{
    // The service held until now is destroyed by this assignment, so a reference obtained earlier
    // from instance() must not be used afterwards.
    installed() = std::move(dialogs);
}

void Dialogs::setStandard(std::unique_ptr<Dialogs> dialogs)
{
    standard() = std::move(dialogs);
}

bool Dialogs::hasStandard()
{
    return bool(standard());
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
    // Unlike the one-button shorthands, the chosen button goes back to the caller, which decides
    // what it means.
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

} // namespace orvex
