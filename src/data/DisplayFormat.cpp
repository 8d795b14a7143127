/*
 * Turns numbers, dates and texts into display text under a mask, and reads typed numbers and dates
 * back. formatNumber() picks one section of the mask, breaks it into a NumberMask, rounds the
 * value on its decimal digits and puts the pieces together. formatDateTime() and formatMaskText()
 * instead walk the mask once from left to right, copying what they don't recognise. An empty mask
 * falls back to the plain form of the value. No state carries from one call to the next.
 */
#include "DisplayFormat.h"

#include "ResultSet.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace orvex::data {

namespace {

QStringList splitSections(const QString &mask)
{
    // Quotes stay in the section text because parseNumberMask() reads them again; here they only
    // stop a quoted ';' from splitting. Even an empty mask yields one section, so sections[0] can
    // be read without a check.
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.append(current);
    return sections;
}

// What one section asks for. "#,##0.0#" gives grouping, intMin 1, decMin 1 and decMax 2.
struct NumberMask {
    QString prefix, suffix;
    // False means the section is literal text alone. While parsing, it also decides whether a
    // literal goes before or after the digits.
    bool placeholders = false;
    bool grouping = false;
    int intMin = 0;     // integer digits always shown
    int decMin = 0;     // decimals always shown
    int decMax = 0;     // decimals shown at most
};

NumberMask parseNumberMask(const QString &section)
{
    NumberMask m;
    bool inDecimals = false, seenZero = false;
    int intSinceZero = 0;
    int decimalsSeen = 0;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (m.placeholders ? m.suffix : m.prefix) += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (!m.suffix.isEmpty()) {
                // Literals between placeholders are kept after the number.
            }
            m.placeholders = true;
            if (inDecimals) {
                ++decimalsSeen;
                m.decMax = decimalsSeen;
                // The last '0' sets the minimum, so "0.#0" shows two decimals even for 1.
                if (c == u'0')
                    m.decMin = decimalsSeen;
            } else {
                if (c == u'0')
                    seenZero = true;
                // Counts '#' too once a '0' was seen: "#,##0" gives 1, but "0,000" and "0###" give
                // 4.
                if (seenZero)
                    ++intSinceZero;
            }
        } else if (c == u'.' && !inDecimals) {
            inDecimals = true;
            m.placeholders = true;
        } else if (c == u',' && !inDecimals) {
            m.grouping = true;
            m.placeholders = true;
        } else {
            (m.placeholders ? m.suffix : m.prefix) += c;
        }
    }
    m.intMin = intSinceZero;
    return m;
}

// The decimal digits of |value| rounded half away from zero at `decimals`
// places, as integer part and fraction (fraction has exactly `decimals` digits).
void roundedDigits(double value, int decimals, QString &integerPart, QString &fraction)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string s(buf, r.ptr);
    const size_t e = s.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            digits += s[i];
    const int exponent = std::stoi(s.substr(e + 1));
    // value = 0.digits * 10^(exponent + 1)
    int intDigits = exponent + 1;
    // Below 0.1 the zeros after the point are missing from the digits: 0.05 is "5e-02", so "5"
    // becomes "05" with no integer digits.
    if (intDigits < 0) {
        digits.insert(0, size_t(-intDigits), '0');
        intDigits = 0;
    }
    // 2.675 at two decimals: digits "2675", intDigits 1, keep 3. The first dropped digit is 5, so
    // "267" becomes "268", giving "2" and "68".
    const int keep = intDigits + decimals;
    if (int(digits.size()) < keep)
        digits.append(size_t(keep - int(digits.size())), '0');
    bool roundUp = int(digits.size()) > keep && digits[size_t(keep)] >= '5';
    digits.resize(size_t(keep));
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
            } else {
                ++digits[size_t(i)];
                break;
            }
        }
        // The carry ran off the front: 9.99 at one decimal goes from "99" to "00" and then "100",
        // read as 10.0. The same path turns 0.5 at no decimals into 1, where keep is 0 and the
        // loop never runs.
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++intDigits;
        }
    }
    integerPart = QString::fromLatin1(digits.substr(0, size_t(intDigits)));
    fraction = QString::fromLatin1(digits.substr(size_t(intDigits)));
}

QString formatSection(double value, const NumberMask &m, bool withSign)
{
    QString intPart, frac;
    roundedDigits(value, m.decMax, intPart, frac);
    while (frac.size() > m.decMin && frac.endsWith(u'0'))
        frac.chop(1);
    int lead = 0;
    while (lead < intPart.size() && intPart[lead] == u'0')
        ++lead;
    intPart = intPart.mid(lead);
    // Taken before padding, since added zeros would make intPart non-empty. It drops the minus
    // from a value that rounds to nothing: -0.001 under "0.00" shows 0,00.
    const bool zero = intPart.isEmpty() && !frac.contains(QRegularExpression(QStringLiteral("[1-9]")));
    while (intPart.size() < m.intMin)
        intPart.prepend(u'0');
    if (m.grouping && intPart.size() > 3) {
        // Padding comes first so that added zeros are grouped as well: 12 under "0,000" shows
        // 0.012. Inserting from the right leaves the positions still to come unchanged.
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u'.');
    }
    QString text = m.prefix + intPart;
    if (!frac.isEmpty())
        text += u',' + frac;
    text += m.suffix;
    // The sign goes before the prefix, so -5 under "R$ 0.00" shows -R$ 5,00.
    if (withSign && !zero)
        text.prepend(u'-');
    return text;
}

QLocale brazil()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

} // namespace

QString DisplayFormat::numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Fifteen digits hide binary noise: 0.1 + 0.2 shows as 0,3. From 1e15 up the 'g' format
    // switches to an exponent, as in 1e+15.
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', u',');
    return text;
}

QString DisplayFormat::formatNumber(double value, const QString &mask)
{
    if (mask.isEmpty() || std::isnan(value) || std::isinf(value))
        return numberText(value);
    const QStringList sections = splitSections(mask);
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        const NumberMask m = parseNumberMask(sections[1]);
        // A negative section with no placeholders is passed over, and the first section is used
        // with a minus.
        if (m.placeholders)
            return formatSection(-value, m, false);
    }
    // Exact zero is tested before rounding, so 0.001 under a two-decimal mask still uses the first
    // section. A zero section of plain text replaces the number altogether.
    if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        const NumberMask m = parseNumberMask(sections[2]);
        return m.placeholders ? formatSection(0, m, false) : m.prefix;
    }
    const NumberMask m = parseNumberMask(sections[0]);
    if (!m.placeholders)
        return m.prefix + numberText(value);
    return formatSection(value, m, value < 0);
}

QString DisplayFormat::formatDateTime(const QDateTime &value, const QString &mask)
{
    if (!value.isValid())
        return {};
    if (mask.isEmpty())
        return dateTimeText(value);
    const QDate d = value.date();
    const QTime t = value.time();
    const QLocale locale = brazil();
    QString out;
    // Tells minutes from months: in "dd/mm/yyyy hh:mm" the first "mm" is the month and the second
    // the minutes. Quoted text leaves it as it is.
    bool lastWasHour = false;
    const bool twelveHour = mask.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || mask.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    qsizetype i = 0;
    const qsizetype n = mask.size();
    auto run = [&](QChar c) {
        qsizetype j = i;
        while (j < n && mask[j].toLower() == c)
            ++j;
        return int(j - i);
    };
    while (i < n) {
        const QChar c = mask[i];
        const QChar lc = c.toLower();
        if (c == u'\'' || c == u'"') {
            const qsizetype close = mask.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // Must come before the single letters, or the "m" in "am/pm" would be read as a month or
        // minutes.
        if (mask.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (mask.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        const int len = run(lc);
        if (lc == u'd') {
            if (len >= 4)
                out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (len == 3)
                out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += len == 2 ? QString::asprintf("%02d", d.day()) : QString::number(d.day());
            i += len;
            lastWasHour = false;
        } else if (lc == u'm') {
            if (lastWasHour && len <= 2) {
                out += len == 2 ? QString::asprintf("%02d", t.minute()) : QString::number(t.minute());
            } else if (len >= 4) {
                out += locale.monthName(d.month(), QLocale::LongFormat);
            } else if (len == 3) {
                out += locale.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += len == 2 ? QString::asprintf("%02d", d.month()) : QString::number(d.month());
            }
            i += len;
            lastWasHour = false;
        } else if (lc == u'y') {
            out += len <= 2 ? QString::asprintf("%02d", d.year() % 100) : QString::asprintf("%04d", d.year());
            i += len;
            lastWasHour = false;
        } else if (lc == u'h') {
            int h = t.hour();
            if (twelveHour) {
                // Midnight and noon both reach 0 here and show as 12; 13 shows as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += len >= 2 ? QString::asprintf("%02d", h) : QString::number(h);
            i += len;
            lastWasHour = true;
        } else if (lc == u'n') {
            out += len >= 2 ? QString::asprintf("%02d", t.minute()) : QString::number(t.minute());
            i += len;
            lastWasHour = false;
        } else if (lc == u's') {
            out += len >= 2 ? QString::asprintf("%02d", t.second()) : QString::number(t.second());
            i += len;
            lastWasHour = false;
        } else if (lc == u'z') {
            out += len >= 3 ? QString::asprintf("%03d", t.msec()) : QString::number(t.msec());
            i += len;
            lastWasHour = false;
        } else if (lc == u'c' && len == 1) {
            out += dateTimeText(value);
            ++i;
        } else {
            // "/" and ":" are the Brazilian separators themselves; blanks and
            // other characters stay as they are (an hour keeps its claim on a
            // following "mm" across the ":").
            out += c;
            ++i;
        }
    }
    return out;
}

QString DisplayFormat::dateTimeText(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    QString text = value.date().toString(QStringLiteral("dd/MM/yyyy"));
    // Compares milliseconds, so half a second past midnight still adds 00:00:00.
    if (value.time().msecsSinceStartOfDay() != 0)
        text += value.time().toString(QStringLiteral(" HH:mm:ss"));
    return text;
}

QString DisplayFormat::formatMaskText(const QString &editMask, const QString &text)
{
    if (editMask.isEmpty() || text.isEmpty())
        return text;
    QStringList parts = editMask.split(u';');
    const QString mask = parts.value(0);
    // Only an explicit 0 in the second section means the text came without literals; otherwise it
    // is taken to hold them and is returned unchanged.
    const bool literalsSaved = parts.size() < 2 || parts[1].trimmed() != QLatin1String("0");
    if (literalsSaved)
        return text;
    QString out;
    qsizetype t = 0;
    enum { Keep, Upper, Lower } caseMode = Keep;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
        case '!':
            continue;
        case '>':
            caseMode = Upper;
            continue;
        case '<':
            if (i + 1 < mask.size() && mask[i + 1] == u'>') {
                caseMode = Keep;
                ++i;
            } else {
                caseMode = Lower;
            }
            continue;
        case '\\':
            if (i + 1 < mask.size())
                out += mask[++i];
            continue;
        case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '0': case '9': case '#': {
            // A text that is too short is filled with blanks and surplus characters are dropped:
            // "99-99;0;_" turns "123" into "12-3 " and "12345" into "12-34". The case mode applies
            // to these characters and not to the mask's literals.
            QChar v = t < text.size() ? text[t++] : QChar(u' ');
            if (caseMode == Upper)
                v = v.toUpper();
            else if (caseMode == Lower)
                v = v.toLower();
            out += v;
            continue;
        }
        case '_':
            out += u' ';
            continue;
        default:
            out += c;
        }
    }
    return out;
}

double DisplayFormat::parseNumber(const QString &text, bool *ok)
{
    QString s = text.trimmed();
    if (s.startsWith(u'+'))
        s.remove(0, 1);
    // A comma settles that points are grouping: "1.234,56" becomes 1234.56. Without one, a single
    // point is the decimal point, so "1.234" is 1.234, while "1.234.567" is 1234567. Two commas
    // leave two points, which the C locale rejects.
    if (s.contains(u',')) {
        s.remove(u'.');
        s.replace(u',', u'.');
    } else if (s.count(u'.') > 1) {
        s.remove(u'.');
    }
    bool good = false;
    // Empty text leaves good false. Failure also returns 0, so a caller that must tell it from a
    // typed 0 has to pass ok.
    const double v = s.isEmpty() ? 0 : QLocale::c().toDouble(s, &good);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

QDateTime DisplayFormat::parseDateTime(const QString &text)
{
    // Both patterns put hour, minute and second in groups 4 to 6, so the time is read the same way
    // after either match.
    static const QRegularExpression brazilian(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression iso(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    int day = 0, month = 0, year = 0;
    QRegularExpressionMatch m = brazilian.match(text);
    if (m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
        // Two digits pivot at 50: 49 is 2049, 50 is 1950.
        if (m.captured(3).size() == 2)
            year += year < 50 ? 2000 : 1900;
    } else {
        m = iso.match(text);
        if (!m.hasMatch())
            return {};
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    }
    const QDate date(year, month, day);
    // Time groups that did not match read as 0, giving midnight. The patterns check shape and not
    // range, so 31/02 or 25:00 is refused by the validity test below.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

bool DisplayFormat::parseDateStamp(const QString &text, qint64 &stamp)
{
    const QDateTime dt = parseDateTime(text);
    if (!dt.isValid())
        return false;
    // stamp is written on success alone; after false it keeps the caller's value.
    stamp = ResultSet::stampOf(dt);
    return true;
}

} // namespace orvex::data
