#include "ConnectedTest.h"
#include "data/Query.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace orvex;

namespace {

// Every schema-qualified name in the module's SQL (C++ sources and server
// routines) must exist in the database as a table, view, sequence or
// function, so code and schema cannot drift apart.
TEST(SchemaTest, EveryQualifiedNameInTheSourcesExists)
{
    test::TestDatabase db;
    static const QRegularExpression name(
        QStringLiteral("\\b(orvex(?:_ven|_fin|_fis|_crm|_mat|_rh|_pcp)?)\\.([a-z_][a-z0-9_$]*)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> names;
    const QString root = test::sourceDir();
    for (const auto &[dir, filters] : {std::pair{QStringLiteral("/src"), QStringList{QStringLiteral("*.cpp"), QStringLiteral("*.h")}},
                                       std::pair{QStringLiteral("/db/routines"), QStringList{QStringLiteral("*.sql")}}}) {
        QDirIterator it(root + dir, filters, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = name.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                const QString object = match.captured(2).toLower();
                // Oracle package routines written with a dot (PKG_X.ROUTINE) name
                // the package, which the database keeps as PKG_X__ROUTINE functions.
                if (object.startsWith(QStringLiteral("pkg_")))
                    continue;
                names.insert(match.captured(1).toLower() + u'.' + object);
            }
        }
    }
    ASSERT_FALSE(names.isEmpty());
    QStringList missing;
    for (const QString &n : names) {
        const QString found = db.scalar(QStringLiteral(
            "SELECT count(*) FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace "
            " WHERE s.nspname || '.' || c.relname = '%1' AND c.relkind IN ('r','v','S','m','p') "
            "UNION ALL SELECT count(*) FROM pg_proc p JOIN pg_namespace s ON s.oid = p.pronamespace "
            " WHERE s.nspname || '.' || p.proname = '%1' ORDER BY 1 DESC LIMIT 1").arg(n));
        if (found == u"0")
            missing << n;
    }
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "missing in the database: " << missing.join(u", ").toStdString();
}

class SessionPrivateTablesTest : public test::ConnectedTest {
protected:
    static QStringList rows(data::Connection &c, const QString &sql) { return test::rows(c, sql); }
};

TEST_F(SessionPrivateTablesTest, EachSessionSeesOnlyItsOwnRows)
{
    data::Connection other;
    connectAs(QStringLiteral("agente2"), other);
    const QString fillList = QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero) VALUES (12, %1)");
    const QString fillItem = QStringLiteral(
        "INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade, valor_unitario, valor_total) "
        "VALUES (100, %1, 2, %1 * 2)");
    conn.execute(fillList.arg(1));
    other.execute(fillList.arg(2));
    conn.execute(fillItem.arg(3));
    other.execute(fillItem.arg(5));

    const QString readList = QStringLiteral("SELECT numero FROM orvex.clausula_in WHERE chave = 12");
    const QString readItems = QStringLiteral(
        "SELECT sequencial_produto, quantidade, SUM(valor_total) OVER () FROM orvex_crm.temp_item_pedido");
    EXPECT_EQ(rows(conn, readList), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(other, readList), QStringList{QStringLiteral("2")});
    EXPECT_EQ(rows(conn, readItems), QStringList{QStringLiteral("100/3/6")});
    EXPECT_EQ(rows(other, readItems), QStringList{QStringLiteral("100/5/10")});

    // One session's unqualified delete leaves the other's rows.
    conn.execute(QStringLiteral("DELETE FROM orvex_crm.temp_item_pedido i"));
    conn.execute(QStringLiteral("DELETE FROM orvex.clausula_in WHERE chave = 12"));
    EXPECT_TRUE(rows(conn, readItems).isEmpty());
    EXPECT_EQ(rows(other, readItems), QStringList{QStringLiteral("100/5/10")});
    EXPECT_EQ(rows(other, readList), QStringList{QStringLiteral("2")});

    // A new session does not see the rows of an ended one, and its set-up
    // purges them.
    const QString otherPid = rows(other, QStringLiteral("SELECT pg_backend_pid()")).value(0);
    other.close();
    // The server ends a closed session's backend on its own time; a backend
    // that stays would make the purge below prove nothing.
    ASSERT_TRUE(db.waitSessionEnd(otherPid.toInt())) << "the closed session " << otherPid.toStdString() << " never ended";
    data::Connection later;
    connectAs(QStringLiteral("agente2"), later);
    EXPECT_TRUE(rows(later, readItems).isEmpty());
    EXPECT_TRUE(rows(later, readList).isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_crm.temp_item_pedido_sessao")), QStringLiteral("0"));
}

// The wait above fails rather than passing by when the old session stays.
TEST_F(SessionPrivateTablesTest, WaitingForASessionThatStaysFails)
{
    const QString pid = db.scalar(QStringLiteral(
        "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND usename = 'teste' LIMIT 1"));
    ASSERT_FALSE(pid.isEmpty());
    EXPECT_FALSE(db.waitSessionEnd(pid.toInt(), 50));
}

} // namespace
