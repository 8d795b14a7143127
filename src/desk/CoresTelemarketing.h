#pragma once

#include <QColor>
#include <QString>

namespace orvex::desk {

// Text colours of the queue, shared by the grid and the legend.
struct CoresTelemarketing {
    static QColor agendado();     // A, C: dark green
    static QColor atrasado();     // B: violet
    static QColor semVenda();     // L: ochre
    static QColor venda();        // M: blue
    static QColor bloqueado();    // red
    static QColor selecao();      // focused row background (text white)

    // Text colour of a row: red for a blocked client not yet attended this
    // week, else by type (black for N, X, Z and anything unknown).
    static QColor daLinha(const QString &tipo, const QString &status);
    // Colour of the legend column's mark for a LEGENDA value (VR, SV, AT, AG, BL, NH).
    static QColor daLegenda(const QString &legenda);
};

} // namespace orvex::desk
