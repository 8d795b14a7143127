#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace orvex::data {
class Connection;
class Field;
} // namespace orvex::data

// The statement texts of the lookup dialogs, in one place: every value the
// user types reaches SQL through quoteLiteral() for the connection (libpq's
// escaping) and every column name through quoteIdentifier(), so nothing typed
// is ever pasted into a statement raw.
namespace orvex::lookup {

// Values bound to the :name markers of a caller's statement, in order.
using Params = QList<QPair<QString, QVariant>>;

// Letter-case mode of the search value ("&Maiúsculas", "Mi&núsculas", "&Idêntico").
enum class CaseMode { Upper, Lower, Identical };

// The operators of ComboBox2, in their order.
const QStringList &operators();

// The markers that delimit the blocks a search and a sort rewrite.
inline constexpr char16_t WhereMarker[] = u"/* Clausula WHERE */";
inline constexpr char16_t OrderByMarker[] = u"/* Clausula ORDER BY */";

// Captions taken from the double-quoted aliases of a statement, in order of
// appearance and listed once, and the statement without them. A keyword AS
// right before an alias goes with it, so "x AS \"Nome\"" stays valid.
struct Captions {
    QString select;
    QStringList campos;
};
Captions extractCaptions(const QString &sql);

// 'text' with every single quote doubled: for the client-side filter
// expressions only, never for SQL (a backslash means something there when the
// server's standard_conforming_strings is off).
QString quoteLiteral(const QString &text);
// 'text' as an SQL literal for `connection`, escaped by libpq for the
// connection's encoding and standard_conforming_strings. Throws
// std::runtime_error when libpq refuses the text.
QString quoteLiteral(const data::Connection &connection, const QString &text);
// "name" with every double quote doubled.
QString quoteIdentifier(const QString &name);

QString applyCase(const QString &text, CaseMode mode);
// "Iniciado", "Finalizado" and "Contendo": the operators that build a LIKE.
bool isPatternOperator(const QString &op);
// The comparison for an operator and a value (trimmed here), with the value
// as a quoted literal: "LIKE '%abc%' ", "= 'abc' ". "%" and "_" typed by the
// user keep their LIKE meaning. The first form quotes for the client-side
// filter, the second for SQL on `connection`.
QString comparisonText(const QString &op, const QString &value);
QString comparisonText(const data::Connection &connection, const QString &op, const QString &value);

// The searched column as SQL. A LIKE on a column that is not text compares
// the text the grid shows (numbers with a decimal comma, dates dd/mm/yyyy),
// since the server converts nothing implicitly; "=", "<" and the like compare
// values, so the case function is left out for such columns.
QString columnExpression(const QString &column, QMetaType type, CaseMode mode, const QString &op);
// "WHERE " + column expression + " " + comparison text for `connection`.
QString whereLine(const data::Connection &connection, const QString &column, QMetaType type, CaseMode mode,
                  const QString &op, const QString &value);
// "ORDER BY \"a\" ASC, \"b\" DESC".
QString orderByLine(const QList<QPair<QString, Qt::SortOrder>> &columns);

// The server-side query text: the caller's statement as a sub-select
// followed by the two markers and, with an order column, its ORDER BY line.
QStringList serverQuery(const QString &sql, const QString &orderColumn);
// Replaces the lines from the WHERE marker up to the ORDER BY marker by the
// marker and `where` (none when empty).
void replaceWhere(QStringList &lines, const QString &where);
// Replaces the lines from the ORDER BY marker to the end by the marker and `orderBy`.
void replaceOrderBy(QStringList &lines, const QString &orderBy);
// The statement that yields no row, for learning a statement's columns.
QString noRowsQuery(const QString &sql);

// The columns of `sql` as the server names them (unquoted names folded to
// lower case), without reading a row. Throws DatabaseError.
QStringList columnsOf(data::Connection &connection, const QString &sql, const Params &params);

// The column of `columns` that `name` means: the same spelling, else the same
// name without regard to case (the server folds unquoted names to lower
// case), else `name` as given, trimmed.
QString resolveColumn(const QString &name, const QStringList &columns);

// A number as typed: "12", "-3", "12,5", "1.234,5" or "12.5".
std::optional<double> parseNumber(const QString &text);

// True for the types numeric columns come back as.
bool isNumberType(QMetaType type);

// The client filter of the all-rows mode for `field`, an operator and the
// value (already in its letter case): a pattern operator on a number field
// is an equality with the number, anything else the comparison text. Throws
// std::runtime_error with a message for the user when a number field gets
// a value that is not a number.
QString clientFilter(const data::Field &field, const QString &op, const QString &value);

} // namespace orvex::lookup
