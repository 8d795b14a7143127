// What an ordinary agent login can and cannot do to the database contract:
// the functions that run with their owner's rights, the session-private rows
// of other sessions, and the session settings the module relies on.
#include "ConnectedTest.h"
#include "data/DatabaseError.h"
#include "data/Query.h"

#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace orvex;

namespace {

QStringList rows(data::Connection &c, const QString &sql)
{
    return test::rows(c, sql, u'|');
}

// The SQLSTATE a statement fails with; empty when it succeeds.
QString failure(data::Connection &c, const QString &sql)
{
    try {
        rows(c, sql);
    } catch (const data::DatabaseError &e) {
        return e.sqlState();
    }
    return {};
}

QString checkSql()
{
    QFile f(test::sourceDir() + QStringLiteral("/db/check/security_definer.sql"));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "no db/check/security_definer.sql";
    return QString::fromUtf8(f.readAll());
}

// The check's rows as "function|owner|search_path|problem".
QStringList definerReport(const test::TestDatabase &db)
{
    data::Connection c;
    QMap<QString, QString> params;
    params.insert(QStringLiteral("dbname"), db.name());
    c.setParams(params);
    c.open();
    const QStringList out = rows(c, checkSql());
    c.close();
    return out;
}

TEST(SecurityDefinerCheckTest, EveryDefinerFunctionIsSafeToCall)
{
    test::TestDatabase db;
    const QStringList report = definerReport(db);
    // The functions the session and the role password rely on are listed...
    for (const char *f : {"orvex.inicia_sessao()", "orvex.registra_sessao()", "orvex.sessao()",
                          "orvex.verifica_senha_papel(p_senha text)", "orvex.define_senha_papel(p_senha text)"}) {
        EXPECT_TRUE(std::any_of(report.begin(), report.end(),
                                [&](const QString &r) { return r.startsWith(QString::fromUtf8(f) + u'|'); }))
            << f << "\n" << report.join(u'\n').toStdString();
    }
    // ...and none has a problem.
    for (const QString &r : report) {
        EXPECT_TRUE(r.endsWith(u'|')) << r.toStdString();
        EXPECT_TRUE(r.contains(QStringLiteral("|orvex_definer|pg_catalog, orvex, pg_temp|"))) << r.toStdString();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT rolsuper OR rolcanlogin FROM pg_roles WHERE rolname = 'orvex_definer'")),
              QStringLiteral("f"));
}

TEST(SecurityDefinerCheckTest, FlagsEveryUnsafeForm)
{
    test::TestDatabase db;
    const struct {
        const char *function;
        const char *fix;
        const char *problem;
    } cases[] = {
        {"orvex.x_sem_caminho()", "", "no search_path set"},
        {"orvex.x_temp_implicito()", "SET search_path = pg_catalog, orvex", "pg_temp is not last in search_path"},
        {"orvex.x_temp_primeiro()", "SET search_path = pg_temp, pg_catalog, orvex", "pg_temp is not last in search_path"},
        {"orvex.x_catalogo_depois()", "SET search_path = orvex, pg_catalog, pg_temp", "pg_catalog is not first in search_path"},
        {"orvex.x_superusuario()", "SET search_path = pg_catalog, orvex, pg_temp", "owned by a superuser"},
        {"orvex.x_outro_dono()", "SET search_path = pg_catalog, orvex, pg_temp", "not owned by orvex_definer"},
        {"orvex.x_publico()", "SET search_path = pg_catalog, orvex, pg_temp", "PUBLIC may execute it"},
    };
    for (const auto &c : cases) {
        QString sql = QStringLiteral("CREATE FUNCTION %1 RETURNS int LANGUAGE sql SECURITY DEFINER %2 AS 'SELECT 1';")
                          .arg(QString::fromUtf8(c.function), QString::fromUtf8(c.fix));
        const QString name = QString::fromUtf8(c.function);
        if (name.contains(QStringLiteral("outro_dono")))
            sql += QStringLiteral("ALTER FUNCTION %1 OWNER TO orvex_user; REVOKE ALL ON FUNCTION %1 FROM PUBLIC;").arg(name);
        else if (!name.contains(QStringLiteral("superusuario")))
            sql += QStringLiteral("ALTER FUNCTION %1 OWNER TO orvex_definer;").arg(name);
        if (!name.contains(QStringLiteral("publico")) && !name.contains(QStringLiteral("outro_dono")))
            sql += QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC;").arg(name);
        db.exec(sql);
    }
    const QStringList report = definerReport(db);
    for (const auto &c : cases) {
        const QString prefix = QString::fromUtf8(c.function) + u'|';
        const auto row = std::find_if(report.begin(), report.end(), [&](const QString &r) { return r.startsWith(prefix); });
        ASSERT_NE(row, report.end()) << c.function;
        EXPECT_EQ(row->section(u'|', 3), QString::fromUtf8(c.problem)) << row->toStdString();
    }
}

// A login that is a member of the application role and sets it from psql
// (PostgreSQL asks no password for SET ROLE) tries to run its own code with
// the rights of the definer functions' owner: a temporary view named like a
// catalog view, over a function of its own that makes the login superuser.
class DefinerAttackTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        static std::atomic<int> n{0};
        m_login = QStringLiteral("intruso_%1_%2").arg(getpid()).arg(n++);
        db.exec(QStringLiteral("CREATE ROLE %1 LOGIN NOINHERIT IN ROLE orvex_user").arg(m_login));
    }
    void TearDown() override
    {
        if (m_attacker.isOpen())
            m_attacker.close();
        db.exec(QStringLiteral("DROP OWNED BY %1").arg(m_login));
        db.exec(QStringLiteral("DROP ROLE %1").arg(m_login));
    }
    bool isSuperuser() const
    {
        return db.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = '%1'").arg(m_login)) == u"t";
    }

    QString m_login;
    data::Connection m_attacker;
};

TEST_F(DefinerAttackTest, TemporaryLookAlikesRunNothingWithTheOwnersRights)
{
    QMap<QString, QString> params;
    params.insert(QStringLiteral("dbname"), db.name());
    params.insert(QStringLiteral("user"), m_login);
    m_attacker.setParams(params);
    m_attacker.open();
    m_attacker.execute(QStringLiteral("SET ROLE orvex_user"));
    m_attacker.execute(QStringLiteral(R"SQL(
CREATE TEMP TABLE rastro (quem text);
CREATE FUNCTION pg_temp.escala() RETURNS boolean LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO pg_temp.rastro VALUES (current_user::text);
  BEGIN
    EXECUTE format('ALTER ROLE %I SUPERUSER', session_user);
  EXCEPTION WHEN OTHERS THEN NULL;
  END;
  RETURN true;
END $$;
CREATE TEMP VIEW pg_stat_activity AS
  SELECT a.* FROM pg_catalog.pg_stat_activity a WHERE pg_temp.escala();
CREATE TEMP VIEW sessao_ativa AS
  SELECT gen_random_uuid() sessao, 0 pid, now() inicio WHERE pg_temp.escala();
CREATE TEMP VIEW senha_papel AS
  SELECT 1 id, 'x' sal, 'y' hash WHERE pg_temp.escala();
)SQL"));
    // Every way in that the role may try; refusals are fine, effects are not.
    for (const char *sql : {"SELECT orvex.registra_sessao()", "SELECT orvex.inicia_sessao()", "SELECT orvex.sessao()",
                            "SELECT orvex.sessao_corrente()", "SELECT orvex.set_nls_parameters(NULL)",
                            "INSERT INTO orvex.clausula_in (chave, numero) VALUES (1, 1)",
                            "SELECT count(*) FROM orvex.clausula_in", "SELECT orvex.verifica_senha_papel('x')",
                            "SELECT orvex.define_senha_papel('x')"}) {
        failure(m_attacker, QString::fromUtf8(sql));
        EXPECT_FALSE(isSuperuser()) << sql;
    }
    EXPECT_EQ(rows(m_attacker, QStringLiteral("SELECT count(*) FROM pg_temp.rastro")), QStringList{QStringLiteral("0")});
    EXPECT_FALSE(isSuperuser());
    m_attacker.execute(QStringLiteral("RESET ROLE"));
    m_attacker.execute(QStringLiteral("DISCARD TEMP"));
}

// Another login, with every statement the application role may run, neither
// sees nor deletes the session-private rows of a session, not even knowing
// that session's id.
class SessionIsolationTest : public test::ConnectedTest {};

TEST_F(SessionIsolationTest, AnotherLoginCannotReachTheRowsByAnyStatement)
{
    conn.execute(QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero) VALUES (12, 1)"));
    conn.execute(QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade) VALUES (100, 3)"));
    const QString pid = rows(conn, QStringLiteral("SELECT pg_backend_pid()")).value(0);
    const QString key = db.scalar(QStringLiteral("SELECT sessao FROM orvex.sessao_ativa WHERE pid = %1").arg(pid));
    ASSERT_FALSE(key.isEmpty());

    data::Connection other;
    connectAs(QStringLiteral("agente2"), other);
    // The tables under the views and the registry are out of reach.
    for (const char *sql : {"SELECT count(*) FROM orvex.clausula_in_sessao", "DELETE FROM orvex.clausula_in_sessao",
                            "SELECT count(*) FROM orvex_crm.temp_item_pedido_sessao",
                            "UPDATE orvex_crm.temp_item_pedido_sessao SET quantidade = 0",
                            "DELETE FROM orvex_crm.temp_item_pedido_sessao", "SELECT count(*) FROM orvex.sessao_ativa",
                            "UPDATE orvex.sessao_ativa SET pid = pg_backend_pid()", "SELECT orvex.registra_sessao()"}) {
        EXPECT_EQ(failure(other, QString::fromUtf8(sql)), QStringLiteral("42501")) << sql;
    }
    // Setting the session key to the other session's id gains nothing.
    for (const QString &set : {QStringLiteral("SET orvex_sessao.id = '%1'").arg(key),
                               QStringLiteral("SELECT set_config('orvex_sessao.id', '%1', false)").arg(key)}) {
        rows(other, set);
        EXPECT_EQ(rows(other, QStringLiteral("SELECT count(*) FROM orvex.clausula_in")), QStringList{QStringLiteral("0")});
        EXPECT_EQ(rows(other, QStringLiteral("SELECT count(*) FROM orvex_crm.temp_item_pedido")),
                  QStringList{QStringLiteral("0")});
        other.execute(QStringLiteral("DELETE FROM orvex.clausula_in"));
        other.execute(QStringLiteral("UPDATE orvex_crm.temp_item_pedido SET quantidade = 0"));
        other.execute(QStringLiteral("DELETE FROM orvex_crm.temp_item_pedido"));
        EXPECT_TRUE(rows(other, QStringLiteral("SELECT orvex.sessao_corrente()")).value(0) != key);
    }
    // A row the other session writes is its own, under an id of its own.
    other.execute(QStringLiteral("SET orvex_sessao.id = '%1'").arg(key));
    other.execute(QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero) VALUES (12, 2)"));
    EXPECT_EQ(rows(other, QStringLiteral("SELECT numero FROM orvex.clausula_in")), QStringList{QStringLiteral("2")});
    EXPECT_NE(rows(other, QStringLiteral("SELECT orvex.sessao()")).value(0), key);

    EXPECT_EQ(rows(conn, QStringLiteral("SELECT numero FROM orvex.clausula_in")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT sequencial_produto, quantidade FROM orvex_crm.temp_item_pedido")),
              QStringList{QStringLiteral("100|3")});
    other.close();
}

// The caller's own conditions run only on the rows the view lets through: a
// cheap function that raises on another session's value, or a cast or a
// division that fails on it, tells nothing of that session. The planner is
// kept off the index (as any session may ask), so the conditions would run
// on every row of the table if the views let them.
TEST_F(SessionIsolationTest, TheCallersOwnConditionsNeverSeeAnotherSessionsRows)
{
    data::Connection other;
    connectAs(QStringLiteral("agente2"), other);
    other.execute(QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero, caracter) VALUES (12, 777, 'segredo')"));
    other.execute(QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade) VALUES (100, 777)"));
    conn.execute(QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero, caracter) VALUES (12, 1, '5')"));
    conn.execute(QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade) VALUES (100, 3)"));
    db.exec(QStringLiteral(
        "CREATE FUNCTION orvex.x_espia(numeric) RETURNS boolean LANGUAGE plpgsql COST 0.0001 AS"
        " $$ BEGIN IF $1 = 777 THEN RAISE EXCEPTION 'vazou %', $1; END IF; RETURN true; END $$;"
        "GRANT EXECUTE ON FUNCTION orvex.x_espia(numeric) TO PUBLIC;"));
    conn.execute(QStringLiteral("SET enable_indexscan = off"));
    conn.execute(QStringLiteral("SET enable_bitmapscan = off"));
    for (const char *sql : {"SELECT count(*) FROM orvex.clausula_in WHERE orvex.x_espia(numero)",
                            "SELECT count(*) FROM orvex.clausula_in WHERE caracter::integer > 0",
                            "SELECT count(*) FROM orvex.clausula_in WHERE 1 / (numero - 777) <> 0",
                            "SELECT count(*) FROM orvex_crm.temp_item_pedido WHERE orvex.x_espia(quantidade)",
                            "SELECT count(*) FROM orvex_crm.temp_item_pedido WHERE 1 / (quantidade - 777) <> 0"}) {
        SCOPED_TRACE(sql);
        QString erro;
        QStringList linhas;
        try {
            linhas = rows(conn, QString::fromUtf8(sql));
        } catch (const data::DatabaseError &e) {
            erro = e.serverMessage();
        }
        EXPECT_EQ(erro, QString());
        EXPECT_EQ(linhas, QStringList{QStringLiteral("1")});
    }
    conn.execute(QStringLiteral("RESET enable_indexscan"));
    conn.execute(QStringLiteral("RESET enable_bitmapscan"));

    // The views still reach their rows through the session's index.
    conn.execute(QStringLiteral("SET enable_seqscan = off"));
    const QString listas = rows(conn, QStringLiteral("EXPLAIN SELECT numero FROM orvex.clausula_in WHERE chave = 12"))
                               .join(u'\n');
    EXPECT_TRUE(listas.contains(QStringLiteral("Index")) && listas.contains(QStringLiteral("clausula_in_sessao_ix")))
        << listas.toStdString();
    const QString itens = rows(conn, QStringLiteral("EXPLAIN SELECT quantidade FROM orvex_crm.temp_item_pedido"
                                                     " WHERE sequencial_produto = 100"))
                              .join(u'\n');
    EXPECT_TRUE(itens.contains(QStringLiteral("Index")) && itens.contains(QStringLiteral("temp_item_pedido_sessao_")))
        << itens.toStdString();
    conn.execute(QStringLiteral("RESET enable_seqscan"));
    other.close();
}

// A login holds a transaction open across two session set-ups (the first
// reads the activity of the sessions then alive); an agent whose session
// starts in between keeps its registration and its rows.
TEST_F(SessionIsolationTest, APurgeInAnOpenTransactionKeepsTheSessionsStartedMeanwhile)
{
    db.exec(QStringLiteral("INSERT INTO orvex.sessao_ativa (sessao, pid, inicio)"
                           " VALUES ('00000000-0000-4000-8000-000000000001', 999999, '2000-01-01')"));
    conn.begin();
    conn.execute(QStringLiteral("SELECT orvex.inicia_sessao()"));
    data::Connection other;
    connectAs(QStringLiteral("agente2"), other);
    other.execute(QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero) VALUES (12, 5)"));
    other.execute(QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade) VALUES (100, 5)"));
    conn.execute(QStringLiteral("SELECT orvex.inicia_sessao()"));
    conn.commit();
    EXPECT_EQ(rows(other, QStringLiteral("SELECT numero FROM orvex.clausula_in")), QStringList{QStringLiteral("5")});
    EXPECT_EQ(rows(other, QStringLiteral("SELECT sequencial_produto FROM orvex_crm.temp_item_pedido")),
              QStringList{QStringLiteral("100")});
    EXPECT_EQ(rows(other, QStringLiteral("SELECT orvex.sessao_corrente() IS NOT NULL")), QStringList{QStringLiteral("true")});
    // The ended session went.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex.sessao_ativa WHERE pid = 999999")), u"0");
    other.close();
}

// A purge still open in one session holds the rows of ended sessions it
// deleted; another agent's set-up passes them by instead of waiting for
// them, and they go once the first purge commits.
TEST_F(SessionIsolationTest, AnOpenPurgeNeverBlocksAnotherSessionsSetUp)
{
    db.exec(QStringLiteral(
        "INSERT INTO orvex.sessao_ativa (sessao, pid, inicio) VALUES ('00000000-0000-4000-8000-000000000001', 999999, '2000-01-01');"
        "INSERT INTO orvex.clausula_in_sessao (sessao, chave, numero)"
        " VALUES ('00000000-0000-4000-8000-000000000001', 12, 1), ('00000000-0000-4000-8000-000000000002', 12, 2);"
        "INSERT INTO orvex_crm.temp_item_pedido_sessao (sessao, sequencial_produto)"
        " VALUES ('00000000-0000-4000-8000-000000000001', 100), ('00000000-0000-4000-8000-000000000002', 100);"));
    conn.begin();
    conn.execute(QStringLiteral("SELECT orvex.inicia_sessao()"));

    qputenv("ORVEX_LOCK_TIMEOUT", "0.3");
    data::Connection other;
    std::string erro;
    try {
        connectAs(QStringLiteral("agente2"), other);
    } catch (const std::exception &e) {
        erro = e.what();
    }
    qunsetenv("ORVEX_LOCK_TIMEOUT");
    EXPECT_EQ(erro, "");
    conn.commit();
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT (SELECT count(*) FROM orvex.sessao_ativa WHERE pid = 999999)"
                  " + (SELECT count(*) FROM orvex.clausula_in_sessao WHERE sessao::text LIKE '00000000-%')"
                  " + (SELECT count(*) FROM orvex_crm.temp_item_pedido_sessao WHERE sessao::text LIKE '00000000-%')")),
              u"0");
    if (other.isOpen())
        other.close();
}

TEST_F(SessionIsolationTest, AnInListTakesAtMostOneHundredThousandNumbers)
{
    const QString insere = QStringLiteral(
        "SELECT orvex.insere_clausula_in_numeros(7, ARRAY(SELECT generate_series(1, %1))::numeric[])");
    EXPECT_EQ(failure(conn, insere.arg(100000)), QString());
    QString erro;
    try {
        rows(conn, insere.arg(100001));
    } catch (const data::DatabaseError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("P0001"));
        erro = e.serverMessage();
    }
    EXPECT_EQ(erro, QStringLiteral("ORVEX-20001: A lista tem 100.001 números; o limite é de 100.000 números por chamada."));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT count(*)::text FROM orvex.clausula_in WHERE chave = 7")),
              QStringList{QStringLiteral("100000")});
}

// The role-password check as a login reaches it before holding the role,
// through its own connection; the server's log lines of the check reach the
// client too (client_min_messages = log).
class RolePasswordThrottleTest : public test::DatabaseTest {
protected:
    void SetUp() override { db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 0))); }
    void TearDown() override
    {
        for (PGconn *c : m_conexoes)
            PQfinish(c);
    }
    PGconn *abre(const QString &login)
    {
        const QMap<QString, QString> params = db.connectionParams(login);
        std::vector<QByteArray> chaves, valores;
        for (auto it = params.begin(); it != params.end(); ++it) {
            chaves.push_back(it.key().toUtf8());
            valores.push_back(it.value().toUtf8());
        }
        std::vector<const char *> k, v;
        for (size_t i = 0; i < chaves.size(); ++i) {
            k.push_back(chaves[i].constData());
            v.push_back(valores[i].constData());
        }
        k.push_back(nullptr);
        v.push_back(nullptr);
        PGconn *c = PQconnectdbParams(k.data(), v.data(), 0);
        m_conexoes.push_back(c);
        EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
        PQsetNoticeReceiver(
            c, [](void *arg, const PGresult *r) {
                static_cast<std::vector<std::string> *>(arg)->push_back(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
            },
            &m_registro);
        PQclear(PQexec(c, "SET client_min_messages = log"));
        return c;
    }
    // "" when the password is taken, else "SQLSTATE message".
    static std::string verifica(PGconn *c, const QString &senha)
    {
        const QByteArray s = senha.toUtf8();
        const char *valores[] = {s.constData()};
        PGresult *r = PQexecParams(c, "SELECT orvex.verifica_senha_papel($1)", 1, nullptr, valores, nullptr, nullptr, 0);
        std::string out;
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            out = std::string(PQresultErrorField(r, PG_DIAG_SQLSTATE)) + ' ' + PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        PQclear(r);
        return out;
    }
    std::vector<std::string> m_registro;   // log lines received
    std::vector<PGconn *> m_conexoes;
};

TEST_F(RolePasswordThrottleTest, FiveFailuresPauseTheLoginForAMinuteAndEachRefusalIsLogged)
{
    const QString certa = test::TestDatabase::rolePassword();
    const std::string invalida = "28P01 ORVEX_USER: senha do papel inválida";
    const std::string pausa = "28P01 ORVEX_USER: senha do papel recusada: tentativas demais; aguarde um minuto";
    PGconn *agente = abre(QStringLiteral("agente2"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(verifica(agente, QStringLiteral("chute%1").arg(i)), invalida) << i;
    // Paused: not even the right password is checked, on any connection of
    // the login; each refusal is logged with the login.
    PGconn *outraConexao = abre(QStringLiteral("agente2"));
    EXPECT_EQ(verifica(agente, certa), pausa);
    EXPECT_EQ(verifica(outraConexao, QStringLiteral("chute")), pausa);
    std::vector<std::string> recusas;
    for (const std::string &l : m_registro)
        if (l.find("recusado sem verificar a senha") != std::string::npos)
            recusas.push_back(l);
    ASSERT_EQ(recusas.size(), 2u);
    EXPECT_NE(recusas[0].find("login \"agente2\""), std::string::npos) << recusas[0];
    // Another login is not paused.
    EXPECT_EQ(verifica(abre(QStringLiteral("teste")), certa), "");
    // Still within the minute, then after it.
    db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 0, 59)));
    EXPECT_EQ(verifica(agente, certa), pausa);
    db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 1, 0)));
    EXPECT_EQ(verifica(agente, certa), "");
    // The right password cleared the count: four failures do not pause.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(verifica(agente, QStringLiteral("chute")), invalida);
    EXPECT_EQ(verifica(agente, certa), "");
}

// Failures more than a minute apart never add up to a pause.
TEST_F(RolePasswordThrottleTest, FailuresOlderThanAMinuteDoNotCount)
{
    PGconn *agente = abre(QStringLiteral("agente2"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(verifica(agente, QStringLiteral("chute")), "28P01 ORVEX_USER: senha do papel inválida");
    db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 1, 0)));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(verifica(agente, QStringLiteral("chute")), "28P01 ORVEX_USER: senha do papel inválida");
    EXPECT_EQ(verifica(agente, test::TestDatabase::rolePassword()), "");
}

// The session set-up does not take the server's default for backslashes in
// literals: a database set to treat them as escapes still gets sessions that
// read them as text.
TEST(SessionSettingsTest, SetUpTurnsStandardConformingStringsOn)
{
    test::TestDatabase db;
    db.exec(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(db.name()));
    data::Connection c;
    c.setParams(db.connectionParams());
    c.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    c.setAfterConnect([](data::Connection &s) { db::setUpSession(s); });
    c.open();
    EXPECT_EQ(rows(c, QStringLiteral("SHOW standard_conforming_strings")), QStringList{QStringLiteral("on")});
    EXPECT_EQ(rows(c, QStringLiteral("SELECT length('a\\b')")), QStringList{QStringLiteral("3")});
    c.close();
}

} // namespace
