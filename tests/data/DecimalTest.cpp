/*
 * Pins down the exact decimal arithmetic of Decimal by comparing printed results with literal
 * texts. The helper d parses a literal into a Decimal and s prints one back, so most cases travel
 * text, value, operation, text and also depend on fromString and toString being right. Conversion
 * from double, parsing, arithmetic, comparison and fixed-width output are plain tests, while
 * rounding runs from a table that sends each value through three rules. The cases share no state
 * and can run in any order.
 */
#include "data/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvex::data;

namespace {

// A refused literal is recorded as a failure without ending the test, and the helper then returns
// the default Decimal, which is zero. Further mismatches after such a failure are only its
// consequence.
Decimal d(const char *text)
{
    const auto v = Decimal::fromString(QString::fromLatin1(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Decimal());
}

std::string s(const Decimal &v) { return v.toString().toStdString(); }

TEST(DecimalTest, FromDoubleKeepsTheShortestSpelling)
{
    struct Case {
        double value;
        const char *text;
    };
    // The digits are those of the shortest text that reads back as the same double: 19.99 stays
    // 19.99, while 0.1 + 0.2 is a different double from 0.3 and keeps its 17 digits. A value too
    // small for the last kept decimal place becomes 0, NaN also becomes 0, and negative zero
    // prints without a sign.
    for (const Case &c : {Case{19.99, "19.99"}, Case{1.15, "1.15"}, Case{2.999, "2.999"}, Case{-1.23456, "-1.23456"},
                          Case{0.1 + 0.2, "0.30000000000000004"}, Case{1e-5, "0.00001"}, Case{1234567.5, "1234567.5"},
                          Case{0.0, "0"}, Case{-0.0, "0"}, Case{1e20, "100000000000000000000"},
                          Case{1e-40, "0"}, Case{NAN, "0"}})
        EXPECT_EQ(s(Decimal::fromDouble(c.value)), c.text) << c.value;
    EXPECT_EQ(Decimal::fromDouble(19.99).toDouble(), 19.99);
    EXPECT_EQ(Decimal::fromDouble(-1.23456).toDouble(), -1.23456);
    // Infinities have no decimal spelling, so only their order is checked: they must lie beyond
    // 1e30 on either side.
    EXPECT_GT(Decimal::fromDouble(INFINITY), Decimal::fromDouble(1e30));
    EXPECT_LT(Decimal::fromDouble(-INFINITY), Decimal::fromDouble(-1e30));
}

TEST(DecimalTest, ReadsAndRefusesTexts)
{
    struct Case {
        const char *text;
        const char *value; // nullptr: refused
    };
    // Blanks around the number, a plus sign, a missing digit on one side of the point and an
    // exponent are accepted, and surplus zeros vanish in the printed form. Refused are texts
    // without digits, a comma, an exponent without digits, and values too large to hold, such as
    // 1e400 or the 39-digit integer.
    for (const Case &c : {Case{"19.99", "19.99"}, Case{"-1.5", "-1.5"}, Case{"+3", "3"}, Case{".5", "0.5"},
                          Case{"5.", "5"}, Case{"  7.250 ", "7.25"}, Case{"1e-3", "0.001"}, Case{"2.5E2", "250"},
                          Case{"000123.4500", "123.45"}, Case{"-0.000", "0"},
                          Case{"0.0000000000000000000000000000005", "0"},  // tie at the last kept place: even
                          Case{"0.0000000000000000000000000000015", "0.000000000000000000000000000002"},
                          Case{"", nullptr}, Case{"-", nullptr}, Case{".", nullptr}, Case{"1,5", nullptr},
                          Case{"1.2.3", nullptr}, Case{"abc", nullptr}, Case{"1e", nullptr}, Case{"1e400", nullptr},
                          Case{"123456789012345678901234567890123456789", nullptr}}) {
        const auto v = Decimal::fromString(QString::fromLatin1(c.text));
        if (c.value) {
            ASSERT_TRUE(v.has_value()) << c.text;
            EXPECT_EQ(s(*v), c.value) << c.text;
        } else {
            EXPECT_FALSE(v.has_value()) << c.text;
        }
    }
}

TEST(DecimalTest, ArithmeticIsExact)
{
    EXPECT_EQ(s(Decimal::fromDouble(0.1) + Decimal::fromDouble(0.2)), "0.3");
    // The double 1.005 lies slightly off its decimal spelling, so this product is exact only
    // because fromDouble goes by the spelling.
    EXPECT_EQ(s(Decimal::fromInt(3) * Decimal::fromDouble(1.005)), "3.015");
    EXPECT_EQ(s(d("2.915") + d("1.207") + d("1.863")), "5.985");
    EXPECT_EQ(s(d("10.50") - d("0.50")), "10");
    EXPECT_EQ(s(d("-2.5") * d("-4")), "10");
    EXPECT_EQ(s(d("1.5") - d("2.25")), "-0.75");
    EXPECT_EQ(s(-d("1.5")), "-1.5");
    // The product has 36 digits, well beyond a 64-bit integer, and must still come out without
    // loss.
    EXPECT_EQ(s(d("123456789012345678") * d("1000000000000000000")), "123456789012345678000000000000000000");
    // Digits beyond what one coefficient holds give up the last decimals, not the integer part.
    EXPECT_EQ(s(d("1000000000000000000000000000000") + d("0.000000000000000000000000000001")),
              "1000000000000000000000000000000");
    // Relies on a default Decimal being zero. A thousand steps of 0.01 must give exactly 10, where
    // adding doubles would gather binary error.
    Decimal sum;
    for (int i = 0; i < 1000; ++i)
        sum += Decimal::fromDouble(0.01);
    EXPECT_EQ(s(sum), "10");
}

TEST(DecimalTest, Compares)
{
    // Equality goes by value, not by spelling or number of decimals.
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_LT(d("19.9899"), d("19.99"));
    EXPECT_GT(d("-1"), d("-1.0001"));
    EXPECT_LT(d("-5"), d("0"));
    // The two magnitudes are so far apart that bringing both to the same number of decimals would
    // need more digits than one value holds, so the order has to come out right without that. The
    // next line repeats it below zero, where the larger magnitude is the smaller number.
    EXPECT_GT(d("100000000000000000000000000000000000"), d("0.00000000000000000000000000001"));
    EXPECT_LT(d("-100000000000000000000000000000000000"), d("-0.00000000000000000000000000001"));
    EXPECT_TRUE(Decimal().isZero());
    EXPECT_TRUE(d("-0.0").isZero());
}

// One value and place count with the expected text under each rule. The texts carry no padding, so
// 9.99996 at 4 places is expected as 10.
struct RoundCase {
    const char *value;
    int places;
    const char *halfEven;
    const char *halfAway;
    const char *truncated;
};

class DecimalRoundingTest : public ::testing::TestWithParam<RoundCase> {};

// The rules differ at ties and in direction: 0.125 at 2 places gives 0.12 to the even neighbour,
// 0.13 away from zero and 0.12 when cut off. Away from zero follows the sign, so -0.125 gives
// -0.13.
TEST_P(DecimalRoundingTest, ThreeRules)
{
    const RoundCase &c = GetParam();
    const Decimal v = d(c.value);
    EXPECT_EQ(s(v.roundHalfEven(c.places)), c.halfEven) << c.value << " " << c.places;
    EXPECT_EQ(s(v.roundHalfAwayFromZero(c.places)), c.halfAway) << c.value << " " << c.places;
    EXPECT_EQ(s(v.truncate(c.places)), c.truncated) << c.value << " " << c.places;
}

// A negative place count rounds left of the point: 1250 at -2 lies midway between 1200 and 1300,
// so half-even takes 1200 and half-away 1300. 0.12500001 is just past the tie and goes up under
// both rounding rules. With 40 places nothing is left to round, and with -40 nothing remains but
// 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalRoundingTest,
    ::testing::Values(RoundCase{"0.125", 2, "0.12", "0.13", "0.12"}, RoundCase{"0.135", 2, "0.14", "0.14", "0.13"},
                      RoundCase{"-0.125", 2, "-0.12", "-0.13", "-0.12"},
                      RoundCase{"3.015", 2, "3.02", "3.02", "3.01"}, RoundCase{"9.99996", 4, "10", "10", "9.9999"},
                      RoundCase{"1.23445", 4, "1.2344", "1.2345", "1.2344"},
                      RoundCase{"-1.23456", 4, "-1.2346", "-1.2346", "-1.2345"},
                      RoundCase{"19.99", 4, "19.99", "19.99", "19.99"}, RoundCase{"2.999", 2, "3", "3", "2.99"},
                      RoundCase{"2.5", 0, "2", "3", "2"}, RoundCase{"3.5", 0, "4", "4", "3"},
                      RoundCase{"-2.5", 0, "-2", "-3", "-2"}, RoundCase{"0.4", 0, "0", "0", "0"},
                      RoundCase{"0.12500001", 2, "0.13", "0.13", "0.12"}, RoundCase{"1250", -2, "1200", "1300", "1200"},
                      RoundCase{"0.000001", 40, "0.000001", "0.000001", "0.000001"},
                      RoundCase{"123.456", -40, "0", "0", "0"}));

TEST(DecimalTest, FixedText)
{
    // With a place count, toString pads with zeros and rounds ties to even: -0.125 gives -0.12,
    // and 9.99996 carries over into 10.0000.
    EXPECT_EQ(d("10").toString(4), QStringLiteral("10.0000"));
    EXPECT_EQ(d("9.99996").toString(4), QStringLiteral("10.0000"));
    EXPECT_EQ(d("-0.125").toString(2), QStringLiteral("-0.12"));
    EXPECT_EQ(d("1.5").toString(0), QStringLiteral("2"));
    EXPECT_EQ(d("0.05").toString(3), QStringLiteral("0.050"));
}

} // namespace
