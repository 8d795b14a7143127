#include "DataTestSupport.h"
#include "data/DataSet.h"
#include "data/Query.h"
#include "data/ResultSet.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <malloc.h>
#include <thread>
#include <time.h>

using namespace orvex::data;

namespace orvex::test {

class ResultSetTest : public SharedSessionTest<::testing::Test> {};

// Every value read from the stored columns is the QVariant Qt's own
// constructors make of the same value: same type, same nullness, equal, and
// it copies, converts and changes like one.
TEST_F(ResultSetTest, ValuesAreTheVariantsQtBuilds)
{
    struct Case {
        const char *expression;
        QVariant expected;
    };
    const Case cases[] = {
        {"12.5::numeric(12,2)", QVariant(12.5)},
        {"(-0.0001)::numeric(12,4)", QVariant(-0.0001)},
        {"NULL::numeric(12,2)", QVariant(QMetaType::fromType<double>())},
        {"(-99)::numeric(2)", QVariant::fromValue(qint8(-99))},
        {"NULL::numeric(2)", QVariant(QMetaType::fromType<qint8>())},
        {"(-9999)::numeric(4)", QVariant::fromValue(qint16(-9999))},
        {"NULL::int2", QVariant(QMetaType::fromType<qint16>())},
        {"99999999::numeric(8)", QVariant(99999999)},
        {"NULL::int4", QVariant(QMetaType::fromType<int>())},
        {"true", QVariant(true)},
        {"false", QVariant(false)},
        {"NULL::boolean", QVariant(QMetaType::fromType<bool>())},
        {"'São Paulo'::varchar(40)", QVariant(QStringLiteral("São Paulo"))},
        {"''::text", QVariant(QString::fromUtf8(""))},
        {"NULL::text", QVariant(QMetaType::fromType<QString>())},
        {"'2024-03-05 14:30:15'::timestamp(0)", QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)))},
        {"NULL::timestamp", QVariant(QMetaType::fromType<QDateTime>())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        // Enough rows for the column to be sampled as one of repeated values.
        Query q(*connection, QStringLiteral("SELECT %1 AS v FROM generate_series(1, 200)").arg(QString::fromUtf8(c.expression)));
        q.exec();
        for (int row : {0, 199}) {
            const QVariant v = q.value(row, 0);
            EXPECT_EQ(v.metaType(), c.expected.metaType());
            EXPECT_EQ(v.isNull(), c.expected.isNull());
            EXPECT_EQ(v, c.expected);
            if (c.expected.metaType() != QMetaType::fromType<QDateTime>()) { // a date-time's text names its zone
                EXPECT_EQ(v.toString(), c.expected.toString());
            }
            QVariant copy = v;
            EXPECT_EQ(copy, v);
            copy.setValue(QStringLiteral("outro"));
            EXPECT_EQ(v, c.expected); // the copy changed alone
            EXPECT_EQ(q.value(row, 0), c.expected);
        }
    }
}

// Numbers are taken from their text to exactly the double the C library
// reads from it, plain decimals and all the others alike.
TEST_F(ResultSetTest, NumbersReadToTheNearestDouble)
{
    Query q(*connection, QStringLiteral(
        "SELECT v, v::text FROM ("
        " SELECT ((g * 7919) % 1000003 - 500000)::numeric / (10 ^ (g % 9))::numeric AS v FROM generate_series(1, 3000) g"
        " UNION ALL SELECT x::numeric FROM unnest(ARRAY['0', '-0', '0.1', '0.3', '123456789012345', '1234567890123456',"
        "  '-999999999999999', '99999999999.9999', '0.000000000000001', '12345678901234567890.123456789',"
        "  '9007199254740993', '2.675', '1.005']) x) t"));
    q.exec();
    ASSERT_EQ(q.rowCount(), 3013);
    for (int r = 0; r < q.rowCount(); ++r) {
        const QByteArray text = q.value(r, 1).toString().toLatin1();
        const double expected = std::strtod(text.constData(), nullptr);
        const double read = q.value(r, 0).toDouble();
        ASSERT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text.constData() << " read as " << read;
    }
    Query special(*connection, QStringLiteral("SELECT x::float8 FROM unnest(ARRAY['1e300', '-2.5e-300', 'NaN', '-Infinity']) x"));
    special.exec();
    EXPECT_EQ(special.value(0, 0).toDouble(), 1e300);
    EXPECT_EQ(special.value(1, 0).toDouble(), -2.5e-300);
    EXPECT_TRUE(std::isnan(special.value(2, 0).toDouble()));
    EXPECT_EQ(special.value(3, 0).toDouble(), -std::numeric_limits<double>::infinity());
}

// Columns of a few short texts (read through the kept texts) and of distinct
// ones read back as sent, whatever was read before; a text changed by its
// reader changes no other value.
TEST_F(ResultSetTest, RepeatedAndDistinctTextsReadBackAsSent)
{
    // Texts of 16 and 17 bytes, accented, and ones that differ only past
    // their eighth byte, among nulls and a few long ones.
    const QStringList few = {QStringLiteral("SP"), QStringLiteral("São Paulo"), QStringLiteral("abcdefgh-1"),
                             QStringLiteral("abcdefgh-2"), QStringLiteral("0123456789abcdef"),
                             QStringLiteral("0123456789abcdefg"), QString()};
    Query q(*connection, QStringLiteral(
        "SELECT (ARRAY['SP', 'São Paulo', 'abcdefgh-1', 'abcdefgh-2', '0123456789abcdef', '0123456789abcdefg', NULL])[1 + g % 7] AS poucos,"
        " CASE WHEN g % 50 = 0 THEN repeat('longo ', 10) || g ELSE 'item ' || g END AS distintos,"
        " (ARRAY['SP', 'abcdefgh-2'])[1 + g % 2] AS outra"
        " FROM generate_series(0, 1999) g ORDER BY g"));
    q.exec();
    ASSERT_EQ(q.rowCount(), 2000);
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < q.rowCount(); ++r) {
            const QString expected = few[r % 7];
            QVariant v = q.value(r, 0);
            ASSERT_EQ(v.metaType(), QMetaType::fromType<QString>());
            ASSERT_EQ(v.isNull(), expected.isNull()) << r;
            ASSERT_EQ(v.toString(), expected) << r;
            QString *changed = static_cast<QString *>(v.data());
            changed->append(QStringLiteral("!"));
            ASSERT_EQ(q.value(r, 0).toString(), expected) << r;
            ASSERT_EQ(q.value(r, 1).toString(),
                      r % 50 == 0 ? QStringLiteral("longo ").repeated(10) + QString::number(r) : QStringLiteral("item %1").arg(r));
            ASSERT_EQ(q.value(r, 2).toString(), r % 2 ? QStringLiteral("abcdefgh-2") : QStringLiteral("SP")) << r;
        }
    }
}

// Away from UTC, date-times are built from the zone's offset of their day:
// in São Paulo, across the start and the end of a summer time, a column of
// distinct date-times and one of a few repeated ones read as the local
// date-times Qt builds from the same wall clocks. The reads run on a thread
// of their own, whose kept offsets and values start empty in this zone.
TEST_F(ResultSetTest, DateTimesOffUtcAreTheLocalOnes)
{
    Query q(*connection, QStringLiteral(
        "SELECT s AS distintas, date_trunc('day', s) + (g % 3) * interval '1 hour' AS poucas"
        " FROM (SELECT g, timestamp '2018-11-01 00:10' + g * interval '37 minutes' AS s"
        "         FROM generate_series(0, 500) g"
        "       UNION ALL"
        "       SELECT g, timestamp '2019-02-14 00:10' + g * interval '37 minutes'"
        "         FROM generate_series(0, 500) g) t ORDER BY s"));
    q.exec();
    ASSERT_EQ(q.rowCount(), 1002);
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    int mismatches = 0;
    std::thread reader([&] {
        for (int r = 0; r < q.rowCount(); ++r)
            for (int c = 0; c < 2; ++c) {
                const QVariant v = q.value(r, c);
                const QDateTime expected = ResultSet::dateTimeOfStamp(q.result()->stampMs(r, c) / 1000);
                if (v.metaType() != QMetaType::fromType<QDateTime>() || v.isNull() || v.toDateTime() != expected
                    || v.toDateTime().offsetFromUtc() != expected.offsetFromUtc())
                    ++mismatches;
            }
    });
    reader.join();
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    EXPECT_EQ(mismatches, 0);
}

// A dataset closed and opened again reads the rows as they are now, nulls
// where they are now (the rows of the round before had them elsewhere), and
// the values of an earlier open held elsewhere stay as they were.
TEST_F(ResultSetTest, ReopenedDataSetReadsTheNewRows)
{
    connection->execute(QStringLiteral("CREATE TEMP TABLE fila_teste AS"
                                       " SELECT g AS codigo, 'cliente ' || g AS nome FROM generate_series(1, 3000) g"));
    DataSet ds(*connection);
    ds.setSql(QStringLiteral("SELECT codigo, nome FROM fila_teste ORDER BY codigo"));
    ds.open();
    const QVariant antes = ds.valueAt(2999, 1);
    for (int round = 1; round <= 3; ++round) {
        // Odd rounds leave the even codes without a name, even rounds the odd ones.
        connection->execute(QStringLiteral("UPDATE fila_teste SET nome = CASE WHEN codigo % 2 = %1 THEN NULL"
                                           " ELSE 'volta %2 ' || codigo END").arg(round % 2 == 1 ? 0 : 1).arg(round));
        if (round == 3)
            connection->execute(QStringLiteral("DELETE FROM fila_teste WHERE codigo > 1000"));
        ds.close();
        ds.open();
        ASSERT_EQ(ds.recordCount(), round == 3 ? 1000 : 3000);
        for (int r = 0; r < ds.recordCount(); ++r) {
            const int codigo = r + 1;
            ASSERT_EQ(ds.valueAt(r, 0).toInt(), codigo);
            const QVariant nome = ds.valueAt(r, 1);
            if (codigo % 2 == (round % 2 == 1 ? 0 : 1))
                ASSERT_TRUE(nome.isNull()) << round << " " << codigo;
            else
                ASSERT_EQ(nome.toString(), QStringLiteral("volta %1 %2").arg(round).arg(codigo));
        }
    }
    EXPECT_EQ(antes.toString(), QStringLiteral("cliente 3000"));
}

// A closed dataset keeps no memory for its rows once the event loop has run.
TEST_F(ResultSetTest, ClosedDataSetLetsItsRowsGo)
{
    auto heapInUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    DataSet ds(*connection);
    ds.setSql(QStringLiteral("SELECT g, repeat('x', 100) || g AS texto FROM generate_series(1, 20000) g"));
    ds.open();
    ds.close();
    QCoreApplication::sendPostedEvents();
    const size_t closed = heapInUse();
    ds.open();
    const size_t open = heapInUse();
    ASSERT_GT(open, closed + 2000000); // the rows: some 2 MB
    ds.close();
    QCoreApplication::sendPostedEvents();
    EXPECT_LT(heapInUse(), closed + 100000);
}

} // namespace orvex::test
