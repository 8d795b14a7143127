/*
 * Reads the seven day counts and the dashboard figures out of the open queue without counting
 * rows: the queue's statement puts a day's counts on every row of that day, so calcula locates one
 * row per date and copies its columns. The T_ prefix switches to the columns that cover all
 * agents. A closed or empty queue, or a day without rows, leaves zeros.
 */
#include "ContadoresTelemarketing.h"

#include "data/DataSet.h"
#include "data/Field.h"

#include <QDateTime>

namespace orvex::desk {

namespace {

QString coluna(const char *nome, bool todos)
{
    return (todos ? QStringLiteral("T_") : QString()) + QString::fromLatin1(nome);
}

bool localizaDia(data::DataSet &fila, const QDate &dia)
{
    return fila.locate(QStringLiteral("DATA_AGENDA_FILTRO"), QDateTime(dia, QTime(0, 0)));
}

} // namespace

ContadoresTelemarketing ContadoresTelemarketing::calcula(data::DataSet &fila, const std::array<QDate, 7> &semana,
                                                         const QDate &hoje, bool todos)
{
    ContadoresTelemarketing c;
    if (!fila.isActive() || fila.isEmpty())
        return c;
    auto painel = [&] {
        c.atrasados = fila.field(coluna("QTDE_ATRASADOS_DATA", todos)).asInteger();
        c.agendados = fila.field(coluna("QTDE_AGENDAMENTO_DATA", todos)).asInteger();
        c.semVendas = fila.field(coluna("QTDE_NEGATIVADOS_DATA", todos)).asInteger();
        c.faltaAtender = fila.field(coluna("FALTA_ATENDER", todos)).asInteger();
    };
    bool hojeNaSemana = false;
    for (size_t k = 0; k < semana.size(); ++k) {
        if (semana[k] == hoje)
            hojeNaSemana = true;
        if (!localizaDia(fila, semana[k]))
            continue;
        c.dias[k] = fila.field(coluna("QTDE_AGENDAMENTO_DATA", todos)).asInteger();
        if (semana[k] == hoje)
            painel();
    }
    // A today outside the seven dates still needs its own locate, or the dashboard would stay at
    // zero.
    if (!hojeNaSemana && localizaDia(fila, hoje))
        painel();
    return c;
}

} // namespace orvex::desk
