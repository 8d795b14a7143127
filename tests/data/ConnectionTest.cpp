/*
 * Exercises a Connection against a live PostgreSQL server: opening, the hook run after connecting,
 * transactions, and what a DatabaseError carries. SetUp creates the table through db before it
 * opens the connection under test, so the table and its grant exist before the first statement.
 * Tests write through the connection and count the rows through db.
 */
#include "DataTestSupport.h"
#include "data/DatabaseError.h"
#include "data/Query.h"

#include <gtest/gtest.h>

using namespace orvex::data;

namespace orvex::test {

class ConnectionTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        db.exec(QStringLiteral("CREATE TABLE orvex_ven.teste_conexao (id int PRIMARY KEY, nome varchar(20));"
                               "GRANT ALL ON orvex_ven.teste_conexao TO orvex_user"));
        connection = openAppConnection(db);
    }
    int count() const { return db.scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.teste_conexao")).toInt(); }
    std::unique_ptr<Connection> connection;
};

TEST_F(ConnectionTest, KeepsOwnParametersAndRunsAfterConnectHook)
{
    Connection c;
    c.setParams(db.connectionParams());
    c.setParam(QStringLiteral("Default Company"), QStringLiteral("7"));
    QString seen;
    c.setAfterConnect([&](Connection &self) {
        // Set as "Default Company" and read back in capitals, so parameter names ignore case. The
        // query below shows that statements already run inside the hook; together they build
        // "7/UTF8".
        seen = self.param(QStringLiteral("DEFAULT COMPANY"));
        Query q(self, QStringLiteral("SELECT current_setting('client_encoding')"));
        q.exec();
        seen += QLatin1Char('/') + q.scalar().toString();
    });
    c.open();
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(seen, QStringLiteral("7/UTF8"));
}

TEST_F(ConnectionTest, AfterConnectFailureLeavesItClosed)
{
    Connection c;
    c.setParams(db.connectionParams());
    // The hook's exception comes out of open(), and a login that had already succeeded must not
    // leave the connection open.
    c.setAfterConnect([](Connection &) { throw std::runtime_error("recusado"); });
    EXPECT_THROW(c.open(), std::runtime_error);
    EXPECT_FALSE(c.isOpen());
}

TEST_F(ConnectionTest, RefusedLoginIsADatabaseError)
{
    Connection c;
    auto params = db.connectionParams();
    // The other parameters stay as db gave them, so the unknown user name is what the login is
    // refused for.
    params.insert(QStringLiteral("user"), QStringLiteral("ninguem_existe"));
    c.setParams(params);
    try {
        c.open();
        FAIL() << "login accepted";
    } catch (const DatabaseError &e) {
        EXPECT_FALSE(e.serverMessage().isEmpty());
    }
    EXPECT_FALSE(c.isOpen());
}

TEST_F(ConnectionTest, FailingStatementLeavesTransactionUsable)
{
    connection->begin();
    connection->execute(QStringLiteral("INSERT INTO orvex_ven.teste_conexao VALUES (1, 'um')"));
    try {
        // After an error PostgreSQL refuses further statements in a transaction until a rollback,
        // so execute() has to confine this failure for row 2 to go in and both rows to be
        // committed.
        connection->execute(QStringLiteral("INSERT INTO orvex_ven.teste_conexao VALUES (1, 'repetido')"));
        FAIL() << "duplicate accepted";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
        EXPECT_TRUE(e.statement().contains(QStringLiteral("repetido")));
    }
    connection->execute(QStringLiteral("INSERT INTO orvex_ven.teste_conexao VALUES (2, 'dois')"));
    connection->commit();
    EXPECT_EQ(count(), 2);
}

TEST_F(ConnectionTest, TransactionGuardRollsBackUnlessCommitted)
{
    {
        Transaction t(*connection);
        connection->execute(QStringLiteral("INSERT INTO orvex_ven.teste_conexao VALUES (1, 'um')"));
    }
    // Leaving the block without commit() rolled the insert back. Had row 1 stayed, the same insert
    // in the next block would hit the primary key.
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(count(), 0);
    {
        Transaction t(*connection);
        connection->execute(QStringLiteral("INSERT INTO orvex_ven.teste_conexao VALUES (1, 'um')"));
        t.commit();
    }
    EXPECT_EQ(count(), 1);
    // The first begin() succeeds and the second throws, which leaves a transaction open for the
    // rollback() below to end.
    EXPECT_THROW({ connection->begin(); connection->begin(); }, DatabaseError);
    connection->rollback();
}

TEST_F(ConnectionTest, ErrorCarriesStateAndPositionButNoBoundValue)
{
    Query q(*connection, QStringLiteral("SELECT nome FROM orvex_ven.teste_conexao WHERE id = :ID AND coluna_errada = :SEGREDO"));
    q.bind(QStringLiteral("ID"), 1).bind(QStringLiteral("SEGREDO"), QStringLiteral("senha-secreta"));
    try {
        q.exec();
        FAIL();
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("42703"));
        EXPECT_GT(e.position(), 0);
        EXPECT_TRUE(e.statement().contains(QStringLiteral("coluna_errada")));
        // The statement keeps its :SEGREDO placeholder, so the bound text must be absent from all
        // four strings.
        const QString everything = e.serverMessage() + e.statement() + e.detail() + QString::fromUtf8(e.what());
        EXPECT_FALSE(everything.contains(QStringLiteral("senha-secreta")));
    }
}

TEST_F(ConnectionTest, FailingRowDetailDoesNotRepeatValues)
{
    db.exec(QStringLiteral("ALTER TABLE orvex_ven.teste_conexao ADD COLUMN obrigatorio int NOT NULL DEFAULT 0"));
    // An explicit NULL bypasses the DEFAULT 0. PostgreSQL's detail for this error normally lists
    // the whole failing row, NOME included, so it cannot be passed on as it is.
    Query q(*connection, QStringLiteral("INSERT INTO orvex_ven.teste_conexao (id, nome, obrigatorio) VALUES (1, :NOME, NULL)"));
    q.bind(QStringLiteral("NOME"), QStringLiteral("token-secreto"));
    try {
        q.exec();
        FAIL();
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("23502"));
        EXPECT_FALSE(e.detail().contains(QStringLiteral("token-secreto")));
    }
}

} // namespace orvex::test
