/*
 * Asks the database short questions and hands the answers back as Qt values. Values travel as
 * bound parameters, but table names and column expressions cannot, so BuscaValor and ValorConfig
 * pass them through isName or isExpression before joining them into the SQL. Routines without a
 * session argument use connection(), which throws until setConnection() has supplied one. The two
 * ClausulaIn routines share a table: rows added under a key stay beside the older ones unless the
 * key is emptied first.
 */
#include "SharedRoutines.h"

#include "Database.h"
#include "data/DatabaseError.h"
#include "data/Query.h"

#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace orvex::db {

namespace {

using data::Query;

// A qualified or plain name: ORVEX_VEN.PRODUTO, codigo_cliente.
bool isName(const QString &s)
{
    // At most one dot is allowed, so "A.B" passes and "A.B.C" does not; blanks around the name are
    // accepted.
    static const QRegularExpression re(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?\\s*$"));
    return re.match(s).hasMatch();
}

// Column expressions and conditions as the module's own code writes them:
// names, numbers, single-quoted literals, operators, commas and parentheses
// ("NVL(PERMITE_LIBERAR_PRECO_VENDA,0)", "SITUACAO = 'A'"). No statement
// separators, comments, quoted identifiers or parameter markers.
bool isExpression(const QString &s)
{
    static const QRegularExpression token(QStringLiteral(
        "\\G\\s*(?:[A-Za-z_][A-Za-z0-9_$]*(?:\\.[A-Za-z_][A-Za-z0-9_$]*)*|\\d+(?:\\.\\d+)?|'(?:[^']|'')*'"
        "|\\|\\||<=|>=|<>|!=|[-+*/=<>(),])"));
    static const QRegularExpression forbidden(
        QStringLiteral("--|/\\*|\\*/|\\b(select|from|union|insert|update|delete|drop|alter|create|grant|revoke|"
                       "into|truncate|execute|copy|call|do)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (s.trimmed().isEmpty())
        return false;
    // Words and comment markers are looked for outside literals only.
    QString outsideLiterals = s;
    // Literals shrink to '' for the word search, so "SITUACAO = 'do'" passes although "do" is a
    // forbidden word. An unclosed quote is not shrunk, and the token loop below refuses it.
    outsideLiterals.replace(QRegularExpression(QStringLiteral("'(?:[^']|'')*'")), QStringLiteral("''"));
    if (forbidden.match(outsideLiterals).hasMatch())
        return false;
    qsizetype pos = 0;
    int depth = 0;
    while (pos < s.size()) {
        // Trailing blanks hold no token and would otherwise be refused as a failed match.
        if (s.mid(pos).trimmed().isEmpty())
            break;
        // Each token must begin exactly where the last one ended, so an unlisted character such as
        // a semicolon cannot be skipped over.
        const auto m = token.match(s, pos, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength() == 0)
            return false;
        const QString t = m.captured().trimmed();
        // The depth may never go below zero: "A) OR (B" balances in total, but would close the
        // parentheses BuscaValor puts around a condition.
        if (t == u"(")
            ++depth;
        else if (t == u")" && --depth < 0)
            return false;
        pos = m.capturedEnd();
    }
    return depth == 0;
}

void require(bool ok, const char *what, const QString &value)
{
    // Both arguments are filled in by one call, so a "%1" inside the refused value is not itself
    // replaced.
    if (!ok)
        throw std::invalid_argument(QStringLiteral("%1 inválido: %2").arg(QString::fromUtf8(what), value).toStdString());
}

} // namespace

QString numberText(double value)
{
    // Infinity and NaN leave here, before the cast and the logarithm, which need a finite number.
    if (!std::isfinite(value))
        return QString::number(value);
    // The bound keeps the cast within a 64-bit integer.
    if (value == std::floor(value) && std::fabs(value) < 1e18)
        return QString::number(static_cast<long long>(value));
    const double magnitude = std::fabs(value);
    // Keeps about 15 significant digits, what a double reliably holds. 1234567.89 has 7 integer
    // digits, so it is printed with 8 decimals and trimmed to "1234567,89"; 0.1 + 0.2 gives "0,3".
    // Below 1 the count is fixed at 1, since the logarithm would turn negative.
    const int intDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    QString text = QString::number(value, 'f', std::max(0, 15 - intDigits));
    // Without a point the zeros belong to the number itself, as in 1e18, and must stay.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    text.replace(u'.', u',');
    return text;
}

QString UsuarioAtual()
{
    Query q(connection(), QStringLiteral("select orvex.usuario() \"USER\""));
    q.exec();
    return q.value(0, 0).toString();
}

QVariant BuscaValor(const QString &table, const QString &column, const QString &keyColumn,
                    const QVariant &keyValue, const QString &condition)
{
    require(isName(table), "Tabela", table);
    require(isExpression(column), "Coluna", column);
    require(isName(keyColumn), "Coluna chave", keyColumn);
    QString sql = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
        + keyColumn + QStringLiteral(" = :1");
    if (!condition.trimmed().isEmpty()) {
        require(isExpression(condition), "Condição", condition);
        // The parentheses keep an OR inside the condition from bypassing the key test.
        sql += QStringLiteral("\nAND (") + condition + QStringLiteral(")");
    }
    Query q(connection(), sql);
    q.bind(QStringLiteral("1"), keyValue);
    q.exec();
    // No row gives an invalid QVariant, while a null column gives a valid one holding an empty
    // text; isValid() tells them apart.
    if (q.rowCount() == 0)
        return {};
    const QVariant v = q.value(0, 0);
    if (v.isNull())
        return QVariant(QString());
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(v.toDouble());
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());  // a NUMBER(1) comes as an 8-bit integer, not a character
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight counts as a plain date, so a value stamped exactly 00:00:00 is shown without
        // its time.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                         : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return v.toString();
    }
}

QVariant ValorConfig(const QString &column)
{
    require(isExpression(column), "Coluna", column);
    Query q(connection(), QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ORVEX.CONFIG_ORVEX LIMIT 1"));
    q.exec();
    return q.rowCount() == 0 ? QVariant() : q.value(0, 0);
}

int EmpresaAtual()
{
    Query q(connection(), QStringLiteral("select ORVEX.PKG_ORVEX__Get_Empresa() EMPRESA"));
    q.exec();
    return q.value(0, 0).toInt();
}

double ProximoSequencial(const QString &sequence)
{
    return ProximoSequencial(connection(), sequence);
}

double ProximoSequencial(data::Connection &session, const QString &sequence)
{
    const QString name = sequence.trimmed();
    try {
        // The name is bound as text and resolved to a sequence by the server, so an unknown name
        // surfaces as a database error, caught below.
        Query q(session, QStringLiteral("SELECT nextval(CAST(CAST(:SEQUENCIA AS text) AS regclass)) SEQUENCIAL"));
        q.bind(QStringLiteral("SEQUENCIA"), name);
        q.exec();
        return q.value(0, 0).toDouble();
    } catch (const data::DatabaseError &e) {
        if (e.connectionLost())
            throw;
        throw std::runtime_error((QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!")).toStdString());
    } catch (const std::exception &) {
        throw std::runtime_error((QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!")).toStdString());
    }
}

QDateTime DataHoraServidor()
{
    return DataHoraServidor(connection());
}

QDateTime DataHoraServidor(data::Connection &session)
{
    Query q(session, QStringLiteral("SELECT orvex.sysdate() \"Data\""));
    q.exec();
    return q.value(0, 0).toDateTime();
}

int EntidadeAtiva(double idEntidade)
{
    Query q(connection(), QStringLiteral(" select ativa \n   from orvex_ven.entidade \n  where id_entidade = :id_entidade "));
    q.bind(QStringLiteral("id_entidade"), idEntidade);
    q.exec();
    // A missing entity, a null ATIVA and a stored 0 all give 0.
    return q.rowCount() == 0 ? 0 : q.value(0, 0).toInt();
}

void LimpaClausulaIn(int chave)
{
    Query q(connection(), QStringLiteral("DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.bind(QStringLiteral("Chave"), chave);
    q.exec();
}

void InsereClausulaIn(int chave, const QVariant &valor)
{
    QString column;
    // Nulls are sent to the default branch whatever type they carry. Each accepted type picks the
    // column, and its text also closes the parenthesis opened in the INSERT below.
    switch (valor.isNull() ? QMetaType::UnknownType : valor.metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
        column = QStringLiteral("NUMERO ) ");
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        column = QStringLiteral("DATA )");
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        column = QStringLiteral("CARACTER ) ");
        break;
    default:
        throw std::runtime_error("Tipo de dado inválido!");
    }
    Query q(connection(), QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , ") + column
                              + QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.bind(QStringLiteral("CHAVE"), chave);
    // A plain date is widened to the start of its day, so DATA is bound as a date with time in
    // both cases.
    q.bind(QStringLiteral("DADOS"), valor.metaType().id() == QMetaType::QDate ? QVariant(valor.toDate().startOfDay()) : valor);
    q.exec();
}

} // namespace orvex::db
