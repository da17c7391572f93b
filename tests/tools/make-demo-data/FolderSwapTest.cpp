// The generator's folder swap against renames that fail on purpose: the old
// Data folder stays whole, byte for byte, the failure is thrown, and nothing
// is renamed over the good folder.
#include "tools/make-demo-data/writer/FolderSwap.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Missing parent folders are created first, so one call can plant a file at any depth, and an
// existing file is overwritten. The stream is a temporary: it is closed at the end of the
// statement, before anything reads or renames the file.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // A missing folder gives an empty map, where the iterator below would throw, so a lost Data
    // folder shows up as a failed comparison.
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[fs::relative(entry.path(), folder).string()] = bytes.str();
    }
    return files;
}

struct SwapCase
{
    const char* what;
    int failingRename; // 1: moving the old folder aside, 2: renaming the new one in
};

// The TEST_F cases share this fixture but must not call GetParam(), which has a value only under
// TEST_P.
class FolderSwap : public testing::TestWithParam<SwapCase>
{
protected:
    void SetUp() override
    {
        WriteFile(root / "Data" / "Version.xml", "old version");
        WriteFile(root / "Data" / "Images" / "a.png", "old picture");
        WriteFile(root / "Data.partial" / "Version.xml", "new version");
    }
    TempFolder folder;
    // Must stay declared after folder, since members are initialised in declaration order and this
    // one reads it.
    fs::path root = folder.Folder();
};

TEST_P(FolderSwap, AFailedRenameLeavesTheOldFolderWhole)
{
    const SwapCase& c = GetParam();
    const auto before = Snapshot(root / "Data");
    int calls = 0;
    auto failing = [&](const fs::path& from, const fs::path& to)
    {
        // The throw comes before the real rename, so the failing step leaves the disk untouched.
        // With failingRename 2, call 1 goes through, call 2 throws, and any later call works
        // again, so the old folder can be moved back.
        if (++calls == c.failingRename)
            throw fs::filesystem_error("injected", from, to,
                                       std::make_error_code(std::errc::no_space_on_device));
        fs::rename(from, to);
    };
    EXPECT_THROW(demodata::ReplaceFolder(root / "Data.partial", root / "Data", failing),
                 fs::filesystem_error)
        << c.what;
    EXPECT_EQ(Snapshot(root / "Data"), before) << c.what;
    EXPECT_FALSE(fs::exists(root / "Data.old")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Faults, FolderSwap,
                         testing::Values(SwapCase{"moving the old folder aside fails", 1},
                                         SwapCase{"renaming the new folder in fails", 2}));

TEST_F(FolderSwap, ASwapPutsTheNewFolderInPlaceAndRemovesTheOld)
{
    demodata::ReplaceFolder(root / "Data.partial", root / "Data");
    // The whole map is compared, so a leftover Images/a.png would fail too: the old folder must be
    // replaced, not merged into.
    EXPECT_EQ(Snapshot(root / "Data"),
              (std::map<std::string, std::string>{{"Version.xml", "new version"}}));
    EXPECT_FALSE(fs::exists(root / "Data.old"));
    EXPECT_FALSE(fs::exists(root / "Data.partial"));
}

TEST_F(FolderSwap, AnInterruptedSwapGetsTheOldFolderBackFirst)
{
    // Killed between its two renames: the old folder is aside, none in place.
    fs::rename(root / "Data", root / "Data.old");
    // Fails by source name rather than by call count, because recovery may add a rename of
    // Data.old ahead of the swap's own two.
    auto failing = [](const fs::path& from, const fs::path& to)
    {
        if (from.filename() == "Data.partial")
            throw fs::filesystem_error("injected", from, to,
                                       std::make_error_code(std::errc::io_error));
        fs::rename(from, to);
    };
    EXPECT_THROW(demodata::ReplaceFolder(root / "Data.partial", root / "Data", failing),
                 fs::filesystem_error);
    EXPECT_EQ(Snapshot(root / "Data").at("Version.xml"), "old version");
}

} // namespace
