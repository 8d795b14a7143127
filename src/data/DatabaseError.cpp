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

} // namespace orvex::data
