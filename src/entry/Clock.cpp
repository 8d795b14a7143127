/*
 * Gives the module's local time from one replaceable function, and from the system clock while
 * none is set.
 */
#include "Clock.h"

namespace orvex::entry {

namespace {
std::function<QDateTime()> &clock()
{
    static std::function<QDateTime()> c;
    return c;
}
} // namespace

QDateTime localNow()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void setLocalClock(std::function<QDateTime()> c)
{
    clock() = std::move(c);
}

} // namespace orvex::entry
