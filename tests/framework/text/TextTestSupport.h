#pragma once

// Helpers of the text tests: a log writer that records every message, and
// files written into a fresh temporary folder.

#include "framework/core/Array.h"
#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

class LogCapture : public LogWriter
{
public:
    LogCapture() { SetLogWriter(this); }
    ~LogCapture() override { SetLogWriter(nullptr); }

    void WriteLog(const String& text) override { lines.emplace_back(text.c_str()); }

    std::string All() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += line;
        return all;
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
                 ("tumbleroot_text_" + std::to_string(std::random_device()()) + "_" +
                  std::to_string(counter++));
        std::filesystem::create_directories(folder);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path folder;
};

inline std::string Utf8(const std::u16string& text)
{
    return WideToUtf8(WString(text)).c_str();
}

inline Array<std::uint8_t> Bytes(const std::string& text)
{
    Array<std::uint8_t> bytes;
    bytes.SetSize(static_cast<int>(text.size()));
    if (!text.empty())
        std::memcpy(bytes.GetData(), text.data(), text.size());
    return bytes;
}

// The bytes of a text in UTF-16, either byte order.
inline std::string Utf16Bytes(const std::u16string& text, bool bigEndian)
{
    std::string bytes;
    for (char16_t u : text)
    {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}
