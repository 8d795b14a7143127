// scripts/erpdb install on a database that already holds the module and the
// demo's data: what is missing comes back, nothing else moves, and a database
// that lacks part of the ERP is refused untouched.
#include "TestDatabase.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace orvex;

namespace {

// Row count of every table of the ERP schemas.
const char kContagens[] = R"SQL(
SELECT string_agg(format('%s=%s', c.oid::regclass,
         (xpath('/row/n/text()', query_to_xml(format('SELECT count(*) AS n FROM %s', c.oid::regclass), false, true, '')))[1]::text),
       ',' ORDER BY c.oid::regclass::text)
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind = 'r' AND n.nspname LIKE 'orvex%'
)SQL";

// Every function of the ERP schemas: signature, body, owner, settings, rights.
const char kRotinas[] = R"SQL(
SELECT string_agg(concat_ws(':', p.oid::regprocedure::text, md5(p.prosrc), p.proowner::regrole::text,
                            array_to_string(p.proconfig, ';'), p.proacl::text, p.prosecdef::text),
                  ',' ORDER BY p.oid::regprocedure::text)
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
 WHERE n.nspname LIKE 'orvex%'
)SQL";

// Every relation of the ERP schemas with its columns, kind and rights.
const char kRelacoes[] = R"SQL(
SELECT string_agg(concat_ws(':', c.oid::regclass::text, c.relkind::text, c.relacl::text,
                            (SELECT string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod), ';' ORDER BY a.attnum)
                               FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped)),
                  ',' ORDER BY c.oid::regclass::text)
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE n.nspname LIKE 'orvex%'
)SQL";

// The installation time is part of the text, so a version recorded again under the same number
// would show as a change.
const char kVersoes[] = "SELECT string_agg(versao || '@' || instalado_em, ',') FROM orvex.modulo_versao";

// The status is the script's exit code, or -1 if the process crashed, which keeps a crash apart
// from the 1 of a refusal.
struct Resultado {
    int status = -1;
    QString saida;
};

Resultado install(const QString &db)
{
    QProcess p;
    // Error output is merged into the same text, so a message is found whichever channel the
    // script wrote it to.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(test::sourceDir() + QStringLiteral("/scripts/erpdb"), {QStringLiteral("install"), db});
    // Waits up to five minutes, since the default of thirty seconds could cut a full install
    // short.
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Joins the four snapshots into one text, so a single comparison covers row counts, routines,
// relations and recorded versions. Rows are compared by number, not by content.
QString estado(const test::TestDatabase &db)
{
    return db.scalar(QString::fromLatin1(kContagens)) + u'\n' + db.scalar(QString::fromLatin1(kRotinas)) + u'\n'
        + db.scalar(QString::fromLatin1(kRelacoes)) + u'\n' + db.scalar(QString::fromLatin1(kVersoes));
}

TEST(InstallTest, RestoresRoutinesKeepsEveryRowAndASecondRunChangesNothing)
{
    test::TestDatabase db(test::TestDatabase::demoTemplate());
    const QString contagens = db.scalar(QString::fromLatin1(kContagens));
    const QString rotinas = db.scalar(QString::fromLatin1(kRotinas));
    const QString versoes = db.scalar(QString::fromLatin1(kVersoes));
    ASSERT_FALSE(versoes.isEmpty());
    // Two kinds of damage: one function is gone, and another keeps its signature but answers 42.
    // The second is visible only because the snapshot holds a hash of each body.
    db.exec(QStringLiteral("DROP FUNCTION orvex.pkg_rpl__replication_mode();"
                           "CREATE OR REPLACE FUNCTION orvex.pkg_orvex__get_empresa() RETURNS integer"
                           " LANGUAGE sql STABLE AS 'SELECT 42'"));
    // Proves that the snapshot notices the damage; otherwise the equality after the install would
    // mean nothing.
    ASSERT_NE(db.scalar(QString::fromLatin1(kRotinas)), rotinas);

    const Resultado primeira = install(db.name());
    ASSERT_EQ(primeira.status, 0) << primeira.saida.toStdString();
    EXPECT_EQ(db.scalar(QString::fromLatin1(kRotinas)), rotinas);
    EXPECT_EQ(db.scalar(QString::fromLatin1(kContagens)), contagens);
    EXPECT_EQ(db.scalar(QString::fromLatin1(kVersoes)), versoes);
    // The original body is back: it answers 0 here, not the 42 put in above.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT orvex.pkg_orvex__get_empresa()")), QStringLiteral("0"));

    // Taken after the first run, so the comparison below measures the second run alone.
    const QString depois = estado(db);
    const Resultado segunda = install(db.name());
    ASSERT_EQ(segunda.status, 0) << segunda.saida.toStdString();
    EXPECT_EQ(estado(db), depois);
}

TEST(InstallTest, MissingTableOrColumnIsNamedAndNothingChanges)
{
    test::TestDatabase db;
    // The dropped function is one that an install restores, as the test above shows. Its absence
    // afterwards, seen through the routines in the snapshot, proves that the refusal comes before
    // any repair.
    db.exec(QStringLiteral("ALTER TABLE orvex_fin.cliente DROP COLUMN nome_fantazia CASCADE;"
                           "DROP TABLE orvex_pcp.ordem_transferencia CASCADE;"
                           "DROP FUNCTION orvex.pkg_rpl__replication_mode()"));
    // Taken after the drops, because CASCADE may remove dependent objects too and those belong to
    // the state that must not change.
    const QString antes = estado(db);
    const Resultado r = install(db.name());
    EXPECT_EQ(r.status, 1);
    // Both problems must appear in the output of the same run, so the check cannot stop at the
    // first one it finds.
    EXPECT_TRUE(r.saida.contains(QStringLiteral("orvex_fin.cliente: column nome_fantazia is missing"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("orvex_pcp.ordem_transferencia: missing"))) << r.saida.toStdString();
    EXPECT_EQ(estado(db), antes);
}

} // namespace
