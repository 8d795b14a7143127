#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace orvex::data {

// An exact decimal value: a signed integer coefficient of up to 38 digits and
// a count of decimal places (0 to MaxScale), so 19.99 is 1999 with 2 places.
//
// Money and quantities come from the database as doubles; fromDouble takes a
// double through its shortest round-trip spelling, so 19.99 stays 19.99 and
// 1.15 stays 1.15 instead of the binary neighbours 19.989999… and 1.149999…
// Sums, differences and products are exact; rounding and truncation then work
// on the true decimal digits (3 × 1.005 is exactly 3.015 and rounds to 3.02
// with ties to even).
//
// Limits: magnitudes up to about 10^36 and up to MaxScale decimal places.
// A product with more places is rounded (ties to even) to MaxScale places; a
// result that would not fit 38 digits loses its last decimal places first.
// fromDouble gives 0 for NaN and saturates infinities and larger magnitudes.
class Decimal {
public:
    static constexpr int MaxScale = 30;

    Decimal() = default; // 0

    static Decimal fromDouble(double value);
    // "19.99", "-1.5", "+3", ".5", "1e-3", "2.5E2" (C locale, no grouping);
    // nullopt when the text is not a number or is out of range.
    static std::optional<Decimal> fromString(QStringView text);
    static Decimal fromInt(long long value);

    double toDouble() const;
    // Plain C-locale text with as few decimals as the value needs: "19.99",
    // "-1.5", "0", "10".
    QString toString() const;
    // Fixed number of decimals, rounding ties to even when it has more:
    // toString(4) of 10 gives "10.0000".
    QString toString(int places) const;

    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator*(const Decimal &other) const;
    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    Decimal &operator*=(const Decimal &other) { return *this = *this * other; }

    std::strong_ordering operator<=>(const Decimal &other) const;
    bool operator==(const Decimal &other) const { return (*this <=> other) == 0; }

    // To `places` decimals (a negative count rounds to tens, hundreds…).
    Decimal roundHalfEven(int places) const;        // 0.125 -> 0.12, 0.135 -> 0.14
    Decimal roundHalfAwayFromZero(int places) const; // 0.125 -> 0.13, -0.125 -> -0.13
    Decimal truncate(int places) const;             // toward zero: -1.23456 -> -1.2345

    bool isZero() const { return m_coefficient == 0; }
    bool isNegative() const { return m_coefficient < 0; }
    int sign() const { return m_coefficient < 0 ? -1 : (m_coefficient > 0 ? 1 : 0); }
    // Decimal places the value carries (trailing zeros never count).
    int scale() const { return m_scale; }

private:
    enum class Mode { HalfEven, HalfAway, Truncate };
    Decimal(__int128 coefficient, int scale);
    Decimal rounded(int places, Mode mode) const;
    void normalize();

    __int128 m_coefficient = 0;
    int m_scale = 0;
};

} // namespace orvex::data
