/*
 * Validates CPF and CNPJ numbers by recomputing both check digits. digitsOf drops the permitted
 * separators first; a stray character makes the number invalid, while a text with no digits
 * passes.
 */
#include "Validacao.h"

#include <QVector>
#include <optional>

namespace orvex {

namespace {

// The digits of `text` when every other character is one of `allowed`.
std::optional<QVector<int>> digitsOf(const QString &text, QStringView allowed)
{
    QVector<int> digits;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c.unicode() - u'0');
        else if (!allowed.contains(c))
            return std::nullopt;
    }
    return digits;
}

} // namespace

bool ValidaCPF(const QString &cpf)
{
    const auto d = digitsOf(cpf, u" -.");
    if (!d)
        return false;
    if (d->isEmpty())
        return true;
    if (d->size() != 11)
        return false;
    // The remainder by 11 is the check digit, with 10 turned into 0. Digits 111444777 sum to 234,
    // so dv1 is 3; the second sum is then 225 and gives 5.
    int s1 = 0;
    for (int i = 1; i <= 9; ++i)
        s1 += i * d->at(i - 1);
    const int dv1 = s1 % 11 % 10;
    if (dv1 != d->at(9))
        return false;
    int s2 = 9 * dv1;
    for (int i = 1; i <= 8; ++i)
        s2 += i * d->at(i);
    return s2 % 11 % 10 == d->at(10);
}

bool ValidaCNPJ(const QString &cnpj)
{
    // Weights match the digits by position; w2 has one more entry, the 9 that weighs the first
    // check digit.
    static const int w1[] = {6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int w2[] = {5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    const auto d = digitsOf(cnpj, u" -./");
    if (!d)
        return false;
    if (d->isEmpty())
        return true;
    if (d->size() != 14)
        return false;
    int s1 = 0;
    for (int i = 0; i < 12; ++i)
        s1 += d->at(i) * w1[i];
    if (s1 % 11 % 10 != d->at(12))
        return false;
    int s2 = 0;
    for (int i = 0; i < 13; ++i)
        s2 += d->at(i) * w2[i];
    return s2 % 11 % 10 == d->at(13);
}

} // namespace orvex
