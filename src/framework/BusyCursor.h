#pragma once

namespace orvex {

// The busy pointer over every window while work that may keep the user
// waiting runs on this thread; restored on every way out, so an error
// message raised by that work finds the ordinary pointer.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    // The busy pointer from now until the event loop next runs: the caller
    // returns to it, or a window or message shown modally starts its own.
    // For work whose end is a window of its own (the start of a call), so
    // that window, and any message on the way to it, gets the ordinary one.
    static void untilIdle();
};

} // namespace orvex
