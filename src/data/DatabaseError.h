#pragma once

#include <QString>
#include <stdexcept>

namespace orvex::data {

// A failure reported by the database server or the client library. Carries
// what makes a report actionable: SQLSTATE, the server's own text, the error
// position within the statement and the statement text. Bound values are
// never part of it (they may be secrets).
//
// Two failures carry a text for the user instead of the server's (which then
// moves to detail()): a lock wait that reached the session's lock time-out,
// and a session that the server ended or that could not be restored.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const QString &sqlState, const QString &serverMessage, int position = 0,
                  const QString &statement = {}, const QString &detail = {});

    static const QString MensagemRegistroEmUso;
    static const QString MensagemConexaoPerdida;
    static const QString MensagemTempoEsgotado;

    // The session is gone (ended by the server, a restart, a broken network)
    // or could not be opened again; SQLSTATE 08006.
    static DatabaseError connectionLost(const QString &statement, const QString &serverText);

    // A lock wait ended by the session's lock time-out (SQLSTATE 55P03).
    bool lockTimeout() const { return m_sqlState == QLatin1String("55P03"); }
    bool connectionLost() const { return m_connectionLost; }

    const QString &sqlState() const { return m_sqlState; }
    // The server's primary message, as the user should read it.
    const QString &serverMessage() const { return m_serverMessage; }
    // 1-based character position in the statement, 0 when the server gave none.
    int position() const { return m_position; }
    const QString &statement() const { return m_statement; }
    const QString &detail() const { return m_detail; }
    QString text() const { return m_serverMessage; }

private:
    QString m_sqlState;
    QString m_serverMessage;
    int m_position;
    QString m_statement;
    QString m_detail;
    bool m_connectionLost = false;
};

} // namespace orvex::data
