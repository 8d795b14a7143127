/*
 * Creates a PostgreSQL database by copying a template, drops it again, and gives a test direct
 * libpq access to it, apart from the module's own connections. Work goes through withConnection(),
 * which opens a session, hands it to the callback and closes it, so temporary tables and session
 * settings do not carry over between calls. The helpers report errors as std::runtime_error, which
 * the destructor turns into a test failure. Only rows() reads through a connection of the module.
 */
#include "TestDatabase.h"

#include "data/Query.h"

#include <QCoreApplication>
#include <atomic>
#include <libpq-fe.h>
#include <stdexcept>
#include <unistd.h>

namespace orvex::test {

namespace {

QString templateName()
{
    const QByteArray t = qgetenv("ORVEX_TEST_TEMPLATE");
    return t.isEmpty() ? QStringLiteral("orvex_template") : QString::fromUtf8(t);
}

PGconn *connectTo(const QString &dbname)
{
    const QByteArray conninfo = "dbname='" + dbname.toUtf8() + "'";
    PGconn *conn = PQconnectdb(conninfo.constData());
    // PQconnectdb returns an object even for a failed login, so it must be finished too. The
    // message belongs to that object and is copied first.
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string msg = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("test database: " + msg);
    }
    return conn;
}

void run(PGconn *conn, const QString &sql, QString *firstValue = nullptr)
{
    PGresult *res = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const std::string msg = PQresultErrorMessage(res);
        PQclear(res);
        throw std::runtime_error("test SQL failed: " + msg + "\n" + sql.toStdString());
    }
    // No row leaves a null QString; an SQL NULL comes out as "", because PQgetvalue gives an empty
    // string for it.
    if (firstValue)
        *firstValue = (st == PGRES_TUPLES_OK && PQntuples(res) > 0 && PQnfields(res) > 0)
            ? QString::fromUtf8(PQgetvalue(res, 0, 0)) : QString();
    PQclear(res);
}

// Closes the connection on both ways out, since run() throws on an SQL error.
void withConnection(const QString &dbname, const std::function<void(PGconn *)> &fn)
{
    PGconn *conn = connectTo(dbname);
    try {
        fn(conn);
    } catch (...) {
        PQfinish(conn);
        throw;
    }
    PQfinish(conn);
}

} // namespace

QString TestDatabase::demoTemplate()
{
    const QByteArray t = qgetenv("ORVEX_TEST_DEMO_TEMPLATE");
    return t.isEmpty() ? QStringLiteral("orvex_template_demo") : QString::fromUtf8(t);
}

TestDatabase::TestDatabase(const QString &templ)
{
    static std::atomic<int> counter{0};
    // The process id keeps test programs running in parallel apart, the counter the objects within
    // one: process 4711 makes t_4711_0, then t_4711_1.
    m_name = QStringLiteral("t_%1_%2").arg(getpid()).arg(counter++);
    // Connects to "postgres" because PostgreSQL refuses to copy a template that has other
    // sessions. Two run() calls are needed: CREATE DATABASE cannot run inside the single
    // transaction that PQexec makes of a multi-statement string.
    withConnection(QStringLiteral("postgres"), [&](PGconn *c) {
        run(c, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
        run(c, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, templ.isEmpty() ? templateName() : templ));
    });
}

TestDatabase::~TestDatabase()
{
    // An exception leaving a destructor would end the whole test program.
    try {
        withConnection(QStringLiteral("postgres"), [&](PGconn *c) {
            // FORCE ends sessions still connected to the database, which would otherwise block the
            // drop.
            run(c, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        });
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
}

QMap<QString, QString> TestDatabase::connectionParams(const QString &login) const
{
    QMap<QString, QString> p;
    p.insert(QStringLiteral("dbname"), m_name);
    p.insert(QStringLiteral("user"), login.toLower());
    p.insert(QStringLiteral("password"), login.toLower());
    return p;
}

QString TestDatabase::connectionText(const QString &login, const QString &company) const
{
    QString text = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n")
                       .arg(m_name, login.toLower(), login.toLower());
    // A null company omits the line; an empty one writes "DEFAULT COMPANY=" with no value.
    if (!company.isNull())
        text += QStringLiteral("DEFAULT COMPANY=%1\r\n").arg(company);
    return text;
}

void TestDatabase::exec(const QString &sql) const
{
    withConnection(m_name, [&](PGconn *c) { run(c, sql); });
}

QString TestDatabase::scalar(const QString &sql) const
{
    QString value;
    withConnection(m_name, [&](PGconn *c) { run(c, sql, &value); });
    return value;
}

// Sends the wall-clock digits of `when` down to seconds; its milliseconds and time zone are
// dropped.
void TestDatabase::setServerClock(const QDateTime &when) const
{
    if (when.isValid())
        exec(QStringLiteral("UPDATE orvex_teste.relogio SET agora = '%1'")
                 .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    else
        exec(QStringLiteral("UPDATE orvex_teste.relogio SET agora = NULL"));
}

bool TestDatabase::waitUntil(const QString &condition, int timeoutMs) const
{
    // The loop runs in one transaction, where now() stands still, hence clock_timestamp(). A
    // timeoutMs of 2500 gives 2.5 seconds, and the condition is tested before the deadline, so
    // even 0 tests it once. `condition` must hold no %1-style marks, since the second arg() scans
    // the inserted text too.
    const QString sql = QStringLiteral(
        "DO $espera$ DECLARE fim timestamptz := clock_timestamp() + make_interval(secs => %2 / 1000.0); "
        "BEGIN LOOP PERFORM pg_stat_clear_snapshot(); EXIT WHEN (%1); "
        "IF clock_timestamp() > fim THEN RAISE EXCEPTION 'orvex_teste: tempo esgotado'; END IF; "
        "PERFORM pg_sleep(0.002); END LOOP; END $espera$").arg(condition).arg(timeoutMs);
    try {
        exec(sql);
        return true;
    } catch (const std::runtime_error &e) {
        if (QString::fromUtf8(e.what()).contains(QLatin1String("orvex_teste: tempo esgotado")))
            return false;
        throw;
    }
}

bool TestDatabase::endSession(int pid) const
{
    // pg_terminate_backend with a time-out returns once the backend is gone.
    return scalar(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid)) == u"t";
}

bool TestDatabase::waitSessionEnd(int pid, int timeoutMs) const
{
    return waitUntil(QStringLiteral("NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = %1)").arg(pid), timeoutMs);
}

// 'Lock' means a heavyweight lock, such as one on a table or row; PostgreSQL's short internal
// waits are reported under other types.
bool TestDatabase::waitLockWait(int pid, int timeoutMs) const
{
    return waitUntil(
        QStringLiteral("EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = %1 AND wait_event_type = 'Lock')").arg(pid),
        timeoutMs);
}

QString TestDatabase::rolePassword()
{
    const QByteArray pw = qgetenv("ORVEX_ROLE_PASSWORD");
    return QString::fromUtf8(pw);
}

// A row (1, 'A') becomes "1/A". The separator is not escaped inside values, so pick one the data
// does not contain.
QStringList rows(data::Connection &connection, const QString &sql, QChar separator)
{
    data::Query q(connection, sql);
    q.exec();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList cols;
        for (int col = 0; col < q.columnCount(); ++col)
            cols << q.value(r, col).toString();
        out << cols.join(separator);
    }
    return out;
}

QString sourceDir()
{
    const QString dir = qEnvironmentVariable("ORVEX_SOURCE_DIR");
    if (dir.isEmpty())
        throw std::runtime_error("ORVEX_SOURCE_DIR is not set (ctest sets it)");
    return dir;
}

} // namespace orvex::test
