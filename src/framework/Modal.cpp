#include "Modal.h"

namespace orvex {

int showModal(QDialog *dialog)
{
    const ModalHandler &installed = modalHandler() ? modalHandler() : modalFallback();
    if (installed) {
        // Copy: the handler may install another one while it runs.
        ModalHandler h = installed;
        dialog->setModal(true);
        dialog->show();
        const int r = h(dialog);
        dialog->hide();
        return r;
    }
    return dialog->exec();
}

} // namespace orvex
