#pragma once
// Helpers of the harnesses of file readers: a log that drops every message
// (formatted as in the game), a scratch file per process for readers that
// take a path, and seeds made in code written into the first corpus folder
// when it is empty.
#include "framework/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace fuzzsupport
{

class DiscardLog : public LogWriter
{
public:
    void WriteLog(const String&) override {}
};

inline void InstallDiscardLog()
{
    static DiscardLog log;
    SetLogWriter(&log);
}

// A folder of this process's own under the temporary folder, with '/'; it
// goes with everything in it when the process ends normally. (The harnesses
// are not linked with the test programs' support library, which needs the
// test framework: this is their one temporary folder.)
inline const std::string& ScratchFolder()
{
    struct Folder
    {
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("tumbleroot_fuzz_" + std::to_string(std::random_device()()));
        const std::string text = path.string() + "/";
    };
    static const Folder folder;
    return folder.text;
}

inline bool WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// Writes the seeds into the first corpus folder of the command line when it
// is empty.
inline void WriteSeeds(int argc, char** argv, const std::vector<std::string>& seeds)
{
    for (int i = 1; i < argc; ++i)
    {
        if (argv[i][0] == '-')
            continue;
        std::error_code error;
        const std::filesystem::path folder(argv[i]);
        if (!std::filesystem::is_directory(folder, error) ||
            !std::filesystem::is_empty(folder, error))
            return;
        int n = 0;
        for (const std::string& seed : seeds)
            WriteBytes((folder / ("seed" + std::to_string(n++))).string(),
                       reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
        return;
    }
}

} // namespace fuzzsupport
