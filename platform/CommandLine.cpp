/*
 * Rebuilds the command line from the proc file system, or gives an empty text when that cannot be
 * opened.
 */
#include "platform/CommandLine.h"

#include <cstdio>

namespace platform
{

std::string GetProcessCommandLine()
{
    std::string line;
    std::FILE* file = std::fopen("/proc/self/cmdline", "rb");
    if (file == nullptr)
        return line;
    int c = 0;
    // Arguments are separated by zero bytes there.
    while ((c = std::fgetc(file)) != EOF)
        line.push_back(c == 0 ? ' ' : static_cast<char>(c));
    std::fclose(file);
    // The last argument ends in a zero byte too, which has become a space.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

} // namespace platform
