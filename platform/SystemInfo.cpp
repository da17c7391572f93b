/*
 * Answers questions about the machine and the process from /proc/cpuinfo, sysconf and the
 * allocator, plus one settable flag for the Windows version test. GetProcessorMHz only reads the
 * text and leaves the search to ParseProcessorMHz. Which heap count GetHeapBytesInUse returns is
 * decided when the file is compiled, by whether the address sanitizer is on.
 */
#include "platform/SystemInfo.h"

#if defined(__SANITIZE_ADDRESS__)
#define TUMBLEROOT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TUMBLEROOT_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef TUMBLEROOT_ADDRESS_SANITIZER
// The sanitizer runtime's public interface; gcc ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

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
        // strtod skips the blanks after the colon and the cast drops the fraction: "cpu MHz :
        // 2599.998" gives 2599.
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
    // Widened before multiplying, so the product cannot overflow where long has 32 bits.
    return uint64_t(pages) * uint64_t(pageSize);
}

uint64_t GetHeapBytesInUse()
{
#ifdef TUMBLEROOT_ADDRESS_SANITIZER
    return uint64_t(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps separately are missing from uordblks, so hblkhd adds them.
    return uint64_t(info.uordblks) + uint64_t(info.hblkhd);
#endif
}

} // namespace platform
