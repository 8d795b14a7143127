#pragma once

#include <QDateTime>
#include <QString>

namespace orvex::data {

// The display masks of the screens, with Brazilian separators (thousands ".",
// decimal ",").
//
// Number masks ("#,###,###,##0.00", ",0.0000", "##,###,##0.##", "0.00%",
// ",0.0000;-,0.0000"): '0' is a digit always shown, '#' a digit shown when
// significant, the first '.' places the decimal separator, a ',' anywhere in
// the integer part turns on grouping by thousands; up to three sections
// (positive;negative;zero) — a negative section is used with the absolute value,
// so it carries its own sign; 'text' and "text" are literals, as is any other
// character (a '%' is only a sign: the value is not multiplied). Values are
// rounded half away from zero at the mask's last decimal, taking the value as
// its shortest decimal spelling (2.675 -> "2,68" with two decimals).
//
// Date masks: d dd ddd dddd, m mm mmm mmmm, yy yyyy, h hh, n nn (minutes;
// "m"/"mm" right after an hour also mean minutes), s ss, z zzz, am/pm,
// "/" and ":" as separators, quoted literals.
class DisplayFormat {
public:
    static QString formatNumber(double value, const QString &mask);
    static QString formatDateTime(const QDateTime &value, const QString &mask);
    // A text through an edit mask such as "99.999.999/9999-99;0;_" (the text
    // holds only the characters typed, without the mask's literals when the
    // second section is 0).
    static QString formatMaskText(const QString &editMask, const QString &text);

    // Plain texts: a number with "," for decimals and up to 15 significant
    // digits; a date as dd/mm/yyyy, plus hh:nn:ss when the time is not midnight.
    static QString numberText(double value);
    static QString dateTimeText(const QDateTime &value);

    // Reads a number typed either way ("1.234,56", "1234,56", "1234.56", "-3");
    // *ok says whether the whole text was a number.
    static double parseNumber(const QString &text, bool *ok);
    // Reads dd/mm/yyyy [hh:nn[:ss]] or yyyy-mm-dd[ hh:mm:ss]; invalid when not one.
    static QDateTime parseDateTime(const QString &text);
    // The same, as wall-clock seconds (see Cell); false when not a date.
    static bool parseDateStamp(const QString &text, qint64 &stamp);
};

} // namespace orvex::data
