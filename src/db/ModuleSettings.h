#pragma once

#include <QString>

namespace orvex::db {

// Settings of the module: an environment variable, else the settings file
// (QSettings, ini format, organisation "Orvex", application "telemarketing",
// group "modulo"), else the default. The README lists them.
class ModuleSettings {
public:
    // ORVEX_ROLE_PASSWORD / role_password: the application role's password. No default.
    static QString rolePassword();
    // ORVEX_TIME_ZONE / time_zone: the business time zone, America/Sao_Paulo.
    static QString timeZone();
    // ORVEX_LOG_DIR / log_dir: overrides the daily log folder (empty: beside the host).
    static QString logDir();
    // ORVEX_HTTP_CONNECT_TIMEOUT / http_connect_timeout (seconds, 10) and
    // ORVEX_HTTP_TIMEOUT / http_timeout (seconds, 30): payment gateway time-outs.
    static int httpConnectTimeout();
    static int httpTimeout();
    // ORVEX_LOCK_TIMEOUT / lock_timeout (seconds, 5; fractions allowed): how
    // long a statement waits for a row another session holds before it fails.
    // Returned in milliseconds.
    static int lockTimeoutMs();
    // ORVEX_STATEMENT_TIMEOUT / statement_timeout (seconds, 60; fractions
    // allowed): the longest an interactive statement may run. Milliseconds.
    static int statementTimeoutMs();

    static QString value(const char *envName, const QString &key, const QString &defaultValue = {});
};

} // namespace orvex::db
