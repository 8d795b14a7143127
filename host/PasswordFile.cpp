/*
 * Reads a password file as UTF-8 text; an empty file gives an empty password, not nullopt.
 */
#include "PasswordFile.h"

#include <QFile>

namespace orvex::host {

std::optional<QString> readPasswordFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "\r\n" is tested first because it also ends in "\n"; "abc\n\n" keeps one newline.
    QByteArray content = f.readAll();
    if (content.endsWith("\r\n"))
        content.chop(2);
    else if (content.endsWith('\n'))
        content.chop(1);
    return QString::fromUtf8(content);
}

} // namespace orvex::host
