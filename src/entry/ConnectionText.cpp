/*
 * Turns the host's connection text into database parameters in two steps: the text is first split
 * into upper-cased keys and values, then the known keys are translated. Both steps are plain
 * functions without shared state, and the second relies on the upper-casing done by the first.
 */
#include "ConnectionText.h"

#include <QRegularExpression>

namespace orvex::entry {

QMap<QString, QString> parseConnectionText(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QMap<QString, QString> pairs;
    for (const QString &line : text.split(lineEnd)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // The key is trimmed but the value is not, so spaces in a password survive.
        const QString key = line.left(eq).trimmed().toUpper();
        if (!key.isEmpty() && !pairs.contains(key))
            pairs.insert(key, line.mid(eq + 1));
    }
    return pairs;
}

QMap<QString, QString> connectionParams(const QMap<QString, QString> &pairs)
{
    QMap<QString, QString> p;
    const QString server = pairs.value(QStringLiteral("SERVER NAME")).trimmed();
    if (server.startsWith(QStringLiteral("service="), Qt::CaseInsensitive)) {
        // 8 is the length of "service=".
        p.insert(QStringLiteral("service"), server.mid(8));
    } else if (const qsizetype slash = server.lastIndexOf(u'/'); slash >= 0) {
        // "db1:5432/loja" gives host db1, port 5432 and dbname loja; "/loja" gives dbname alone.
        const QString hostPort = server.left(slash);
        p.insert(QStringLiteral("dbname"), server.mid(slash + 1));
        if (!hostPort.isEmpty()) {
            const qsizetype colon = hostPort.lastIndexOf(u':');
            if (colon > 0 && !hostPort.startsWith(u'[')) {
                p.insert(QStringLiteral("host"), hostPort.left(colon));
                p.insert(QStringLiteral("port"), hostPort.mid(colon + 1));
            } else {
                p.insert(QStringLiteral("host"), hostPort);
            }
        }
    } else if (!server.isEmpty()) {
        p.insert(QStringLiteral("dbname"), server);
    }
    // An absent key leaves its parameter out, while a key with an empty value passes the empty
    // value on.
    if (pairs.contains(QStringLiteral("USER NAME")))
        p.insert(QStringLiteral("user"), pairs.value(QStringLiteral("USER NAME")));
    if (pairs.contains(QStringLiteral("PASSWORD")))
        p.insert(QStringLiteral("password"), pairs.value(QStringLiteral("PASSWORD")));
    if (pairs.contains(QStringLiteral("DEFAULT COMPANY")))
        p.insert(QStringLiteral("DEFAULT COMPANY"), pairs.value(QStringLiteral("DEFAULT COMPANY")));
    return p;
}

} // namespace orvex::entry
