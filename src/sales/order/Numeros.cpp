/*
 * Does the order screens' rounding and item totals on exact decimals, going back to double just
 * for the result.
 */
#include "sales/order/Numeros.h"

#include "data/Decimal.h"

namespace orvex::sales {

using data::Decimal;

double TruncarDecimais(double valor, int casas)
{
    return Decimal::fromDouble(valor).truncate(casas).toDouble();
}

double arredondaValor(double valor, int casas)
{
    return Decimal::fromDouble(valor).roundHalfEven(casas).toDouble();
}

double precoQuatroCasas(double valor)
{
    return Decimal::fromDouble(valor).roundHalfAwayFromZero(4).toDouble();
}

double valorTotalItem(double quantidade, double valorUnitario, const QString &tipoUnidadeMedida,
                      const QString &codigoUnidadeMedida, double pesoLiquido)
{
    Decimal total = Decimal::fromDouble(quantidade) * Decimal::fromDouble(valorUnitario);
    // For a KG product with net weight 2.5, 3 units at 10.00 give 75.00; the same figures with
    // type "P" give 30.00.
    if (tipoUnidadeMedida != QLatin1String("P") && codigoUnidadeMedida == QLatin1String("KG"))
        total *= Decimal::fromDouble(pesoLiquido);
    return total.roundHalfEven(2).toDouble();
}

} // namespace orvex::sales
