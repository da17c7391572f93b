#pragma once
#include <string>

namespace platform
{

// The process's command line as one 8-bit text: the arguments it was started
// with, joined by single spaces. Splitting it at every byte outside 33..126
// then gives back the arguments, as long as none of them holds a space.
std::string GetProcessCommandLine();

} // namespace platform
