#pragma once

#include <QMap>
#include <QString>

namespace orvex::entry {

// The host's connection text: one "key=value" pair a line, lines ending in
// CR LF, CR or LF; keys matched without regard to case (returned upper-cased);
// the first line with a key counts; the value is everything after the first
// "=" (it may contain "=" itself).
QMap<QString, QString> parseConnectionText(const QString &text);

// The primary connection's parameters for the host's keys: "SERVER NAME"
// ("host[:port]/dbname", "/dbname", a plain database name on the libpq
// environment's server, or "service=NAME"), "USER NAME", "PASSWORD" and
// "DEFAULT COMPANY" (kept as an extra parameter). Other keys are ignored.
QMap<QString, QString> connectionParams(const QMap<QString, QString> &pairs);

} // namespace orvex::entry
