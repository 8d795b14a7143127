#pragma once

#include <QString>
#include <QStringList>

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

} // namespace orvex::data
