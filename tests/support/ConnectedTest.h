#pragma once

#include "TestDatabase.h"
#include "data/Connection.h"
#include "db/Database.h"
#include "db/SessionSetup.h"

namespace orvex::test {

// A fresh database and a module session on it (role, formats, company 1),
// installed as the primary connection of the database routines.
class ConnectedTest : public DatabaseTest {
protected:
    void SetUp() override { connectAs(QStringLiteral("teste"), conn); db::setConnection(&conn); }
    void TearDown() override
    {
        db::setConnection(nullptr);
        conn.close();
    }
    // Opens another session on the same database as `login`.
    void connectAs(const QString &login, data::Connection &c, const QString &company = QStringLiteral("1"))
    {
        c.setParams(db.connectionParams(login));
        c.setParam(QStringLiteral("DEFAULT COMPANY"), company);
        c.setAfterConnect([](data::Connection &s) { db::setUpSession(s); });
        c.open();
    }

    data::Connection conn;
};

} // namespace orvex::test
