/*
 * Runs one SQL statement with named parameters over a Connection and keeps its result. The text is
 * rewritten to numbered markers on first need and that form is reused until setSql changes it.
 * Bound values wait in a map under upper-cased names; exec picks them in marker order, encodes
 * each as text with a type number, and hands the arrays to the connection. The returned PGresult
 * becomes a shared ResultSet that the reading methods consult, and these give empty answers while
 * there is no result.
 */
#include "Query.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "NamedParameters.h"
#include "ResultSet.h"

#include <QHash>
#include <QTime>
#include <charconv>
#include <cmath>
#include <libpq-fe.h>

namespace orvex::data {

namespace {

// PostgreSQL's own numbers for its built-in types; 0 leaves the server to infer the type from the
// statement.
enum : unsigned {
    UnknownOid = 0, BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int4Oid = 23,
    Float8Oid = 701, TimeOid = 1083, TimestampOid = 1114, NumericOid = 1700
};

// A value stays null until encode has filled in its text, so each early return there sends NULL
// while keeping the type already chosen.
struct Encoded {
    unsigned type = UnknownOid;
    QByteArray text;
    bool null = true;
};

QByteArray doubleText(double v)
{
    if (std::isnan(v))
        return QByteArrayLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
    // the buffer cannot run out.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v); // shortest text that reads back exactly
    return QByteArray(buf, int(r.ptr - buf));
}

// The type a value travels with. Doubles go as numeric: the database's
// amounts and keys are numeric columns, and a float8 parameter would turn
// "key = $1" into a float comparison that no index on the key can serve.
unsigned typeFor(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return NumericOid;
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
        return Int4Oid;
    // Unsigned int goes as int8 because its upper half, up to 4294967295, does not fit in int4.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Int8Oid;
    case QMetaType::Bool:
        return BoolOid;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return TimestampOid;
    case QMetaType::QTime:
        return TimeOid;
    case QMetaType::QByteArray:
        return ByteaOid;
    default:
        // Texts go untyped so the server reads them as the type the statement
        // needs there (a date, a number), as a literal would be read.
        return UnknownOid;
    }
}

Encoded encode(const QVariant &value)
{
    Encoded e;
    // Set before the null test, so a null that still carries a type, such as a null Double,
    // travels as a numeric NULL.
    e.type = typeFor(value.metaType());
    if (value.isNull())
        return e;
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        e.text = doubleText(value.toDouble());
        break;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        e.text = QByteArray::number(value.toULongLong());
        break;
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        e.text = QByteArray::number(value.toLongLong());
        break;
    case QMetaType::Bool:
        e.text = value.toBool() ? "t" : "f";
        break;
    case QMetaType::QDate:
        // The zeros are literal characters in the format, so 5 March 2024 becomes 2024-03-05
        // 00:00:00, midnight in the timestamp type chosen by typeFor.
        e.text = value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
        break;
    case QMetaType::QDateTime: {
        // The wall clock as the value shows it, to the second.
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return e;
        e.text = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        break;
    }
    case QMetaType::QTime:
        e.text = value.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
        break;
    case QMetaType::QByteArray:
        // The hex input form of bytea: bytes 1 and 255 become \x01ff. An empty array gives a bare
        // \x, which is an empty value and not NULL.
        e.text = "\\x" + value.toByteArray().toHex();
        break;
    default: {
        // As on the original database, an empty text is no value at all.
        const QString s = value.toString();
        if (s.isEmpty())
            return e;
        e.text = s.toUtf8();
        break;
    }
    }
    e.null = false;
    return e;
}

} // namespace

struct Query::Private {
    explicit Private(Connection &c) : connection(c) {}
    Connection &connection;
    QString sql;
    NamedParameters parsed;
    bool parsedValid = false;
    QHash<QString, QVariant> values; // upper-cased name
    std::shared_ptr<const ResultSet> result;
    long long affected = 0;

    // Rewrites the text on the first call and returns the kept form afterwards. Code that changes
    // sql must also clear parsedValid, or exec would send the previous statement.
    const NamedParameters &statement()
    {
        if (!parsedValid) {
            parsed = rewriteNamedParameters(sql);
            parsedValid = true;
        }
        return parsed;
    }
};

Query::Query(Connection &connection, const QString &sql)
    : d(std::make_unique<Private>(connection))
{
    setSql(sql);
}

Query::~Query() = default;

void Query::setSql(const QString &sql)
{
    // Setting the same text again keeps the parsed form and the current result. A new text drops
    // both, but bound values stay, so names shared by the two statements keep their values.
    if (sql == d->sql && d->parsedValid)
        return;
    d->sql = sql;
    d->parsedValid = false;
    d->result.reset();
}

const QString &Query::sql() const
{
    return d->sql;
}

QStringList Query::paramNames() const
{
    return d->statement().names;
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    QString key = name.toUpper();
    if (key.startsWith(u':'))
        key.remove(0, 1);
    // The key has the same form as the names from rewriteNamedParameters, so ":id", "Id" and "ID"
    // reach one entry and a later bind replaces the earlier one. A name the statement lacks is
    // stored but not sent by exec.
    d->values.insert(key, value);
    return *this;
}

QVariant Query::boundValue(const QString &name) const
{
    QString key = name.toUpper();
    if (key.startsWith(u':'))
        key.remove(0, 1);
    return d->values.value(key);
}

void Query::clearResult()
{
    // The affected row count is left as it was; only the rows are released.
    d->result.reset();
}

void Query::clearBindings()
{
    d->values.clear();
}

void Query::exec()
{
    const NamedParameters &st = d->statement();
    const int n = int(st.names.size());
    std::vector<Encoded> encoded(static_cast<size_t>(n));
    std::vector<unsigned> types(static_cast<size_t>(n));
    std::vector<const char *> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // A name never bound is sent as NULL, as an unassigned parameter was.
        encoded[size_t(i)] = encode(d->values.value(st.names[i]));
        types[size_t(i)] = encoded[size_t(i)].type;
        // These pointers lead into the texts held by encoded, which therefore must keep its size
        // and live until run has returned. Slot i belongs to marker $(i+1).
        values[size_t(i)] = encoded[size_t(i)].null ? nullptr : encoded[size_t(i)].text.constData();
    }
    // Cleared before the run, so that if it throws, the rows and count of the previous execution
    // are not mistaken for new ones.
    d->result.reset();
    d->affected = 0;
    PGresult *res = d->connection.run(st.sql.toUtf8(), st.sql, n, types.data(), values.data());
    // The count is text stored inside res, so it is read before res is handed to ResultSet. It is
    // empty for statements such as CREATE TABLE, which gives 0; after a SELECT it is the number of
    // rows returned.
    const char *tuples = PQcmdTuples(res);
    d->affected = (tuples && *tuples) ? QByteArray(tuples).toLongLong() : 0;
    d->result = std::make_shared<const ResultSet>(res);
}

int Query::rowCount() const
{
    return d->result ? d->result->rowCount() : 0;
}

int Query::columnCount() const
{
    return d->result ? d->result->columnCount() : 0;
}

QString Query::columnName(int column) const
{
    return d->result ? d->result->column(column).name : QString();
}

int Query::columnIndex(const QString &name) const
{
    return d->result ? d->result->columnIndex(name) : -1;
}

QVariant Query::value(int row, int column) const
{
    // A position outside the result yields an empty variant instead of reaching ResultSet.
    if (!d->result || row < 0 || row >= d->result->rowCount() || column < 0
        || column >= d->result->columnCount())
        return {};
    return d->result->value(row, column);
}

QVariant Query::value(int row, const QString &column) const
{
    // Without a result columnIndex gives -1, which the range check of the other overload turns
    // into an empty variant.
    return value(row, columnIndex(column));
}

QVariant Query::scalar() const
{
    if (!d->result || d->result->rowCount() == 0 || d->result->columnCount() == 0)
        return {};
    return d->result->value(0, 0);
}

long long Query::affectedRows() const
{
    return d->affected;
}

std::shared_ptr<const ResultSet> Query::result() const
{
    // The caller shares ownership, so these rows stay readable after a later exec, which swaps in
    // a new ResultSet and leaves this one unchanged.
    return d->result;
}

Connection &Query::connection() const
{
    return d->connection;
}

} // namespace orvex::data
