// Callback reminders: one bound query per tick, each schedule announced once,
// none while a call is open.
#include "ScheduleFixture.h"

#include "data/DataSet.h"
#include "desk/TF_Telemarketing.h"
#include "sales/schedule/LembreteRetorno.h"

#include <QTimer>
#include <QToolButton>
#include <memory>

namespace orvex::test {
namespace {

using sales::LembreteRetorno;

// Six extra schedules sit around the base fixture's 10:00 clock, so that another agent, another
// company, another day and a time too far ahead are each tried by a row of their own.
class Lembretes : public ScheduleTest {
protected:
    void SetUp() override
    {
        // The base runs first: the rows below name clients and agents that are not inserted here.
        ScheduleTest::SetUp();
        // Clock 10:00: 950 due in 4 minutes (agent 7), 951 in 3 (agent 8),
        // 952 in 6 (agent 7, not yet), 953 due at 08:00 today (agent 7,
        // overdue), 954 of yesterday, 955 of company 2.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, id_agente_vendas,
  data_agenda) VALUES
  (950, 1, 501, 7, '2024-05-15 10:04'), (951, 1, 512, 8, '2024-05-15 10:03'),
  (952, 1, 503, 7, '2024-05-15 10:06'), (953, 1, 510, 7, '2024-05-15 08:00'),
  (954, 1, 502, 7, '2024-05-14 10:02'), (955, 2, 501, 7, '2024-05-15 10:02');
)SQL"));
    }
    // Keeps the order of the list, so one comparison checks wording, number and order of the
    // reminders together.
    static QStringList textos(const QList<LembreteRetorno::Lembrete> &l)
    {
        QStringList t;
        for (const auto &x : l)
            t << x.texto();
        return t;
    }
};

TEST_F(Lembretes, EachDueScheduleOnceAndOnlyTheAgentsOwn)
{
    LembreteRetorno lembrete;
    // The overdue 953 comes before 950, so the list runs by time. 952 is six minutes ahead and
    // stays out while 950, four minutes ahead, is in; the look-ahead therefore ends somewhere
    // between the two.
    EXPECT_EQ(textos(lembrete.verifica(7, 1)),
              (QStringList{QStringLiteral("Retornar ligação: Agendado Hoje às 08:00"),
                           QStringLiteral("Retornar ligação: Agendado às 10:04")}));
    EXPECT_TRUE(lembrete.verifica(7, 1).isEmpty());   // the next tick repeats nothing

    LembreteRetorno outro;
    EXPECT_EQ(textos(outro.verifica(8, 1)), QStringList{QStringLiteral("Retornar ligação: Agenda do Oito às 10:03")});
    // Agent 0 gets an empty list, not the reminders of every agent.
    EXPECT_TRUE(outro.verifica(0, 1).isEmpty());

    // Two minutes later 952 falls due.
    db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 2)));
    // The same object is asked again on purpose: it has already announced 950 and 953, so 952, now
    // four minutes ahead, comes alone.
    EXPECT_EQ(textos(lembrete.verifica(7, 1)), QStringList{QStringLiteral("Retornar ligação: Dia de Compra às 10:06")});
}

TEST_F(Lembretes, NothingWhileACallIsOpenThenTheNotice)
{
    bool chamada = true;
    LembreteRetorno lembrete;
    // Captured by reference, so changing the variable later changes the answer the object gets on
    // its next check.
    lembrete.chamadaAberta = [&] { return chamada; };
    EXPECT_TRUE(lembrete.verifica(7, 1).isEmpty());
    EXPECT_TRUE(lembrete.verifica(7, 1).isEmpty());
    chamada = false;
    // Both schedules still arrive after two blocked checks, which shows that a check made during a
    // call does not mark them as announced.
    EXPECT_EQ(lembrete.verifica(7, 1).size(), 2);
    // Attended schedules are no longer due.
    db.exec(QStringLiteral("INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa,"
                           " id_agenda_callcenter, codigo_cliente, id_agente_vendas, inicio_atendimento)"
                           " VALUES (830, 1, 952, 503, 7, '2024-05-15 10:01')"));
    // At 10:02 schedule 952 is near enough to be announced, so the empty list below comes from the
    // call recorded for it and not from its time.
    db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 2)));
    EXPECT_TRUE(lembrete.verifica(7, 1).isEmpty());
}

TEST_F(Lembretes, TheDeskShowsTheNoticeOnceAndReloadsNothing)
{
    EXPECT_EQ(LembreteRetorno::agenteDoUsuario(), 7);   // login TESTE
    auto desk = std::make_unique<desk::TF_Telemarketing>();
    desk->show();
    EXPECT_FALSE(desk->btnRetorno->isVisible());
    // A change the queue would show once reloaded.
    db.exec(QStringLiteral("UPDATE orvex_fin.cliente SET nome_fantazia = 'Renomeado' WHERE codigo_cliente = 501"));
    // The tick is called by hand, so the test need not wait for the timer.
    desk->TimerRetornoTimer();
    EXPECT_TRUE(desk->btnRetorno->isVisible());
    // Two schedules are due for agent 7, and the button ends up with the later one, 950. The new
    // client name shows that the reminder reads the database at the tick.
    EXPECT_EQ(desk->btnRetorno->text(), QStringLiteral("Retornar ligação: Renomeado às 10:04"));
    ASSERT_TRUE(desk->CDS_Telemarketing.locate(QStringLiteral("CODIGO_CLIENTE"), 501));
    // The queue still holds the name it loaded earlier, which proves that the tick did not refresh
    // it.
    EXPECT_EQ(desk->CDS_Telemarketing.field(QStringLiteral("NOME_FANTASIA")).asString(), QStringLiteral("Agendado"));
    // An emptied caption makes a repeated notice visible: a second announcement would write the
    // text again.
    desk->btnRetorno->setText(QString());
    desk->TimerRetornoTimer();
    EXPECT_TRUE(desk->btnRetorno->text().isEmpty());
    EXPECT_EQ(desk->TimerRetorno->interval(), 60000);
    desk->close();
}

} // namespace
} // namespace orvex::test
