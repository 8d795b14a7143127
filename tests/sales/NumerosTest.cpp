/*
 * Checks the cuts, roundings and item totals of the order rules in two steps. The first group
 * compares the C++ helpers with fixed figures and needs no database. The second sends similar
 * cases through SQL functions on the fixture's connection and compares both results as Decimal, so
 * no tolerance hides a difference in the last digit. A change to a rounding rule therefore has to
 * be made on both sides, or the second group fails.
 */
#include "sales/order/Numeros.h"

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
    // The double nearest 1.15 lies just below it, so cutting the binary value would give 1.14.
    // Negative values are cut toward zero: -1.23456 becomes -1.2345, where a floor would give
    // -1.2346.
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
    // A tie is judged on the typed decimal and goes to the even digit: 2.675 is 267.5 hundredths
    // and gives 268, 1.005 is 100.5 and gives 100.
    for (const Caso &c : {Caso{0.125, 2, 0.12}, Caso{0.135, 2, 0.14}, Caso{-0.125, 2, -0.12},
                          Caso{9.99996, 4, 10.0}, Caso{2.675, 2, 2.68}, Caso{1.005, 2, 1.0}})
        EXPECT_EQ(arredondaValor(c.valor, c.casas), c.esperado) << c.valor << " " << c.casas;
}

// Half-even would turn 1.23445 (12344.5 ten-thousandths) into 1.2344, so arredondaValor with four
// places can't replace precoQuatroCasas.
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
    // Exactly 0.125, a tie, so the even digit wins.
    EXPECT_EQ(valorTotalItem(5, 0.025, QStringLiteral("U"), QStringLiteral("UN"), 0), 0.12);
    // Type U with unit KG brings the weight in: 2 × 1.5 × 0.45 = 1.35.
    EXPECT_EQ(valorTotalItem(2, 1.5, QStringLiteral("U"), QStringLiteral("KG"), 0.45), 1.35);
    // Type P leaves the weight out, even for KG: 2 × 1.5 = 3.
    EXPECT_EQ(valorTotalItem(2, 1.5, QStringLiteral("P"), QStringLiteral("KG"), 0.45), 3.0);
    // A zero weight is multiplied in like any other; it doesn't fall back to quantity times price.
    EXPECT_EQ(valorTotalItem(2, 1.5, QStringLiteral("U"), QStringLiteral("KG"), 0), 0.0);
}

} // namespace

#include "ConnectedTest.h"
#include "data/Decimal.h"
#include "data/Query.h"

namespace {

using orvex::data::Decimal;

// The server's twins give the same figures as the screens' helpers.
class NumerosServidorTest : public orvex::test::ConnectedTest {
protected:
    Decimal sql(const QString &expressao)
    {
        // The cast to text hands over the decimal digits of the result, with no double in between.
        orvex::data::Query q(conn, QStringLiteral("SELECT (%1)::text").arg(expressao));
        q.exec();
        const auto v = Decimal::fromString(q.scalar().toString());
        // A failed EXPECT doesn't end the test: the expression is reported and the loop goes on
        // with a default Decimal.
        EXPECT_TRUE(v.has_value()) << expressao.toStdString();
        return v.value_or(Decimal());
    }
    static Decimal d(double v) { return Decimal::fromDouble(v); }
};

TEST_F(NumerosServidorTest, HelpersAgreeWithTheirSqlTwins)
{
    enum Regra { T, R, H };
    struct Caso {
        Regra regra;
        const char *valor; // as the SQL literal and, through a double, for C++
        int casas;
        const char *esperado;
    };
    // Negative places round left of the point: 1250 at -2 is 12.5 hundreds, a tie that goes to the
    // even 12, so 1200.
    for (const Caso &c : {Caso{T, "19.99", 4, "19.99"}, Caso{T, "1.15", 2, "1.15"}, Caso{T, "2.999", 2, "2.99"},
                          Caso{T, "-1.23456", 4, "-1.2345"}, Caso{R, "0.125", 2, "0.12"}, Caso{R, "0.135", 2, "0.14"},
                          Caso{R, "-0.125", 2, "-0.12"}, Caso{R, "9.99996", 4, "10.0000"},
                          Caso{R, "2.5", 0, "2"}, Caso{R, "1250", -2, "1200"},
                          Caso{H, "1.23445", 4, "1.2345"}, Caso{H, "0.125", 2, "0.13"}}) {
        const double valor = QString::fromLatin1(c.valor).toDouble();
        const Decimal esperado = *Decimal::fromString(QString::fromLatin1(c.esperado));
        Decimal cpp, servidor;
        const QString literal = QString::fromLatin1(c.valor);
        switch (c.regra) {
        case T:
            cpp = d(orvex::sales::TruncarDecimais(valor, c.casas));
            servidor = sql(QStringLiteral("orvex.truncar_decimais(%1, %2)").arg(literal).arg(c.casas));
            break;
        case R:
            cpp = d(orvex::sales::arredondaValor(valor, c.casas));
            servidor = sql(QStringLiteral("orvex.arredonda_valor(%1, %2)").arg(literal).arg(c.casas));
            break;
        case H:
            // Rule H sets Decimal itself against PostgreSQL's round, which takes numeric ties away
            // from zero: 0.125 gives 0.13 here and 0.12 under R.
            cpp = Decimal::fromDouble(valor).roundHalfAwayFromZero(c.casas);
            servidor = sql(QStringLiteral("round(%1, %2)").arg(literal).arg(c.casas));
            break;
        }
        EXPECT_EQ(cpp, esperado) << c.valor << " " << c.casas;
        EXPECT_EQ(servidor, esperado) << c.valor << " " << c.casas;
    }
    // 3 × 1.005 is exactly 3.015: both sides multiply exactly and round to 3.02.
    EXPECT_EQ(sql(QStringLiteral("orvex.arredonda_valor(3 * 1.005, 2)")), d(3.02));
    EXPECT_EQ((d(3) * d(1.005)).roundHalfEven(2), d(3.02));
}

TEST_F(NumerosServidorTest, ItemTotalsAgreeWithTheServer)
{
    struct Caso {
        double quantidade, unitario;
        const char *tipo, *unidade;
        double peso;
    };
    // The table holds no expected figures, only inputs on which both sides must agree. -1 × 0.125
    // is a negative tie, and 7 × 0.0005 = 0.0035 rounds down to nothing.
    for (const Caso &c : {Caso{3, 1.005, "U", "UN", 0}, Caso{1, 0.125, "U", "UN", 0}, Caso{1, 0.135, "U", "UN", 0},
                          Caso{5, 0.025, "U", "UN", 0}, Caso{7, 0.0005, "U", "UN", 0},
                          Caso{2, 1.5, "U", "KG", 0.45}, Caso{2.5, 3.3333, "U", "KG", 2}, Caso{15, 19.99, "P", "KG", 5},
                          Caso{-1, 0.125, "U", "UN", 0}, Caso{12, 19.9899, "U", "UN", 0}, Caso{0.375, 2.1, "P", "KG", 1}}) {
        const Decimal cpp = d(orvex::sales::valorTotalItem(c.quantidade, c.unitario, QString::fromLatin1(c.tipo),
                                                           QString::fromLatin1(c.unidade), c.peso));
        // The numbers reach the server as Decimal text made from the same doubles, so both sides
        // start from the same digits.
        const Decimal servidor = sql(QStringLiteral("orvex_ven.valor_total_item(%1, %2, '%3', '%4', %5)")
                                         .arg(d(c.quantidade).toString(), d(c.unitario).toString(),
                                              QString::fromLatin1(c.tipo), QString::fromLatin1(c.unidade),
                                              d(c.peso).toString()));
        EXPECT_EQ(cpp, servidor) << c.quantidade << " x " << c.unitario << " " << c.tipo << " " << c.unidade;
    }
}

} // namespace
