/*
 * Builds the SQL and filter texts of a lookup from plain strings and lists of lines.
 * extractCaptions() strips the quoted aliases from a statement, and serverQuery() wraps one as a
 * sub-select followed by two marker lines. replaceWhere() and replaceOrderBy() swap what stands
 * behind each marker but put the marker back, so searches and sorts can be repeated on the same
 * list. whereLine() joins columnExpression() and comparisonText(), which need the same operator
 * because it decides whether values or shown texts are compared. clientFilter() is the counterpart
 * for rows filtered on the client.
 */
#include "PesquisaSql.h"

#include "data/Connection.h"
#include "data/Field.h"
#include "data/NamedParameters.h"
#include "data/Query.h"
#include "data/ResultSet.h"

#include <QLocale>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <stdexcept>

namespace orvex::lookup {

const QStringList &operators()
{
    // The first three entries are turned into LIKE by comparison(); the others are written into
    // the SQL as they stand, so a new entry must be a valid SQL operator or get its own branch
    // there.
    static const QStringList list{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                  QStringLiteral("Contendo"), QStringLiteral("="),
                                  QStringLiteral("<"),        QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),
                                  QStringLiteral("<>")};
    return list;
}

Captions extractCaptions(const QString &sql)
{
    Captions c;
    c.select = sql;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = sql[i];
        if (ch == u'\'') {
            // A quote inside a literal is text, not an alias.
            i = data::endOfQuotedText(sql, i) + 1;
        } else if (ch == u'"') {
            // An opening quote without a partner ends the scan, and the captions found so far are
            // kept.
            const qsizetype j = sql.indexOf(u'"', i + 1);
            if (j < 0)
                break;
            const QString alias = sql.mid(i + 1, j - i - 1);
            if (!c.campos.contains(alias))
                c.campos.append(alias);
            i = j + 1;
        } else {
            ++i;
        }
    }
    // Aliases are escaped because they may hold regex characters, as in "Valor (R$)". For example,
    // cod AS "Código", nome "Nome" leaves cod and nome in the select, with Código and Nome in
    // campos.
    for (const QString &alias : std::as_const(c.campos)) {
        static const QString pattern = QStringLiteral(R"((\bAS\s*)?"%1")");
        const QRegularExpression re(pattern.arg(QRegularExpression::escape(alias)),
                                    QRegularExpression::CaseInsensitiveOption);
        c.select.replace(re, QString());
    }
    return c;
}

QString quoteLiteral(const QString &text)
{
    QString body = text;
    body.replace(u'\'', QStringLiteral("''"));
    // A NUL would cut the statement short on its way to the server.
    body.remove(QChar(u'\0'));
    return u'\'' + body + u'\'';
}

QString quoteLiteral(const data::Connection &connection, const QString &text)
{
    QString body = text;
    // A NUL would cut the text short.
    body.remove(QChar(u'\0'));
    // libpq takes the length in bytes, so the size comes from the UTF-8 form and not from the
    // QString.
    const QByteArray utf8 = body.toUtf8();
    // The result already includes the surrounding quotes. It is memory owned by libpq, copied into
    // a QString and then released with PQfreemem(); on failure there is nothing to release.
    char *escaped = PQescapeLiteral(connection.handle(), utf8.constData(), size_t(utf8.size()));
    if (!escaped)
        throw std::runtime_error(std::string("literal refused: ") + PQerrorMessage(connection.handle()));
    const QString quoted = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return quoted;
}

QString quoteIdentifier(const QString &name)
{
    QString body = name;
    body.replace(u'"', QStringLiteral("\"\""));
    body.remove(QChar(u'\0'));
    return u'"' + body + u'"';
}

QString applyCase(const QString &text, CaseMode mode)
{
    switch (mode) {
    case CaseMode::Upper:
        return text.toUpper();
    case CaseMode::Lower:
        return text.toLower();
    case CaseMode::Identical:
        break;
    }
    return text;
}

bool isPatternOperator(const QString &op)
{
    return op == QLatin1String("Iniciado") || op == QLatin1String("Finalizado") || op == QLatin1String("Contendo");
}

namespace {

template <typename Quote>
QString comparison(const QString &op, const QString &value, Quote quote)
{
    // The wildcards are added before quoting so that they end up inside the literal: Iniciado with
    // " ab " gives LIKE 'ab%'. An empty value with a pattern operator leaves only wildcards, which
    // match any non-null text.
    const QString v = value.trimmed();
    if (op == QLatin1String("Contendo"))
        return QStringLiteral("LIKE ") + quote(u'%' + v + u'%') + u' ';
    if (op == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE ") + quote(v + u'%') + u' ';
    if (op == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE ") + quote(u'%' + v) + u' ';
    // The operator goes into the text unquoted, so only entries of operators() may get past this
    // point.
    if (!operators().contains(op))
        throw std::invalid_argument("unknown lookup operator");
    return op + u' ' + quote(v) + u' ';
}

} // namespace

QString comparisonText(const QString &op, const QString &value)
{
    return comparison(op, value, [](const QString &t) { return quoteLiteral(t); });
}

QString comparisonText(const data::Connection &connection, const QString &op, const QString &value)
{
    return comparison(op, value, [&connection](const QString &t) { return quoteLiteral(connection, t); });
}

bool isNumberType(QMetaType type)
{
    return data::ResultSet::kindOf(type) == data::Cell::Number;
}

namespace {

bool isDateType(QMetaType type)
{
    return type.id() == QMetaType::QDateTime || type.id() == QMetaType::QDate;
}

} // namespace

QString columnExpression(const QString &column, QMetaType type, CaseMode mode, const QString &op)
{
    const QString q = quoteIdentifier(column);
    // A column of unknown type is treated as text, which is also what
    // PesquisaPageModel::columnType() leads to for a column it does not have.
    const bool text = !type.isValid() || type.id() == QMetaType::QString;
    if (!text && !isPatternOperator(op))
        return q;
    QString shown = q;
    // The server writes 1234.5 with a point while the user types a comma, so the text compared
    // becomes 1234,5.
    if (isNumberType(type))
        shown = QStringLiteral("replace(CAST(%1 AS text), '.', ',')").arg(q);
    else if (isDateType(type))
        shown = QStringLiteral("CASE WHEN CAST(%1 AS time) = '00:00' THEN to_char(%1, 'DD/MM/YYYY') "
                               "ELSE to_char(%1, 'DD/MM/YYYY HH24:MI:SS') END")
                    .arg(q);
    else if (!text)
        shown = QStringLiteral("CAST(%1 AS text)").arg(q);
    switch (mode) {
    case CaseMode::Upper:
        return QStringLiteral("Upper(") + shown + u')';
    case CaseMode::Lower:
        return QStringLiteral("Lower(") + shown + u')';
    case CaseMode::Identical:
        break;
    }
    return shown;
}

QString whereLine(const data::Connection &connection, const QString &column, QMetaType type, CaseMode mode,
                  const QString &op, const QString &value)
{
    // The mode is applied to the column only, so the value must already have gone through
    // applyCase(). Upper, Iniciado and ANA on nome give WHERE Upper("nome") LIKE 'ANA%'.
    return QStringLiteral("WHERE ") + columnExpression(column, type, mode, op) + u' '
        + comparisonText(connection, op, value);
}

QString orderByLine(const QList<QPair<QString, Qt::SortOrder>> &columns)
{
    // At least one column is expected, since an empty list would leave ORDER BY with nothing after
    // it.
    QStringList parts;
    for (const auto &[name, order] : columns)
        parts << quoteIdentifier(name) + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return QStringLiteral("ORDER BY ") + parts.join(QStringLiteral(", "));
}

QStringList serverQuery(const QString &sql, const QString &orderColumn)
{
    // The server wants a name for a sub-select in FROM.
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") PESQUISA"),
                      QString::fromUtf16(WhereMarker), QString::fromUtf16(OrderByMarker)};
    if (!orderColumn.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + quoteIdentifier(orderColumn.trimmed());
    return lines;
}

namespace {

qsizetype markerLine(const QStringList &lines, const char16_t *marker)
{
    const QString m = QString::fromUtf16(marker);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed() == m)
            return i;
    return -1;
}

} // namespace

void replaceWhere(QStringList &lines, const QString &where)
{
    const qsizetype w = markerLine(lines, WhereMarker);
    qsizetype o = markerLine(lines, OrderByMarker);
    if (w < 0 || o < 0 || o < w)
        throw std::logic_error("lookup query without its markers");
    lines.remove(w, o - w);
    lines.insert(w, QString::fromUtf16(WhereMarker));
    if (!where.isEmpty())
        lines.insert(w + 1, where);
}

void replaceOrderBy(QStringList &lines, const QString &orderBy)
{
    const qsizetype o = markerLine(lines, OrderByMarker);
    if (o < 0)
        throw std::logic_error("lookup query without its markers");
    // Everything from the marker on is cut, so the new ORDER BY is the last line, where
    // PesquisaPageModel::packetStatement() looks for it to append its tie-breakers.
    lines.resize(o);
    lines << QString::fromUtf16(OrderByMarker);
    if (!orderBy.isEmpty())
        lines << orderBy;
}

QString noRowsQuery(const QString &sql)
{
    // The line break before the parenthesis keeps a trailing -- comment in the statement from
    // swallowing it.
    return QStringLiteral("SELECT * FROM (\n") + sql + QStringLiteral("\n) PESQUISA LIMIT 0");
}

QStringList columnsOf(data::Connection &connection, const QString &sql, const Params &params)
{
    // Parameters are bound even though no row comes back, because the server still needs a value
    // for each marker in the statement.
    data::Query q(connection, noRowsQuery(sql));
    for (const auto &[name, value] : params)
        q.bind(name, value);
    q.exec();
    QStringList names;
    for (int c = 0; c < q.columnCount(); ++c)
        names << q.columnName(c);
    return names;
}

QString resolveColumn(const QString &name, const QStringList &columns)
{
    const QString n = name.trimmed();
    // The exact spelling is tried first, so that columns differing only in case, such as Nome and
    // nome, stay distinct.
    if (columns.contains(n))
        return n;
    for (const QString &c : columns)
        if (c.compare(n, Qt::CaseInsensitive) == 0)
            return c;
    return n;
}

std::optional<double> parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Brazilian format wins: 1.234,5 is 1234.5 and 1.234 is 1234. Only text it refuses, such as
    // 12.5, is read with a decimal point. The finite check below turns away inf and nan, which
    // QLocale accepts.
    double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !qIsFinite(v))
        return std::nullopt;
    return v;
}

QString clientFilter(const data::Field &field, const QString &op, const QString &value)
{
    // [name] when the name has a double quote (the filter knows no escape).
    const QString name = field.name().contains(u'"') ? u'[' + field.name() + u']' : u'"' + field.name() + u'"';
    // Contendo with 12,5 on preco gives "preco" = 12.5. Other operators skip the number check and
    // compare with the quoted text.
    if (field.isNumeric() && isPatternOperator(op)) {
        const std::optional<double> number = parseNumber(value);
        if (!number)
            throw std::runtime_error(QStringLiteral("\"%1\" não é um número válido para o campo %2.")
                                         .arg(value.trimmed(), field.displayLabel())
                                         .toStdString());
        return name + QStringLiteral(" = ") + QString::number(*number, 'g', QLocale::FloatingPointShortest);
    }
    return name + u' ' + comparisonText(op, value);
}

} // namespace orvex::lookup
