#pragma once

#include <QDateTime>
#include <functional>

namespace orvex::entry {

// The local clock the module reads; tests fix it.
QDateTime localNow();
void setLocalClock(std::function<QDateTime()> clock); // empty: the real clock

} // namespace orvex::entry
