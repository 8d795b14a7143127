#pragma once

#include "ProviderFlags.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <vector>

namespace orvex::data {

class Connection;

// Turns one posted or deleted record into the one statement that writes it to
// the update table. Every value is bound; only identifiers are written into
// the text, quoted. This is the only place where write statements are assembled.
class Provider {
public:
    struct Column {
        QString name;          // the column's spelling as the server gave it
        ProviderFlags flags;
        bool writable = false; // belongs to the update table and is not calculated
        bool hasDefault = false;
        QVariant oldValue;     // as read (null for a new row)
        QVariant newValue;     // as posted
    };
    struct Statement {
        QString sql; // empty: nothing to write
        QList<QPair<QString, QVariant>> values;
    };

    // INSERT of the writable columns with Update; a null column that has a
    // default is left out so the default applies.
    static Statement insertStatement(const QString &table, const std::vector<Column> &columns);
    // UPDATE of the writable columns with Update whose value changed; empty
    // when none changed.
    static Statement updateStatement(const QString &table, const std::vector<Column> &columns);
    static Statement deleteStatement(const QString &table, const std::vector<Column> &columns);

    // Runs the statement. An UPDATE or DELETE must find exactly one row:
    // none means another user changed or deleted it, several mean the WHERE
    // flags do not single the row out (undone); both throw DataSetError.
    static void apply(Connection &connection, const Statement &statement, bool singleRow);

    // Equality that tells null from zero and empty.
    static bool sameValue(const QVariant &a, const QVariant &b);
    static QString quoteIdentifier(const QString &name);
    // Throws DataSetError unless the name is [schema.]table made of plain or quoted identifiers.
    static void checkTableName(const QString &table);

private:
    static QString whereClause(const std::vector<Column> &columns, Statement &statement);
};

} // namespace orvex::data
