#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace orvex::data {

// A statement with its :name markers replaced by $1, $2... Each distinct name
// (without regard to case) gets one number, in order of first appearance.
struct NamedParameters {
    QString sql;       // the text as sent to the server
    QStringList names; // upper-cased, without the colon; names[i] is $(i+1)
};

// Markers are not looked for inside quoted texts ('..', E'..', $tag$..$tag$),
// quoted identifiers, comments (-- and nested /* */), nor in "::" casts and
// ":=" assignments, so PL/pgSQL bodies and casts pass through untouched.
NamedParameters rewriteNamedParameters(const QString &sql);

// The position of the quote that closes the quoted text opened at `open`
// (a doubled quote inside is text; with `backslashEscapes`, as in E'' texts,
// a backslash escapes the next character), or the text's size when it never
// closes. The one scanner of quoted texts that statement scans share.
qsizetype endOfQuotedText(QStringView sql, qsizetype open, bool backslashEscapes = false);

} // namespace orvex::data
