/*
 * Checks how numbers, dates and masked texts are turned into Brazilian display text, and how typed
 * text is read back. Two tables pair a mask with its expected output, one for numbers and one for
 * a single fixed moment, and each row becomes its own test case. The last test covers the
 * conversions that take no mask, the two parsers and the edit-style masks for digit strings.
 * DisplayFormat is used only through static calls, so no case prepares anything for another.
 */
#include "data/DisplayFormat.h"

#include <gtest/gtest.h>

using namespace orvex::data;

namespace {

// In the mask the comma asks for grouping and the point marks the decimals, whatever the output
// uses: 1234.5 under #,##0.00 is shown as 1.234,50. Up to three sections split by semicolons serve
// positive, negative and zero values.
struct NumberCase {
    const char *mask;
    double value;
    const char *text;
};

class DisplayFormatNumberTest : public ::testing::TestWithParam<NumberCase> {};

// Ties go away from zero and follow the decimal spelling, not the binary value: 2.675 is stored
// slightly below the tie, yet shows as 2,68. A result that rounds to zero loses its minus, so
// -0.004 gives 0,00. Groups are of three digits even under #,####0.0000, and a # after the point
// shows a decimal only when needed, so 7 under ##,###,##0.## stays 7. A negative section supplies
// its own sign, as in (1.234,50), and % is appended without multiplying.
TEST_P(DisplayFormatNumberTest, FormatsWithBrazilianSeparators)
{
    const NumberCase &c = GetParam();
    // Masks and expected texts are read as UTF-8, so a row may hold accented letters.
    EXPECT_EQ(DisplayFormat::formatNumber(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.text))
        << c.mask << " " << c.value;
}

// Every mask the screens set, with negatives, zero and rounding.
INSTANTIATE_TEST_SUITE_P(
    Masks, DisplayFormatNumberTest,
    ::testing::Values(
        NumberCase{"#,###,###,##0.00", 1234567.891, "1.234.567,89"},
        NumberCase{"#,###,###,##0.00", -1234.5, "-1.234,50"},
        NumberCase{"#,###,###,##0.00", 0, "0,00"},
        NumberCase{"#,###,###,##0.00", 2.675, "2,68"},
        NumberCase{"#,###,###,##0.00", -0.004, "0,00"},
        NumberCase{"#,###,###,##0.00", 999.995, "1.000,00"},
        NumberCase{"##,###,##0.00", 12345.6, "12.345,60"},
        NumberCase{"#,##0.0000", 1234.56789, "1.234,5679"},
        NumberCase{"#,####0.0000", 1234567.5, "1.234.567,5000"},
        NumberCase{",0.0000", 0.00005, "0,0001"},
        NumberCase{",0.0000", -2.5, "-2,5000"},
        NumberCase{",0.00", 1000000, "1.000.000,00"},
        NumberCase{"#,####0.00", -0.5, "-0,50"},
        NumberCase{",0.000", 1234.0005, "1.234,001"},
        NumberCase{",0.000", 0, "0,000"},
        NumberCase{"#,###,###,##0", 1234.5, "1.235"},
        NumberCase{"#,###,###,##0", -1234.5, "-1.235"},
        NumberCase{"###,###0", 1234567.4, "1.234.567"},
        NumberCase{"###,###0", 0, "0"},
        NumberCase{"#,###,###,##0.000", 0.0005, "0,001"},
        NumberCase{",0.0", 12.25, "12,3"},
        NumberCase{"###,###0.0", -12.25, "-12,3"},
        NumberCase{"##,###,##0.##", 1234.5, "1.234,5"},
        NumberCase{"##,###,##0.##", 7, "7"},
        NumberCase{"##,###,##0.##", 0.126, "0,13"},
        NumberCase{"#,###,###,##0.##", 12.0, "12"},
        NumberCase{"###,##0.0000", 9.99996, "10,0000"},
        NumberCase{"###,##0.00", 1234.5, "1.234,50"},
        NumberCase{"###,###0.000", 1.0625, "1,063"},
        NumberCase{"###,##0.000", -1.0625, "-1,063"},
        NumberCase{",0.000000", 1.5, "1,500000"},
        NumberCase{"#,##0.00", 1234.5, "1.234,50"},
        NumberCase{"#,##0", 1234.5, "1.235"},
        NumberCase{"#,###0.00", 1234.5, "1.234,50"},
        NumberCase{"#,###0.000", 1234.5, "1.234,500"},
        NumberCase{"###,###,##0.00", 1234567.5, "1.234.567,50"},
        NumberCase{"0", 2.5, "3"},
        NumberCase{"0", -2.5, "-3"},
        NumberCase{"0.00%", 12.5, "12,50%"},
        NumberCase{",0.0000;-,0.0000", -1.23456, "-1,2346"},
        NumberCase{",0.0000;-,0.0000", 1.23456, "1,2346"},
        NumberCase{",0.00;(,0.00)", -1234.5, "(1.234,50)"},
        NumberCase{",0.00;-,0.00;'zero'", 0, "zero"},
        NumberCase{"'R$ ',0.00", 5, "R$ 5,00"},
        NumberCase{"", 1234.5, "1234,5"}));

// The expected text belongs to the one moment fixed in the test body, so changing that moment
// means changing every row.
struct DateCase {
    const char *mask;
    const char *text;
};

class DisplayFormatDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DisplayFormatDateTest, FormatsDateMasks)
{
    // The one-digit day, month, minute and second show whether a mask pads with zeros, and 45
    // milliseconds must appear as 045 under zzz.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    EXPECT_EQ(DisplayFormat::formatDateTime(when, QString::fromUtf8(GetParam().mask)), QString::fromUtf8(GetParam().text));
}

// mm means the month, except after hh, where it means minutes: dd/mm/yyyy hh:mm gives 05/03/2024
// 14:07. Quoted text is copied as it stands, month names are Portuguese, am/pm switches to the
// 12-hour clock, and an empty mask falls back to date and time.
INSTANTIATE_TEST_SUITE_P(
    Masks, DisplayFormatDateTest,
    ::testing::Values(DateCase{"dd/mm/yyyy", "05/03/2024"}, DateCase{"dd/mm/yyyy hh:nn:ss", "05/03/2024 14:07:09"},
                      DateCase{"dd/mm/yyyy hh:mm", "05/03/2024 14:07"}, DateCase{"hh:nn", "14:07"},
                      DateCase{"d/m/yy", "5/3/24"}, DateCase{"hh:nn:ss.zzz", "14:07:09.045"},
                      DateCase{"dd 'de' mmmm", "05 de março"}, DateCase{"h:nn am/pm", "2:07 pm"},
                      DateCase{"", "05/03/2024 14:07:09"}));

TEST(DisplayFormatTest, PlainTextsAndParsing)
{
    // Without a mask the decimal comma stays but thousands are not grouped.
    EXPECT_EQ(DisplayFormat::numberText(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(DisplayFormat::numberText(-0.1), QStringLiteral("-0,1"));
    // At midnight the time part is left out.
    EXPECT_EQ(DisplayFormat::dateTimeText(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2024"));
    // Starts as false so that the first check for true proves that parseNumber sets it.
    bool ok = false;
    // When a comma is present the points are grouping marks. Without one, as in 1234.56 below, the
    // point is the decimal separator.
    EXPECT_DOUBLE_EQ(DisplayFormat::parseNumber(QStringLiteral("1.234,56"), &ok), 1234.56);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(DisplayFormat::parseNumber(QStringLiteral("1234.56"), &ok), 1234.56);
    EXPECT_DOUBLE_EQ(DisplayFormat::parseNumber(QStringLiteral("-3"), &ok), -3);
    DisplayFormat::parseNumber(QStringLiteral("12a"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DisplayFormat::parseDateTime(QStringLiteral("05/03/2024 10:11")), QDateTime(QDate(2024, 3, 5), QTime(10, 11)));
    // An impossible day yields an invalid QDateTime and is not carried over into March.
    EXPECT_FALSE(DisplayFormat::parseDateTime(QStringLiteral("30/02/2024")).isValid());
    // With 0 in the second mask section the value holds bare digits and the mask puts in the
    // punctuation. With 1, as in the last case, the value already carries it, and an incomplete
    // 11.222 comes out unchanged.
    EXPECT_EQ(DisplayFormat::formatMaskText(QStringLiteral("99.999.999/9999-99;0;_"), QStringLiteral("11222333000181")),
              QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(DisplayFormat::formatMaskText(QStringLiteral("999.999.999-99;0;_"), QStringLiteral("12345678909")),
              QStringLiteral("123.456.789-09"));
    EXPECT_EQ(DisplayFormat::formatMaskText(QStringLiteral("99.999.999/9999-99;1;_"), QStringLiteral("11.222")),
              QStringLiteral("11.222"));
}

} // namespace
