#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

struct pg_conn;
struct pg_result;

namespace orvex::data {

class DatabaseError;

// The client side of one database session, on libpq.
//
// Parameters are a key/value list: the libpq keywords ("host", "port",
// "dbname", "user", "password", "service", ...) are used to connect; any other
// key (such as "DEFAULT COMPANY") is kept for the after-connect hook to read.
// Keys are matched without regard to case.
//
// Transactions are read committed. Inside an open transaction every statement
// runs under a savepoint and a failing one rolls back to it, so one failed
// statement does not doom the transaction. Outside a transaction every
// statement commits on its own.
//
// When the server ends the session (pg_terminate_backend, a restart, a broken
// network) the failing statement throws DatabaseError::connectionLost() and
// the connection remembers the loss; the next statement or transaction opens
// a new session with the full after-connect set-up first. A transaction that
// was open dies with its session: until its owner rolls it back (or commits,
// which reports the loss) every statement throws the same error, so nothing
// of a half transaction is ever written on the new session.
class Connection {
public:
    using Hook = std::function<void(Connection &)>;

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setParam(const QString &key, const QString &value);
    QString param(const QString &key) const;
    const QMap<QString, QString> &params() const { return m_params; }
    void setParams(const QMap<QString, QString> &params);

    // Runs after every successful connect, before open() returns; an exception
    // from it closes the connection again and leaves open().
    void setAfterConnect(Hook hook) { m_afterConnect = std::move(hook); }
    void setBeforeConnect(Hook hook) { m_beforeConnect = std::move(hook); }

    // Throws DatabaseError when the server cannot be reached or refuses the login.
    void open();
    void close();
    bool isOpen() const;
    // The server ended the session and it has not been opened again yet.
    bool isLost() const { return m_lost; }

    void begin();       // read committed; throws if one is already open
    void commit();
    void rollback();    // no-op when no transaction is open
    bool inTransaction() const { return m_inTransaction; }

    // Runs a statement without parameters or results (SET, DDL...).
    void execute(const QString &sql);

    // Runs body so that the statements it runs take effect together or not at
    // all: in a transaction of its own when none is open, under a savepoint of
    // the open one otherwise. Rethrows what body throws.
    void atomically(const std::function<void()> &body);

    pg_conn *handle() const { return m_conn; }

    // One column of a table as the catalog describes it.
    struct TableColumn {
        QString name;        // the column's real spelling
        bool notNull = false;
        bool hasDefault = false;
    };
    // The columns of a table named as in SQL ("ORVEX_VEN.PEDIDO"), read from
    // the catalog once per connection and kept until close(). Throws
    // DatabaseError when there is no such table.
    const QList<TableColumn> &tableColumns(const QString &table);

private:
    // Runs one statement (nParams < 0: simple protocol, no parameters) under
    // the statement savepoint when a transaction is open; returns a result
    // that succeeded, the caller owns it. Throws DatabaseError.
    pg_result *run(const QByteArray &sql, const QString &statement, int nParams = -1,
                   const unsigned *types = nullptr, const char *const *values = nullptr,
                   const int *lengths = nullptr, const int *formats = nullptr);
    void requireOpen() const;
    // Opens a new session when the last one was lost and no transaction of
    // it is pending; throws connectionLost() when that fails.
    void ensureSession();
    // The error for a failed result: connectionLost() when the session is gone.
    DatabaseError failure(const pg_result *res, const QString &statement);
    void simple(const char *sql);

    QHash<QString, QList<TableColumn>> m_tableColumns; // upper-cased table name

    QMap<QString, QString> m_params; // keys stored upper-cased
    Hook m_afterConnect;
    Hook m_beforeConnect;
    pg_conn *m_conn = nullptr;
    bool m_inTransaction = false;
    bool m_lost = false;
    friend class Query;
};

// Rolls back in its destructor unless committed.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

} // namespace orvex::data
