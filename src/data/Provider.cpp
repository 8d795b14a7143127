/*
 * Builds INSERT, UPDATE and DELETE text from a record's columns and runs it through Query. Each
 * builder checks the table name, then grows the text and the value list of one Statement together,
 * with values standing in the text as named markers. Updates and deletes find their row by its old
 * values through whereClause, and apply counts the rows hit to notice a record that changed in the
 * meantime.
 */
#include "Provider.h"

#include "Connection.h"
#include "DataSetError.h"
#include "Query.h"

#include <QRegularExpression>

namespace orvex::data {

namespace {

QString placeholder(Provider::Statement &statement, const QVariant &value)
{
    // Numbering continues from the values already held, so the SET and WHERE parts must share one
    // Statement: after P1 and P2 in SET, the first WHERE value is P3.
    const QString name = QStringLiteral("P%1").arg(statement.values.size() + 1);
    statement.values.append({name, value});
    return u':' + name;
}

} // namespace

bool Provider::sameValue(const QVariant &a, const QVariant &b)
{
    // Null against zero or empty text counts as different, so updateStatement writes such a
    // change.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

QString Provider::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

void Provider::checkTableName(const QString &table)
{
    // The builders write the table name as given, only trimmed, so it has to match here first. The
    // names orders, sales.orders and "My Table" pass; a.b.c does not, as at most one schema prefix
    // is accepted.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(?:(?:[A-Za-z_][A-Za-z0-9_$]*|"(?:[^"]|"")+")\.)?(?:[A-Za-z_][A-Za-z0-9_$]*|"(?:[^"]|"")+")\s*$)"));
    if (!pattern.match(table).hasMatch())
        throw DataSetError(QStringLiteral("Nome de tabela de atualização inválido: %1").arg(table));
}

QString Provider::whereClause(const std::vector<Column> &columns, Statement &statement)
{
    QStringList terms;
    for (const Column &c : columns) {
        if (!c.writable || !c.flags.testFlag(ProviderFlag::Where))
            continue;
        // In SQL "= NULL" is never true, so a bound null would fail to find the row.
        if (c.oldValue.isNull())
            terms.append(quoteIdentifier(c.name) + QStringLiteral(" IS NULL"));
        else if (c.oldValue.metaType().id() == QMetaType::QString && c.oldValue.toString().isEmpty())
            terms.append(quoteIdentifier(c.name) + QStringLiteral(" = ''")); // a bound '' would travel as NULL
        else
            terms.append(quoteIdentifier(c.name) + QStringLiteral(" = ") + placeholder(statement, c.oldValue));
    }
    // Without a single column to find the row, the statement would reach
    // every row of the table.
    if (terms.isEmpty())
        throw DataSetError(QStringLiteral("Nenhum campo identifica o registro a gravar (defina a chave)."));
    return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

Provider::Statement Provider::insertStatement(const QString &table, const std::vector<Column> &columns)
{
    checkTableName(table);
    Statement st;
    QStringList names, values;
    for (const Column &c : columns) {
        if (!c.writable || !c.flags.testFlag(ProviderFlag::Update))
            continue;
        if (c.newValue.isNull() && c.hasDefault)
            continue;
        names.append(quoteIdentifier(c.name));
        values.append(placeholder(st, c.newValue));
    }
    // SQL does not accept an empty column list, hence the DEFAULT VALUES form. The three-argument
    // arg() substitutes in one pass, so a column named rate%3 is not expanded again.
    st.sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table.trimmed())
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table.trimmed(), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    return st;
}

Provider::Statement Provider::updateStatement(const QString &table, const std::vector<Column> &columns)
{
    checkTableName(table);
    Statement st;
    QStringList sets;
    for (const Column &c : columns) {
        if (!c.writable || !c.flags.testFlag(ProviderFlag::Update) || sameValue(c.oldValue, c.newValue))
            continue;
        sets.append(quoteIdentifier(c.name) + QStringLiteral(" = ") + placeholder(st, c.newValue));
    }
    // Returning before whereClause means an unchanged record does not raise the error about
    // missing key fields; apply skips the empty statement.
    if (sets.isEmpty())
        return {};
    st.sql = QStringLiteral("UPDATE %1 SET %2").arg(table.trimmed(), sets.join(QStringLiteral(", ")));
    // With Update and Where on both columns, id kept at 7 and name changed from A to B give SET
    // "name" = :P1 WHERE "id" = :P2 AND "name" = :P3, bound to B, 7 and A.
    st.sql += whereClause(columns, st);
    return st;
}

Provider::Statement Provider::deleteStatement(const QString &table, const std::vector<Column> &columns)
{
    checkTableName(table);
    Statement st;
    st.sql = QStringLiteral("DELETE FROM %1").arg(table.trimmed());
    st.sql += whereClause(columns, st);
    return st;
}

void Provider::apply(Connection &connection, const Statement &statement, bool singleRow)
{
    if (statement.sql.isEmpty())
        return;
    auto run = [&] {
        Query q(connection, statement.sql);
        for (const auto &[name, value] : statement.values)
            q.bind(name, value);
        q.exec();
        return q.affectedRows();
    };
    if (!singleRow) {
        run();
        return;
    }
    // The count is checked inside the block, so that the exception leaves it and a write that hit
    // several rows is undone.
    connection.atomically([&] {
        const long long affected = run();
        if (affected == 0)
            throw DataSetError(QStringLiteral("O registro foi alterado ou excluído por outro usuário."));
        if (affected > 1)
            throw DataSetError(QStringLiteral("Mais de um registro corresponde ao registro gravado; nada foi alterado."));
    });
}

} // namespace orvex::data
