#pragma once

#include <exception>
#include <utility>

namespace orvex {

// Shows an exception to the user: nothing for EAbort, a warning for a lock
// wait that timed out, an error with its text otherwise.
void showException(std::exception_ptr error);

// Every place where Qt calls our code (slots, timers, event overrides,
// filters, close and focus handlers, model methods) runs its body through
// this guard, so no exception crosses the Qt event loop. Returns false when
// the body failed.
template <typename F>
bool guarded(F &&body) noexcept
{
    try {
        std::forward<F>(body)();
        return true;
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

} // namespace orvex
