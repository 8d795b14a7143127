/*
 * Drives the entry points as a host would, against a test database: connect with DBSyncXE, change
 * the company, open the desk, and close down with LibExit. The session is process-wide state,
 * reached through Global_Library and the db routines, so each test connects first and TearDown
 * takes everything down again. The clock tests set the server's time in the database and the local
 * time through a hook, and a modal handler replaces the dialog's own loop. Other tests cover login
 * failures and the separate background connection.
 */
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SharedRoutines.h"
#include "desk/DadosTelemarketing.h"
#include "desk/TF_Telemarketing.h"
#include "entry/Clock.h"
#include "entry/EntryPoints.h"
#include "entry/TGlobal_Library.h"
#include "framework/Modal.h"

#include <QApplication>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace orvex;

namespace {

class SessionTest : public test::DatabaseTest {
protected:
    // The clock and modal hooks outlive a test, and their lambdas hold references to locals of the
    // test body, which are gone by now. They must be cleared before another test can call them.
    void TearDown() override
    {
        entry::LibExit();
        entry::setLocalClock({});
        setModalHandler({});
    }
    // Goes through the same text form a host sends, so parsing is part of what these tests cover.
    // Calling it again in one test is a reconnect.
    void connect(const QString &company = QStringLiteral("1"), const QString &login = QStringLiteral("teste"))
    {
        entry::DBSyncXE(db.connectionText(login, company).toUtf8().constData());
    }
};

TEST_F(SessionTest, CompanyFollowsConnectSetEmpresaAndReconnect)
{
    connect(QStringLiteral("3"));
    EXPECT_EQ(db::EmpresaAtual(), 3);
    entry::SetEmpresa(7);
    EXPECT_EQ(db::EmpresaAtual(), 7);
    // The free function and the library object's method must both change the value that
    // EmpresaAtual reads.
    entry::Global_Library->SetEmpresa(8);
    EXPECT_EQ(db::EmpresaAtual(), 8);
    // A reconnect applies "DEFAULT COMPANY" again, not the last SetEmpresa.
    connect(QStringLiteral("3"));
    EXPECT_EQ(db::EmpresaAtual(), 3);
}

TEST_F(SessionTest, MissingOrNonNumericCompanyGivesZero)
{
    // An empty company and one that is no number both connect without an error and give 0.
    connect(QString());
    EXPECT_EQ(db::EmpresaAtual(), 0);
    connect(QStringLiteral("abc"));
    EXPECT_EQ(db::EmpresaAtual(), 0);
}

TEST_F(SessionTest, UserIsTheLoginNotTheRole)
{
    connect(QStringLiteral("1"), QStringLiteral("agente2"));
    EXPECT_EQ(db::UsuarioAtual(), QStringLiteral("AGENTE2"));
    // ...while the session works with the application role's rights.
    EXPECT_EQ(db::BuscaValor(QStringLiteral("pg_catalog.pg_roles"), QStringLiteral("rolname"),
                             QStringLiteral("rolname"), QStringLiteral("orvex_user"))
                  .toString(),
              QStringLiteral("orvex_user"));
}

// A login with letters beyond ASCII is upper-cased as its permission rows
// store it, so the desk lists its companies.
TEST_F(SessionTest, AccentedLoginIsUpperCasedAsStoredAndSeesItsCompanies)
{
    // Company 2 belongs only to TESTE, so the expected list of 1 and 3 shows that rows are
    // filtered by user. If only ASCII letters were raised, the login would become JOãO, match no
    // row and give an empty list.
    db.exec(QStringLiteral("INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'UM'), (2, 'DOIS'), (3, 'TRES');"
                           "INSERT INTO orvex.usuario_empresa (username, codigo_empresa) VALUES ('JOÃO', 1), ('JOÃO', 3), ('TESTE', 2)"));
    connect(QStringLiteral("1"), QStringLiteral("joão"));
    EXPECT_EQ(db::UsuarioAtual(), QStringLiteral("JOÃO"));
    data::Query q(db::connection(), desk::DadosTelemarketing::SqlEmpresa);
    q.exec();
    QStringList empresas;
    for (int r = 0; r < q.rowCount(); ++r)
        empresas << q.value(r, QStringLiteral("CODIGO_EMPRESA")).toString();
    EXPECT_EQ(empresas, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

TEST_F(SessionTest, WrongRolePasswordFailsWithServerText)
{
    // The environment belongs to the whole process, so the right password is kept and put back for
    // the tests that follow.
    const QByteArray saved = qgetenv("ORVEX_ROLE_PASSWORD");
    qputenv("ORVEX_ROLE_PASSWORD", "ERRADA");
    try {
        connect();
        ADD_FAILURE() << "connected with a wrong role password";
    } catch (const data::DatabaseError &e) {
        // 28P01 is PostgreSQL's code for an invalid password. The next check looks for a
        // Portuguese word in the server's own message, so it depends on the server's message
        // language.
        EXPECT_EQ(e.sqlState(), QStringLiteral("28P01"));
        EXPECT_TRUE(e.serverMessage().contains(QStringLiteral("senha"))) << e.what();
    }
    qputenv("ORVEX_ROLE_PASSWORD", saved);
}

TEST_F(SessionTest, UnknownDatabaseOrLoginReachesTheHost)
{
    // The first text names an unknown database, the second a real database with an unknown login.
    // Either failure must come out of DBSyncXE as an exception.
    EXPECT_THROW(entry::DBSyncXE("SERVER NAME=nao_existe\r\nUSER NAME=teste\r\nPASSWORD=teste"), std::exception);
    EXPECT_THROW(entry::DBSyncXE((QStringLiteral("SERVER NAME=") + db.name() + QStringLiteral("\nUSER NAME=ninguem"))
                                     .toUtf8().constData()),
                 std::exception);
}

TEST_F(SessionTest, ModalDeskChecksTheClock)
{
    const QDateTime server(QDate(2024, 3, 5), QTime(12, 0, 0));
    db.setServerClock(server);
    connect();
    // The limit is 0.125 day, which is 3 hours or 10800 seconds, and it is inclusive in both
    // directions. An offset of -10740 or 10800 seconds opens the desk, while 10860 seconds either
    // way refuses it.
    struct {
        const char *name;
        qint64 localOffsetSecs; // local = server + offset
        bool opens;
    } cases[] = {
        {"server 2h59 ahead", -(2 * 3600 + 59 * 60), true},
        {"exactly 0.125 day ahead", -3 * 3600, true},
        {"exactly 0.125 day behind", 3 * 3600, true},
        {"server 3h01 ahead", -(3 * 3600 + 60), false},
        {"server 3h01 behind", 3 * 3600 + 60, false},
    };
    // An agent machine in another zone (UTC here) on the right time opens the desk.
    {
        test::ScriptedDialogs dialogs;
        // toUTC() changes the zone but not the instant: 12:00 in São Paulo is 15:00 UTC on this
        // date, so there is no real difference between the clocks.
        entry::setLocalClock([&] { return QDateTime(server.date(), server.time(), QTimeZone("America/Sao_Paulo")).toUTC(); });
        int shown = 0;
        setModalHandler([&](QDialog *) { ++shown; return int(QDialog::Rejected); });
        entry::Ex_F_Telemarketing(true);
        EXPECT_EQ(shown, 1);
    }
    for (const auto &c : cases) {
        test::ScriptedDialogs dialogs;
        // The local clock as an instant; the server's wall clock is business time.
        entry::setLocalClock([&] {
            return QDateTime(server.date(), server.time(), QTimeZone("America/Sao_Paulo")).addSecs(c.localOffsetSecs);
        });
        int shown = 0;
        // The handler is called in place of the dialog's loop and answers as if the user had
        // closed it, so the test never blocks. It is set anew in each round because it captures
        // that round's counter.
        setModalHandler([&](QDialog *d) {
            EXPECT_NE(qobject_cast<desk::TF_Telemarketing *>(d), nullptr);
            ++shown;
            return int(QDialog::Rejected);
        });
        entry::Ex_F_Telemarketing(true);
        EXPECT_EQ(shown, c.opens ? 1 : 0) << c.name;
        const QStringList texts = dialogs.takeTexts();
        if (c.opens)
            EXPECT_TRUE(texts.isEmpty()) << c.name;
        else
            EXPECT_EQ(texts, QStringList{QStringLiteral("Data/hora do servidor é muito diferente do computador local.")})
                << c.name;
        // The modal desk is destroyed before the call returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Pending deferred deletes have just been run, so a desk released with deleteLater() also
        // counts as gone.
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<desk::TF_Telemarketing *>(w), nullptr) << c.name;
    }
}

TEST_F(SessionTest, NonModalDeskIgnoresSkewAndOpensOnce)
{
    db.setServerClock(QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0)));
    connect();
    test::ScriptedDialogs dialogs;
    // The local clock is about a day away from the server's, far beyond what the modal path
    // accepts, so an open desk shows that this path does not refuse it.
    entry::setLocalClock([] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0, 0)); });
    entry::Ex_F_Telemarketing(false);
    // The second call must not create another desk; the count below covers visible desks only.
    entry::Ex_F_Telemarketing(false);
    int desks = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        desks += qobject_cast<desk::TF_Telemarketing *>(w) && w->isVisible();
    EXPECT_EQ(desks, 1);
    entry::LibExit();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(SessionTest, BackgroundConnectionCopiesParametersAndSetsUp)
{
    connect(QStringLiteral("4"));
    // The reference is taken after connect() because the parameters to copy come from that
    // session. The connection stays closed until it is opened explicitly.
    auto &bg = entry::Global_Library->SQLconectionThreads;
    EXPECT_FALSE(bg.isOpen());
    bg.open();
    EXPECT_EQ(bg.param(QStringLiteral("EnableBCD")), QStringLiteral("False"));
    // The company is asked of the server over the second connection itself, so 4 shows that
    // opening it also set up its session and did not just log in.
    data::Query q(bg, QStringLiteral("SELECT orvex.pkg_orvex__get_empresa()"));
    q.exec();
    EXPECT_EQ(q.value(0, 0).toInt(), 4);
}

} // namespace
