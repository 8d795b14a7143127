/*
 * Stateless date and width arithmetic for the week strip.
 */
#include "SemanaTelemarketing.h"

#include <cmath>

namespace orvex::desk {

int diaDaSemana(const QDate &data)
{
    return data.dayOfWeek() % 7 + 1; // Qt: Monday 1 ... Sunday 7
}

std::array<QDate, 7> datasDaSemana(const QDate &hoje, int semanas)
{
    std::array<QDate, 7> dias;
    const int hojeK = diaDaSemana(hoje);
    // On a Wednesday hojeK is 4, so with semanas 1 Sunday lies 1 - 4 + 7 = 4 days ahead.
    for (int k = 1; k <= 7; ++k)
        dias[size_t(k - 1)] = hoje.addDays(k - hojeK + 7 * semanas);
    return dias;
}

QDate dataNenhumDia()
{
    return QDate(1800, 1, 1);
}

QDate dataSemanaSemDia()
{
    return QDate(1900, 1, 1);
}

int larguraEspacoSemana(int larguraArea)
{
    // An area of 901 gives 17.5, rounded to 18.
    return int(std::lround((larguraArea - 866) / 2.0));
}

} // namespace orvex::desk
