#pragma once

#include <exception>

namespace orvex {

// The silent refusal: a rule that refused an operation has already told the
// user why; whoever catches this shows nothing more.
class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// Raises the silent refusal.
[[noreturn]] inline void Abort() { throw EAbort(); }

} // namespace orvex
