/*
 * Checks the rewriting of :name markers into the numbered $1, $2 parameters of PostgreSQL. Each
 * case gives a statement, the expected rewritten text and the names in the order of their numbers.
 * It needs no database, as only text goes in and out.
 */
#include "data/NamedParameters.h"

#include <gtest/gtest.h>

using namespace orvex::data;

namespace {

// A name is listed once, in upper case, at its first use: :Cod and :COD both become $1 and give
// the single name COD.
struct RewriteCase {
    const char *sql;
    const char *expected;
    const char *names; // comma separated
};

class NamedParametersTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(NamedParametersTest, RewritesMarkersOutsideQuotesAndComments)
{
    const RewriteCase &c = GetParam();
    const NamedParameters p = rewriteNamedParameters(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.sql, QString::fromUtf8(c.expected));
    EXPECT_EQ(p.names.join(u','), QString::fromUtf8(c.names));
}

// Left untouched are markers inside quotes, nested comments and dollar-quoted bodies, as well as
// the :: of a cast. In the E'' text a backslash escapes the quote, so the literal runs on past it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedParametersTest,
    ::testing::Values(
        RewriteCase{"SELECT * FROM t WHERE a = :A AND b = :b", "SELECT * FROM t WHERE a = $1 AND b = $2", "A,B"},
        RewriteCase{"WHERE a = :Cod OR c = :COD", "WHERE a = $1 OR c = $1", "COD"},
        RewriteCase{"SELECT ':X', \":Y\" FROM t WHERE z = :Z", "SELECT ':X', \":Y\" FROM t WHERE z = $1", "Z"},
        RewriteCase{"SELECT 'it''s :X' || :V", "SELECT 'it''s :X' || $1", "V"},
        RewriteCase{"SELECT E'a\\' :X' , :V", "SELECT E'a\\' :X' , $1", "V"},
        RewriteCase{"SELECT x::numeric, :V::text", "SELECT x::numeric, $1::text", "V"},
        RewriteCase{"-- :X\nSELECT /* :Y /* :Z */ */ :V", "-- :X\nSELECT /* :Y /* :Z */ */ $1", "V"},
        RewriteCase{"DO $$ BEGIN v := :X; END $$", "DO $$ BEGIN v := :X; END $$", ""},
        RewriteCase{"SELECT $f$ :X $f$, :PADRÃO", "SELECT $f$ :X $f$, $1", "PADRÃO"},
        RewriteCase{"SELECT c FROM t WHERE k = :1 OR j = :1 AND :A_1", "SELECT c FROM t WHERE k = $1 OR j = $1 AND $2", "1,A_1"},
        RewriteCase{"/*PROG# 7526*/SELECT :P_DATA", "/*PROG# 7526*/SELECT $1", "P_DATA"}));

} // namespace
