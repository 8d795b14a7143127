/*
 * Runs statements through Query against a real test database and checks the trip in both
 * directions: how column types become QVariant types, and how bound values arrive at the server.
 * The mapping cases share one session because they only select, while the other tests get a
 * connection of their own in SetUp. A Query is built with its statement, bound, executed and only
 * then read by row and column. The larger tests generate rows with generate_series, so the
 * expected value of each cell can be worked out again from its row number.
 */
#include "DataTestSupport.h"
#include "data/DatabaseError.h"
#include "data/Query.h"

#include <gtest/gtest.h>

using namespace orvex::data;

namespace orvex::test {

class QueryTest : public DatabaseTest {
protected:
    void SetUp() override { connection = openAppConnection(db); }
    std::unique_ptr<Connection> connection;
};

// The expected type also applies to NULL cases, since a NULL keeps the type of its column.
struct MappingCase {
    const char *expression;
    QMetaType::Type type;
    const char *text; // the value as text, "" for NULL
};

// GoogleTest finds this overload through the namespace of MappingCase, so it has to stay in that
// namespace. Without it a failing case would be printed as raw bytes.
void PrintTo(const MappingCase &c, std::ostream *os)
{
    *os << c.expression;
}

// Takes the parameter support from its base and the shared connection from SharedSessionTest, so a
// case must not change the database or the session, or later cases would see it.
class QueryTypeMappingTest : public SharedSessionTest<::testing::TestWithParam<MappingCase>> {};

// The type of each database column as the screens receive it.
TEST_P(QueryTypeMappingTest, MapsDatabaseTypes)
{
    const MappingCase &c = GetParam();
    // The expression is pasted into the statement and not bound, because it may carry a cast or
    // even its own FROM clause, as the count(*) case does.
    Query q(*connection, QStringLiteral("SELECT %1 AS v").arg(QString::fromUtf8(c.expression)));
    q.exec();
    const QVariant v = q.value(0, 0);
    EXPECT_EQ(v.metaType().id(), int(c.type)) << c.expression << " gave " << v.metaType().name();
    // The NULL check comes first, so that the conversions below see only real values.
    if (*c.text == 0) {
        EXPECT_TRUE(v.isNull()) << c.expression;
    } else if (v.metaType().id() == QMetaType::QDateTime) {
        EXPECT_EQ(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString::fromUtf8(c.text));
    } else if (v.metaType().id() == QMetaType::Double) {
        EXPECT_DOUBLE_EQ(v.toDouble(), QByteArray(c.text).toDouble()) << c.expression;
    } else if (v.metaType().id() == QMetaType::SChar) {
        // Goes through a number because a signed char could otherwise be turned into a character
        // instead of digits.
        EXPECT_EQ(QString::number(v.value<qint8>()), QString::fromUtf8(c.text));
    } else {
        EXPECT_EQ(v.toString(), QString::fromUtf8(c.text)) << c.expression;
    }
}

// For numeric without decimals the precision chooses the type: up to 2 digits SChar, 3 and 4
// Short, 5 to 8 Int, and Double from 9 on. So numeric(8) gives Int and numeric(9) Double. Numerics
// with decimals or without a declared precision, bigint and count(*) also give Double. An infinite
// timestamp reads as NULL, a date becomes midnight, and char(3) keeps its padding blank.
INSTANTIATE_TEST_SUITE_P(
    Types, QueryTypeMappingTest,
    ::testing::Values(
        MappingCase{"12.5::numeric(12,2)", QMetaType::Double, "12.5"},
        MappingCase{"0.0001::numeric(38,4)", QMetaType::Double, "0.0001"},
        MappingCase{"(-99)::numeric(2,0)", QMetaType::SChar, "-99"},
        MappingCase{"1::numeric(1)", QMetaType::SChar, "1"},
        MappingCase{"9999::numeric(4)", QMetaType::Short, "9999"},
        MappingCase{"123::numeric(3)", QMetaType::Short, "123"},
        MappingCase{"99999999::numeric(8)", QMetaType::Int, "99999999"},
        MappingCase{"12345::numeric(5)", QMetaType::Int, "12345"},
        MappingCase{"123456789::numeric(9)", QMetaType::Double, "123456789"},
        MappingCase{"1234567890123::numeric(18)", QMetaType::Double, "1234567890123"},
        MappingCase{"42::bigint", QMetaType::Double, "42"},
        MappingCase{"count(*) FROM generate_series(1,3)", QMetaType::Double, "3"},
        MappingCase{"2.5::numeric", QMetaType::Double, "2.5"},
        MappingCase{"7::int4", QMetaType::Int, "7"},
        MappingCase{"7::int2", QMetaType::Short, "7"},
        MappingCase{"1.25::float8", QMetaType::Double, "1.25"},
        MappingCase{"'2024-03-05 14:30:15'::timestamp(0)", QMetaType::QDateTime, "2024-03-05 14:30:15"},
        MappingCase{"'2024-03-05'::date", QMetaType::QDateTime, "2024-03-05 00:00:00"},
        MappingCase{"'João'::varchar(20)", QMetaType::QString, "João"},
        MappingCase{"'AB'::char(3)", QMetaType::QString, "AB "},
        MappingCase{"true", QMetaType::Bool, "true"},
        MappingCase{"NULL::numeric(12,2)", QMetaType::Double, ""},
        MappingCase{"NULL::numeric(4)", QMetaType::Short, ""},
        MappingCase{"NULL::timestamp", QMetaType::QDateTime, ""},
        MappingCase{"NULL::text", QMetaType::QString, ""},
        MappingCase{"'infinity'::timestamp", QMetaType::QDateTime, ""},
        MappingCase{"'1899-12-30 23:59:59'::timestamp(0)", QMetaType::QDateTime, "1899-12-30 23:59:59"}));

TEST_F(QueryTest, NameUsedTwiceIsOneParameter)
{
    // Both spellings of VALOR stand for one parameter, so a single bind of 20 yields 40. The ::
    // casts directly after the names must not be read as markers.
    Query q(*connection, QStringLiteral("SELECT :VALOR::int + :valor::int, :Texto"));
    EXPECT_EQ(q.paramNames(), QStringList({QStringLiteral("VALOR"), QStringLiteral("TEXTO")}));
    // bind finds the name in any case and with or without the leading colon, and returns the query
    // so that calls can be chained.
    q.bind(QStringLiteral("valor"), 20).bind(QStringLiteral(":TEXTO"), QStringLiteral("x"));
    q.exec();
    EXPECT_EQ(q.value(0, 0).toInt(), 40);
    EXPECT_EQ(q.value(0, 1).toString(), QStringLiteral("x"));
}

TEST_F(QueryTest, ValuesTravelWithTheirTypes)
{
    Query q(*connection, QStringLiteral(
        "SELECT pg_typeof(:D)::text, :D = 0.1::numeric, pg_typeof(:I)::text, pg_typeof(:L)::text,"
        " :T::timestamp, :E::text IS NULL, :N IS NULL, :DT::text, :DATA::text"));
    // 0.1 has to travel as numeric to equal 0.1::numeric exactly. 1 shifted left by 40 does not
    // fit 32 bits and so arrives as bigint, while 5 arrives as integer. A plain date is sent as
    // midnight of that day.
    q.bind(QStringLiteral("D"), 0.1)
        .bind(QStringLiteral("I"), 5)
        .bind(QStringLiteral("L"), qint64(1) << 40)
        .bind(QStringLiteral("T"), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 999)))
        .bind(QStringLiteral("E"), QString(QLatin1String("")))
        .bind(QStringLiteral("N"), QVariant(QMetaType::fromType<double>()))
        .bind(QStringLiteral("DT"), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)))
        .bind(QStringLiteral("DATA"), QDate(2024, 2, 29));
    q.exec();
    EXPECT_EQ(q.value(0, 0).toString(), QStringLiteral("numeric"));
    EXPECT_TRUE(q.value(0, 1).toBool());
    EXPECT_EQ(q.value(0, 2).toString(), QStringLiteral("integer"));
    EXPECT_EQ(q.value(0, 3).toString(), QStringLiteral("bigint"));
    // The 999 milliseconds are cut off and not rounded, otherwise the second would read 16.
    EXPECT_EQ(q.value(0, 4).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
    EXPECT_TRUE(q.value(0, 5).toBool()) << "an empty text is sent as NULL";
    EXPECT_TRUE(q.value(0, 6).toBool());
    EXPECT_EQ(q.value(0, 7).toString(), QStringLiteral("2024-12-31 23:59:59"));
    EXPECT_EQ(q.value(0, 8).toString(), QStringLiteral("2024-02-29 00:00:00"));
}

TEST_F(QueryTest, HostileTextsReachTheServerLiterally)
{
    // The connection under test works in the role orvex_user, so the new table has to be granted
    // to it before the insert.
    db.exec(QStringLiteral("CREATE TABLE orvex_ven.teste_texto (id int, texto text); GRANT ALL ON orvex_ven.teste_texto TO orvex_user"));
    // Holds a quote, a statement end, both comment styles, a backslash and :ID, which is also the
    // name of a real parameter of the insert. As a bound value none of it may be interpreted.
    const QString hostile = QStringLiteral("O'Brien'; DROP TABLE orvex_ven.teste_texto; -- /* :ID */ \\x");
    Query ins(*connection, QStringLiteral("INSERT INTO orvex_ven.teste_texto VALUES (:ID, :TEXTO)"));
    ins.bind(QStringLiteral("ID"), 1).bind(QStringLiteral("TEXTO"), hostile);
    ins.exec();
    EXPECT_EQ(ins.affectedRows(), 1);
    Query sel(*connection, QStringLiteral("SELECT id FROM orvex_ven.teste_texto WHERE texto = :TEXTO"));
    sel.bind(QStringLiteral("TEXTO"), hostile);
    sel.exec();
    ASSERT_EQ(sel.rowCount(), 1);
    // Reads the text back without using Query, so a mistake made alike in writing and reading
    // could not hide.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT texto FROM orvex_ven.teste_texto")), hostile);
}

// Rows are kept column by column (texts in one arena, a null bit per cell):
// every cell of a result with texts of every length, nulls across the bit
// words and fractions of a second reads back as the server sent it.
TEST_F(QueryTest, EveryCellReadsBackAsSent)
{
    // Each nullable column has its own period for NULL (3, 5, 2 and 4), so the gaps fall on
    // different rows and a mix-up of columns or rows shows. Text lengths run from 0 to 6: at g = 7
    // the text is empty rather than NULL.
    Query q(*connection, QStringLiteral(
        "SELECT g, CASE WHEN g % 3 = 0 THEN NULL ELSE repeat('ç', g % 7) END AS texto,"
        " CASE WHEN g % 5 = 0 THEN NULL ELSE g * 0.25 END::numeric(12,2) AS valor,"
        " CASE WHEN g % 2 = 0 THEN NULL ELSE timestamp '2024-03-05 10:00:00.125' + g * interval '1 day' END AS quando,"
        " (g % 2 = 0) AS par, CASE WHEN g % 4 = 0 THEN NULL ELSE 'x' || g END AS fim"
        " FROM generate_series(1, 200) g ORDER BY g"));
    q.exec();
    ASSERT_EQ(q.rowCount(), 200);
    for (int r = 0; r < 200; ++r) {
        // Rows count from 0 and the series from 1, so row 0 holds g = 1.
        const int g = r + 1;
        EXPECT_EQ(q.value(r, 0).toInt(), g);
        const QVariant texto = q.value(r, 1);
        if (g % 3 == 0)
            EXPECT_TRUE(texto.isNull()) << g;
        else
            EXPECT_EQ(texto.toString(), QString(g % 7, QChar(0xE7))) << g;
        const QVariant valor = q.value(r, 2);
        if (g % 5 == 0)
            EXPECT_TRUE(valor.isNull()) << g;
        else
            EXPECT_DOUBLE_EQ(valor.toDouble(), g * 0.25) << g;
        const QVariant quando = q.value(r, 3);
        if (g % 2 == 0) {
            EXPECT_TRUE(quando.isNull()) << g;
        } else {
            // For g = 1 this is 2024-03-06 10:00:00.125. Date and time are also compared one by
            // one, so that each part is read from the value on its own.
            const QDateTime esperado(QDate(2024, 3, 5).addDays(g), QTime(10, 0, 0, 125));
            EXPECT_EQ(quando.toDateTime(), esperado) << g;
            EXPECT_EQ(quando.toDateTime().date(), esperado.date()) << g;
            EXPECT_EQ(quando.toDateTime().time(), esperado.time()) << g;
        }
        EXPECT_EQ(q.value(r, 4).toBool(), g % 2 == 0) << g;
        if (g % 4 == 0)
            EXPECT_TRUE(q.value(r, 5).isNull()) << g;
        else
            EXPECT_EQ(q.value(r, 5).toString(), QStringLiteral("x%1").arg(g)) << g;
    }
}

// A result of some megabytes (its columns in one large block) reads back
// whole, and a date-time read many times is the same each time, also after
// a copy read before was changed.
TEST_F(QueryTest, LargeResultWithRepeatedDateTimesReadsBackAsSent)
{
    constexpr int Rows = 60000;
    // The column dia has only seven different values, so each one returns every seven rows, while
    // cadastro differs from row to row and is NULL at every third.
    Query q(*connection, QStringLiteral(
        "SELECT g, 'cliente ' || g AS nome,"
        " timestamp '2024-03-04' + (g % 7) * interval '1 day' AS dia,"
        " CASE WHEN g % 3 = 0 THEN NULL ELSE timestamp '2020-01-01 08:00:00' + g * interval '1 minute' END AS cadastro"
        " FROM generate_series(1, %1) g ORDER BY g").arg(Rows));
    q.exec();
    ASSERT_EQ(q.rowCount(), Rows);
    const QDateTime inicio(QDate(2020, 1, 1), QTime(8, 0));
    for (int r = 0; r < Rows; ++r) {
        const int g = r + 1;
        // Uses ASSERT so that the first wrong cell ends the test, where EXPECT could report tens
        // of thousands of rows.
        ASSERT_EQ(q.value(r, 0).toInt(), g);
        ASSERT_EQ(q.value(r, 1).toString(), QStringLiteral("cliente %1").arg(g));
        QDateTime dia = q.value(r, 2).toDateTime();
        ASSERT_EQ(dia, QDateTime(QDate(2024, 3, 4).addDays(g % 7), QTime(0, 0))) << g;
        // The same day comes up again seven rows later, so if this change reached anything the
        // query keeps, the check above would then find 23:59 instead of midnight.
        dia.setTime(QTime(23, 59)); // a change to this copy only
        const QVariant cadastro = q.value(r, 3);
        if (g % 3 == 0)
            ASSERT_TRUE(cadastro.isNull()) << g;
        else
            ASSERT_EQ(cadastro.toDateTime(), inicio.addSecs(qint64(g) * 60)) << g;
    }
    // Row 6 is g = 7, which falls on 2024-03-04. It was read and its copy changed in the loop, and
    // a second read must still give midnight.
    EXPECT_EQ(q.value(6, 2).toDateTime().time(), QTime(0, 0));
}

TEST_F(QueryTest, ReadsRowsByColumnNameAndScalar)
{
    // PostgreSQL folds the unquoted alias CODIGO to codigo and keeps the quoted one as written.
    // Lookup by name ignores case, so both are found under another spelling.
    Query q(*connection, QStringLiteral("SELECT g AS CODIGO, 'n' || g AS \"Padrão\" FROM generate_series(1, 3) g ORDER BY g"));
    q.exec();
    EXPECT_EQ(q.rowCount(), 3);
    EXPECT_EQ(q.columnName(0), QStringLiteral("codigo"));
    EXPECT_EQ(q.columnIndex(QStringLiteral("padrão")), 1);
    EXPECT_EQ(q.value(2, QStringLiteral("CODIGO")).toInt(), 3);
    // scalar gives the first column of the first row, here 1.
    EXPECT_EQ(q.scalar().toInt(), 1);
    Query none(*connection, QStringLiteral("SELECT 1 WHERE false"));
    none.exec();
    // Without rows scalar returns an invalid QVariant, which tells an empty result apart from a
    // NULL cell, since that still has a type.
    EXPECT_FALSE(none.scalar().isValid());
}

} // namespace orvex::test
