#pragma once

#include <QString>

namespace orvex {

// CPF check digits (weights 1..9). Blanks, "-" and "." are allowed around
// the digits; no digit at all is valid (an empty mask); numbers of one
// repeated digit pass the rule and are accepted.
bool ValidaCPF(const QString &cpf);

// CNPJ check digits. Blanks, "-", "." and "/" are allowed; no digit is valid.
bool ValidaCNPJ(const QString &cnpj);

} // namespace orvex
