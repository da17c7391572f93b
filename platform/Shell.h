#pragma once
// Opening documents and running commands without a shell: the program is
// started with posix_spawnp and an argument vector, so no text ever passes
// through a command interpreter.
#include <string>
#include <vector>

namespace platform
{

// Opens a document, folder or address with the desktop's handler (xdg-open).
// True when the handler was started.
bool OpenDocument(const std::string& path);

// Runs a command line split into words at white space; double quotes group
// words and are removed. True when the program was started.
bool RunCommand(const std::string& commandLine);

// The word split RunCommand uses.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Starts a program with the given arguments (argv[0] first, looked up on
// PATH); the child is reaped in the background. True when it was started.
bool SpawnProcess(const std::vector<std::string>& arguments);

} // namespace platform
