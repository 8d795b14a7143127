#pragma once

#include <QString>
#include <QStringList>

namespace orvex::db {

// Every occurrence of `pattern`, left to right and without overlap, replaced;
// case-sensitive; an empty pattern leaves the text as it is.
QString SubstituiTexto(const QString &text, const QString &pattern, const QString &replacement);

// Index of the first line in [first, last] that contains `text`
// (case-sensitive), else -1. A negative index or last < first searches the
// whole list.
int LocalizaLinha(const QStringList &lines, const QString &text, int first, int last);

// The user's temporary folder as the system reports it (at most 255 characters).
QString PastaTemporaria();

} // namespace orvex::db
