/*
 * Shows the wait pointer while an object lives, or until the event loop reaches a zero-length
 * timer; each override is paired with one restore.
 */
#include "BusyCursor.h"

#include <QApplication>
#include <QTimer>

namespace orvex {

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

void BusyCursor::untilIdle()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(0, qApp, [] { QApplication::restoreOverrideCursor(); });
}

} // namespace orvex
