// The queue function and the desk's statement over it: classification,
// derived columns and counts, on a fixture week and on the demo week.
#include "DeskFixture.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Query.h"
#include "db/SessionSetup.h"
#include "desk/DadosTelemarketing.h"

#include <QMap>
#include <QSet>

namespace orvex::test {
namespace {

using desk::DadosTelemarketing;

// Tests the queue at two levels: tipos() calls the database function directly and looks only at
// the classification, while the tests using DadosTelemarketing go through the desk's own statement
// and check the columns derived on top of it.
class FilaClientes : public DeskTest {
protected:
    // CODIGO_CLIENTE -> TIPO for one call of the function.
    QMap<int, QString> tipos(double meus, const QString &visualizacao)
    {
        // The function's three arguments are the own-clients switch (0 for everyone, 1 for the
        // logged-in user's agent), the view type and the first day of the week, here fixed to
        // Monday 13 May.
        data::Query q(conn, QStringLiteral(
            "SELECT codigo_cliente, tipo FROM orvex_crm.pkg_agenda_callcenter__ppl_clientes_telemarketing("
            ":MEUS, :VIS, :INICIO)"));
        q.bind(QStringLiteral("MEUS"), meus);
        q.bind(QStringLiteral("VIS"), visualizacao);
        q.bind(QStringLiteral("INICIO"), QDateTime(QDate(2024, 5, 13), QTime(0, 0)));
        q.exec();
        QMap<int, QString> r;
        // The map is keyed by client, so a client returned twice would keep only its last type.
        for (int i = 0; i < q.rowCount(); ++i)
            r.insert(q.value(i, 0).toInt(), q.value(i, 1).toString());
        return r;
    }
};

TEST_F(FilaClientes, ClassifiesEveryClientOfTheWeek)
{
    const QMap<int, QString> esperado = {
        {501, "A"}, {502, "B"}, {503, "C"}, {504, "N"}, {505, "L"}, {506, "M"},
        {507, "X"}, {508, "Z"}, {509, "A"}, {510, "A"}, {511, "B"}, {512, "A"},
    };
    // Comparing whole maps also fails on a client too many or too few. Client 511 shows the
    // precedence: it was called on Monday, but its callback of Tuesday 15:00 is open and past, so
    // it is B and not L.
    EXPECT_EQ(tipos(0, QStringLiteral("T")), esperado);
}

TEST_F(FilaClientes, ViewTypeAndMyClientsSelectRows)
{
    // 'A': only clients with something in the week.
    const QMap<int, QString> ativos = tipos(0, QStringLiteral("A"));
    // 503 only has Wednesday as its buying day, and the schedule of 504 falls on 21 May, in the
    // following week. Without these two, 10 of the 12 clients remain.
    EXPECT_FALSE(ativos.contains(503));
    EXPECT_FALSE(ativos.contains(504));
    EXPECT_EQ(ativos.size(), 10);
    // TESTE's agent is 7.
    EXPECT_EQ(tipos(1, QStringLiteral("T")).keys(), (QList<int>{501, 502, 503, 505, 509, 510, 511}));
}

// A schedule is open until a call record names it, however the record comes
// and goes (the queue reads open schedules through the marker the call
// records keep).
TEST_F(FilaClientes, AScheduleIsOpenUntilACallNamesIt)
{
    // Reads the marker on schedule 902 as text, where PostgreSQL writes a boolean as "t" or "f".
    auto marcada = [&] {
        return db.scalar(QStringLiteral("SELECT atendida FROM orvex_crm.agenda_callcenter WHERE id_agenda_callcenter = 902"));
    };
    ASSERT_EQ(tipos(0, QStringLiteral("T")).value(502), QStringLiteral("B"));
    // A call of an earlier week names the overdue schedule.
    db.exec(QStringLiteral(
        "INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, id_agenda_callcenter,"
        " codigo_cliente, id_agente_vendas, inicio_atendimento) VALUES (850, 1, 902, 502, 7, '2024-05-06 08:00')"));
    // The call is dated 6 May, a week before the one being viewed, and still closes the schedule:
    // what counts is the reference to it, not when the call took place.
    EXPECT_EQ(marcada(), QStringLiteral("t"));
    EXPECT_NE(tipos(0, QStringLiteral("T")).value(502), QStringLiteral("B"));
    // Clearing the reference while the call record stays must reopen the schedule.
    db.exec(QStringLiteral("UPDATE orvex_crm.atendimento_callcenter SET id_agenda_callcenter = NULL WHERE id_atendimento_callcenter = 850"));
    EXPECT_EQ(marcada(), QStringLiteral("f"));
    EXPECT_EQ(tipos(0, QStringLiteral("T")).value(502), QStringLiteral("B"));
    // The same link is now made by an UPDATE instead of an INSERT, so that the DELETE below has a
    // closed schedule to reopen.
    db.exec(QStringLiteral("UPDATE orvex_crm.atendimento_callcenter SET id_agenda_callcenter = 902 WHERE id_atendimento_callcenter = 850"));
    EXPECT_EQ(marcada(), QStringLiteral("t"));
    db.exec(QStringLiteral("DELETE FROM orvex_crm.atendimento_callcenter WHERE id_atendimento_callcenter = 850"));
    EXPECT_EQ(marcada(), QStringLiteral("f"));
    EXPECT_EQ(tipos(0, QStringLiteral("T")).value(502), QStringLiteral("B"));
    // TRUNCATE fires no row-level triggers in PostgreSQL, so it is a separate way for calls to
    // disappear. The count covers the whole table and so includes schedule 903, which seeded call
    // 801 names.
    db.exec(QStringLiteral("TRUNCATE orvex_crm.atendimento_callcenter CASCADE"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_crm.agenda_callcenter WHERE atendida")), QStringLiteral("0"));
}

// The last purchase the queue shows follows every change of a client's
// orders (the queue reads it from the summary the order table keeps), and the
// summary always equals what the orders themselves say.
TEST_F(FilaClientes, TheLastPurchaseFollowsTheClientsOrders)
{
    // Returns purchase time and agent as one string, such as "2024-05-13 10:20 / 8", or an empty
    // string when the client is not in the queue or has no purchase.
    auto ultima = [&](int cliente) {
        data::Query q(conn, QStringLiteral(
            "SELECT to_char(ultima_compra, 'YYYY-MM-DD HH24:MI'), codigo_agente_ultima_compra"
            "  FROM orvex_crm.pkg_agenda_callcenter__ppl_clientes_telemarketing(0, 'T', :INICIO)"
            " WHERE codigo_cliente = :CLIENTE"));
        q.bind(QStringLiteral("INICIO"), QDateTime(QDate(2024, 5, 13), QTime(0, 0)));
        q.bind(QStringLiteral("CLIENTE"), cliente);
        q.exec();
        return q.rowCount() == 1 && !q.value(0, 0).isNull()
            ? q.value(0, 0).toString() + QStringLiteral(" / ") + q.value(0, 1).toString()
            : QString();
    };
    // Counts the differences between the summary table and the same result worked out from the
    // orders: for each company and client the newest order not cancelled, where a null situation
    // counts as 'A' and equal times go to the higher order number. EXCEPT runs in both directions,
    // so a missing or surplus summary row adds 1 and a row with wrong values adds 2, once from
    // each side.
    auto divergencias = [&] {
        return db.scalar(QStringLiteral(R"SQL(
WITH pedidos AS (
  SELECT DISTINCT ON (codigo_empresa, codigo_cliente)
         codigo_empresa, codigo_cliente, sequencial_pedido, data_criacao, codigo_representante
    FROM orvex_ven.pedido WHERE COALESCE(situacao, 'A') <> 'C'
   ORDER BY codigo_empresa, codigo_cliente, data_criacao DESC, sequencial_pedido DESC),
resumo AS (
  SELECT codigo_empresa, codigo_cliente, sequencial_pedido, data_criacao, codigo_representante
    FROM orvex_crm.cliente_ultima_compra)
SELECT (SELECT count(*) FROM (SELECT * FROM pedidos EXCEPT SELECT * FROM resumo) a)
     + (SELECT count(*) FROM (SELECT * FROM resumo EXCEPT SELECT * FROM pedidos) b))SQL")).toInt();
    };
    const QString novo = QStringLiteral(
        "INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
        " codigo_representante, situacao, data_criacao, data_emissao) VALUES ");
    // One change to the orders and what the queue must show for clients 506 and 507 after it.
    // Steps build on each other, so their order matters; an empty statement checks the seeded
    // state.
    struct Passo {
        const char *sql;
        const char *cliente506;
        const char *cliente507;
    };
    // For 506, order 9003 becomes the latest, the older 9004 and the cancelled 9005 change
    // nothing, and cancelling 9003 brings back 9001. Moving 9001 to 507 leaves 506 with 9004 of 1
    // May, while 507 keeps its own order of 14 May because 9001 is from the 13th. Only when 9001
    // is redated to 17 May does it lead there. Reviving 9005 gives 506 the 16th, and deleting 9004
    // and 9005 leaves it just the cancelled 9003, hence no purchase.
    const Passo passos[] = {
        {"", "2024-05-13 10:20 / 8", "2024-05-14 11:00 / 8"},
        {"(9003, 3, 1, 506, 7, 'E', '2024-05-15 09:00', '2024-05-15')", "2024-05-15 09:00 / 7", "2024-05-14 11:00 / 8"},
        {"(9004, 4, 1, 506, 8, 'A', '2024-05-01 08:00', '2024-05-01')", "2024-05-15 09:00 / 7", "2024-05-14 11:00 / 8"},
        {"(9005, 5, 1, 506, 8, 'C', '2024-05-16 08:00', '2024-05-16')", "2024-05-15 09:00 / 7", "2024-05-14 11:00 / 8"},
        {"UPDATE orvex_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = 9003", "2024-05-13 10:20 / 8",
         "2024-05-14 11:00 / 8"},
        {"UPDATE orvex_ven.pedido SET codigo_representante = 7 WHERE sequencial_pedido = 9001",
         "2024-05-13 10:20 / 7", "2024-05-14 11:00 / 8"},
        {"UPDATE orvex_ven.pedido SET codigo_cliente = 507 WHERE sequencial_pedido = 9001", "2024-05-01 08:00 / 8",
         "2024-05-14 11:00 / 8"},
        {"UPDATE orvex_ven.pedido SET data_criacao = '2024-05-17 07:00' WHERE sequencial_pedido = 9001",
         "2024-05-01 08:00 / 8", "2024-05-17 07:00 / 7"},
        {"UPDATE orvex_ven.pedido SET situacao = 'A' WHERE sequencial_pedido = 9005", "2024-05-16 08:00 / 8",
         "2024-05-17 07:00 / 7"},
        {"DELETE FROM orvex_ven.pedido WHERE sequencial_pedido IN (9004, 9005)", "", "2024-05-17 07:00 / 7"},
    };
    for (const Passo &p : passos) {
        const QString sql = QString::fromUtf8(p.sql);
        // Prints the statement with any failure below, which tells the steps apart. A step
        // starting with a parenthesis is a row of values and gets the INSERT text in front.
        SCOPED_TRACE(sql.toStdString());
        if (!sql.isEmpty())
            db.exec(sql.startsWith(QLatin1Char('(')) ? novo + sql : sql);
        EXPECT_EQ(ultima(506), QString::fromUtf8(p.cliente506));
        EXPECT_EQ(ultima(507), QString::fromUtf8(p.cliente507));
        // This covers all companies and clients, so a step that spoils the summary of a client
        // other than these two is caught as well.
        EXPECT_EQ(divergencias(), 0);
    }
    // Emptying the table in one go bypasses row-level triggers, so the summary has to be emptied
    // for this case too.
    db.exec(QStringLiteral("TRUNCATE orvex_ven.pedido CASCADE"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_crm.cliente_ultima_compra")), QStringLiteral("0"));
}

TEST_F(FilaClientes, AttendedRowsCarryTheirScheduleAndBlockedRowsTheirStatus)
{
    DadosTelemarketing dados;
    // The queue is opened for everyone's clients: rows of agent 8, such as 504 and 506, are looked
    // up below beside those of agent 7.
    dados.abreFila(false, QStringLiteral("T"), QDate(2024, 5, 13));
    data::DataSet &fila = dados.CDS_Telemarketing;
    struct Caso {
        int cliente;
        const char *dataAgenda;   // "" null
        double idAgenda;          // 0 null
        const char *filtro;
        const char *legenda;
        const char *status;
    };
    // A schedule still ahead is filed under its own day (501 on the 16th), while overdue rows and
    // those without a schedule go under today, the 15th. 505 was called on schedule 903 and shows
    // that schedule's time; the call of 506 had none, so its start at 10:00 stands in and the id
    // stays null. Client 509 has a schedule today, yet its blocked status decides the legend: BL,
    // not AG.
    const Caso casos[] = {
        {501, "2024-05-16 09:00", 901, "2024-05-16", "AG", "Liberado"},
        {502, "2024-05-13 09:00", 902, "2024-05-15", "AT", "Liberado"},
        {503, "", 0, "2024-05-15", "AG", "Liberado"},
        {504, "", 0, "2024-05-15", "NH", "Liberado"},
        {505, "2024-05-14 09:00", 903, "2024-05-15", "SV", "Liberado"},
        {506, "2024-05-13 10:00", 0, "2024-05-15", "VR", "Liberado"},
        {509, "2024-05-15 15:00", 904, "2024-05-15", "BL", "Bloqueado"},
        {511, "2024-05-14 15:00", 906, "2024-05-15", "AT", "Liberado"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cliente);
        // locate moves the dataset to the client's row and the field reads below use that row, so
        // the test stops here if the client is not found.
        ASSERT_TRUE(fila.locate(QStringLiteral("CODIGO_CLIENTE"), double(c.cliente)));
        const QDateTime agenda = fila.field(QStringLiteral("DATA_AGENDA")).asDateTime();
        if (*c.dataAgenda)
            EXPECT_EQ(agenda, QDateTime::fromString(QString::fromLatin1(c.dataAgenda), QStringLiteral("yyyy-MM-dd HH:mm")));
        else
            EXPECT_TRUE(fila.field(QStringLiteral("DATA_AGENDA")).isNull());
        EXPECT_EQ(fila.field(QStringLiteral("ID_AGENDA_CALLCENTER")).asDouble(), c.idAgenda);
        EXPECT_EQ(fila.field(QStringLiteral("DATA_AGENDA_FILTRO")).asDateTime().date(),
                  QDate::fromString(QString::fromLatin1(c.filtro), Qt::ISODate));
        EXPECT_EQ(fila.field(QStringLiteral("LEGENDA")).asString(), QString::fromLatin1(c.legenda));
        EXPECT_EQ(fila.field(QStringLiteral("STATUS")).asString(), QString::fromLatin1(c.status));
    }
    ASSERT_TRUE(fila.locate(QStringLiteral("CODIGO_CLIENTE"), 506.0));
    EXPECT_EQ(fila.field(QStringLiteral("HORA_ATENDIMENTO")).asString(), u"10:00:00");
    // Rows come by type, then schedule order.
    fila.first();
    EXPECT_EQ(fila.field(QStringLiteral("TIPO")).asString(), u"A");
    // Four clients are of type A, and 512 at 11:00 today precedes 509 at 15:00, 510 at 16:00 and
    // 501 tomorrow. The cursor had to be sent back to the start because the locate calls left it
    // on 506.
    EXPECT_EQ(fila.field(QStringLiteral("CODIGO_CLIENTE")).asInteger(), 512);
}

TEST_F(FilaClientes, DerivedCountsPerDayMineAndEveryones)
{
    DadosTelemarketing dados;
    dados.abreFila(false, QStringLiteral("T"), QDate(2024, 5, 13));
    data::DataSet &fila = dados.CDS_Telemarketing;
    // A count column with its expected value on rows filed under Wednesday 15 May (hoje) and
    // Thursday 16 May (quinta).
    struct Caso {
        const char *coluna;
        int hoje;
        int quinta;
    };
    // Mine (agent 7): today 509, 510 scheduled; 502, 509, 510, 511 to attend;
    // 502, 511 overdue; 505 without sale. Everyone's scheduled and overdue
    // counts take every type.
    const Caso casos[] = {
        {"QTDE_AGENDAMENTO_DATA", 2, 1},   {"FALTA_ATENDER", 4, 0},
        {"QTDE_ATRASADOS_DATA", 2, 0},     {"QTDE_NEGATIVADOS_DATA", 1, 0},
        {"T_QTDE_AGENDAMENTO_DATA", 3, 1}, {"T_FALTA_ATENDER", 5, 0},
        {"T_QTDE_ATRASADOS_DATA", 4, 0},   {"T_QTDE_NEGATIVADOS_DATA", 1, 0},
    };
    // The columns starting with T_ include agent 8, whose client 512 is due today at 11:00: that
    // raises the scheduled count from 2 to 3 and the count still to attend from 4 to 5. Thursday
    // holds only 501, which is scheduled but not yet due, so its other counts are 0.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.coluna);
        // The filter column is matched as a date with time 00:00. Whichever row of the day is
        // found will do, as the count is expected to be the day's and not the row's.
        ASSERT_TRUE(fila.locate(QStringLiteral("DATA_AGENDA_FILTRO"), QDateTime(QDate(2024, 5, 15), QTime(0, 0))));
        EXPECT_EQ(fila.field(QString::fromLatin1(c.coluna)).asInteger(), c.hoje);
        ASSERT_TRUE(fila.locate(QStringLiteral("DATA_AGENDA_FILTRO"), QDateTime(QDate(2024, 5, 16), QTime(0, 0))));
        EXPECT_EQ(fila.field(QString::fromLatin1(c.coluna)).asInteger(), c.quinta);
    }
}

TEST_F(FilaClientes, NextWeekHoldsItsOwnSchedules)
{
    DadosTelemarketing dados;
    // Only the week asked for moves to Monday 20 May; the server clock stays on the 15th. Client
    // 504, type N in the current week, becomes A because schedule 908 lies in this one.
    dados.abreFila(false, QStringLiteral("T"), QDate(2024, 5, 20));
    data::DataSet &fila = dados.CDS_Telemarketing;
    ASSERT_TRUE(fila.locate(QStringLiteral("CODIGO_CLIENTE"), 504.0));
    EXPECT_EQ(fila.field(QStringLiteral("TIPO")).asString(), u"A");
    EXPECT_EQ(fila.field(QStringLiteral("DATA_AGENDA_FILTRO")).asDateTime().date(), QDate(2024, 5, 21));
    // No call or sale of that week yet.
    ASSERT_TRUE(fila.locate(QStringLiteral("CODIGO_CLIENTE"), 506.0));
    // Call 803 and order 9001 belong to the week of the 13th and must not carry over into the next
    // one.
    EXPECT_NE(fila.field(QStringLiteral("TIPO")).asString(), u"M");
}

// The demo week shows every main state of the queue.
class FilaDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The demo data records the day it was loaded for. Setting the clock to noon of that day
        // makes the result independent of the date on which the test runs.
        const QString hoje = demo.scalar(QStringLiteral("SELECT to_char(hoje, 'YYYY-MM-DD') FROM orvex_demo.carga"));
        m_hoje = QDate::fromString(hoje, Qt::ISODate);
        demo.setServerClock(QDateTime(m_hoje, QTime(12, 0)));
        conn.setParams(demo.connectionParams(QStringLiteral("teste")));
        conn.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        // The hook must be in place before open(), because it prepares the session once the
        // connection is made.
        conn.setAfterConnect([](data::Connection &s) { db::setUpSession(s); });
        conn.open();
        // DadosTelemarketing is created without a connection argument, so the connection is
        // registered globally for it.
        db::setConnection(&conn);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the connection closes, as conn is a member of this
        // fixture and is destroyed with it.
        db::setConnection(nullptr);
        conn.close();
    }

    // Members are destroyed in reverse order, so conn goes before the database it is connected to.
    // Keep demo declared first.
    TestDatabase demo{TestDatabase::demoTemplate()};
    data::Connection conn;
    QDate m_hoje;
};

TEST_F(FilaDemo, ShowsEveryMainState)
{
    DadosTelemarketing dados;
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days. On a
    // Sunday this would give the Monday six days earlier, but the desk's week starts on Sunday, so
    // the next line takes the following day: Sunday 19 May opens the week of Monday the 20th.
    const QDate segunda = m_hoje.addDays(1 - m_hoje.dayOfWeek());
    dados.abreFila(false, QStringLiteral("T"), m_hoje.dayOfWeek() == 7 ? m_hoje.addDays(1) : segunda);
    data::DataSet &fila = dados.CDS_Telemarketing;
    QSet<QString> vistos;
    // Stays 0 if no row is filed under today, which makes the final check fail instead of passing
    // unnoticed.
    int hojeComContagem = 0;
    for (fila.first(); !fila.eof(); fila.next()) {
        vistos.insert(fila.field(QStringLiteral("TIPO")).asString());
        if (fila.field(QStringLiteral("DATA_AGENDA_FILTRO")).asDateTime().date() == m_hoje)
            hojeComContagem = fila.field(QStringLiteral("T_FALTA_ATENDER")).asInteger();
    }
    for (const char *tipo : {"A", "B", "L", "M"})
        EXPECT_TRUE(vistos.contains(QString::fromLatin1(tipo))) << tipo;
    // Either type is enough. Both stand for clients with nothing in the week, and C depends on the
    // buying day, so which of them appears can vary with the weekday of the demo load.
    EXPECT_TRUE(vistos.contains(QStringLiteral("N")) || vistos.contains(QStringLiteral("C")));
    EXPECT_GT(hojeComContagem, 0);
}

} // namespace
} // namespace orvex::test
