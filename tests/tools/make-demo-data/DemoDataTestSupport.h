#pragma once

// Helpers of the generator tests: a log writer that records every message, a fresh temporary
// folder, running the generator, and reading files whole.

#include "framework/core/Log.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

class LogCapture : public LogWriter
{
public:
    LogCapture() { SetLogWriter(this); }
    ~LogCapture() override { SetLogWriter(nullptr); }
    void WriteLog(const String& text) override { lines.emplace_back(text.c_str()); }
    std::vector<std::string> lines;
};

class TempFolder
{
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        folder = std::filesystem::path(testing::TempDir()) /
                 ("tumbleroot_demodata_" + std::to_string(std::random_device()()) + "_" +
                  std::to_string(counter++));
        std::filesystem::create_directories(folder);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    const std::filesystem::path& Path() const { return folder; }

private:
    std::filesystem::path folder;
};

inline std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the generator; its exit code. Its own report goes to a file beside the output.
inline int RunGenerator(const std::filesystem::path& dataFolder,
                        const std::filesystem::path& inputs)
{
    std::string command = std::string("'") + MAKE_DEMO_DATA_PROGRAM + "' '" + dataFolder.string() +
                          "' '" + inputs.string() + "' > '" + dataFolder.string() + ".log' 2>&1";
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
