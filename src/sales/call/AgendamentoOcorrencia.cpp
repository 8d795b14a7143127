/*
 * Maps an occurrence type to what the finalize dialog shows for scheduling, and converts a
 * schedule date to and from its separate day and time entries, keeping no state between calls.
 */
#include "sales/call/AgendamentoOcorrencia.h"

namespace orvex::sales {

AgendamentoOcorrencia AgendamentoOcorrencia::aoMostrar(const DadosFinalizar::TipoOcorrencia &tipo)
{
    AgendamentoOcorrencia a = aoEscolher(tipo, tipo.id != 0);
    // A type with id 5 and no exigeAgendamento keeps the group hidden here but still gets the date
    // proposed.
    a.propoeData = tipo.id != 0;
    return a;
}

AgendamentoOcorrencia AgendamentoOcorrencia::aoEscolher(const DadosFinalizar::TipoOcorrencia &tipo, bool escolhido)
{
    AgendamentoOcorrencia a;
    const bool agenda = escolhido && tipo.id != 0 && tipo.exigeAgendamento;
    a.grupoVisivel = agenda;
    a.contatoDestacado = agenda;
    a.propoeData = agenda;
    return a;
}

AgendamentoOcorrencia::Entradas AgendamentoOcorrencia::entradas(const QDateTime &data)
{
    if (!data.isValid())
        return {QDate(), QTime(0, 0)};
    return {data.date(), data.time()};
}

QDateTime AgendamentoOcorrencia::dataAgenda(const QDate &dia, const QTime &hora)
{
    if (!dia.isValid())
        return {};
    return QDateTime(dia, hora.isValid() ? QTime(hora.hour(), hora.minute()) : QTime(0, 0));
}

} // namespace orvex::sales
