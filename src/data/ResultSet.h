#pragma once

#include "Cell.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>
#include <new>
#include <vector>

struct pg_result;

namespace orvex::data {

// The rows of one statement, taken out of libpq's result into typed column
// storage when the result arrives, and libpq's result freed: numbers (and
// booleans) as 8-byte doubles, date-times as 8-byte wall-clock milliseconds,
// every text of the result in one arena behind 4-byte offsets, and a null
// bit per cell, all of it in one heap block. Reading a value converts no
// text but a text column's own.
//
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

    // While one lives, the first ResultSet built on this thread whose columns
    // fit the block of `old` (a result nothing else holds any more) takes
    // that block instead of allocating one: a dataset read again right
    // after it was closed keeps using memory already mapped, where a fresh
    // block is new pages the system has to fault in and clear. An untaken
    // block is freed with `old` at the end.
    class BlockReuse {
    public:
        explicit BlockReuse(std::shared_ptr<const ResultSet> old);
        ~BlockReuse();
        BlockReuse(const BlockReuse &) = delete;
        BlockReuse &operator=(const BlockReuse &) = delete;

    private:
        friend class ResultSet;
        std::shared_ptr<const ResultSet> m_old;
        BlockReuse *m_outer = nullptr;
    };

    explicit ResultSet(pg_result *result); // takes ownership
    ~ResultSet();
    ResultSet(const ResultSet &) = delete;
    ResultSet &operator=(const ResultSet &) = delete;

    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    const Column &column(int c) const { return m_columns[size_t(c)]; }
    int columnIndex(const QString &name) const; // without regard to case; -1 if absent

    bool isNull(int row, int column) const;
    // Inline: a grid reads every cell through here. Numbers, booleans and
    // texts are built in place without a call into Qt's library.
    QVariant value(int row, int column) const;
    Cell cell(int row, int column) const;
    // Date-time cells: wall-clock milliseconds counted from Julian day 0.
    qint64 stampMs(int row, int column) const { return m_stores[size_t(column)].fixed[size_t(row)].stamp; }
    // Heap bytes held by the stored values (columns, arena, null bits).
    size_t storageBytes() const;

    static QMetaType mapType(unsigned typeOid, int modifier);
    // Converts one text-format value of the given type to the mapped QVariant.
    static QVariant fromText(QByteArrayView text, unsigned typeOid, QMetaType metaType);
    // Wall-clock seconds of an ISO date or timestamp text; false when not one.
    static bool parseStamp(QByteArrayView text, qint64 &stamp);
    static qint64 stampOf(const QDateTime &dateTime);
    static qint64 stampOf(const QDate &date);
    static QDateTime dateTimeOfStamp(qint64 stamp);
    // The date-time of a wall clock in milliseconds from Julian day 0, in the
    // local zone. The zone's offset is looked up once per day and kept, so
    // building one costs no call into the system (a plain local-time
    // QDateTime asks the C library, which checks the zone file, every time);
    // the few days around a change of offset take the exact slow path.
    // Away from UTC the last few hundred values built are kept and shared.
    static QDateTime localDateTime(qint64 stampMs);
    // The same, inside a QVariant; `keep` false for a value unlikely to come
    // again, which is built without looking for a kept one or keeping it.
    static QVariant localDateTimeValue(qint64 stampMs, bool keep = true);
    // The cell view of a QVariant (scratch holds converted text).
    static Cell cellOf(const QVariant &value, QByteArray &scratch);
    static Cell::Kind kindOf(QMetaType metaType);

private:
    union Slot {
        double number; // Number, Bool
        qint64 stamp;  // DateTime: wall-clock milliseconds from Julian day 0
    };
    // How value() builds a column's QVariant, decided once per column.
    // RepeatedText: a text column of a few short values, by a sample of its rows.
    // DistinctDateTime: a date-time column of mostly different values, by the
    // same sample, built without looking for a kept one.
    enum class Reader : quint8 {
        Double, Int8, Int16, Int32, Bool, DateTime, DistinctDateTime, Text, RepeatedText, Other
    };
    struct Store {
        Cell::Kind kind = Cell::Null;
        Reader reader = Reader::Other;
        quint64 *nulls = nullptr;  // a bit per row
        Slot *fixed = nullptr;     // Number, Bool, DateTime
        quint32 *starts = nullptr; // Text, Other: row r is arena[starts[r], starts[r + 1])
        QVariant null;             // the column's null value, copied for every null cell
    };
    // The one heap block every column lives in.
    struct Block {
        char *data = nullptr;
        size_t reserved = 0;
        static Block allocate(size_t bytes);
        Block() = default;
        Block(Block &&other) noexcept { *this = std::move(other); }
        Block &operator=(Block &&other) noexcept;
        ~Block();
    };
    static constexpr int PrefetchRows = 16;
    bool nullAt(const Store &s, int row) const { return (s.nulls[size_t(row) >> 6] >> (row & 63)) & 1U; }
    QByteArrayView textAt(const Store &s, int row) const
    {
        const quint32 b = s.starts[size_t(row)];
        return QByteArrayView(m_arena + b, qsizetype(s.starts[size_t(row) + 1] - b));
    }
    void load(pg_result *result);
    // Of a column's non-null cells in rows spread over the result, those
    // take() accepts (handing their value on): how many, and how many
    // different values; none when the result is too short to judge.
    struct Sample {
        static constexpr int Rows = 64;
        int taken = 0, distinct = 0;
    };
    template <typename T, typename Take>
    Sample sample(const Store &s, Take &&take) const;
    bool repetitive(const Store &s) const;
    bool distinctStamps(const Store &s) const;
    static Reader readerOf(QMetaType type);
    QVariant otherValue(const Store &s, int row, int column) const;
    // Short texts (codes, states, cities) repeat down a column: the ones
    // converted last are kept by their bytes, and a repeat shares the kept
    // QString instead of converting and allocating its own. A column of
    // mostly distinct texts would only pay for the keeping: load() samples
    // each text column and marks the repetitive ones.
    static constexpr qsizetype KeptTextBytes = 16;
    static QVariant keptText(QByteArrayView text);
    static QDateTime buildLocalDateTime(qint64 stampMs, qint64 day, int offset);
    // A QVariant of the type T holding value, built as QVariant's own
    // constructors build it (the value in the variant's inline space), with
    // no call into Qt's library; null as QVariant(QMetaType) has it.
    template <typename T>
    static QVariant variantOf(T value, bool null = false)
    {
        return variantMade<T>([&] { return std::move(value); }, null);
    }
    // The same, the value made by make() right in the variant (no copy).
    template <typename T, typename Make>
    static QVariant variantMade(Make &&make, bool null = false)
    {
        static_assert(QVariant::Private::CanUseInternalSpace<T>);
        QVariant v;
        QVariant::Private &p = v.data_ptr();
        new (&p.data.data) T(make());
        p.packedType = quintptr(QMetaType::fromType<T>().iface()) >> 2;
        p.is_null = null;
        return v;
    }

    int m_rows = 0;
    std::vector<Column> m_columns;
    std::vector<Store> m_stores;
    mutable Block m_block; // handed on by a BlockReuse once the rows are let go
    char *m_arena = nullptr; // inside m_block
    size_t m_arenaSize = 0;
};

Q_ALWAYS_INLINE QVariant ResultSet::value(int row, int column) const
{
    const Store &s = m_stores[size_t(column)];
    const bool null = nullAt(s, row);
    // A grid reads row by row, across every column: a stream of memory per
    // column at once, more than the processor follows on its own. Each read
    // asks for the column's values a few rows on (a hint: it never faults,
    // past the end of the block either).
    if (s.fixed)
        __builtin_prefetch(reinterpret_cast<const void *>(quintptr(s.fixed + row) + PrefetchRows * sizeof(Slot)));
    else if (s.starts)
        __builtin_prefetch(reinterpret_cast<const void *>(quintptr(m_arena + s.starts[size_t(row)]) + 256));
    // A null number or boolean is stored as 0, the default a null QVariant of
    // the type holds.
    switch (s.reader) {
    case Reader::Double:
        return variantOf(s.fixed[size_t(row)].number, null);
    case Reader::Int32:
        return variantOf(qint32(s.fixed[size_t(row)].number), null);
    case Reader::Int16:
        return variantOf(qint16(s.fixed[size_t(row)].number), null);
    case Reader::Int8:
        return variantOf(qint8(s.fixed[size_t(row)].number), null);
    case Reader::Bool:
        return variantOf(s.fixed[size_t(row)].number != 0, null);
    case Reader::Text:
        return null ? variantOf(QString(), true) : variantOf(QString::fromUtf8(textAt(s, row)));
    case Reader::RepeatedText: {
        if (null)
            return variantOf(QString(), true);
        const QByteArrayView text = textAt(s, row);
        return text.size() <= KeptTextBytes ? keptText(text) : variantOf(QString::fromUtf8(text));
    }
    case Reader::DateTime:
        return null ? s.null : localDateTimeValue(s.fixed[size_t(row)].stamp);
    case Reader::DistinctDateTime:
        return null ? s.null : localDateTimeValue(s.fixed[size_t(row)].stamp, false);
    default:
        return null ? s.null : otherValue(s, row, column);
    }
}

} // namespace orvex::data
