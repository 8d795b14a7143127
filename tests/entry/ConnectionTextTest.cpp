/*
 * Checks the two steps that turn a host's connection string into database parameters.
 * parseConnectionText splits the text into key and value pairs, and connectionParams takes the
 * SERVER NAME value among such pairs apart into host, port, dbname and service. Both tests run
 * from tables, where a nullptr means that the key must be missing from the result, not merely
 * empty.
 */
#include "entry/ConnectionText.h"

#include <gtest/gtest.h>

using namespace orvex::entry;

namespace {

struct TextCase {
    const char *name;
    const char *text;
    const char *server, *user, *password, *company; // nullptr: key absent
    // GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
    // reports instead of the raw bytes of the struct.
    friend void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }
};

class ConnectionTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConnectionTextTest, ParsesHostKeys)
{
    const TextCase &c = GetParam();
    const auto pairs = parseConnectionText(QString::fromUtf8(c.text));
    auto check = [&](const char *key, const char *expected) {
        // value() gives an empty string for a missing key, so absence has to be tested with
        // contains(); otherwise a key stored with an empty value would pass as absent.
        if (expected)
            EXPECT_EQ(pairs.value(QString::fromUtf8(key)).toStdString(), expected) << key;
        else
            EXPECT_FALSE(pairs.contains(QString::fromUtf8(key))) << key;
    };
    check("SERVER NAME", c.server);
    check("USER NAME", c.user);
    check("PASSWORD", c.password);
    check("DEFAULT COMPANY", c.company);
}

// Only the first equals sign splits a line, so PASSWORD=a=b==c gives a=b==c. The last argument
// builds the test names, which GoogleTest requires to be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionTextTest,
    ::testing::Values(
        TextCase{"CrLf", "SERVER NAME=db\r\nUSER NAME=ana\r\nPASSWORD=x\r\nDEFAULT COMPANY=2\r\n", "db", "ana", "x", "2"},
        TextCase{"Cr", "SERVER NAME=db\rUSER NAME=ana\rPASSWORD=x\rDEFAULT COMPANY=2", "db", "ana", "x", "2"},
        TextCase{"Lf", "SERVER NAME=db\nUSER NAME=ana\nPASSWORD=x\nDEFAULT COMPANY=2", "db", "ana", "x", "2"},
        TextCase{"LowerCaseKeys", "server name=db\nuser name=ana\npassword=x\ndefault company=3", "db", "ana", "x", "3"},
        TextCase{"FirstLineWins", "USER NAME=ana\nUSER NAME=bia\nSERVER NAME=db", "db", "ana", nullptr, nullptr},
        TextCase{"PasswordWithEquals", "PASSWORD=a=b==c\nSERVER NAME=db", "db", nullptr, "a=b==c", nullptr},
        TextCase{"OtherKeysIgnored", "FOO=1\nSERVER NAME=db\njunk line", "db", nullptr, nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConnectionParamsTest, MapsServerNameForms)
{
    // Without a slash the whole text is the dbname, while "/erp" gives the same dbname through an
    // empty host part, which must leave host out.
    struct {
        const char *server;
        const char *host, *port, *dbname, *service;
    } cases[] = {
        {"srv:5433/erp", "srv", "5433", "erp", nullptr},
        {"srv/erp", "srv", nullptr, "erp", nullptr},
        {"/erp", nullptr, nullptr, "erp", nullptr},
        {"erp", nullptr, nullptr, "erp", nullptr},
        {"service=producao", nullptr, nullptr, nullptr, "producao"},
    };
    for (const auto &c : cases) {
        QMap<QString, QString> pairs{{QStringLiteral("SERVER NAME"), QString::fromUtf8(c.server)},
                                     {QStringLiteral("FOO"), QStringLiteral("bar")}};
        const auto p = connectionParams(pairs);
        auto check = [&](const char *key, const char *expected) {
            if (expected)
                EXPECT_EQ(p.value(QString::fromUtf8(key)).toStdString(), expected) << c.server << " " << key;
            else
                EXPECT_FALSE(p.contains(QString::fromUtf8(key))) << c.server << " " << key;
        };
        check("host", c.host);
        check("port", c.port);
        check("dbname", c.dbname);
        check("service", c.service);
        // A pair with no matching connection parameter must be dropped here, not passed through.
        EXPECT_FALSE(p.contains(QStringLiteral("FOO")));
    }
}

} // namespace
