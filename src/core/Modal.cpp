/*
 * Holds the two modal hooks in function-local statics, empty until a setter moves a handler in;
 * the getters return references, so later changes show through them.
 */
#include "Modal.h"

namespace orvex {

namespace {
ModalHandler &handler()
{
    static ModalHandler h;
    return h;
}

ModalHandler &fallback()
{
    static ModalHandler h;
    return h;
}
} // namespace

void setModalHandler(ModalHandler h)
{
    handler() = std::move(h);
}

const ModalHandler &modalHandler()
{
    return handler();
}

void setModalFallback(ModalHandler h)
{
    fallback() = std::move(h);
}

const ModalHandler &modalFallback()
{
    return fallback();
}

} // namespace orvex
