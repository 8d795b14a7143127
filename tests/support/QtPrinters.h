/*
 * GoogleTest picks these PrintTo overloads when an assertion fails, showing Qt values as text
 * instead of raw bytes.
 */
#pragma once

// Readable GoogleTest failure output for Qt values.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }
inline void PrintTo(const QDateTime &d, std::ostream *os) { *os << d.toString(Qt::ISODate).toStdString(); }
// A valid variant that has no text form still shows its type, followed by empty parentheses.
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << (v.isValid() ? v.typeName() : "invalid") << '(' << v.toString().toStdString() << ')';
}
