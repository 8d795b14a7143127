#include "Guard.h"

#include "core/Dialogs.h"
#include "core/EAbort.h"

#include <QString>

namespace orvex {

void showException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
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
