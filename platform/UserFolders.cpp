/*
 * Finds the folder for per-user data by trying XDG_DATA_HOME, then HOME, then the account
 * database, and skipping environment values that are not absolute.
 */
#include "platform/UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform
{

namespace
{
std::string WithoutTrailingSlash(std::string path)
{
    // A lone "/" is kept, as removing it would leave an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string AccountHome()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result ||
        !result->pw_dir)
        return std::string();
    // Copied into the string here, because pw_dir points into buffer, which ends with this
    // function.
    return result->pw_dir;
}
} // namespace

std::string GetUserDataHome()
{
    // The XDG rules ignore a relative value.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return WithoutTrailingSlash(xdg);
    const char* home = std::getenv("HOME");
    std::string base = (home && home[0] == '/') ? std::string(home) : AccountHome();
    if (base.empty())
        return std::string();
    return WithoutTrailingSlash(base) + "/.local/share";
}

} // namespace platform
