/*
 * Does exact base-ten arithmetic on a 128-bit integer coefficient and a count of decimal places.
 * Text and doubles both enter through parse(), and the private constructor then brings the places
 * into 0 to MaxScale and strips trailing zeros. Addition and comparison align their operands with
 * scaleUp(). When 38 digits are not enough, sums and products give up decimals through rounded()
 * and dropDigits(), and saturate at 38 nines once no decimals are left.
 */
#include "data/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace orvex::data {

namespace {

using Int = __int128;
constexpr int MaxDigits = 38; // 10^38 < 2^127

// 10^n for n in 0..38.
Int pow10(int n)
{
    // Built once, on first use. The index is not checked, so callers must rule out n above
    // MaxDigits first, as scaleUp() and dropDigits() do.
    static const auto table = [] {
        std::array<Int, MaxDigits + 1> t{};
        t[0] = 1;
        for (int i = 1; i <= MaxDigits; ++i)
            t[i] = t[i - 1] * 10;
        return t;
    }();
    return table[n];
}

// The largest magnitude kept: 38 nines.
Int maxMagnitude() { return pow10(MaxDigits) - 1; }

Int absolute(Int v) { return v < 0 ? -v : v; }

// c × 10^n into out; false when it would not fit in 38 digits.
bool scaleUp(Int c, int n, Int &out)
{
    if (n == 0) {
        out = c;
        return true;
    }
    if (n > MaxDigits)
        return c == 0 ? (out = 0, true) : false;
    Int r;
    // Two limits are needed because 128 bits hold a little more than 38 digits: 17 × 10^37 does
    // not overflow, yet it has 39 digits and is refused.
    if (__builtin_mul_overflow(c, pow10(n), &r) || absolute(r) > maxMagnitude())
        return false;
    out = r;
    return true;
}

enum class Rounding { HalfEven, HalfAway, Truncate };

// c ÷ 10^k, the dropped digits settled by the mode.
Int dropDigits(Int c, int k, Rounding mode)
{
    if (k <= 0)
        return c;
    if (k > MaxDigits)
        return 0; // |c| < 10^38 < half of 10^39
    const Int p = pow10(k);
    const Int magnitude = absolute(c);
    Int q = magnitude / p;
    const Int r = magnitude % p;
    // p is even for k of 1 or more, so half is exact and a tie is a true tie. Dropping one digit
    // of 125 gives q 12 and r 5: HalfEven stays at 12, HalfAway goes to 13. For 135, q is odd, so
    // both give 14. Working on the magnitude makes negatives mirror this.
    const Int half = p / 2;
    switch (mode) {
    case Rounding::HalfEven:
        if (r > half || (r == half && (q & 1) != 0))
            ++q;
        break;
    case Rounding::HalfAway:
        if (r >= half)
            ++q;
        break;
    case Rounding::Truncate:
        break;
    }
    return c < 0 ? -q : q;
}

std::string digitsOf(Int magnitude)
{
    if (magnitude == 0)
        return "0";
    std::string s;
    while (magnitude > 0) {
        s.insert(s.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    }
    return s;
}

// Parses [sign] digits [. digits] [e [sign] digits] into a coefficient and scale.
bool parse(std::string_view text, Int &coefficient, int &scale)
{
    size_t i = 0;
    const size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string digits;
    int fraction = 0;
    bool seenDigit = false, seenPoint = false;
    for (; i < n; ++i) {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            seenDigit = true;
            // Leading zeros are not stored but still count as places after the point: "0.05" gives
            // digits "5" and fraction 2. An all-zero number leaves digits empty, which later reads
            // as coefficient 0.
            if (!(digits.empty() && ch == '0'))
                digits.push_back(ch);
            if (seenPoint)
                ++fraction;
        } else if (ch == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return false;
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            expNegative = text[i++] == '-';
        bool expDigit = false;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
            expDigit = true;
            // Stops growing past the cap, so a long exponent can't overflow while its digits are
            // still consumed.
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (!expDigit)
            return false;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return false;

    // value = digits × 10^-s
    long s = long(fraction) - exponent;
    // Too many places: keep MaxScale of them, the rest rounded ties to even.
    if (s > Decimal::MaxScale) {
        const long drop = s - Decimal::MaxScale;
        // The kept part is zero, so the result is either 0 or one unit in place 30. 6e-31 becomes
        // 1e-30, while 5e-31 is an exact tie and goes to the even 0. With more places to drop than
        // there are digits, the value is below a tenth of that unit.
        if (drop >= long(digits.size())) {
            // Everything but possibly a rounding carry is dropped.
            const bool halfOrMore = drop == long(digits.size()) && !digits.empty() && digits[0] >= '5';
            const bool moreThanHalf = halfOrMore
                && (digits[0] > '5' || digits.find_first_not_of('0', 1) != std::string::npos);
            digits = (moreThanHalf ? "1" : "");
        } else {
            const std::string kept = digits.substr(0, digits.size() - size_t(drop));
            const std::string gone = digits.substr(digits.size() - size_t(drop));
            Int c = 0;
            if (kept.size() > size_t(MaxDigits))
                return false;
            for (char ch : kept)
                c = c * 10 + (ch - '0');
            const bool above = gone[0] > '5'
                || (gone[0] == '5' && gone.find_first_not_of('0', 1) != std::string::npos);
            const bool tie = gone[0] == '5' && gone.find_first_not_of('0', 1) == std::string::npos;
            // A carry out of 38 nines makes 39 digits, which the length check below refuses.
            if (above || (tie && (c & 1) != 0))
                ++c;
            digits = digitsOf(c);
            if (digits == "0")
                digits.clear();
        }
        s = Decimal::MaxScale;
    }
    if (digits.size() > size_t(MaxDigits))
        return false;
    Int c = 0;
    for (char ch : digits)
        c = c * 10 + (ch - '0');
    // Reached by texts such as "2.5E2": digits 25, one place, exponent 2, so s is -1 and c becomes
    // 250. The cap keeps a huge exponent within the range of int; scaleUp() still refuses it,
    // except for zero.
    if (s < 0) {
        if (!scaleUp(c, int(std::min<long>(-s, MaxDigits + 1)), c))
            return false;
        s = 0;
    }
    coefficient = negative ? -c : c;
    scale = int(s);
    return true;
}

} // namespace

Decimal::Decimal(__int128 coefficient, int scale)
    : m_coefficient(coefficient), m_scale(scale)
{
    // Products can arrive here with up to 60 places, 30 from each factor. A negative scale comes
    // from rounding to tens or hundreds and is multiplied out below.
    if (m_scale > MaxScale) {
        m_coefficient = dropDigits(m_coefficient, m_scale - MaxScale, Rounding::HalfEven);
        m_scale = MaxScale;
    } else if (m_scale < 0) {
        Int up;
        if (!scaleUp(m_coefficient, -m_scale, up))
            up = m_coefficient < 0 ? -maxMagnitude() : maxMagnitude();
        m_coefficient = up;
        m_scale = 0;
    }
    normalize();
}

void Decimal::normalize()
{
    if (m_coefficient == 0) {
        m_scale = 0;
        return;
    }
    // 1.50 becomes 15 with one place. scale() and the short form of toString() rely on this, and
    // smaller coefficients leave more room before an operation has to drop decimals.
    while (m_scale > 0 && m_coefficient % 10 == 0) {
        m_coefficient /= 10;
        --m_scale;
    }
}

Decimal Decimal::fromInt(long long value)
{
    return Decimal(Int(value), 0);
}

Decimal Decimal::fromDouble(double value)
{
    if (std::isnan(value) || value == 0)
        return {};
    if (std::isinf(value))
        return Decimal(value < 0 ? -maxMagnitude() : maxMagnitude(), 0);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Int c = 0;
    int s = 0;
    // The spelling from to_chars is well formed, so parse() fails here only on range: 1e300
    // saturates, while 1e-300 parses to 0.
    if (!parse(std::string_view(buffer, size_t(result.ptr - buffer)), c, s))
        return Decimal(value < 0 ? -maxMagnitude() : maxMagnitude(), 0);
    return Decimal(c, s);
}

std::optional<Decimal> Decimal::fromString(QStringView text)
{
    const QByteArray latin = text.trimmed().toLatin1();
    Int c = 0;
    int s = 0;
    if (!parse(std::string_view(latin.constData(), size_t(latin.size())), c, s))
        return std::nullopt;
    return Decimal(c, s);
}

double Decimal::toDouble() const
{
    // Going through text rounds once, to the nearest double. Dividing the coefficient by a power
    // of ten could round more than once when it is past 2^53.
    const std::string text = toString().toStdString();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

QString Decimal::toString() const
{
    std::string digits = digitsOf(absolute(m_coefficient));
    if (m_scale > 0) {
        // Guarantees a digit before the point: coefficient 5 with scale 2 is padded to "005", then
        // becomes "0.05".
        if (digits.size() <= size_t(m_scale))
            digits.insert(0, size_t(m_scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - size_t(m_scale), 1, '.');
    }
    if (m_coefficient < 0)
        digits.insert(0, 1, '-');
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

QString Decimal::toString(int places) const
{
    if (places < 0)
        places = 0;
    const Decimal r = roundHalfEven(places);
    QString text = r.toString();
    if (places == 0)
        return text;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const int have = point < 0 ? 0 : int(text.size() - point - 1);
    if (point < 0)
        text += QLatin1Char('.');
    text += QString(places - have, QLatin1Char('0'));
    return text;
}

Decimal Decimal::operator-() const
{
    Decimal r = *this;
    r.m_coefficient = -r.m_coefficient;
    return r;
}

Decimal Decimal::operator+(const Decimal &other) const
{
    Decimal a = *this, b = other;
    // Operands at the widest scale lose a place, so each pass lowers target and the loop ends. For
    // 10^37 + 0.5, scaling 10^37 would need 39 digits; 0.5 is rounded to 0 and the second pass
    // returns 10^37.
    for (;;) {
        const int target = std::max(a.m_scale, b.m_scale);
        Int ca, cb, sum;
        if (scaleUp(a.m_coefficient, target - a.m_scale, ca) && scaleUp(b.m_coefficient, target - b.m_scale, cb)
            && !__builtin_add_overflow(ca, cb, &sum) && absolute(sum) <= maxMagnitude())
            return Decimal(sum, target);
        // With no decimals left nothing was scaled, so the sum itself was too large. That takes
        // two operands of the same sign, which is why the sign of a alone picks the limit.
        if (target == 0) // two integers beyond 38 digits
            return Decimal((a.m_coefficient < 0) ? -maxMagnitude() : maxMagnitude(), 0);
        // Too many digits for one coefficient: give up the last decimal place.
        if (a.m_scale == target)
            a = a.roundHalfEven(target - 1);
        if (b.m_scale == target)
            b = b.roundHalfEven(target - 1);
    }
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return *this + (-other);
}

Decimal Decimal::operator*(const Decimal &other) const
{
    Decimal a = *this, b = other;
    for (;;) {
        Int product;
        if (!__builtin_mul_overflow(a.m_coefficient, b.m_coefficient, &product) && absolute(product) <= maxMagnitude())
            return Decimal(product, a.m_scale + b.m_scale);
        if (a.m_scale == 0 && b.m_scale == 0)
            return Decimal((a.sign() * b.sign() < 0) ? -maxMagnitude() : maxMagnitude(), 0);
        if (a.m_scale >= b.m_scale)
            a = a.roundHalfEven(a.m_scale - 1);
        else
            b = b.roundHalfEven(b.m_scale - 1);
    }
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const
{
    if (sign() != other.sign())
        return sign() <=> other.sign();
    const int target = std::max(m_scale, other.m_scale);
    Int ca, cb;
    // At least one operand already has the target scale and needs no scaling, so at most one of
    // these can fail. 10^37 against 1.5 fails for a and gives greater; -10^37 against -1.5 gives
    // less.
    const bool fitsA = scaleUp(m_coefficient, target - m_scale, ca);
    const bool fitsB = scaleUp(other.m_coefficient, target - other.m_scale, cb);
    if (fitsA && fitsB)
        return ca < cb ? std::strong_ordering::less
                       : (ca > cb ? std::strong_ordering::greater : std::strong_ordering::equal);
    // Only one side can overflow when aligned: that side has the larger magnitude.
    const bool aBigger = !fitsA;
    const bool positive = sign() > 0;
    return (aBigger == positive) ? std::strong_ordering::greater : std::strong_ordering::less;
}

Decimal Decimal::rounded(int places, Mode mode) const
{
    if (places >= m_scale)
        return *this;
    const Rounding m = mode == Mode::HalfEven ? Rounding::HalfEven
        : mode == Mode::HalfAway               ? Rounding::HalfAway
                                               : Rounding::Truncate;
    const long k = long(m_scale) - places;
    const Int q = dropDigits(m_coefficient, int(std::min<long>(k, MaxDigits + 1)), m);
    // A negative count goes back as a negative scale: 1234 at -2 gives q 12, and the constructor
    // makes it 1200. Beyond -38 places q is already 0, so the clamp doesn't change the result.
    return Decimal(q, places < -MaxDigits ? -MaxDigits - 1 : places);
}

Decimal Decimal::roundHalfEven(int places) const { return rounded(places, Mode::HalfEven); }
Decimal Decimal::roundHalfAwayFromZero(int places) const { return rounded(places, Mode::HalfAway); }
Decimal Decimal::truncate(int places) const { return rounded(places, Mode::Truncate); }

} // namespace orvex::data
