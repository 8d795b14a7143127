#pragma once

#include "TestDatabase.h"
#include "data/Connection.h"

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

} // namespace orvex::test
