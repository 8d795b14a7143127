#pragma once

#include "Cell.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct pg_result;

namespace orvex::data {

// The rows of one statement as libpq returned them (text format), kept as is
// and converted value by value on demand: converting a whole result up front
// would double its memory and its load time.
//
// Type mapping (every dataset of the module):
//   numeric(p,s), s > 0                  -> double
//   numeric(p,0): p <= 2                 -> qint8 (QMetaType "signed char")
//                 p 3..4                 -> qint16
//                 p 5..8                 -> qint32
//                 p > 8, and unconstrained numeric (function results, counts),
//                 int8, float4, float8   -> double
//   int2 -> qint16, int4 -> qint32
//   timestamp, timestamptz, date         -> QDateTime (the session's wall clock)
//   time                                 -> QTime
//   bool -> bool, bytea -> QByteArray, anything else -> QString
// A NULL becomes a null QVariant of the column's type.
class ResultSet {
public:
    struct Column {
        QString name;        // as the server names it
        unsigned type = 0;   // type OID
        int modifier = -1;   // type modifier (PQfmod)
        QMetaType metaType;
        unsigned table = 0;  // source table OID, 0 for computed columns
        int tableColumn = 0; // attribute number in that table, 0 if none
    };

    explicit ResultSet(pg_result *result); // takes ownership
    ~ResultSet();
    ResultSet(const ResultSet &) = delete;
    ResultSet &operator=(const ResultSet &) = delete;

    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    const Column &column(int c) const { return m_columns[size_t(c)]; }
    int columnIndex(const QString &name) const; // without regard to case; -1 if absent

    // Keeps the cells of a column in a dense array (16 bytes a row), for a
    // column that filters, footers and sorts read again and again; libpq's own
    // layout costs a pointer chase per value.
    void cacheColumn(int column) const;

    bool isNull(int row, int column) const;
    QByteArrayView raw(int row, int column) const;
    QVariant value(int row, int column) const;
    Cell cell(int row, int column) const;

    static QMetaType mapType(unsigned typeOid, int modifier);
    // Converts one text-format value of the given type to the mapped QVariant.
    static QVariant fromText(QByteArrayView text, unsigned typeOid, QMetaType metaType);
    // Wall-clock seconds of an ISO date or timestamp text; false when not one.
    static bool parseStamp(QByteArrayView text, qint64 &stamp);
    static qint64 stampOf(const QDateTime &dateTime);
    static qint64 stampOf(const QDate &date);
    static QDateTime dateTimeOfStamp(qint64 stamp);
    // The cell view of a QVariant (scratch holds converted text).
    static Cell cellOf(const QVariant &value, QByteArray &scratch);
    static Cell::Kind kindOf(QMetaType metaType);

private:
    struct PackedCell {
        union {
            double number;
            qint64 stamp;
            const char *text;
            char inlined[8]; // texts up to 8 bytes (codes, kinds) kept here, next to their row
        };
        qint32 length;
        Cell::Kind kind;
    };
    Cell readCell(int row, int column) const;

    pg_result *m_result;
    int m_rows = 0;
    std::vector<Column> m_columns;
    mutable std::vector<std::vector<PackedCell>> m_cache; // per column, empty until asked
};

} // namespace orvex::data
