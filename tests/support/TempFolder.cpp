/*
 * Makes and removes scratch folders for tests and switches the process's current folder for a
 * while. The temporary folder's path is fixed in the constructor, and both Write overloads go
 * through WriteBytes. Both destructors use the error_code overloads, so cleaning up doesn't throw
 * while a failed test unwinds.
 */
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <stdlib.h>

TempFolder::TempFolder()
{
    // A unique name from the system, so that folders of tests running side by
    // side (threads, processes, build folders) never meet.
    std::string pattern = testing::TempDir() + "tumbleroot-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    folder = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

namespace
{
String WriteBytes(const std::filesystem::path& path, const char* data, size_t size)
{
    std::error_code ignored;
    // An error here can be ignored: opening the file then fails and the check below reports it.
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(data, static_cast<std::streamsize>(size));
    // Closing first flushes the buffer, so a late write error shows in the check.
    out.close();
    EXPECT_TRUE(out) << "cannot write " << path;
    return String(path.string().c_str());
}
} // namespace

String TempFolder::Write(const std::string& name, const std::string& bytes) const
{
    return WriteBytes(folder / name, bytes.data(), bytes.size());
}

String TempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    return WriteBytes(folder / name, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string TempFolder::Read(const std::string& nameOrPath) const
{
    // An absolute path replaces the folder when joined by '/'.
    std::ifstream in(folder / nameOrPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

WorkingFolder::WorkingFolder(const std::filesystem::path& folder)
    : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

WorkingFolder::~WorkingFolder()
{
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
}
