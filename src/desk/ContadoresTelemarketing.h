#pragma once

#include <QDate>
#include <array>

namespace orvex::data {
class DataSet;
}

namespace orvex::desk {

// What the week strip and the dashboard show, worked out from the loaded queue.
struct ContadoresTelemarketing {
    std::array<int, 7> dias{};  // day counts, Sunday first
    int atrasados = 0;
    int agendados = 0;
    int semVendas = 0;
    int faltaAtender = 0;

    // Reads the per-day counts of the queue (the first row of each day
    // carries them): the agent's own counts, or every agent's when `todos`.
    // The dashboard comes from the rows of `hoje`, in the strip or not. The
    // queue's filter must be off; the cursor is left where the last locate put it.
    static ContadoresTelemarketing calcula(data::DataSet &fila, const std::array<QDate, 7> &semana,
                                           const QDate &hoje, bool todos);
};

} // namespace orvex::desk
