#include "Guard.h"

#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/DatabaseError.h"

#include <QString>

namespace orvex {

void showException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
    } catch (const data::DatabaseError &e) {
        // A row held by another session is a passing state, not a fault:
        // a warning, and the edit stays for the next try.
        try {
            if (e.lockTimeout())
                Dialogs::warning(e.text());
            else
                Dialogs::error(e.text());
        } catch (...) {
        }
    } catch (const std::exception &e) {
        try {
            Dialogs::error(QString::fromUtf8(e.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            Dialogs::error(QStringLiteral("Erro desconhecido."));
        } catch (...) {
        }
    }
}

} // namespace orvex
