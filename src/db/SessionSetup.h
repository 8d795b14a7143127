#pragma once

namespace orvex::data {
class Connection;
}

namespace orvex::db {

// The set-up every session of the module runs right after it connected:
// checks the role password and enables the application role, fixes the
// session's formats and business time zone, and sets the company from the
// connection parameter "DEFAULT COMPANY" (0 when missing or not a number).
// Lock waits and statements are bounded by the lock_timeout and
// statement_timeout settings. Errors reach the caller unchanged.
void setUpSession(data::Connection &connection);

// The session's lock and statement time-outs, from the module settings.
void setTimeouts(data::Connection &connection);

// The company that the parameter "DEFAULT COMPANY" names: 0 when missing or
// not a number.
double defaultCompany(const data::Connection &connection);

} // namespace orvex::db
