#pragma once

#include <QString>

namespace tarvo::core {

// The logged-in user's "User.ini": in the user's own folder of the access library, or in the
// program's folder while nobody logged in through the library.
QString currentUserIniPath();

} // namespace tarvo::core
