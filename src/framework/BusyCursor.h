#pragma once

#include <QApplication>

namespace orvex {

// The busy pointer while slow work runs (a queue loading, a search or a
// sort); restored on every way out, so an error message finds the ordinary
// pointer.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace orvex
