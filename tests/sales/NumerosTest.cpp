#include "sales/Numeros.h"

#include <gtest/gtest.h>

using namespace orvex::sales;

namespace {

// The cuts and roundings the item rules rely on, on values whose double is a
// hair below or above the decimal the user typed.
TEST(NumerosTest, TruncarDecimaisCutsTheDecimalValue)
{
    struct Caso {
        double valor;
        int casas;
        double esperado;
    };
    for (const Caso &c : {Caso{19.99, 4, 19.99}, Caso{1.15, 2, 1.15}, Caso{2.999, 2, 2.99},
                          Caso{-1.23456, 4, -1.2345}, Caso{9.99996, 4, 9.9999}, Caso{0.0, 4, 0.0},
                          Caso{10.0, 0, 10.0}})
        EXPECT_EQ(TruncarDecimais(c.valor, c.casas), c.esperado) << c.valor << " " << c.casas;
}

TEST(NumerosTest, ArredondaValorTiesToEven)
{
    struct Caso {
        double valor;
        int casas;
        double esperado;
    };
    for (const Caso &c : {Caso{0.125, 2, 0.12}, Caso{0.135, 2, 0.14}, Caso{-0.125, 2, -0.12},
                          Caso{9.99996, 4, 10.0}, Caso{2.675, 2, 2.68}, Caso{1.005, 2, 1.0}})
        EXPECT_EQ(arredondaValor(c.valor, c.casas), c.esperado) << c.valor << " " << c.casas;
}

TEST(NumerosTest, PriceReadsGoHalfAwayFromZero)
{
    EXPECT_EQ(precoQuatroCasas(1.23445), 1.2345);
    EXPECT_EQ(precoQuatroCasas(-1.23445), -1.2345);
    EXPECT_EQ(precoQuatroCasas(19.99), 19.99);
    EXPECT_EQ(precoQuatroCasas(9.99996), 10.0);
}

TEST(NumerosTest, ItemTotalMultipliesExactly)
{
    // 3 × 1.005 is exactly 3.015 and goes to 3.02; the double product (3.0149999…) would give 3.01.
    EXPECT_EQ(valorTotalItem(3, 1.005, QStringLiteral("U"), QStringLiteral("UN"), 0), 3.02);
    EXPECT_EQ(valorTotalItem(5, 0.025, QStringLiteral("U"), QStringLiteral("UN"), 0), 0.12);
    EXPECT_EQ(valorTotalItem(2, 1.5, QStringLiteral("U"), QStringLiteral("KG"), 0.45), 1.35);
    EXPECT_EQ(valorTotalItem(2, 1.5, QStringLiteral("P"), QStringLiteral("KG"), 0.45), 3.0);
    EXPECT_EQ(valorTotalItem(2, 1.5, QStringLiteral("U"), QStringLiteral("KG"), 0), 0.0);
}

} // namespace
