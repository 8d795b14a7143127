#include "Modal.h"

namespace orvex {

namespace {
ModalHandler &handler()
{
    static ModalHandler h;
    return h;
}
} // namespace

int showModal(QDialog *dialog)
{
    if (handler()) {
        // Copy: the handler may install another one while it runs.
        ModalHandler h = handler();
        dialog->setModal(true);
        dialog->show();
        const int r = h(dialog);
        dialog->hide();
        return r;
    }
    return dialog->exec();
}

void setModalHandler(ModalHandler h)
{
    handler() = std::move(h);
}

} // namespace orvex
