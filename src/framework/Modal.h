#pragma once

#include <QDialog>
#include <functional>

namespace orvex {

// Every modal show of the module goes through here. A test installs a
// handler that receives the window and acts on it through its real paths
// (buttons, done(), close requests) and returns the result the window ended
// with; without a handler the window runs its own event loop.
int showModal(QDialog *dialog);

using ModalHandler = std::function<int(QDialog *)>;
void setModalHandler(ModalHandler handler);

} // namespace orvex
