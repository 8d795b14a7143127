#include "ResultSet.h"

#include <QTime>
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <new>
#include <stdexcept>
#ifdef __linux__
#include <sys/mman.h>
#endif
#include <unordered_map>

namespace orvex::data {

namespace {

enum : unsigned {
    BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23,
    Float4Oid = 700, Float8Oid = 701, DateOid = 1082, TimeOid = 1083,
    TimestampOid = 1114, TimestampTzOid = 1184, NumericOid = 1700
};

struct Stamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

bool readInt(const char *&p, const char *end, int digits, int &out)
{
    int v = 0;
    for (int i = 0; i < digits; ++i, ++p) {
        if (p >= end || *p < '0' || *p > '9')
            return false;
        v = v * 10 + (*p - '0');
    }
    out = v;
    return true;
}

// ISO output of date, timestamp and timestamptz (DateStyle ISO): the wall
// clock is taken as printed; a zone suffix is ignored.
bool parseIso(QByteArrayView text, Stamp &s)
{
    const char *p = text.data();
    const char *end = p + text.size();
    int year = 0, digits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        year = year * 10 + (*p++ - '0');
        ++digits;
    }
    if (digits < 4 || p >= end || *p != '-')
        return false;
    ++p;
    s.year = year;
    if (!readInt(p, end, 2, s.month) || p >= end || *p++ != '-' || !readInt(p, end, 2, s.day))
        return false;
    if (p < end && (*p == ' ' || *p == 'T')) {
        ++p;
        if (!readInt(p, end, 2, s.hour) || p >= end || *p++ != ':' || !readInt(p, end, 2, s.minute)
            || p >= end || *p++ != ':' || !readInt(p, end, 2, s.second))
            return false;
        if (p < end && *p == '.') {
            ++p;
            int ms = 0, n = 0;
            while (p < end && *p >= '0' && *p <= '9') {
                if (n < 3)
                    ms = ms * 10 + (*p - '0');
                ++n;
                ++p;
            }
            while (n++ < 3)
                ms *= 10;
            s.msec = ms;
        }
    }
    if (text.size() > 3 && text.back() == 'C' && text.endsWith(" BC"))
        s.year = 1 - s.year;
    return s.month >= 1 && s.month <= 12 && s.day >= 1 && s.day <= 31;
}

qint64 julianDay(int y, int m, int d)
{
    const qint64 a = (14 - m) / 12;
    const qint64 y2 = qint64(y) + 4800 - a;
    const qint64 m2 = m + 12 * a - 3;
    return d + (153 * m2 + 2) / 5 + 365 * y2 + y2 / 4 - y2 / 100 + y2 / 400 - 32045;
}

constexpr qint64 MsPerDay = 86400000;
constexpr qint64 UnixEpochMs = qint64(2440588) * MsPerDay; // 1970-01-01 as wall-clock ms from Julian day 0
constexpr int IrregularOffset = INT_MIN;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The local zone's offset from UTC in seconds on a Julian day, taken at
// noon and kept per day; IrregularOffset for a day whose neighbours' noons
// differ from its own, one that holds (or touches) a change of offset.
int localOffsetOfDay(qint64 day)
{
    thread_local std::unordered_map<qint64, int> noonOffsets;
    thread_local std::unordered_map<qint64, int> dayOffsets;
    // The days asked for last, by the day's low bits: a row's date columns
    // (a schedule, a purchase, a creation) take turns without a hash look-up.
    struct Recent {
        qint64 day = LLONG_MIN;
        int offset = 0;
    };
    thread_local std::array<Recent, 256> recent;
    Recent &slot = recent[size_t(quint64(day) & 255)];
    if (slot.day == day)
        return slot.offset;
    auto found = dayOffsets.find(day);
    if (found == dayOffsets.end()) {
        auto noon = [&](qint64 jd) {
            auto it = noonOffsets.find(jd);
            if (it == noonOffsets.end())
                it = noonOffsets.emplace(jd, QDateTime(QDate::fromJulianDay(jd), QTime(12, 0)).offsetFromUtc()).first;
            return it->second;
        };
        const int offset = noon(day);
        found = dayOffsets.emplace(day, noon(day - 1) == offset && noon(day + 1) == offset ? offset : IrregularOffset).first;
    }
    slot.day = day;
    slot.offset = found->second;
    return slot.offset;
}

bool parseStampMs(QByteArrayView text, qint64 &ms)
{
    Stamp s;
    if (!parseIso(text, s))
        return false;
    ms = julianDay(s.year, s.month, s.day) * MsPerDay
        + ((s.hour * 60 + s.minute) * 60 + s.second) * qint64(1000) + s.msec;
    return true;
}

// A date-time's text-format value, up to its terminating zero byte. The
// server's usual shapes ("2024-03-05", "2024-03-05 14:30:15", with a
// fraction or not) are read in place; any other goes to parseIso.
bool parseStampMs(const char *p, qint64 &ms)
{
    auto digits = [&p](int at, int n, int &out) {
        int v = 0;
        for (int i = at; i < at + n; ++i) {
            const unsigned d = unsigned(p[i] - '0');
            if (d > 9)
                return false;
            v = v * 10 + int(d);
        }
        out = v;
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    bool plain = digits(0, 4, year) && p[4] == '-' && digits(5, 2, month) && p[7] == '-' && digits(8, 2, day);
    const char *rest = p + 10;
    if (plain && *rest == ' ') {
        plain = digits(11, 2, hour) && p[13] == ':' && digits(14, 2, minute) && p[16] == ':' && digits(17, 2, second);
        rest = p + 19;
        if (plain && *rest == '.') {
            int n = 0;
            for (++rest; unsigned(*rest - '0') <= 9; ++rest, ++n)
                if (n < 3)
                    msec = msec * 10 + (*rest - '0');
            for (; n < 3; ++n)
                msec *= 10;
        }
    }
    if (!plain || *rest != '\0' || month < 1 || month > 12 || day < 1 || day > 31)
        return parseStampMs(QByteArrayView(p, qsizetype(std::strlen(p))), ms);
    ms = julianDay(year, month, day) * MsPerDay + ((hour * 60 + minute) * 60 + second) * qint64(1000) + msec;
    return true;
}

// A number's text-format value, up to its terminating zero byte.
double parseNumber(const char *text)
{
    // Nearly every number comes as a plain decimal ("-1234.50"). With at
    // most 15 digits its digits are an exact double, and one division by an
    // exact power of ten rounds correctly: the very double from_chars gives.
    static constexpr double Tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = text;
    const bool negative = *p == '-';
    p += negative;
    quint64 digits = 0;
    int count = 0, scale = 0;
    bool point = false;
    for (;; ++p) {
        const unsigned digit = unsigned(*p - '0');
        if (digit < 10) {
            digits = digits * 10 + digit;
            ++count;
            scale += point;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (*p == '\0' && count > 0 && count <= 15) {
        // A whole number is exact as it stands: no division to wait for.
        const double v = scale ? double(digits) / Tens[scale] : double(digits);
        return negative ? -v : v;
    }
    double v = 0;
    const char *const end = p + std::strlen(p);
    const auto r = std::from_chars(text, end, v);
    if (r.ec != std::errc())
        v = QString::fromLatin1(text, end - text).toDouble(); // NaN, Infinity
    return v;
}

} // namespace

ResultSet::Reader ResultSet::readerOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Double:
        return Reader::Double;
    case QMetaType::SChar:
        return Reader::Int8;
    case QMetaType::Short:
        return Reader::Int16;
    case QMetaType::Int:
        return Reader::Int32;
    case QMetaType::Bool:
        return Reader::Bool;
    case QMetaType::QDateTime:
        return Reader::DateTime;
    case QMetaType::QString:
        return Reader::Text;
    default:
        return Reader::Other;
    }
}

ResultSet::ResultSet(pg_result *result)
{
    m_rows = PQntuples(result);
    const int n = PQnfields(result);
    m_columns.reserve(size_t(n));
    for (int c = 0; c < n; ++c) {
        Column col;
        col.name = QString::fromUtf8(PQfname(result, c));
        col.type = PQftype(result, c);
        col.modifier = PQfmod(result, c);
        col.metaType = mapType(col.type, col.modifier);
        col.table = PQftable(result, c);
        col.tableColumn = PQftablecol(result, c);
        m_columns.push_back(std::move(col));
    }
    try {
        load(result);
    } catch (...) {
        PQclear(result);
        throw;
    }
    PQclear(result);
}

ResultSet::~ResultSet() = default;

void ResultSet::load(pg_result *result)
{
    const int n = columnCount();
    m_stores.resize(size_t(n));
    const size_t rows = size_t(m_rows);
    const size_t words = (rows + 63) / 64;
    std::vector<int> textColumns;
    size_t fixedColumns = 0;
    for (int c = 0; c < n; ++c) {
        Store &s = m_stores[size_t(c)];
        const QMetaType type = m_columns[size_t(c)].metaType;
        s.kind = kindOf(type);
        s.reader = readerOf(type);
        s.null = QVariant(type);
        if (s.kind == Cell::Text || s.kind == Cell::Other)
            textColumns.push_back(c);
        else
            ++fixedColumns;
    }
    // Each text column gets its own stretch of the arena, sized exactly first,
    // so a cell's length is the distance to the next start. The lengths are
    // read row by row (libpq keeps a row's cells side by side, so this walks
    // its memory once in order), summed, and kept for the copy below.
    std::vector<size_t> cursor(size_t(n), 0);
    const auto lengths = std::make_unique_for_overwrite<quint32[]>(rows * textColumns.size());
    {
        quint32 *length = lengths.get();
        for (int r = 0; r < m_rows; ++r)
            for (int c : textColumns) {
                *length = quint32(PQgetlength(result, r, c));
                cursor[size_t(c)] += *length++;
            }
    }
    size_t texts = 0;
    for (int c : textColumns) {
        const size_t bytes = cursor[size_t(c)];
        cursor[size_t(c)] = texts;
        texts += bytes;
    }
    if (texts > size_t(UINT32_MAX))
        throw std::length_error("result texts exceed 4 GiB");

    // One block holds it all: null bits, 8-byte values, text starts, arena.
    const size_t nullBytes = size_t(n) * words * sizeof(quint64);
    const size_t fixedBytes = fixedColumns * rows * sizeof(Slot);
    const size_t startBytes = textColumns.size() * (rows + 1) * sizeof(quint32);
    m_block = Block::allocate(nullBytes + fixedBytes + startBytes + texts);
    char *at = m_block.data;
    std::memset(at, 0, nullBytes);
    for (Store &s : m_stores) {
        s.nulls = reinterpret_cast<quint64 *>(at);
        at += words * sizeof(quint64);
    }
    for (Store &s : m_stores) {
        if (s.kind == Cell::Text || s.kind == Cell::Other)
            continue;
        s.fixed = reinterpret_cast<Slot *>(at);
        at += rows * sizeof(Slot);
    }
    for (int c : textColumns) {
        m_stores[size_t(c)].starts = reinterpret_cast<quint32 *>(at);
        at += (rows + 1) * sizeof(quint32);
    }
    m_arena = at;
    m_arenaSize = texts;
    char *arena = m_arena;

    // The text cells come in the order their lengths were kept: row by row,
    // the text columns left to right.
    const quint32 *nextLength = lengths.get();
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < n; ++c) {
            Store &s = m_stores[size_t(c)];
            if (s.starts) {
                // Only an empty text may be a NULL.
                size_t &end = cursor[size_t(c)];
                s.starts[size_t(r)] = quint32(end);
                const quint32 length = *nextLength++;
                if (length > 0) {
                    std::memcpy(arena + end, PQgetvalue(result, r, c), length);
                    end += length;
                } else if (PQgetisnull(result, r, c)) {
                    s.nulls[size_t(r) >> 6] |= quint64(1) << (r & 63);
                }
                continue;
            }
            const char *value = PQgetvalue(result, r, c);
            // A text-format value ends in a zero byte, and only an empty one
            // may be a NULL: a number, a boolean or a date-time needs neither
            // its length nor a second look.
            bool null = value[0] == '\0' && PQgetisnull(result, r, c);
            switch (s.kind) {
            case Cell::Number:
                s.fixed[size_t(r)].number = null ? 0 : parseNumber(value);
                break;
            case Cell::Bool:
                s.fixed[size_t(r)].number = value[0] == 't' ? 1 : 0;
                break;
            case Cell::DateTime:
                s.fixed[size_t(r)].stamp = 0;
                if (!null && !parseStampMs(value, s.fixed[size_t(r)].stamp))
                    null = true; // infinity and the like: nothing to show or compare
                break;
            default:
                break;
            }
            if (null)
                s.nulls[size_t(r) >> 6] |= quint64(1) << (r & 63);
        }
    }
    for (int c : textColumns) {
        Store &s = m_stores[size_t(c)];
        s.starts[rows] = quint32(cursor[size_t(c)]);
        if (s.reader == Reader::Text && repetitive(s))
            s.reader = Reader::RepeatedText;
    }
    for (Store &s : m_stores)
        if (s.reader == Reader::DateTime && distinctStamps(s))
            s.reader = Reader::DistinctDateTime;
}

template <typename T, typename Take>
ResultSet::Sample ResultSet::sample(const Store &s, Take &&take) const
{
    Sample found;
    if (m_rows < 2 * Sample::Rows)
        return found;
    std::array<T, Sample::Rows> seen;
    for (int i = 0; i < Sample::Rows; ++i) {
        const int row = int(qint64(i) * m_rows / Sample::Rows);
        T value;
        if (nullAt(s, row) || !take(row, value))
            continue;
        ++found.taken;
        if (std::find(seen.begin(), seen.begin() + found.distinct, value) == seen.begin() + found.distinct)
            seen[size_t(found.distinct++)] = value;
    }
    return found;
}

bool ResultSet::distinctStamps(const Store &s) const
{
    // Most rows a value of their own (a time of creation, of a call): keeping
    // the values built would only push out the few that do repeat in other
    // columns.
    const Sample found = sample<qint64>(s, [&](int row, qint64 &stamp) {
        stamp = s.fixed[size_t(row)].stamp;
        return true;
    });
    return found.taken >= Sample::Rows / 2 && found.distinct * 2 > found.taken;
}

bool ResultSet::repetitive(const Store &s) const
{
    // Mostly short texts, and few distinct ones.
    const Sample found = sample<QByteArrayView>(s, [&](int row, QByteArrayView &text) {
        text = textAt(s, row);
        return text.size() <= KeptTextBytes;
    });
    return found.taken >= Sample::Rows / 2 && found.distinct * 4 <= found.taken;
}

size_t ResultSet::storageBytes() const
{
    return m_block.reserved + m_stores.capacity() * sizeof(Store);
}

namespace {
thread_local ResultSet::BlockReuse *t_blockReuse = nullptr;
}

ResultSet::BlockReuse::BlockReuse(std::shared_ptr<const ResultSet> old)
    : m_old(old && old.use_count() == 1 ? std::move(old) : nullptr)
    , m_outer(t_blockReuse)
{
    t_blockReuse = this;
}

ResultSet::BlockReuse::~BlockReuse()
{
    t_blockReuse = m_outer;
}

ResultSet::Block ResultSet::Block::allocate(size_t bytes)
{
    Block b;
#ifdef __linux__
    // A large block is taken in whole huge pages and the kernel asked to back
    // it with them: a fresh block is then faulted in a few hundred times
    // instead of once per 4 KiB page. A block of a few pages is not worth the
    // rounding up and the clearing of whole huge pages.
    constexpr size_t HugePage = size_t(2) << 20;
    const bool huge = bytes >= 4 * HugePage;
#else
    const bool huge = false;
#endif
    // The block of rows let go just before, when it fits with no more than
    // an eighth of it to spare.
    if (BlockReuse *reuse = t_blockReuse; reuse && reuse->m_old) {
        Block &spare = reuse->m_old->m_block;
        if (spare.data && spare.reserved >= bytes && spare.reserved - bytes <= bytes / 8) {
            b = std::move(spare);
            reuse->m_old.reset();
            return b;
        }
    }
#ifdef __linux__
    if (huge) {
        b.reserved = (bytes + HugePage - 1) & ~(HugePage - 1);
        b.data = static_cast<char *>(std::aligned_alloc(HugePage, b.reserved));
        if (!b.data)
            throw std::bad_alloc();
        madvise(b.data, b.reserved, MADV_HUGEPAGE);
        return b;
    }
#endif
    // A thirty-second more, so the same statement read again with a few
    // more rows or longer texts still fits (a huge-page block has the
    // rounding up to whole pages for that).
    b.reserved = bytes ? bytes + bytes / 32 : 1;
    b.data = static_cast<char *>(std::malloc(b.reserved));
    if (!b.data)
        throw std::bad_alloc();
    return b;
}

ResultSet::Block::~Block()
{
    std::free(data);
}

ResultSet::Block &ResultSet::Block::operator=(Block &&other) noexcept
{
    std::swap(data, other.data);
    std::swap(reserved, other.reserved);
    return *this;
}

int ResultSet::columnIndex(const QString &name) const
{
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

bool ResultSet::isNull(int row, int column) const
{
    return nullAt(m_stores[size_t(column)], row);
}

QVariant ResultSet::keptText(QByteArrayView text)
{
    struct Kept {
        quint64 bytes[2] = {~quint64(0), ~quint64(0)}; // never the bytes of a text: those end in zeros
        qsizetype size = -1;
        QString value;
    };
    thread_local std::array<Kept, 256> kept;
    quint64 bytes[2] = {0, 0};
    std::memcpy(bytes, text.data(), size_t(text.size()));
    const quint64 mix = (bytes[0] * 0x9E3779B97F4A7C15ULL) ^ (bytes[1] * 0xC2B2AE3D27D4EB4FULL) ^ quint64(text.size());
    Kept &slot = kept[size_t((mix * 0x9E3779B97F4A7C15ULL) >> 56)];
    if (slot.size != text.size() || slot.bytes[0] != bytes[0] || slot.bytes[1] != bytes[1]) {
        slot.value = QString::fromUtf8(text);
        slot.bytes[0] = bytes[0];
        slot.bytes[1] = bytes[1];
        slot.size = text.size();
    }
    return variantOf(QString(slot.value));
}

QVariant ResultSet::otherValue(const Store &s, int row, int column) const
{
    const Column &col = m_columns[size_t(column)];
    return fromText(textAt(s, row), col.type, col.metaType);
}

Cell ResultSet::cell(int row, int column) const
{
    const Store &s = m_stores[size_t(column)];
    Cell cell;
    if (nullAt(s, row))
        return cell;
    cell.kind = s.kind;
    switch (s.kind) {
    case Cell::Number:
    case Cell::Bool:
        cell.number = s.fixed[size_t(row)].number;
        break;
    case Cell::DateTime:
        cell.stamp = floorDiv(s.fixed[size_t(row)].stamp, 1000);
        break;
    default:
        cell.text = textAt(s, row);
        break;
    }
    return cell;
}

QMetaType ResultSet::mapType(unsigned typeOid, int modifier)
{
    switch (typeOid) {
    case NumericOid: {
        if (modifier < 4)
            return QMetaType::fromType<double>();
        const int tm = modifier - 4;
        const int precision = (tm >> 16) & 0xFFFF;
        const int scale = ((tm & 0x7FF) ^ 1024) - 1024;
        if (scale != 0)
            return QMetaType::fromType<double>();
        if (precision <= 2)
            return QMetaType::fromType<qint8>();
        if (precision <= 4)
            return QMetaType::fromType<qint16>();
        if (precision <= 8)
            return QMetaType::fromType<qint32>();
        return QMetaType::fromType<double>();
    }
    case Int2Oid:
        return QMetaType::fromType<qint16>();
    case Int4Oid:
        return QMetaType::fromType<qint32>();
    case Int8Oid:
    case Float4Oid:
    case Float8Oid:
        return QMetaType::fromType<double>();
    case DateOid:
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType::fromType<QDateTime>();
    case TimeOid:
        return QMetaType::fromType<QTime>();
    case BoolOid:
        return QMetaType::fromType<bool>();
    case ByteaOid:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

QVariant ResultSet::fromText(QByteArrayView text, unsigned typeOid, QMetaType metaType)
{
    switch (metaType.id()) {
    case QMetaType::Double: {
        double v = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec != std::errc())
            v = QString::fromLatin1(text).toDouble();
        return QVariant(v);
    }
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int: {
        qint64 v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        if (metaType.id() == QMetaType::SChar)
            return QVariant::fromValue(qint8(v));
        if (metaType.id() == QMetaType::Short)
            return QVariant::fromValue(qint16(v));
        return QVariant::fromValue(qint32(v));
    }
    case QMetaType::QDateTime: {
        qint64 ms = 0;
        if (!parseStampMs(text, ms))
            return QVariant(metaType);
        return localDateTime(ms);
    }
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(text.first(qMin<qsizetype>(12, text.size()))), Qt::ISODateWithMs);
    case QMetaType::Bool:
        return QVariant(text.size() > 0 && text[0] == 't');
    case QMetaType::QByteArray:
        if (text.startsWith("\\x"))
            return QByteArray::fromHex(text.sliced(2).toByteArray());
        return text.toByteArray();
    default:
        Q_UNUSED(typeOid);
        return QString::fromUtf8(text);
    }
}

bool ResultSet::parseStamp(QByteArrayView text, qint64 &stamp)
{
    Stamp s;
    if (!parseIso(text, s))
        return false;
    stamp = julianDay(s.year, s.month, s.day) * 86400 + s.hour * 3600 + s.minute * 60 + s.second;
    return true;
}

qint64 ResultSet::stampOf(const QDateTime &dateTime)
{
    return dateTime.date().toJulianDay() * 86400 + dateTime.time().msecsSinceStartOfDay() / 1000;
}

qint64 ResultSet::stampOf(const QDate &date)
{
    return date.toJulianDay() * 86400;
}

QDateTime ResultSet::dateTimeOfStamp(qint64 stamp)
{
    return QDateTime(QDate::fromJulianDay(stamp / 86400),
                     QTime::fromMSecsSinceStartOfDay(int(stamp % 86400) * 1000));
}

QDateTime ResultSet::localDateTime(qint64 stampMs)
{
    return localDateTimeValue(stampMs).value<QDateTime>();
}

QVariant ResultSet::localDateTimeValue(qint64 stampMs, bool keep)
{
    const qint64 day = floorDiv(stampMs, MsPerDay);
    const int offset = localOffsetOfDay(day);
    if (offset == 0) // UTC: the QDateTime holds its instant in place, there is nothing to share
        return variantMade<QDateTime>([&] { return QDateTime::fromMSecsSinceEpoch(stampMs - UnixEpochMs, Qt::UTC); });
    if (!keep)
        return variantMade<QDateTime>([&] { return buildLocalDateTime(stampMs, day, offset); });
    // Any other offset puts the QDateTime's data on the heap. The date
    // columns of a listing repeat a handful of values (the days of a week,
    // midnight of a few dates): the values built last are kept by their wall
    // clock, and a repeat shares the kept one's data instead of allocating
    // its own.
    struct Kept {
        qint64 stampMs = LLONG_MIN;
        QVariant value;
    };
    thread_local std::array<Kept, 256> kept;
    Kept &slot = kept[size_t((quint64(stampMs) * 0x9E3779B97F4A7C15ULL) >> 56)];
    if (slot.stampMs != stampMs) {
        slot.value = variantMade<QDateTime>([&] { return buildLocalDateTime(stampMs, day, offset); });
        slot.stampMs = stampMs;
    }
    return slot.value;
}

QDateTime ResultSet::buildLocalDateTime(qint64 stampMs, qint64 day, int offset)
{
    if (offset == IrregularOffset) // the zone's own rules for this wall clock
        return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(stampMs - day * MsPerDay)));
    // The wall clock at a fixed offset: the QDateTime built from the date,
    // the time and the offset, from its instant without taking the date apart.
    return QDateTime::fromMSecsSinceEpoch(stampMs - UnixEpochMs - offset * qint64(1000), Qt::OffsetFromUTC, offset);
}

Cell::Kind ResultSet::kindOf(QMetaType metaType)
{
    switch (metaType.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Cell::Number;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return Cell::DateTime;
    case QMetaType::Bool:
        return Cell::Bool;
    case QMetaType::QString:
        return Cell::Text;
    default:
        return Cell::Other;
    }
}

Cell ResultSet::cellOf(const QVariant &value, QByteArray &scratch)
{
    Cell cell;
    if (value.isNull())
        return cell;
    cell.kind = kindOf(value.metaType());
    switch (cell.kind) {
    case Cell::Number:
    case Cell::Bool:
        cell.number = value.toDouble();
        break;
    case Cell::DateTime:
        cell.stamp = value.metaType().id() == QMetaType::QDate ? stampOf(value.toDate())
                                                                : stampOf(value.toDateTime());
        break;
    case Cell::Text:
        scratch = value.toString().toUtf8();
        cell.text = scratch;
        break;
    default:
        scratch = value.toByteArray();
        cell.text = scratch;
        break;
    }
    return cell;
}

} // namespace orvex::data
