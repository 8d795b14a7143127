#include "Modal.h"

namespace orvex {

int showModal(QDialog *dialog)
{
    if (const ModalHandler &installed = modalHandler()) {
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
