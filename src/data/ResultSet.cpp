#include "ResultSet.h"

#include <QTime>
#include <charconv>
#include <cstring>
#include <libpq-fe.h>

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
    if (text.endsWith(" BC"))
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

} // namespace

ResultSet::ResultSet(pg_result *result)
    : m_result(result)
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
}

ResultSet::~ResultSet()
{
    PQclear(m_result);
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
    return PQgetisnull(m_result, row, column);
}

QByteArrayView ResultSet::raw(int row, int column) const
{
    return QByteArrayView(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

QVariant ResultSet::value(int row, int column) const
{
    const Column &col = m_columns[size_t(column)];
    if (PQgetisnull(m_result, row, column))
        return QVariant(col.metaType);
    return fromText(raw(row, column), col.type, col.metaType);
}

void ResultSet::cacheColumn(int column) const
{
    if (m_cache.empty())
        m_cache.resize(m_columns.size());
    std::vector<PackedCell> &cache = m_cache[size_t(column)];
    if (!cache.empty() || m_rows == 0)
        return;
    cache.resize(size_t(m_rows));
    for (int r = 0; r < m_rows; ++r) {
        const Cell c = readCell(r, column);
        PackedCell &p = cache[size_t(r)];
        p.kind = c.kind;
        p.length = qint32(c.text.size());
        if (c.kind == Cell::DateTime)
            p.stamp = c.stamp;
        else if ((c.kind == Cell::Text || c.kind == Cell::Other) && c.text.size() <= qsizetype(sizeof p.inlined))
            std::memcpy(p.inlined, c.text.data(), size_t(c.text.size()));
        else if (c.kind == Cell::Text || c.kind == Cell::Other)
            p.text = c.text.data();
        else
            p.number = c.number;
    }
}

Cell ResultSet::cell(int row, int column) const
{
    if (!m_cache.empty() && !m_cache[size_t(column)].empty()) {
        const PackedCell &p = m_cache[size_t(column)][size_t(row)];
        Cell c;
        c.kind = p.kind;
        if (p.kind == Cell::DateTime)
            c.stamp = p.stamp;
        else if (p.kind == Cell::Text || p.kind == Cell::Other)
            c.text = QByteArrayView(p.length <= qint32(sizeof p.inlined) ? p.inlined : p.text, p.length);
        else
            c.number = p.number;
        return c;
    }
    return readCell(row, column);
}

Cell ResultSet::readCell(int row, int column) const
{
    // One call into libpq per value on this hot path: text-format values end
    // with a NUL, and only an empty one may be a NULL.
    Cell cell;
    const char *value = PQgetvalue(m_result, row, column);
    if (!value || (*value == '\0' && PQgetisnull(m_result, row, column)))
        return cell;
    const Column &col = m_columns[size_t(column)];
    const QByteArrayView text(value, qsizetype(std::strlen(value)));
    cell.kind = kindOf(col.metaType);
    switch (cell.kind) {
    case Cell::Number: {
        const auto r = std::from_chars(text.data(), text.data() + text.size(), cell.number);
        if (r.ec != std::errc())
            cell.number = QString::fromLatin1(text).toDouble(); // NaN, Infinity
        break;
    }
    case Cell::DateTime:
        if (!parseStamp(text, cell.stamp))
            cell.kind = Cell::Null; // infinity and the like: nothing to compare with
        break;
    case Cell::Bool:
        cell.number = (text.size() > 0 && text[0] == 't') ? 1 : 0;
        break;
    default:
        cell.text = text;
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
        Stamp s;
        if (!parseIso(text, s))
            return QVariant(metaType);
        return QDateTime(QDate(s.year, s.month, s.day), QTime(s.hour, s.minute, s.second, s.msec));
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
