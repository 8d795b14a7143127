#include "ModuleSettings.h"

#include <QSettings>

namespace orvex::db {

QString ModuleSettings::value(const char *envName, const QString &key, const QString &defaultValue)
{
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
    return ok && v > 0 ? v : 10;
}

int ModuleSettings::httpTimeout()
{
    bool ok = false;
    const int v = value("ORVEX_HTTP_TIMEOUT", QStringLiteral("http_timeout")).toInt(&ok);
    return ok && v > 0 ? v : 30;
}

} // namespace orvex::db
