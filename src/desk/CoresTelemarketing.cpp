/*
 * Holds the queue's palette and the two mappings onto it, from a row's type and status and from a
 * legend code, so both views of a state take their colour from one place.
 */
#include "CoresTelemarketing.h"

namespace orvex::desk {

QColor CoresTelemarketing::agendado() { return QColor(0, 98, 0); }
QColor CoresTelemarketing::atrasado() { return QColor(128, 0, 255); }
QColor CoresTelemarketing::semVenda() { return QColor(192, 150, 1); }
QColor CoresTelemarketing::venda() { return QColor(Qt::blue); }
QColor CoresTelemarketing::bloqueado() { return QColor(Qt::red); }
QColor CoresTelemarketing::selecao() { return QColor(10, 36, 106); }

QColor CoresTelemarketing::daLinha(const QString &tipo, const QString &status)
{
    // Tested first, so a blocked A row turns red while a blocked M row stays blue. The LEGENDA
    // expression of the queue's statement uses the same order; change both together.
    if (tipo != u"L" && tipo != u"M" && status == u"Bloqueado")
        return bloqueado();
    if (tipo == u"A" || tipo == u"C")
        return agendado();
    if (tipo == u"B")
        return atrasado();
    if (tipo == u"L")
        return semVenda();
    if (tipo == u"M")
        return venda();
    return QColor(Qt::black);
}

QColor CoresTelemarketing::daLegenda(const QString &legenda)
{
    if (legenda == u"VR")
        return venda();
    if (legenda == u"SV")
        return semVenda();
    if (legenda == u"AT")
        return atrasado();
    if (legenda == u"AG")
        return agendado();
    if (legenda == u"BL")
        return bloqueado();
    return QColor(Qt::white);
}

} // namespace orvex::desk
