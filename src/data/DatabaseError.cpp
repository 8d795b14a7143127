/*
 * Builds the exception for a database failure, handing the message to std::runtime_error as UTF-8
 * so that what() works without Qt, and holds the fixed texts meant for the user.
 */
#include "DatabaseError.h"

namespace orvex::data {

DatabaseError::DatabaseError(const QString &sqlState, const QString &serverMessage, int position,
                             const QString &statement, const QString &detail)
    : std::runtime_error(serverMessage.toStdString())
    , m_sqlState(sqlState)
    , m_serverMessage(serverMessage)
    , m_position(position)
    , m_statement(statement)
    , m_detail(detail)
{
}

const QString DatabaseError::MensagemRegistroEmUso =
    QStringLiteral("Registro em uso por outro usuário. Tente novamente em instantes.");
const QString DatabaseError::MensagemConexaoPerdida = QStringLiteral(
    "A conexão com o banco de dados foi perdida. O que foi digitado continua na tela; "
    "tente de novo para reconectar.");
const QString DatabaseError::MensagemTempoEsgotado =
    QStringLiteral("A operação demorou mais que o tempo limite e foi cancelada. Tente novamente.");

DatabaseError DatabaseError::connectionLost(const QString &statement, const QString &serverText)
{
    DatabaseError error(QStringLiteral("08006"), MensagemConexaoPerdida, 0, statement, serverText);
    // Set here and nowhere else: an error constructed directly with 08006 still answers false from
    // connectionLost(). The server's text went in as the detail, leaving the message to the user's
    // text.
    error.m_connectionLost = true;
    return error;
}

} // namespace orvex::data
