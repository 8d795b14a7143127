// Rows held by another session, sessions the server ends, and two agents
// starting a call on one client at once.
#include "DeskFixture.h"

#include "data/DataSet.h"
#include "data/DatabaseError.h"
#include "data/Field.h"
#include "data/ProviderFlags.h"
#include "data/Query.h"
#include "db/SessionSetup.h"
#include "desk/InicioAtendimento.h"
#include "desk/TF_Telemarketing.h"
#include "framework/DBBandedGrid.h"
#include "framework/Guard.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QStackedWidget>
#include <barrier>
#include <optional>
#include <thread>

namespace orvex::test {
namespace {

using data::DatabaseError;

class Robustez : public DeskTest {
protected:
    void TearDown() override
    {
        qunsetenv("ORVEX_LOCK_TIMEOUT");
        qunsetenv("ORVEX_STATEMENT_TIMEOUT");
        DeskTest::TearDown();
    }

    // The module's session opened again with a short lock time-out; the
    // statement time-out stays well above it, so a wait that the lock
    // time-out does not end fails with another message.
    void tempoCurto()
    {
        qputenv("ORVEX_LOCK_TIMEOUT", "0.3");
        qputenv("ORVEX_STATEMENT_TIMEOUT", "20");
        conn.open();
    }

    int pid(data::Connection &c)
    {
        data::Query q(c, QStringLiteral("SELECT pg_backend_pid()"));
        q.exec();
        return q.value(0, 0).toInt();
    }

    // The schedules of the fixture as a dataset that writes back.
    std::unique_ptr<data::DataSet> agenda()
    {
        auto ds = std::make_unique<data::DataSet>(conn);
        ds->setSql(QStringLiteral("SELECT id_agenda_callcenter, nome_contato FROM orvex_crm.agenda_callcenter"
                                  " WHERE codigo_cliente IN (501, 502) ORDER BY id_agenda_callcenter"));
        ds->setUpdateTable(QStringLiteral("ORVEX_CRM.AGENDA_CALLCENTER"));
        ds->open();
        data::SetFlagKey(*ds, {QStringLiteral("ID_AGENDA_CALLCENTER")});
        return ds;
    }

    QString contato(int id)
    {
        return db.scalar(
            QStringLiteral("SELECT nome_contato FROM orvex_crm.agenda_callcenter WHERE id_agenda_callcenter = %1").arg(id));
    }

    // Another agent's session holding schedule `id` in an open transaction;
    // the server ends it after 15 s, so a module without a lock time-out
    // fails this test instead of hanging it.
    void seguraAgenda(data::Connection &outro, int id)
    {
        connectAs(QStringLiteral("agente2"), outro);
        outro.execute(QStringLiteral("SET idle_in_transaction_session_timeout = '15s'"));
        outro.begin();
        outro.execute(QStringLiteral("SELECT 1 FROM orvex_crm.agenda_callcenter WHERE id_agenda_callcenter = %1 FOR UPDATE")
                          .arg(id));
    }
};

TEST_F(Robustez, SessionSetUpBoundsLockWaitsAndStatements)
{
    auto mostra = [&](const char *nome) {
        data::Query q(conn, QStringLiteral("SELECT current_setting(:NOME)"));
        q.bind(QStringLiteral("NOME"), QString::fromLatin1(nome));
        q.exec();
        return q.value(0, 0).toString().toStdString();
    };
    EXPECT_EQ(mostra("lock_timeout"), "5s");
    EXPECT_EQ(mostra("statement_timeout"), "1min");
    qputenv("ORVEX_LOCK_TIMEOUT", "2.5");
    qputenv("ORVEX_STATEMENT_TIMEOUT", "abc"); // not a number: the default
    db::setTimeouts(conn);
    EXPECT_EQ(mostra("lock_timeout"), "2500ms");
    EXPECT_EQ(mostra("statement_timeout"), "1min");
}

TEST_F(Robustez, PostOnAHeldRowWarnsWithinTheTimeOutKeepsTheEditAndTheTransaction)
{
    tempoCurto();
    data::Connection outro;
    seguraAgenda(outro, 901);
    auto ds = agenda();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID_AGENDA_CALLCENTER"), 901.0));
    conn.begin();
    conn.execute(QStringLiteral("UPDATE orvex_crm.agenda_callcenter SET nome_contato = 'antes' WHERE id_agenda_callcenter = 902"));
    ds->edit();
    ds->field(QStringLiteral("NOME_CONTATO")).setValue(QStringLiteral("Marta"));

    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(guarded([&] { ds->post(); }));
    EXPECT_LT(relogio.elapsed(), 10000); // the lock time-out ended it, not the statement time-out
    const auto mensagens = dialogs.take();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].kind, Dialogs::Kind::Warning);
    EXPECT_EQ(mensagens[0].text, u"Registro em uso por outro usuário. Tente novamente em instantes.");
    // The edit waits for the next try; the transaction goes on.
    EXPECT_EQ(ds->state(), data::DataSet::State::Edit);
    EXPECT_EQ(ds->field(QStringLiteral("NOME_CONTATO")).asString(), u"Marta");
    EXPECT_TRUE(conn.inTransaction());
    conn.execute(QStringLiteral("UPDATE orvex_crm.agenda_callcenter SET nome_contato = 'depois' WHERE id_agenda_callcenter = 902"));

    outro.rollback();
    ds->post();
    conn.commit();
    EXPECT_EQ(contato(901), u"Marta");
    EXPECT_EQ(contato(902), u"depois");
}

TEST_F(Robustez, DeleteOfAHeldRowWarnsAndKeepsTheRow)
{
    tempoCurto();
    db.exec(QStringLiteral("INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente,"
                           " data_agenda) VALUES (930, 1, 501, '2024-05-17 09:00')"));
    data::Connection outro;
    seguraAgenda(outro, 930);
    auto ds = agenda();
    const int linhas = ds->recordCount();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID_AGENDA_CALLCENTER"), 930.0));
    EXPECT_FALSE(guarded([&] { ds->deleteRecord(); }));
    const auto mensagens = dialogs.take();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].kind, Dialogs::Kind::Warning);
    EXPECT_EQ(mensagens[0].text, DatabaseError::MensagemRegistroEmUso);
    EXPECT_EQ(ds->recordCount(), linhas);
    EXPECT_FALSE(conn.inTransaction());

    outro.rollback();
    ds->deleteRecord();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_crm.agenda_callcenter WHERE id_agenda_callcenter = 930")),
              u"0");
}

TEST_F(Robustez, CutConnectionAtAPostKeepsTheEditAndTheNextPostReconnects)
{
    tempoCurto();
    auto ds = agenda();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID_AGENDA_CALLCENTER"), 901.0));
    ds->edit();
    ds->field(QStringLiteral("NOME_CONTATO")).setValue(QStringLiteral("Marta"));
    const int antes = pid(conn);
    ASSERT_TRUE(db.endSession(antes));

    EXPECT_FALSE(guarded([&] { ds->post(); }));
    const auto mensagens = dialogs.take();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].kind, Dialogs::Kind::Error);
    EXPECT_TRUE(mensagens[0].text.startsWith(QStringLiteral("A conexão com o banco de dados foi perdida."))) << mensagens[0].text.toStdString();
    EXPECT_EQ(ds->state(), data::DataSet::State::Edit);
    EXPECT_EQ(ds->field(QStringLiteral("NOME_CONTATO")).asString(), u"Marta");

    EXPECT_TRUE(guarded([&] { ds->post(); }));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(contato(901), u"Marta");

    // A new session with the whole set-up: role, company, time-outs, registration.
    const int depois = pid(conn);
    EXPECT_NE(depois, antes);
    data::Query q(conn, QStringLiteral(
        "SELECT current_user, orvex.pkg_orvex__get_empresa(), current_setting('lock_timeout'),"
        " (orvex.sessao_corrente() IS NOT NULL)::int, current_setting('TimeZone')"));
    q.exec();
    EXPECT_EQ(q.value(0, 0).toString(), u"orvex_user");
    EXPECT_EQ(q.value(0, 1).toInt(), 1);
    EXPECT_EQ(q.value(0, 2).toString(), u"300ms");
    EXPECT_EQ(q.value(0, 3).toInt(), 1);
    EXPECT_EQ(q.value(0, 4).toString(), u"America/Sao_Paulo");
}

TEST_F(Robustez, CutConnectionInsideATransactionWritesNothingOfItOnTheNewSession)
{
    conn.begin();
    conn.execute(QStringLiteral("UPDATE orvex_crm.agenda_callcenter SET nome_contato = 'meio' WHERE id_agenda_callcenter = 901"));
    ASSERT_TRUE(db.endSession(pid(conn)));
    try {
        conn.execute(QStringLiteral("UPDATE orvex_crm.agenda_callcenter SET nome_contato = 'fim' WHERE id_agenda_callcenter = 902"));
        ADD_FAILURE() << "a statement ran on a lost session";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.connectionLost());
        EXPECT_EQ(e.text(), DatabaseError::MensagemConexaoPerdida);
    }
    // The rest of the half transaction is refused until its owner ends it.
    EXPECT_THROW(conn.execute(QStringLiteral("SELECT 1")), DatabaseError);
    EXPECT_THROW(conn.commit(), DatabaseError);
    conn.execute(QStringLiteral("SELECT 1"));
    EXPECT_EQ(contato(901), u"Joana");
    EXPECT_EQ(contato(902), u"");
}

TEST_F(Robustez, CutConnectionAtTheDeskReloadShowsOneMessageAndTheNextReloadWorks)
{
    auto desk = std::make_unique<desk::TF_Telemarketing>();
    desk->show();
    ASSERT_GT(desk->cxGrid2DBBandedTableView1->rowCount(), 0);
    ASSERT_TRUE(db.endSession(pid(conn)));

    desk->ckbTodos->click(); // "Todos" reloads the queue
    const auto mensagens = dialogs.take();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].text, DatabaseError::MensagemConexaoPerdida);
    EXPECT_EQ(desk->pnlGrid->currentWidget(), desk->cxGrid2DBBandedTableView1);

    desk->ckbMeusClientes->click(); // the next reload opens a new session
    EXPECT_TRUE(dialogs.empty());
    EXPECT_GT(desk->cxGrid2DBBandedTableView1->rowCount(), 0);
    EXPECT_EQ(desk->lblFaltaAtender->text(), u"4");
    desk->close();
}

// Two agents start a call on client 502 at the same instant, on its overdue
// schedule 902; the client has another overdue schedule, 920.
TEST_F(Robustez, TwoAgentsAtTheSameInstantEachGetTheirOwnCall)
{
    db.exec(QStringLiteral("INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente,"
                           " data_agenda) VALUES (920, 1, 502, '2024-05-14 08:00')"));
    data::Connection sete, oito;
    connectAs(QStringLiteral("teste"), sete);
    connectAs(QStringLiteral("agente2"), oito);
    std::barrier largada(2);
    struct Resultado {
        std::optional<desk::Atendimento> atendimento;
        std::string erro;
    } r7, r8;
    auto agente = [&](data::Connection &sessao, double codigo, Resultado &r) {
        largada.arrive_and_wait();
        try {
            r.atendimento = desk::gravaAtendimento(sessao, QStringLiteral("Ana"), QStringLiteral("123"), codigo, 502,
                                                   902, 1);
        } catch (const std::exception &e) {
            r.erro = e.what();
        }
    };
    std::thread t7(agente, std::ref(sete), 7.0, std::ref(r7));
    std::thread t8(agente, std::ref(oito), 8.0, std::ref(r8));
    t7.join();
    t8.join();
    ASSERT_TRUE(r7.atendimento) << r7.erro;
    ASSERT_TRUE(r8.atendimento) << r8.erro;
    EXPECT_NE(r7.atendimento->id, r8.atendimento->id);
    EXPECT_EQ(contaAtendimentos(QStringLiteral("id_agenda_callcenter = 902 AND codigo_cliente = 502")), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT string_agg(id_agenda_callcenter::text, ',' ORDER BY 1)"
                                       " FROM orvex_crm.agenda_callcenter WHERE codigo_cliente = 502")),
              u"902");
}

// Agent 8 starts a call on 502's overdue schedule 902 and, inside the same
// transaction, waits on a row the test holds; meanwhile agent 7 starts a call
// on 502's schedule for later today. Agent 7's start waits for agent 8's,
// then sees its call: 902 is attended and stays, and both calls are written.
TEST_F(Robustez, AStartWaitsForTheOtherAndNeverDeletesTheScheduleItAttends)
{
    db.exec(QStringLiteral("INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente,"
                           " data_agenda) VALUES (921, 1, 502, '2024-05-15 17:00'), (922, 1, 502, '2024-05-14 08:00')"));
    data::Connection teste;
    connectAs(QStringLiteral("teste"), teste);
    teste.begin();
    teste.execute(QStringLiteral("SELECT 1 FROM orvex_crm.agenda_callcenter WHERE id_agenda_callcenter = 922 FOR UPDATE"));

    data::Connection sete, oito;
    connectAs(QStringLiteral("teste"), sete);
    connectAs(QStringLiteral("agente2"), oito);
    const int pidSete = pid(sete), pidOito = pid(oito);
    std::string erroSete, erroOito;
    std::thread t8([&] {
        try {
            desk::gravaAtendimento(oito, {}, {}, 8, 502, 902, 1);
        } catch (const std::exception &e) {
            erroOito = e.what();
        }
    });
    const bool oitoEspera = db.waitLockWait(pidOito);
    std::thread t7([&] {
        try {
            desk::gravaAtendimento(sete, {}, {}, 7, 502, 921, 1);
        } catch (const std::exception &e) {
            erroSete = e.what();
        }
    });
    const bool seteEspera = db.waitLockWait(pidSete);
    teste.rollback();
    t8.join();
    t7.join();
    EXPECT_TRUE(oitoEspera);
    EXPECT_TRUE(seteEspera);
    EXPECT_EQ(erroOito, "");
    EXPECT_EQ(erroSete, "");
    EXPECT_EQ(contaAtendimentos(QStringLiteral("codigo_cliente = 502 AND id_agenda_callcenter IN (902, 921)")), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT string_agg(id_agenda_callcenter::text, ',' ORDER BY 1)"
                                       " FROM orvex_crm.agenda_callcenter WHERE codigo_cliente = 502")),
              u"902,921");
}

// The other agent's call removed the row's schedule as overdue before this
// start wrote anything: a clear message, nothing written.
TEST_F(Robustez, AScheduleRemovedMeanwhileStopsTheStartWithAMessage)
{
    EXPECT_THROW(desk::gravaAtendimento(conn, {}, {}, 7, 502, 999, 1), desk::AgendaEncerrada);
    EXPECT_EQ(contaAtendimentos(), 3);
    EXPECT_FALSE(conn.inTransaction());
}

} // namespace
} // namespace orvex::test
