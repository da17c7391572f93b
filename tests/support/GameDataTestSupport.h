/*
 * Lets a test look at logged messages and work with real files on disk. Both classes tie their
 * effect to their lifetime: the log capture is installed while it exists, and the folder is
 * deleted with its contents when its object goes.
 */
#pragma once
// Helpers of the game data tests: a log writer that records every message and
// fixture files written into a fresh temporary folder.
#include "framework/core/Log.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class LogCapture : public LogWriter
{
public:
    LogCapture() { SetLogWriter(this); }
    // Leaves no writer installed instead of bringing back an earlier one, so captures should not
    // overlap.
    ~LogCapture() override { SetLogWriter(nullptr); }

    void WriteLog(const String& text) override { lines.emplace_back(text.c_str()); }

    std::string All() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += line;
        return all;
    }
    // Counts messages, not occurrences: a message holding the piece twice adds one.
    int Count(const std::string& piece) const
    {
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(piece) != std::string::npos;
        return n;
    }

    std::vector<std::string> lines;
};

class TempFolder
{
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        folder = std::filesystem::path(testing::TempDir()) /
                 ("tumbleroot_gamedata_" + std::to_string(counter++));
        std::filesystem::create_directories(folder);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(folder, ignored);
    }

    String Path(const std::string& name) const { return String((folder / name).string().c_str()); }

    String Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = folder / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return String(path.string().c_str());
    }

private:
    std::filesystem::path folder;
};
