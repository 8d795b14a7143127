#pragma once

#include <QDate>
#include <array>

namespace orvex::desk {

// Weekdays as the desk numbers them: 1 = Sunday ... 7 = Saturday.
int diaDaSemana(const QDate &data);

// The seven dates of the week strip (Sunday first) around `hoje`, moved by
// `semanas` weeks (0 the current week).
std::array<QDate, 7> datasDaSemana(const QDate &hoje, int semanas);

// A filter date that matches no row: "no day selected".
QDate dataNenhumDia();          // 01/01/1800, after a week change
QDate dataSemanaSemDia();       // 01/01/1900, a later week after its counts

// Width of the gap on each side of the day panels when the week strip is
// centred in a queue area of `larguraArea` pixels (the strip takes 866).
int larguraEspacoSemana(int larguraArea);

} // namespace orvex::desk
