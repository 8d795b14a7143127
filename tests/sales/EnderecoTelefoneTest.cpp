// The tel: address of a phone as the records hold it.
#include "sales/client/EnderecoTelefone.h"

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

using sales::enderecoTelefone;

// Runs tables of stored phone values through the two overloads of enderecoTelefone and compares
// the tel: text that comes back. The text form drops a trunk zero or 0055, adds +55 where the
// country is missing and takes a missing area code from the second argument. Text that yields no
// usable number, too short or too long, gives an empty address. The cases are independent of each
// other, and SCOPED_TRACE names the one that fails.
TEST(EnderecoTelefone, StoredTextsBecomeDialableAddresses)
{
    struct Caso {
        const char *telefone;
        const char *ddd;
        const char *endereco;
    };
    const Caso casos[] = {
        {"(11) 3456-7890", "", "tel:+551134567890"},
        {"11 98765-4321", "", "tel:+5511987654321"},
        {"+1 212 555 0100", "", "tel:+12125550100"},
        {"ramal 12", "", ""},
        {"", "", ""},
        {"   ", "", ""},
        {"sem telefone", "", ""},
        {"0 11 3456-7890", "", "tel:+551134567890"},   // trunk prefix
        {"(011) 98765-4321", "", "tel:+5511987654321"},
        {"0055 11 3456-7890", "", "tel:+551134567890"}, // international prefix
        {"55 11 3456-7890", "", "tel:+551134567890"},   // country code without "+"
        {"+55 (62) 3333-4444", "", "tel:+556233334444"},
        {"3456-7890", "62", "tel:+556234567890"},        // area code added
        {"98765-4321", "(62)", "tel:+5562987654321"},
        {"3456-7890", "", "tel:34567890"},               // no area code known: local
        {"0800 123 4567", "", "tel:+558001234567"},
        {"12345678901234", "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.telefone);
        EXPECT_EQ(enderecoTelefone(QString::fromUtf8(c.telefone), QString::fromLatin1(c.ddd)),
                  QString::fromLatin1(c.endereco));
    }
}

TEST(EnderecoTelefone, PhonesKeptInPartsKeepTheirCountryCode)
{
    // A default QVariant is an empty field. Without ddi the result still gets +55; without ddd it
    // is the bare local number, even though ddi is 55; without numero it is empty.
    struct Caso {
        QVariant ddi, ddd, numero;
        const char *endereco;
    };
    const Caso casos[] = {
        {55.0, 62.0, 33334444.0, "tel:+556233334444"},
        {QVariant(), 11.0, 987654321.0, "tel:+5511987654321"},
        {1.0, 212.0, 5550100.0, "tel:+12125550100"},
        {55.0, QVariant(), 33334444.0, "tel:33334444"},
        {55.0, 62.0, QVariant(), ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.endereco);
        EXPECT_EQ(enderecoTelefone(c.ddi, c.ddd, c.numero), QString::fromLatin1(c.endereco));
    }
}

} // namespace
} // namespace orvex::test
