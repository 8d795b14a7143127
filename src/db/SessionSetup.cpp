#include "SessionSetup.h"

#include "ModuleSettings.h"
#include "data/Connection.h"
#include "data/Query.h"

namespace orvex::db {

double defaultCompany(const data::Connection &connection)
{
    bool ok = false;
    const double company = connection.param(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    return ok ? company : 0.0;
}

namespace {

// Waits end: a row another session holds, or a statement that runs away,
// fails with its own SQLSTATE instead of freezing the window. Set before
// anything else, so the rest of the set-up is bounded as well.
const QString SqlTempoLimite = QStringLiteral(
    "SELECT set_config('lock_timeout', :BLOQUEIO, false), set_config('statement_timeout', :COMANDO, false)");

} // namespace

void setTimeouts(data::Connection &connection)
{
    data::Query q(connection, SqlTempoLimite);
    q.bind(QStringLiteral("BLOQUEIO"), QString::number(ModuleSettings::lockTimeoutMs()));
    q.bind(QStringLiteral("COMANDO"), QString::number(ModuleSettings::statementTimeoutMs()));
    q.exec();
}

void setUpSession(data::Connection &connection)
{
    setTimeouts(connection);
    // Backslashes in quoted literals are plain text, whatever the server's
    // default says; libpq's literal escaping follows this setting.
    connection.execute(QStringLiteral("SET standard_conforming_strings = on"));
    // The role password is bound, never part of a statement's text.
    data::Query q(connection, QStringLiteral("SELECT orvex.verifica_senha_papel(:SENHA)"));
    q.bind(QStringLiteral("SENHA"), ModuleSettings::rolePassword());
    q.exec();
    connection.execute(QStringLiteral("SET ROLE orvex_user"));

    q.setSql(QStringLiteral("SELECT orvex.set_nls_parameters(:FUSO)"));
    q.bind(QStringLiteral("FUSO"), ModuleSettings::timeZone());
    q.exec();

    q.setSql(QStringLiteral("SELECT orvex.pkg_orvex__set_empresa(:empresa)"));
    q.bind(QStringLiteral("empresa"), defaultCompany(connection));
    q.exec();
}

} // namespace orvex::db
