/*
 * Small text, list and path helpers that keep no state.
 */
#include "TextRoutines.h"

#include <QDir>

namespace orvex::db {

QString SubstituiTexto(const QString &text, const QString &pattern, const QString &replacement)
{
    // An empty pattern would match between all characters and scatter the replacement through the
    // text.
    if (pattern.isEmpty())
        return text;
    QString result = text;
    return result.replace(pattern, replacement, Qt::CaseSensitive);
}

int LocalizaLinha(const QStringList &lines, const QString &text, int first, int last)
{
    // An invalid range means the whole list. A last index past the end is cut back, and an empty
    // list gives -1.
    if (first < 0 || last < 0 || last < first) {
        first = 0;
        last = int(lines.size()) - 1;
    }
    last = std::min(last, int(lines.size()) - 1);
    for (int i = first; i <= last; ++i)
        if (lines.at(i).contains(text, Qt::CaseSensitive))
            return i;
    return -1;
}

QString PastaTemporaria()
{
    QString path = QDir::tempPath();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path.left(255);
}

} // namespace orvex::db
