#pragma once

#include <functional>

class QDialog;

namespace orvex {

// The modal-show hook. Every modal show of the module goes through one
// function of the widget tier (framework/Modal.h: showModal); a test installs
// a handler here that receives the window and acts on it through its real
// paths (buttons, done(), close requests) and returns the result the window
// ended with. Without a handler the window runs its own event loop.
// Only the window's type is named here: nothing below the widget tier
// creates or shows windows.
using ModalHandler = std::function<int(QDialog *)>;
void setModalHandler(ModalHandler handler);
// The installed handler (empty when none).
const ModalHandler &modalHandler();

// What a modal show does while no handler is installed; empty (the
// default): the window's own event loop. Test programs install one that
// fails the running test at once, instead of a window waiting for a user
// who never comes until the test runner's time-out.
void setModalFallback(ModalHandler fallback);
const ModalHandler &modalFallback();

} // namespace orvex
