/*
 * Exercises shared lookup routines against a test database, then two text helpers that need none.
 * The database cases put rows in place through db, call a routine that takes no connection
 * argument, and compare its result; the IN-clause case goes the other way, writing through the
 * routine and reading the table back through conn. Steps inside a test depend on each other: an
 * empty-table check comes before its insert, and a sequence advances with each successful call.
 */
#include "ConnectedTest.h"
#include "data/Query.h"
#include "db/SharedRoutines.h"
#include "db/TextRoutines.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::db;

namespace {

class SharedRoutinesTest : public test::ConnectedTest {};

TEST_F(SharedRoutinesTest, BuscaValorGivesTextOrNull)
{
    // The valor column has two decimals, so row 1 is stored as 1234567.00. Row 3 holds x'y, the
    // doubled quote being SQL escaping. The grant gives orvex_user read access to the new table.
    db.exec(QStringLiteral(
        "INSERT INTO orvex_ven.entidade (id_entidade, nome, ativa) VALUES (1, 'Inteiro', 1), (2, 'Fração', 0);"
        "CREATE TABLE orvex.teste_valor (id numeric(10), valor numeric(12,2), nome varchar(20), flag numeric(1));"
        "INSERT INTO orvex.teste_valor VALUES (1, 1234567, 'a', 1), (2, 1234567.89, NULL, 0), (3, -0.5, 'x''y', NULL);"
        "GRANT SELECT ON orvex.teste_valor TO orvex_user;"));
    const QString t = QStringLiteral("ORVEX.TESTE_VALOR");
    // The result is text: 1234567.00 loses its zero decimals, row 2 keeps them after a comma, and
    // neither gets a thousands separator.
    EXPECT_EQ(BuscaValor(t, QStringLiteral("VALOR"), QStringLiteral("ID"), 1), QVariant(QStringLiteral("1234567")));
    EXPECT_EQ(BuscaValor(t, QStringLiteral("VALOR"), QStringLiteral("ID"), 2), QVariant(QStringLiteral("1234567,89")));
    EXPECT_EQ(BuscaValor(t, QStringLiteral("VALOR"), QStringLiteral("ID"), 3), QVariant(QStringLiteral("-0,5")));
    // The key is a double here and an int above; both must find their row.
    EXPECT_EQ(BuscaValor(t, QStringLiteral("NOME"), QStringLiteral("ID"), 3.0), QVariant(QStringLiteral("x'y")));
    EXPECT_EQ(BuscaValor(t, QStringLiteral("FLAG"), QStringLiteral("ID"), 1), QVariant(QStringLiteral("1")));  // 8-bit
    const QVariant none = BuscaValor(t, QStringLiteral("NOME"), QStringLiteral("ID"), 99);
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(none.isValid());  // Null, not an empty text
    // The extra condition goes on its own line.
    EXPECT_EQ(BuscaValor(t, QStringLiteral("NVL(VALOR,0)"), QStringLiteral("ID"), 1, QStringLiteral("NOME = 'a'")),
              QVariant(QStringLiteral("1234567")));
    // Row 1 exists but its nome is 'a', so the extra condition must narrow the key match, leaving
    // no row and an invalid QVariant.
    EXPECT_FALSE(BuscaValor(t, QStringLiteral("VALOR"), QStringLiteral("ID"), 1, QStringLiteral("NOME = 'b'")).isValid());
    // Names only: typed text cannot be handed to it.
    for (const auto &[table, column, cond] : {
             // One argument is bad in each tuple: a semicolon in the table, a FROM and line
             // comment in the column, then a semicolon and a block comment in the condition.
             std::tuple{QStringLiteral("orvex.teste_valor; DROP TABLE x"), QStringLiteral("valor"), QString()},
             std::tuple{t, QStringLiteral("valor FROM orvex.teste_valor --"), QString()},
             std::tuple{t, QStringLiteral("valor"), QStringLiteral("1=1; DELETE FROM orvex.teste_valor")},
             std::tuple{t, QStringLiteral("valor"), QStringLiteral("nome = 'a' /* x */")},
         })
        EXPECT_THROW(BuscaValor(table, column, QStringLiteral("ID"), 1, cond), std::invalid_argument)
            << table.toStdString() << column.toStdString() << cond.toStdString();
    // The three rows inserted above are still there, so the DELETE in the third tuple was never
    // run.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex.teste_valor")), QStringLiteral("3"));
}

TEST_F(SharedRoutinesTest, ValorConfigOnEmptyAndFilledTable)
{
    // Has to run before the insert below: with no configuration row the answer is an invalid
    // QVariant, not an error.
    EXPECT_FALSE(ValorConfig(QStringLiteral("UTILIZA_TABELA_PRECO")).isValid());
    db.exec(QStringLiteral("INSERT INTO orvex.config_orvex (utiliza_tabela_preco, mascara_cnpj) VALUES (1, '99.999')"));
    EXPECT_EQ(ValorConfig(QStringLiteral("UTILIZA_TABELA_PRECO")).toInt(), 1);
    EXPECT_EQ(ValorConfig(QStringLiteral("MASCARA_CNPJ")).toString(), QStringLiteral("99.999"));
}

TEST_F(SharedRoutinesTest, ProximoSequencialTrimsAndNamesUnknownSequence)
{
    db.exec(QStringLiteral("CREATE SEQUENCE orvex_ven.sq_teste START 41; GRANT USAGE ON orvex_ven.sq_teste TO orvex_user;"));
    EXPECT_EQ(ProximoSequencial(QStringLiteral("  ORVEX_VEN.SQ_TESTE  ")), 41.0);
    // START 41 makes the first call return 41; getting 42 here shows that the padded and the plain
    // name reach the same sequence.
    EXPECT_EQ(ProximoSequencial(QStringLiteral("ORVEX_VEN.SQ_TESTE")), 42.0);
    try {
        ProximoSequencial(QStringLiteral(" ORVEX_VEN.SQ_NADA "));
        // ADD_FAILURE records the failure without throwing, so the handler below sees only what
        // the routine threw. The expected message carries the name without its surrounding blanks.
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Sequence ORVEX_VEN.SQ_NADA não existe!");
    }
}

TEST_F(SharedRoutinesTest, ServerClockCompanyUserAndEntity)
{
    // Pinning the clock allows an exact comparison instead of a tolerance.
    db.setServerClock(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    EXPECT_EQ(DataHoraServidor(), QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    EXPECT_EQ(EmpresaAtual(), 1);
    EXPECT_EQ(UsuarioAtual(), QStringLiteral("TESTE"));
    db.exec(QStringLiteral("INSERT INTO orvex_ven.entidade (id_entidade, nome, ativa) VALUES (10, 'Ativa', 1), (11, 'Inativa', 0)"));
    EXPECT_EQ(EntidadeAtiva(10), 1);
    EXPECT_EQ(EntidadeAtiva(11), 0);
    // Entity 12 was never inserted and gives the same 0 as the inactive 11, so callers cannot tell
    // the two apart.
    EXPECT_EQ(EntidadeAtiva(12), 0);
}

TEST_F(SharedRoutinesTest, ClausulaInPicksColumnByType)
{
    InsereClausulaIn(12, 7);
    InsereClausulaIn(12, 7.5);
    InsereClausulaIn(12, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    InsereClausulaIn(12, QStringLiteral("abc"));
    // PostgreSQL sorts nulls last in ascending order, which fixes the row positions: 7 and 7.5 by
    // numero, then the date row, whose numero is null, then the text row, where numero and data
    // are both null.
    data::Query q(conn, QStringLiteral("SELECT numero, data, caracter FROM orvex.clausula_in WHERE chave = 12 ORDER BY numero, data, caracter"));
    q.exec();
    ASSERT_EQ(q.rowCount(), 4);
    EXPECT_EQ(q.value(0, 0).toDouble(), 7.0);
    EXPECT_EQ(q.value(1, 0).toDouble(), 7.5);
    EXPECT_EQ(q.value(2, 1).toDateTime().date(), QDate(2024, 3, 5));
    EXPECT_EQ(q.value(3, 2).toString(), QStringLiteral("abc"));
    // The type decides, not the value: a qint64 5 is refused although the int 7 was accepted
    // above.
    for (const QVariant &bad : {QVariant(true), QVariant(), QVariant(qint64(5))}) {
        try {
            InsereClausulaIn(12, bad);
            ADD_FAILURE() << "accepted " << bad.typeName();
        } catch (const std::exception &e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    }
    LimpaClausulaIn(12);
    q.exec();
    EXPECT_EQ(q.rowCount(), 0);
}

TEST(TextRoutinesTest, SubstituiTextoAndLocalizaLinha)
{
    // Matching runs from the left and does not overlap: the first two letters of "aaa" become "b"
    // and the last "a" stays. From the right it would give "ab". An empty search text leaves the
    // input unchanged.
    EXPECT_EQ(SubstituiTexto(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba"));
    EXPECT_EQ(SubstituiTexto(QStringLiteral("Aa"), QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("Ax"));
    EXPECT_EQ(SubstituiTexto(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    const QStringList lines{QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("tres"), QStringLiteral("dois")};
    EXPECT_EQ(LocalizaLinha(lines, QStringLiteral("dois"), 2, 3), 3);
    EXPECT_EQ(LocalizaLinha(lines, QStringLiteral("dois"), -1, 3), 1);
    EXPECT_EQ(LocalizaLinha(lines, QStringLiteral("dois"), 3, 1), 1);
    EXPECT_EQ(LocalizaLinha(lines, QStringLiteral("Dois"), 0, 3), -1);
}

} // namespace
