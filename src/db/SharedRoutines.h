#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace orvex::data {
class Connection;
}

// The small database questions every screen asks. Each routine runs its own
// statement on the primary connection and frees it on every path; database
// errors reach the caller unchanged unless said otherwise.
namespace orvex::db {

// The session's database user (the login, upper case), not the role.
QString UsuarioAtual();

// First column of the first row of "SELECT column FROM table WHERE key = :1"
// (plus "AND (condition)" when given), as text; numbers with the locale's
// decimal comma, no thousands separator, no exponent. Null when no row.
// Table, column expression, key column and condition come from the calling
// code: anything beyond names, numbers, simple literals, operators and
// function calls is refused (std::invalid_argument). The key is bound.
QVariant BuscaValor(const QString &table, const QString &column, const QString &keyColumn,
                    const QVariant &keyValue, const QString &condition = {});

// A column of the single-row ORVEX.CONFIG_ORVEX with its own type; Null when
// the table is empty.
QVariant ValorConfig(const QString &column);

// The session's current company.
int EmpresaAtual();

// The next value of a sequence (the name is trimmed). Any failure becomes
// "Sequence <name> não existe!".
// A lost connection is reported as such (there is nothing wrong with the
// sequence). The overload runs on the given session instead of the primary one.
double ProximoSequencial(const QString &sequence);
double ProximoSequencial(data::Connection &connection, const QString &sequence);

// The server's current date and time (business zone).
QDateTime DataHoraServidor();
QDateTime DataHoraServidor(data::Connection &connection);

// ATIVA of an entity; 0 when it does not exist.
int EntidadeAtiva(double idEntidade);

// Empties one list key of the session's scratch lists.
void LimpaClausulaIn(int chave);

// Adds a value to a list key: numbers go to NUMERO, dates to DATA, texts to
// CARACTER. Other types (Null, boolean, 64-bit integers...) fail with
// "Tipo de dado inválido!" and insert nothing.
void InsereClausulaIn(int chave, const QVariant &valor);

// A number as BuscaValor returns it: "1234567", "1234567,89".
QString numberText(double value);

} // namespace orvex::db
