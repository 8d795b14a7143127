#pragma once

namespace orvex::data {
class Connection;
}

namespace orvex::db {

// The primary connection every statement of the module runs on. The library
// object installs its own; tests install theirs. Throws when none is set.
data::Connection &connection();
void setConnection(data::Connection *connection);
bool hasConnection();

} // namespace orvex::db
