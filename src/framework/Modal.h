#pragma once

#include "core/Modal.h"

#include <QDialog>

namespace orvex {

// Every modal show of the module goes through here: the handler of
// core/Modal.h when a test installed one, else the window's own event loop.
int showModal(QDialog *dialog);

} // namespace orvex
