#include "platform/SystemInfo.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace platform
{

namespace
{
std::atomic<bool> currentWindowsVersion{true};
} // namespace

bool IsCurrentWindowsVersion()
{
    return currentWindowsVersion.load();
}

void SetCurrentWindowsVersion(bool current)
{
    currentWindowsVersion.store(current);
}

int ParseProcessorMHz(const std::string& cpuinfo)
{
    std::istringstream in(cpuinfo);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.compare(0, 7, "cpu MHz") != 0)
            continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            return 0;
        return static_cast<int>(std::strtod(line.c_str() + colon + 1, nullptr));
    }
    return 0;
}

int GetProcessorMHz()
{
    std::ifstream in("/proc/cpuinfo");
    if (!in)
        return 0;
    std::stringstream text;
    text << in.rdbuf();
    return ParseProcessorMHz(text.str());
}

uint64_t GetTotalMemoryBytes()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return uint64_t(pages) * uint64_t(pageSize);
}

} // namespace platform
