#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace orvex::data {
class Connection;
}

namespace orvex::test {

// A fresh database for one test: a copy of the template that scripts/test
// builds once per run (ORVEX_TEST_TEMPLATE, on the server that the libpq
// environment names), dropped when the object goes away.
class TestDatabase {
public:
    // `templateName` empty: the plain template (ORVEX_TEST_TEMPLATE); use
    // demoTemplate() for a copy of the demo database.
    explicit TestDatabase(const QString &templateName = {});
    ~TestDatabase();

    // The template with the demo data (ORVEX_TEST_DEMO_TEMPLATE).
    static QString demoTemplate();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const QString &name() const { return m_name; }

    // Parameters for orvex::data::Connection (libpq keywords) to log in as
    // `login` (a test login that scripts/test creates: TESTE, AGENTE2).
    QMap<QString, QString> connectionParams(const QString &login = QStringLiteral("teste")) const;
    // The host's connection text for the same login.
    QString connectionText(const QString &login = QStringLiteral("teste"),
                           const QString &company = QStringLiteral("1")) const;

    // Runs SQL as the cluster's owner (fixture data, checks). Throws on error.
    void exec(const QString &sql) const;
    // First column of the first row as text ("" for no row or NULL).
    QString scalar(const QString &sql) const;

    // Fixes orvex.sysdate() of every session of this database; a null
    // QDateTime lets the real clock run again.
    void setServerClock(const QDateTime &when) const;

    // Waits, on the server, until the SQL condition holds (the activity
    // statistics are read afresh each round); false when it still does not
    // hold after timeoutMs. For what another session does on its own time.
    bool waitUntil(const QString &condition, int timeoutMs = 10000) const;
    // Ends a session as the server would on a restart or an administrator's
    // command, and returns once its backend is gone; false if it never ends.
    bool endSession(int pid) const;
    // Waits until the session's backend has ended (a closed connection's
    // backend leaves on its own time); false if it is still there.
    bool waitSessionEnd(int pid, int timeoutMs = 10000) const;
    // Waits until the session waits for a lock another one holds.
    bool waitLockWait(int pid, int timeoutMs = 10000) const;

    static QString rolePassword();

private:
    QString m_name;
};

// Base fixture for tests that touch the database.
class DatabaseTest : public ::testing::Test {
protected:
    TestDatabase db;
};

// Rows of a query run through a module connection, each row's columns as
// text joined by `separator`.
QStringList rows(data::Connection &connection, const QString &sql, QChar separator = u'/');

// The clone's root, for tests that read the repository's own files: ctest
// hands it over in ORVEX_SOURCE_DIR (kept out of the compiled objects, so
// they stay the same in every clone).
QString sourceDir();

} // namespace orvex::test
