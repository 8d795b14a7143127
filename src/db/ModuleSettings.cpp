/*
 * Reads each setting afresh on every call, with nothing cached, so a changed variable or file
 * counts from the next read. The numeric getters fall back to their own default on unusable text
 * instead of failing.
 */
#include "ModuleSettings.h"

#include <QSettings>

namespace orvex::db {

QString ModuleSettings::value(const char *envName, const QString &key, const QString &defaultValue)
{
    // A variable that is set but empty still wins over the file and the default.
    if (qEnvironmentVariableIsSet(envName))
        return qEnvironmentVariable(envName);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvex"),
                       QStringLiteral("telemarketing"));
    return settings.value(QStringLiteral("modulo/") + key, defaultValue).toString();
}

QString ModuleSettings::rolePassword()
{
    return value("ORVEX_ROLE_PASSWORD", QStringLiteral("role_password"));
}

QString ModuleSettings::timeZone()
{
    return value("ORVEX_TIME_ZONE", QStringLiteral("time_zone"), QStringLiteral("America/Sao_Paulo"));
}

QString ModuleSettings::logDir()
{
    return value("ORVEX_LOG_DIR", QStringLiteral("log_dir"));
}

int ModuleSettings::httpConnectTimeout()
{
    bool ok = false;
    const int v = value("ORVEX_HTTP_CONNECT_TIMEOUT", QStringLiteral("http_connect_timeout")).toInt(&ok);
    // Whole seconds only: "2.5", "0" or an empty text gives 10.
    return ok && v > 0 ? v : 10;
}

int ModuleSettings::httpTimeout()
{
    bool ok = false;
    const int v = value("ORVEX_HTTP_TIMEOUT", QStringLiteral("http_timeout")).toInt(&ok);
    return ok && v > 0 ? v : 30;
}

namespace {

// A positive number of seconds (a decimal point allowed) as milliseconds;
// anything else gives the default.
int milliseconds(const QString &text, int defaultMs)
{
    bool ok = false;
    const double seconds = text.trimmed().toDouble(&ok);
    // The one-day limit also keeps the result within an int: 86400 s is 86,400,000 ms.
    if (!ok || seconds <= 0 || seconds > 24 * 3600)
        return defaultMs;
    // 0.0001 s would round to 0, which PostgreSQL takes as no time-out at all, hence the minimum
    // of 1.
    return qMax(1, qRound(seconds * 1000));
}

} // namespace

int ModuleSettings::lockTimeoutMs()
{
    return milliseconds(value("ORVEX_LOCK_TIMEOUT", QStringLiteral("lock_timeout")), 5000);
}

int ModuleSettings::statementTimeoutMs()
{
    return milliseconds(value("ORVEX_STATEMENT_TIMEOUT", QStringLiteral("statement_timeout")), 60000);
}

} // namespace orvex::db
