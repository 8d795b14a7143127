#pragma once

#include "data/Connection.h"

#include <QObject>
#include <QString>

namespace orvex::entry {

// The process-wide holder of the primary connection, created once per load
// of the module and freed by LibExit. Installs DBXConnection as the primary
// connection of the database routines while it lives.
class TGlobal_Library : public QObject {
    Q_OBJECT
public:
    explicit TGlobal_Library(QObject *parent = nullptr);
    ~TGlobal_Library() override;

    // The primary connection: every statement of the module runs on it.
    data::Connection DBXConnection;
    // Reserved for background work; closed, and no operation opens it.
    data::Connection SQLconectionThreads;

    // Sets the session's company on the primary connection.
    void SetEmpresa(double codigo_empresa);
    // Appends an entry to the daily log (see saveLog).
    void SaveLog(const QString &msg, const QString &Nome);

private:
    void DBXConnectionAfterConnect(data::Connection &connection);
    void SQLconectionThreadsBeforeConnect(data::Connection &connection);
};

// The library object while the module is loaded; null before and after.
extern TGlobal_Library *Global_Library;

} // namespace orvex::entry
