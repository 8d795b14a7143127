#include "Connection.h"

#include "DatabaseError.h"

#include <QByteArrayList>
#include <QSet>
#include <libpq-fe.h>

namespace orvex::data {

namespace {

// The keywords this libpq understands; any other parameter stays ours.
const QSet<QString> &libpqKeywords()
{
    static const QSet<QString> keywords = [] {
        QSet<QString> set;
        PQconninfoOption *options = PQconndefaults();
        for (PQconninfoOption *o = options; o && o->keyword; ++o)
            set.insert(QString::fromLatin1(o->keyword));
        PQconninfoFree(options);
        return set;
    }();
    return keywords;
}

void ignoreNotice(void *, const char *)
{
    // Server notices (RAISE NOTICE in routines) are not errors and have no
    // reader here; libpq would print them on stderr.
}

// Row data quoted by the server in a detail ("Failing row contains (...)")
// may hold values that were bound; they must not travel with the error.
QString safeDetail(const char *detail)
{
    const QString text = QString::fromUtf8(detail ? detail : "");
    if (text.startsWith(QLatin1String("Failing row contains")))
        return {};
    return text;
}

} // namespace

static DatabaseError errorOf(const PGresult *res, pg_conn *conn, const QString &statement)
{
    if (!res) {
        return DatabaseError(QStringLiteral("08006"),
                             QString::fromUtf8(PQerrorMessage(conn)).trimmed(), 0, statement);
    }
    const char *state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
    const char *primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
    const char *position = PQresultErrorField(res, PG_DIAG_STATEMENT_POSITION);
    QString message = QString::fromUtf8(primary ? primary : PQresultErrorMessage(res)).trimmed();
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const QString sqlState = QString::fromLatin1(state ? state : "08006");
    // A wait cut short by the session's time-outs: the user reads what to do,
    // the server's own text stays in the detail.
    if (sqlState == QLatin1String("55P03"))
        return DatabaseError(sqlState, DatabaseError::MensagemRegistroEmUso, 0, statement, message);
    if (sqlState == QLatin1String("57014") && message.contains(QLatin1String("statement timeout")))
        return DatabaseError(sqlState, DatabaseError::MensagemTempoEsgotado, 0, statement, message);
    return DatabaseError(sqlState, message, position ? QByteArray(position).toInt() : 0, statement,
                         safeDetail(PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL)));
}

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::setParam(const QString &key, const QString &value)
{
    m_params.insert(key.toUpper(), value);
}

QString Connection::param(const QString &key) const
{
    return m_params.value(key.toUpper());
}

void Connection::setParams(const QMap<QString, QString> &params)
{
    m_params.clear();
    for (auto it = params.begin(); it != params.end(); ++it)
        setParam(it.key(), it.value());
}

void Connection::open()
{
    close();
    if (m_beforeConnect)
        m_beforeConnect(*this);

    QByteArrayList keys, values;
    const QSet<QString> &known = libpqKeywords();
    for (auto it = m_params.begin(); it != m_params.end(); ++it) {
        const QString key = it.key().toLower();
        if (known.contains(key) && key != QLatin1String("client_encoding")) {
            keys.append(key.toUtf8());
            values.append(it.value().toUtf8());
        }
    }
    // Every text of the module is UTF-8, whatever the server's default.
    keys.append("client_encoding");
    values.append("UTF8");
    if (!m_params.contains(QStringLiteral("APPLICATION_NAME"))) {
        keys.append("fallback_application_name");
        values.append("orvex-telemarketing");
    }
    std::vector<const char *> k, v;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);

    m_conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        const QString message = m_conn ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()
                                       : QStringLiteral("sem memória para a conexão");
        if (m_conn)
            PQfinish(m_conn);
        m_conn = nullptr;
        throw DatabaseError(QStringLiteral("08001"), message);
    }
    // The new session is whole again; its set-up below runs on it.
    m_lost = false;
    PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
    // Date-times are read in ISO form whatever order the session set-up
    // chooses for input.
    simple("SET DateStyle = 'ISO, DMY'");
    if (m_afterConnect) {
        try {
            m_afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Connection::close()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
    m_inTransaction = false;
    m_lost = false;
    m_tableColumns.clear();
}

bool Connection::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

void Connection::requireOpen() const
{
    if (!m_conn)
        throw DatabaseError(QStringLiteral("08003"), QStringLiteral("A conexão com o banco de dados não está aberta."));
}

DatabaseError Connection::failure(const pg_result *res, const QString &statement)
{
    if (m_conn && PQstatus(m_conn) == CONNECTION_BAD) {
        // The server ended the session (or the network did): whatever it
        // held, an open transaction included, is gone.
        m_lost = true;
        const QString server = res ? QString::fromUtf8(PQresultErrorMessage(res)).trimmed()
                                   : QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        return DatabaseError::connectionLost(statement, server);
    }
    return errorOf(res, m_conn, statement);
}

void Connection::ensureSession()
{
    if (m_lost && m_inTransaction) {
        // The transaction died with the session: its owner must end it
        // (commit reports the loss, rollback forgets it) before anything
        // runs on a new session.
        throw DatabaseError::connectionLost({}, QStringLiteral("a transação aberta terminou com a sessão"));
    }
    if (m_lost) {
        try {
            open(); // the full session set-up runs again
        } catch (const DatabaseError &e) {
            m_lost = true;
            throw DatabaseError::connectionLost({}, e.serverMessage());
        } catch (...) {
            m_lost = true;
            throw;
        }
    }
    requireOpen();
}

void Connection::simple(const char *sql)
{
    requireOpen();
    PGresult *res = PQexec(m_conn, sql);
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        DatabaseError error = failure(res, QString::fromUtf8(sql));
        PQclear(res);
        throw error;
    }
    PQclear(res);
}

pg_result *Connection::run(const QByteArray &sql, const QString &statement, int nParams,
                           const unsigned *types, const char *const *values, const int *lengths,
                           const int *formats)
{
    ensureSession();
    // A statement inside a transaction runs under its own savepoint: when it
    // fails, only its own effects are undone and the transaction goes on.
    const bool guarded = m_inTransaction;
    if (guarded)
        simple("SAVEPOINT orvex_statement");
    PGresult *res = nParams < 0
        ? PQexec(m_conn, sql.constData())
        : PQexecParams(m_conn, sql.constData(), nParams, types, values, lengths, formats, 0);
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
        if (guarded)
            simple("RELEASE SAVEPOINT orvex_statement");
        return res;
    }
    DatabaseError error = st == PGRES_EMPTY_QUERY
        ? DatabaseError(QStringLiteral("42601"), QStringLiteral("Comando SQL vazio."), 0, statement)
        : failure(res, statement);
    PQclear(res);
    if (guarded && PQstatus(m_conn) == CONNECTION_OK) {
        try {
            simple("ROLLBACK TO SAVEPOINT orvex_statement");
            simple("RELEASE SAVEPOINT orvex_statement");
        } catch (const DatabaseError &) {
            // The statement's own error is the one to report.
        }
    }
    throw error;
}

void Connection::begin()
{
    ensureSession();
    if (m_inTransaction)
        throw DatabaseError(QStringLiteral("25001"), QStringLiteral("Já existe uma transação aberta nesta conexão."));
    simple("BEGIN ISOLATION LEVEL READ COMMITTED");
    m_inTransaction = true;
}

void Connection::commit()
{
    // Nothing to commit outside a transaction: every statement committed on its own.
    if (!m_inTransaction)
        return;
    m_inTransaction = false; // a failed COMMIT ends the transaction as well
    simple("COMMIT");
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    if (isOpen())
        simple("ROLLBACK");
}

void Connection::execute(const QString &sql)
{
    PQclear(run(sql.toUtf8(), sql));
}

void Connection::atomically(const std::function<void()> &body)
{
    ensureSession();
    if (!m_inTransaction) {
        begin();
        try {
            body();
        } catch (...) {
            try {
                rollback();
            } catch (...) {
            }
            throw;
        }
        commit();
        return;
    }
    simple("SAVEPOINT orvex_block");
    try {
        body();
    } catch (...) {
        try {
            simple("ROLLBACK TO SAVEPOINT orvex_block");
            simple("RELEASE SAVEPOINT orvex_block");
        } catch (...) {
        }
        throw;
    }
    simple("RELEASE SAVEPOINT orvex_block");
}

const QList<Connection::TableColumn> &Connection::tableColumns(const QString &table)
{
    const QString key = table.trimmed().toUpper();
    auto it = m_tableColumns.constFind(key);
    if (it != m_tableColumns.constEnd())
        return *it;
    static const char sql[] =
        "SELECT a.attname, a.attnotnull, a.atthasdef FROM pg_catalog.pg_attribute a "
        "WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped "
        "ORDER BY a.attnum";
    const QByteArray name = table.trimmed().toUtf8();
    const char *values[] = {name.constData()};
    PGresult *res = run(QByteArray(sql), QString::fromLatin1(sql), 1, nullptr, values);
    QList<TableColumn> columns;
    for (int r = 0; r < PQntuples(res); ++r) {
        TableColumn c;
        c.name = QString::fromUtf8(PQgetvalue(res, r, 0));
        c.notNull = PQgetvalue(res, r, 1)[0] == 't';
        c.hasDefault = PQgetvalue(res, r, 2)[0] == 't';
        columns.append(c);
    }
    PQclear(res);
    if (columns.isEmpty())
        throw DatabaseError(QStringLiteral("42P01"),
                            QStringLiteral("A tabela %1 não existe ou não pode ser lida.").arg(table),
                            0, QString::fromLatin1(sql));
    return *m_tableColumns.insert(key, columns);
}

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    m_connection.begin();
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_connection.rollback();
        } catch (...) {
            // A destructor must not throw; a lost connection has rolled back already.
        }
    }
}

void Transaction::commit()
{
    m_done = true;
    m_connection.commit();
}

} // namespace orvex::data
