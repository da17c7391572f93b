#pragma once
// A fresh, empty folder of its own under testing::TempDir() for one test,
// removed with everything in it when the object goes.
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder itself.
    const std::filesystem::path& Folder() const { return folder; }
    // The folder's path ending in '/', for a name to be put after it.
    std::string Root() const { return folder.string() + "/"; }
    // The path of `name` inside the folder (a '/' path may name subfolders).
    String Path(const std::string& name) const { return String(PathOf(name).c_str()); }
    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    // Writes a file inside the folder, making the subfolders its name has;
    // its path. A failed write fails the running test.
    String Write(const std::string& name, const std::string& bytes) const;
    String Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

    // The whole content of a file: a name inside the folder or any whole
    // path; empty when it cannot be read.
    std::string Read(const std::string& nameOrPath) const;

private:
    std::filesystem::path folder;
};

// Makes a folder the process's current one while it lives, for code that
// reads "Data/..." from the current folder, and goes back afterwards.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::filesystem::path& folder);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous;
};
