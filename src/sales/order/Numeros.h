#pragma once

#include <QString>

namespace orvex::sales {

// The number helpers of the order screens, worked on the exact decimal value
// of each double (see data::Decimal): 19.99 cut to 4 places stays 19.99, and
// 3 × 1.005 is 3.015, which rounds to 3.02.

// `valor` cut to `casas` decimals toward zero: 2.999 -> 2.99, -1.23456 -> -1.2345.
double TruncarDecimais(double valor, int casas);

// `valor` rounded to `casas` decimals, ties to even: 0.125 -> 0.12, 0.135 -> 0.14.
double arredondaValor(double valor, int casas);

// A price read from the price function, taken to 4 decimals with halves
// away from zero: 1.23445 -> 1.2345.
double precoQuatroCasas(double valor);

// An item's total: quantidade × valorUnitario, also × pesoLiquido when the
// item is sold by unit (tipoUnidadeMedida other than "P") and the product is
// kept in kilograms (codigoUnidadeMedida "KG"); the product is exact and is
// rounded to the cent with ties to even. The server's
// orvex_ven.valor_total_item gives the same value.
double valorTotalItem(double quantidade, double valorUnitario, const QString &tipoUnidadeMedida,
                      const QString &codigoUnidadeMedida, double pesoLiquido);

} // namespace orvex::sales
