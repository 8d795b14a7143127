#pragma once

#include <QString>
#include <optional>

namespace orvex::host {

// The password a password file holds: its whole content, less one trailing
// line end ("\n" or "\r\n"), so blanks at either end belong to the password,
// as they do when it comes from the environment. nullopt when the file
// cannot be read.
std::optional<QString> readPasswordFile(const QString &path);

} // namespace orvex::host
