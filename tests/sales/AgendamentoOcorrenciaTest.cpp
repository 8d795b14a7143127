// The schedule part of the finalize dialog, decided without a window: which
// occurrence types show the schedule and get the server's date, and how the
// date and time entries make the schedule's date-time.
#include "QtPrinters.h"
#include "sales/call/AgendamentoOcorrencia.h"

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

using sales::AgendamentoOcorrencia;
using sales::DadosFinalizar;

DadosFinalizar::TipoOcorrencia tipo(double id, bool exigeAgendamento)
{
    DadosFinalizar::TipoOcorrencia t;
    t.id = id;
    t.exigeAgendamento = exigeAgendamento;
    return t;
}

TEST(AgendamentoOcorrencia, OnlyATypeThatTakesAScheduleShowsItAndEveryTypeGetsTheDateOnShow)
{
    const struct {
        const char *caso;
        DadosFinalizar::TipoOcorrencia tipo;
        bool escolhido;          // the lookup enabled and holding a key
        bool agendaEscolhido;    // chosen: group shown, contact highlighted, date proposed
        bool agendaAoMostrar;    // on show: group shown, contact highlighted
        bool propoeAoMostrar;
    } casos[] = {
        {"a type that takes a schedule", tipo(4, true), true, true, true, true},
        {"a type that takes none", tipo(3, false), true, false, false, true},
        {"a schedule type, the lookup disabled or blank", tipo(4, true), false, false, true, true},
        {"an empty list", tipo(0, false), false, false, false, false},
        {"no row, whatever the lookup holds", tipo(0, true), true, false, false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const AgendamentoOcorrencia escolha = AgendamentoOcorrencia::aoEscolher(c.tipo, c.escolhido);
        EXPECT_EQ(escolha.grupoVisivel, c.agendaEscolhido);
        EXPECT_EQ(escolha.contatoDestacado, c.agendaEscolhido);
        EXPECT_EQ(escolha.propoeData, c.agendaEscolhido);

        // On show the lookup holds the first type's key whenever there is one.
        const AgendamentoOcorrencia abertura = AgendamentoOcorrencia::aoMostrar(c.tipo);
        EXPECT_EQ(abertura.grupoVisivel, c.agendaAoMostrar);
        EXPECT_EQ(abertura.contatoDestacado, c.agendaAoMostrar);
        EXPECT_EQ(abertura.propoeData, c.propoeAoMostrar);
    }
}

TEST(AgendamentoOcorrencia, TheEntriesMakeTheScheduleDateTime)
{
    const QDate dia(2024, 5, 20);
    const struct {
        const char *caso;
        QDate dia;
        QTime hora;
        QDateTime esperado;
    } casos[] = {
        {"hours and minutes, seconds dropped", dia, QTime(14, 30, 45, 120), QDateTime(dia, QTime(14, 30))},
        {"midnight is a time, not an empty entry", dia, QTime(0, 0), QDateTime(dia, QTime(0, 0))},
        {"no valid time: midnight", dia, QTime(), QDateTime(dia, QTime(0, 0))},
        {"a blank day: no schedule", QDate(), QTime(14, 30), QDateTime()},
        {"a blank day at midnight: no schedule", QDate(), QTime(0, 0), QDateTime()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QDateTime data = AgendamentoOcorrencia::dataAgenda(c.dia, c.hora);
        EXPECT_EQ(data.isValid(), c.esperado.isValid());
        EXPECT_EQ(data, c.esperado);
    }
}

TEST(AgendamentoOcorrencia, TheEntriesShowTheDateOrBlankAtMidnight)
{
    const AgendamentoOcorrencia::Entradas vazia = AgendamentoOcorrencia::entradas(QDateTime());
    EXPECT_FALSE(vazia.dia.isValid());
    EXPECT_EQ(vazia.hora, QTime(0, 0));
    // What the entries show comes back unchanged as the schedule date.
    for (const QDateTime &data :
         {QDateTime(QDate(2024, 5, 17), QTime(9, 0)), QDateTime(QDate(2024, 12, 31), QTime(23, 59))}) {
        const AgendamentoOcorrencia::Entradas e = AgendamentoOcorrencia::entradas(data);
        EXPECT_EQ(e.dia, data.date());
        EXPECT_EQ(e.hora, data.time());
        EXPECT_EQ(AgendamentoOcorrencia::dataAgenda(e.dia, e.hora), data);
    }
    EXPECT_FALSE(AgendamentoOcorrencia::dataAgenda(vazia.dia, vazia.hora).isValid());
}

} // namespace
} // namespace orvex::test
