/*
 * Table tests for the two Brazilian document checks, ValidaCPF and ValidaCNPJ. Punctuation may be
 * present or absent, but a wrong check digit, a missing digit or a foreign character fails. An
 * empty string or blank mask passes, so a caller that needs a number must test for that itself.
 */
#include "framework/Validacao.h"

#include <gtest/gtest.h>

using namespace orvex;

TEST(ValidacaoTest, Cpf)
{
    // For 529982247 the weights 10 to 2 sum to 295, and 2950 mod 11 gives the first check digit,
    // 2. Weights 11 to 2 over the ten digits sum to 347, and 3470 mod 11 gives 5.
    const struct {
        const char *cpf;
        bool valid;
    } cases[] = {
        {"529.982.247-25", true},
        {"52998224725", true},
        {"529.982.247-24", false},
        {"111.111.111-11", true},   // one repeated digit passes the rule
        {"529.982.247-2", false},   // 10 digits
        {"5299822472", false},
        {"529.982.247-2a", false},  // a letter
        {"529/982.247-25", false},  // "/" is not a CPF character
        {"   .   .   -  ", true},   // empty mask
        {"", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidaCPF(QString::fromUtf8(c.cpf)), c.valid) << c.cpf;
}

TEST(ValidacaoTest, Cnpj)
{
    // The two letter cases have 14 characters besides the punctuation but only 13 digits.
    const struct {
        const char *cnpj;
        bool valid;
    } cases[] = {
        {"11.222.333/0001-81", true},
        {"11222333000181", true},
        {"11.222.333/0001-80", false},
        {"11.222.333/0001-8", false},
        {"a1.222.333/0001-81", false},
        {"11.222.333/0001-8x", false},
        {"  .   .   /    -  ", true},
        {"", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidaCNPJ(QString::fromUtf8(c.cnpj)), c.valid) << c.cnpj;
}
