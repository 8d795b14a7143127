/*
 * Owns the module's two database connections and ties them to the session set-up. The constructor
 * installs the connection handlers before anything is opened, then registers the primary
 * connection with the database routines; the destructor undoes this in reverse.
 */
#include "TGlobal_Library.h"

#include "Clock.h"
#include "SaveLog.h"
#include "db/Database.h"
#include "db/SessionSetup.h"
#include "data/Query.h"

namespace orvex::entry {

TGlobal_Library *Global_Library = nullptr;

TGlobal_Library::TGlobal_Library(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Global_Library"));
    DBXConnection.setAfterConnect([this](data::Connection &c) { DBXConnectionAfterConnect(c); });
    SQLconectionThreads.setBeforeConnect([this](data::Connection &c) { SQLconectionThreadsBeforeConnect(c); });
    SQLconectionThreads.setAfterConnect([](data::Connection &c) { db::setUpSession(c); });
    SQLconectionThreads.close();
    db::setConnection(&DBXConnection);
}

TGlobal_Library::~TGlobal_Library()
{
    // Unregisters only its own connection, and does so before DBXConnection is destroyed, so the
    // routines keep no dangling pointer.
    if (db::hasConnection() && &db::connection() == &DBXConnection)
        db::setConnection(nullptr);
    SQLconectionThreads.close();
    DBXConnection.close();
}

void TGlobal_Library::DBXConnectionAfterConnect(data::Connection &connection)
{
    db::setUpSession(connection);
}

void TGlobal_Library::SQLconectionThreadsBeforeConnect(data::Connection &connection)
{
    // Copied at connect time, so the parameters last given to the primary connection are the ones
    // used.
    connection.setParams(DBXConnection.params());
    connection.setParam(QStringLiteral("EnableBCD"), QStringLiteral("False"));
}

void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    // Runs on the primary connection, so the company applies to that session.
    data::Query q(DBXConnection, QStringLiteral("SELECT orvex.pkg_orvex__set_empresa(:empresa)"));
    q.bind(QStringLiteral("empresa"), codigo_empresa);
    q.exec();
}

void TGlobal_Library::SaveLog(const QString &msg, const QString &Nome)
{
    saveLog(logFolder(), msg, Nome, localNow());
}

} // namespace orvex::entry
