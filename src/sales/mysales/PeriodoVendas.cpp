/*
 * Turns a choice in the period box into its first and last day by date arithmetic on the day it is
 * given.
 */
#include "sales/mysales/PeriodoVendas.h"

namespace orvex::sales {

const QStringList &PeriodoVendas::nomes()
{
    // A text's index is its Periodo value, so a new period goes at the same place in both.
    static const QStringList lista = {
        QStringLiteral("Hoje"),       QStringLiteral("Ontem"),       QStringLiteral("Esta Semana"),
        QStringLiteral("Semana Passada"), QStringLiteral("Este Mês"), QStringLiteral("Mês Passado"),
        QStringLiteral("Personalizado")};
    return lista;
}

PeriodoVendas::Intervalo PeriodoVendas::aplicaPeriodo(int periodo, const QDate &hoje)
{
    // Weekday with 1 = Sunday ... 7 = Saturday (Qt counts Monday as 1).
    const int diaSemana = hoje.dayOfWeek() % 7 + 1;
    // On a Wednesday diaSemana is 4 and 1 - 4 goes back three days; on a Sunday it is 1 and the
    // day stays.
    const QDate domingo = hoje.addDays(1 - diaSemana);
    const QDate primeiroDoMes(hoje.year(), hoje.month(), 1);
    switch (periodo) {
    case Hoje:
        return {hoje, hoje};
    case Ontem:
        return {hoje.addDays(-1), hoje.addDays(-1)};
    case EstaSemana:
        return {domingo, domingo.addDays(6)};
    case SemanaPassada:
        return {domingo.addDays(-7), domingo.addDays(-1)};
    case EsteMes:
        // Stepping back from the next month's first day suits months of 28 to 31 days.
        return {primeiroDoMes, primeiroDoMes.addMonths(1).addDays(-1)};
    case MesPassado:
        return {primeiroDoMes.addMonths(-1), primeiroDoMes.addDays(-1)};
    default:
        return {QDate(), QDate(), true};
    }
}

} // namespace orvex::sales
