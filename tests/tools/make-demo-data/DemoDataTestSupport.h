#pragma once

// Helpers of the generator tests: running the generator, listing and reading what it wrote.

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the generator; its exit code. Its own report goes to a file beside the output.
// `shellSetUp` runs in the generator's shell first (limits the run is held to).
inline int RunGenerator(const std::filesystem::path& dataFolder,
                        const std::filesystem::path& inputs, const std::string& shellSetUp = "")
{
    std::string command = shellSetUp + std::string("'") + MAKE_DEMO_DATA_PROGRAM + "' '" +
                          dataFolder.string() + "' '" + inputs.string() + "' > '" +
                          dataFolder.string() + ".log' 2>&1";
    int status = std::system(command.c_str());
    return status == -1 ? -1 : WEXITSTATUS(status);
}

// Every regular file below a folder, as '/' paths relative to it, sorted.
inline std::vector<std::string> ListFiles(const std::filesystem::path& root)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// The data folder the build wrote beside the executable.
inline std::filesystem::path BuiltData()
{
    return TUMBLEROOT_DATA_DIR;
}
