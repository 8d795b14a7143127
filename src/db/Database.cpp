/*
 * Keeps one process-wide pointer that it never deletes: whoever sets it must keep the connection
 * alive, and setting null makes connection() throw again.
 */
#include "Database.h"

#include <stdexcept>

namespace orvex::db {

namespace {
data::Connection *g_connection = nullptr;
}

data::Connection &connection()
{
    if (!g_connection)
        throw std::logic_error("Nenhuma conexão com o banco de dados.");
    return *g_connection;
}

void setConnection(data::Connection *c)
{
    g_connection = c;
}

bool hasConnection()
{
    return g_connection != nullptr;
}

} // namespace orvex::db
