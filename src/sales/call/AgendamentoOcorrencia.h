#pragma once

#include "sales/call/DadosFinalizar.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace orvex::sales {

// The schedule part of the finalize dialog for the occurrence type chosen:
// whether the "Agendamento" group shows, whether the contact and phone are
// asked for, and whether the server's schedule date is proposed for the
// type (DadosFinalizar::propoeDataAgendamento) before the "Data" entries
// show the type's date. The dialog applies the value it gets.
struct AgendamentoOcorrencia {
    bool grupoVisivel = false;      // "Agendamento" (the taller window)
    bool contatoDestacado = false;  // contact and phone on white
    bool propoeData = false;

    // The dialog shows on `tipo`, the first of its list (id 0: the list is
    // empty). Every type gets the proposal once, so "Data" shows the server's
    // date even for a type that takes no schedule.
    static AgendamentoOcorrencia aoMostrar(const DadosFinalizar::TipoOcorrencia &tipo);
    // The agent chose `tipo` in the lookup; `escolhido` is false when the
    // lookup is disabled or holds no key. Only a type that takes a schedule
    // gets the proposal (what was typed in the other entries stays).
    static AgendamentoOcorrencia aoEscolher(const DadosFinalizar::TipoOcorrencia &tipo, bool escolhido);

    // What the "Data" and time entries show for a schedule date: a null
    // date shows blank (an invalid QDate) at 00:00.
    struct Entradas {
        QDate dia;
        QTime hora;
    };
    static Entradas entradas(const QDateTime &data);
    // The schedule's date-time from the entries: the day at the hour and
    // minute typed (seconds dropped; no valid time: midnight); null when the
    // day is blank.
    static QDateTime dataAgenda(const QDate &dia, const QTime &hora);
};

} // namespace orvex::sales
