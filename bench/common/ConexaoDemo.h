#pragma once

// The connection the benchmarks read the demo database through.

#include "data/Connection.h"
#include "db/Database.h"
#include "db/SessionSetup.h"

#include <QString>
#include <cstdio>
#include <exception>

namespace orvex::bench {

// ORVEX_BENCH_DB, default orvex_demo.
inline QString bancoDemo()
{
    return qEnvironmentVariable("ORVEX_BENCH_DB", QStringLiteral("orvex_demo"));
}

// ORVEX_BENCH_LOGIN: a demo login whose password is its name, default ana.
inline QString loginDemo()
{
    return qEnvironmentVariable("ORVEX_BENCH_LOGIN", QStringLiteral("ana"));
}

// Opens `conn` on `base` as `login` in company 1 with the module's session
// set-up and makes it the primary connection; false after saying why.
inline bool abreConexaoDemo(data::Connection &conn, const QString &base, const QString &login, const char *programa)
{
    conn.setParam(QStringLiteral("dbname"), base);
    conn.setParam(QStringLiteral("user"), login);
    conn.setParam(QStringLiteral("password"), login);
    conn.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    conn.setAfterConnect([](data::Connection &s) { db::setUpSession(s); });
    try {
        conn.open();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", programa, e.what());
        return false;
    }
    db::setConnection(&conn);
    return true;
}

} // namespace orvex::bench
