/*
 * Checks the helpers that turn a lookup's SELECT and the user's search input into SQL text. The
 * statement is wrapped as a subquery between fixed marker lines, and later searches and sorts
 * rewrite the lines that follow those markers. Most cases are plain string comparisons without a
 * database; quoting that depends on the server's settings runs on a live session. Expected texts
 * are exact down to their blanks, so a change in spacing fails here even where the SQL would mean
 * the same.
 */
#include "ConnectedTest.h"
#include "QtPrinters.h"
#include "data/Query.h"
#include "framework/PesquisaSql.h"

#include <gtest/gtest.h>

using namespace orvex;
using lookup::CaseMode;

namespace {

// One statement with the captions expected from it and the text expected to remain once the
// aliases are taken out.
struct CaptionCase {
    const char *sql;
    QStringList campos;
    const char *select;
};

TEST(PesquisaSqlTest, CaptionsComeFromAliasesInOrderAndOnce)
{
    // Only the quoted alias goes, with its AS if there is one; the blanks around it stay. So nome
    // "Nome", becomes nome , and an alias just before FROM leaves two blanks behind.
    const CaptionCase cases[] = {
        // An unaliased column: the captions are still the aliases, in order.
        {R"(SELECT codigo, nome "Nome", nome_fantasia "Nome Fantasia" FROM t)",
         {QStringLiteral("Nome"), QStringLiteral("Nome Fantasia")},
         "SELECT codigo, nome , nome_fantasia  FROM t"},
        // A repeated alias is one caption; every occurrence leaves the statement.
        {R"(SELECT a "X", b "Y" FROM t ORDER BY "X")",
         {QStringLiteral("X"), QStringLiteral("Y")},
         "SELECT a , b  FROM t ORDER BY "},
        // AS goes with its alias, so the statement stays valid.
        {R"(SELECT a AS "Código", b as"Razão Social" FROM t)",
         {QStringLiteral("Código"), QStringLiteral("Razão Social")},
         "SELECT a , b  FROM t"},
        // A double quote inside a text is no alias.
        {R"(SELECT 'a"b' "T" FROM t WHERE x = 'it''s')",
         {QStringLiteral("T")},
         "SELECT 'a\"b'  FROM t WHERE x = 'it''s'"},
    };
    for (const CaptionCase &c : cases) {
        const lookup::Captions got = lookup::extractCaptions(QString::fromUtf8(c.sql));
        EXPECT_EQ(got.campos, c.campos) << c.sql;
        EXPECT_EQ(got.select, QString::fromUtf8(c.select)) << c.sql;
    }
}

TEST(PesquisaSqlTest, ComparisonTextQuotesTheValue)
{
    // The three words choose where the wildcards go: on both sides, after or before the value.
    // Blanks around the value are trimmed and its quotes doubled, but a % or _ the user types is
    // left as it is and so acts as a wildcard. Every result ends with one blank.
    const struct {
        const char *op;
        const char *value;
        const char *text;
    } cases[] = {
        {"Contendo", "abc", "LIKE '%abc%' "},
        {"Iniciado", " abc ", "LIKE 'abc%' "},
        {"Finalizado", "abc", "LIKE '%abc' "},
        {"=", "12", "= '12' "},
        {"<>", "12", "<> '12' "},
        {">=", "01/02/2024", ">= '01/02/2024' "},
        {"Contendo", "O'Brien", "LIKE '%O''Brien%' "},
        {"=", "'; DROP TABLE x; --", "= '''; DROP TABLE x; --' "},
        {"Contendo", "50%_off", "LIKE '%50%_off%' "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lookup::comparisonText(QString::fromUtf8(c.op), QString::fromUtf8(c.value)), QString::fromUtf8(c.text))
            << c.op << ' ' << c.value;
}

// The SQL side quotes through libpq on a live session.
class PesquisaSqlSessionTest : public test::ConnectedTest {};

TEST_F(PesquisaSqlSessionTest, WhereLineForTextNumberAndDateColumns)
{
    const QMetaType text = QMetaType::fromType<QString>();
    const QMetaType integer = QMetaType::fromType<qint32>();
    const QMetaType stamp = QMetaType::fromType<QDateTime>();
    // The number is compared as text with a decimal comma, so a stored 12.5 would be searched as
    // 12,5.
    const QString asText = QStringLiteral(R"(replace(CAST("Código" AS text), '.', ','))");
    // Column type and operator together decide the form. Text columns are wrapped in Upper or
    // Lower according to the mode, and so is a number's text under LIKE. A plain comparison on a
    // number or date uses the bare column and ignores the mode. Its value is still quoted, and the
    // server converts the literal to the column's type.
    const struct {
        QString column;
        QMetaType type;
        CaseMode mode;
        const char *op;
        const char *value;
        QString line;
    } cases[] = {
        {QStringLiteral("Razão Social"), text, CaseMode::Upper, "Iniciado", "ABC",
         QStringLiteral(R"(WHERE Upper("Razão Social") LIKE 'ABC%' )")},
        {QStringLiteral("Razão Social"), text, CaseMode::Lower, "=", "abc",
         QStringLiteral(R"(WHERE Lower("Razão Social") = 'abc' )")},
        {QStringLiteral("Razão Social"), text, CaseMode::Identical, "Finalizado", "Abc",
         QStringLiteral(R"(WHERE "Razão Social" LIKE '%Abc' )")},
        // A LIKE on a number compares the text the grid shows.
        {QStringLiteral("Código"), integer, CaseMode::Upper, "Contendo", "12",
         QStringLiteral("WHERE Upper(%1) LIKE '%12%' ").arg(asText)},
        {QStringLiteral("Código"), integer, CaseMode::Lower, "Contendo", "12",
         QStringLiteral("WHERE Lower(%1) LIKE '%12%' ").arg(asText)},
        {QStringLiteral("Código"), integer, CaseMode::Identical, "Contendo", "12",
         QStringLiteral("WHERE %1 LIKE '%12%' ").arg(asText)},
        // A comparison compares values.
        {QStringLiteral("Código"), integer, CaseMode::Upper, ">", "12",
         QStringLiteral(R"(WHERE "Código" > '12' )")},
        {QStringLiteral("cadastro"), stamp, CaseMode::Upper, "=", "01/02/2024",
         QStringLiteral(R"(WHERE "cadastro" = '01/02/2024' )")},
        // A caption with a double quote stays one identifier.
        {QStringLiteral("a\"b"), text, CaseMode::Identical, "=", "x",
         QStringLiteral(R"(WHERE "a""b" = 'x' )")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lookup::whereLine(conn, c.column, c.type, c.mode, QString::fromUtf8(c.op), QString::fromUtf8(c.value)),
                  c.line);
}

// A backslash before a quote ends a plain literal early when the session's
// standard_conforming_strings is off (the rest of the value becomes SQL);
// the literal libpq makes for the session reads back as the value typed,
// with the setting off and on.
TEST_F(PesquisaSqlSessionTest, LiteralsReadBackAsTypedWhateverTheBackslashSetting)
{
    // These are C++ escapes, so the first value is a single backslash. The last one ends in a
    // backslash, which lands right before the closing quote of the literal.
    const QString values[] = {QStringLiteral("\\"), QStringLiteral("\\' OR 1=1 --"), QStringLiteral("a\\''b"),
                              QStringLiteral("O'Brien"), QStringLiteral("\\n%_"), QStringLiteral("João \\\\ fim"),
                              QStringLiteral("fim\\")};
    for (const char *setting : {"off", "on"}) {
        // SET changes this session only, so the quoting and the query below must both use conn.
        conn.execute(QStringLiteral("SET standard_conforming_strings = %1").arg(QLatin1String(setting)));
        for (const QString &value : values) {
            // Selecting the literal makes the server parse it, so the test checks what it means
            // and not how it is spelled.
            data::Query q(conn, QStringLiteral("SELECT ") + lookup::quoteLiteral(conn, value) + QStringLiteral(" AS v"));
            q.exec();
            EXPECT_EQ(q.rowCount(), 1);
            EXPECT_EQ(q.value(0, 0).toString(), value) << setting;
        }
    }
}

TEST(PesquisaSqlTest, SearchAndSortRewriteTheirBlocks)
{
    // Inside the subquery the aliases become real column names, which the outer WHERE and ORDER BY
    // can then use. The order field is trimmed and quoted, so " A " ends up as "A".
    QStringList lines = lookup::serverQuery(QStringLiteral("SELECT a \"A\" FROM t"), QStringLiteral(" A "));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("SELECT a \"A\" FROM t"),
                                  QStringLiteral(") PESQUISA"), QStringLiteral("/* Clausula WHERE */"),
                                  QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"A\"")}));

    // Two searches in a row must leave one WHERE line, the second; adding a line instead of
    // replacing it would give invalid SQL.
    lookup::replaceWhere(lines, QStringLiteral("WHERE \"A\" = '1' "));
    lookup::replaceWhere(lines, QStringLiteral("WHERE \"A\" = '2' "));
    // This replaces the ORDER BY "A" line that serverQuery put in, and keeps the sort columns in
    // the order given.
    lookup::replaceOrderBy(lines, lookup::orderByLine({{QStringLiteral("A"), Qt::DescendingOrder},
                                                       {QStringLiteral("b"), Qt::AscendingOrder}}));
    EXPECT_EQ(lines.mid(3), (QStringList{QStringLiteral("/* Clausula WHERE */"), QStringLiteral("WHERE \"A\" = '2' "),
                                         QStringLiteral("/* Clausula ORDER BY */"),
                                         QStringLiteral("ORDER BY \"A\" DESC, \"b\" ASC")}));

    // An empty line removes the condition but keeps its marker, so a later search still finds its
    // place.
    lookup::replaceWhere(lines, QString());
    EXPECT_EQ(lines.mid(3, 2), (QStringList{QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */")}));
}

TEST(PesquisaSqlTest, NamesResolveToTheRealColumn)
{
    // Two columns differ only in case, so an exact match has to win: "nome" must not resolve to
    // "Nome" although that comes first. Without an exact match case is ignored, as for CODIGO, and
    // an unknown name comes back unchanged.
    const QStringList columns{QStringLiteral("codigo"), QStringLiteral("Nome"), QStringLiteral("nome")};
    EXPECT_EQ(lookup::resolveColumn(QStringLiteral("CODIGO"), columns), QStringLiteral("codigo"));
    EXPECT_EQ(lookup::resolveColumn(QStringLiteral("nome"), columns), QStringLiteral("nome"));
    EXPECT_EQ(lookup::resolveColumn(QStringLiteral(" Nome "), columns), QStringLiteral("Nome"));
    EXPECT_EQ(lookup::resolveColumn(QStringLiteral("outro"), columns), QStringLiteral("outro"));
}

TEST(PesquisaSqlTest, NumbersAsTyped)
{
    // With a comma present, dots are thousands separators: 1.234,5 gives 1234.5. Without one, a
    // dot is the decimal point. Text that is not a number as a whole gives no value, and an empty
    // text is not zero. The expected numbers are exact in binary, so comparing with equality
    // works.
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {{"12", 12.0}, {" -3 ", -3.0}, {"12,5", 12.5}, {"1.234,5", 1234.5}, {"12.5", 12.5},
                 {"", std::nullopt}, {"12 OR 1=1", std::nullopt}, {"abc", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(lookup::parseNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(PesquisaSqlTest, IdentifiersAndLiteralsDoubleTheirQuotes)
{
    EXPECT_EQ(lookup::quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    // This overload gets no connection, so it cannot take the session's backslash setting into
    // account; it doubles the quotes and nothing more.
    EXPECT_EQ(lookup::quoteLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
}

} // namespace
