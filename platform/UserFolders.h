#pragma once
#include <string>

namespace platform
{

// The per-user folder where applications keep their data (what Windows calls
// the application-data folder): $XDG_DATA_HOME when it is set to an absolute
// path, else $HOME/.local/share, else the home folder of the user's account
// entry + "/.local/share". No trailing '/'; empty when none can be found.
std::string GetUserDataHome();

} // namespace platform
