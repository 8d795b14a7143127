#pragma once

#include "TestDatabase.h"
#include "data/Connection.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvex::test {

// A connection of the test login with the application role set, as the
// session set-up leaves it.
inline std::unique_ptr<data::Connection> openAppConnection(const TestDatabase &db,
                                                           const QString &login = QStringLiteral("teste"))
{
    auto connection = std::make_unique<data::Connection>();
    connection->setParams(db.connectionParams(login));
    connection->open();
    connection->execute(QStringLiteral("SET ROLE orvex_user"));
    return connection;
}

// A suite whose cases only read what statements compute: one database and
// one session for all of them, rather than a copy of the template each.
template <typename Base = ::testing::Test>
class SharedSessionTest : public Base {
protected:
    static void SetUpTestSuite()
    {
        shared = std::make_unique<TestDatabase>();
        connection = openAppConnection(*shared);
    }
    static void TearDownTestSuite()
    {
        connection.reset();
        shared.reset();
    }
    inline static std::unique_ptr<TestDatabase> shared;
    inline static std::unique_ptr<data::Connection> connection;
};

} // namespace orvex::test
