#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace
{
// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder
{
public:
    explicit TempFolder(const char* tag)
    {
        std::random_device seed;
        path_ = fs::temp_directory_path() /
                ("tumbleroot_" + std::string(tag) + "_" + std::to_string(seed()));
        fs::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string Path(const std::string& relative = "") const
    {
        return relative.empty() ? path_.string() : (path_ / relative).string();
    }

private:
    fs::path path_;
};

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(FileSystem, DeleteTreeRemovesLinksButNeverFollowsThem)
{
    TempFolder temp("delete");
    std::string outside = temp.Path("outside");
    fs::create_directories(outside + "/keep");
    WriteText(outside + "/precious.txt", "keep me");
    WriteText(outside + "/keep/deep.txt", "me too");

    std::string tree = temp.Path("profile");
    fs::create_directories(tree + "/sub/subsub");
    WriteText(tree + "/a.txt", "a");
    WriteText(tree + "/sub/subsub/b.txt", "b");
    fs::create_directory_symlink(outside, tree + "/sub/link-to-outside");
    fs::create_symlink(outside + "/precious.txt", tree + "/file-link");

    EXPECT_TRUE(platform::DeleteDirectoryTree(tree));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(ReadText(outside + "/precious.txt"), "keep me");
    EXPECT_EQ(ReadText(outside + "/keep/deep.txt"), "me too");
}

TEST(FileSystem, DeleteTreeRefusesDangerousPaths)
{
    TempFolder temp("refuse");
    std::string target = temp.Path("target");
    fs::create_directories(target);
    WriteText(target + "/x.txt", "x");
    fs::create_directory_symlink(target, temp.Path("link"));

    const std::string refused[] = {
        "", "/", "//", "/.", temp.Path("target/.."), temp.Path("link"), temp.Path("link/"),
    };
    for (const std::string& path : refused)
        EXPECT_FALSE(platform::DeleteDirectoryTree(path)) << '"' << path << '"';
    EXPECT_TRUE(fs::exists(target + "/x.txt"));

    // Confined to a folder: a target outside it is refused, one inside works.
    std::string allowed = temp.Path("allowed");
    fs::create_directories(allowed + "/inner");
    EXPECT_FALSE(platform::DeleteDirectoryTree(target, allowed));
    EXPECT_FALSE(platform::DeleteDirectoryTree(allowed, allowed));
    EXPECT_TRUE(fs::exists(target + "/x.txt"));
    EXPECT_TRUE(platform::DeleteDirectoryTree(allowed + "/inner", allowed));
    EXPECT_FALSE(fs::exists(allowed + "/inner"));
}

TEST(FileSystem, DeleteTreeRefusesTheCurrentFolderAndTheOnesAboveIt)
{
    TempFolder temp("current");
    const std::string tree = temp.Path("tree");
    fs::create_directories(tree + "/sub/deeper");
    WriteText(tree + "/sub/keep.txt", "keep");
    const std::string before = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(tree + "/sub"));
    // The folder the program stands in, one above it, and the same by a
    // relative name: all refused, nothing deleted.
    for (const std::string& path : {tree + "/sub", tree, std::string("."), std::string("../sub")})
        EXPECT_FALSE(platform::DeleteDirectoryTree(path)) << path;
    EXPECT_TRUE(fs::exists(tree + "/sub/keep.txt"));
    // A folder below the current one may go.
    EXPECT_TRUE(platform::DeleteDirectoryTree(tree + "/sub/deeper"));
    ASSERT_TRUE(platform::SetCurrentFolder(before));
    EXPECT_TRUE(platform::DeleteDirectoryTree(tree));
    EXPECT_FALSE(fs::exists(tree));
}

TEST(FileSystem, CopyTreeCopiesFilesAndSkipsLinks)
{
    TempFolder temp("copy");
    std::string outside = temp.Path("outside");
    fs::create_directories(outside);
    WriteText(outside + "/secret.txt", "secret");
    std::string source = temp.Path("source");
    fs::create_directories(source + "/sub");
    WriteText(source + "/a.txt", "a");
    WriteText(source + "/sub/b.txt", "b");
    fs::create_directory_symlink(outside, source + "/link");

    std::string destination = temp.Path("dest\\nested"); // '\' is a separator too
    WriteText(temp.Path("dest-old.txt"), "");
    ASSERT_TRUE(platform::CopyDirectoryTree(source, destination));
    std::string real = temp.Path("dest/nested");
    EXPECT_EQ(ReadText(real + "/a.txt"), "a");
    EXPECT_EQ(ReadText(real + "/sub/b.txt"), "b");
    EXPECT_FALSE(fs::exists(fs::symlink_status(real + "/link")));

    WriteText(source + "/a.txt", "changed");
    ASSERT_TRUE(platform::CopyDirectoryTree(source, real));
    EXPECT_EQ(ReadText(real + "/a.txt"), "changed") << "existing files are replaced";

    EXPECT_FALSE(platform::CopyDirectoryTree(source, source + "/sub/inside"))
        << "a destination inside the source is refused";
    EXPECT_FALSE(fs::exists(source + "/sub/inside/a.txt"));
    EXPECT_FALSE(platform::CopyDirectoryTree("", real));
    EXPECT_FALSE(platform::CopyDirectoryTree("/", real));
    EXPECT_FALSE(platform::CopyDirectoryTree(temp.Path("missing"), real));
}

TEST(FileSystem, CaseInsensitiveLookupAndBackslashes)
{
    TempFolder temp("case");
    fs::create_directories(temp.Path("Data/Levels"));
    WriteText(temp.Path("Data/Levels/Level01.xml"), "<level/>");

    EXPECT_TRUE(platform::FileExists(temp.Path("data/levels/LEVEL01.XML")));
    EXPECT_TRUE(platform::FileExists(temp.Path("Data\\Levels\\level01.xml")));
    EXPECT_TRUE(platform::DirectoryExists(temp.Path("DATA/levels")));
    EXPECT_FALSE(platform::FileExists(temp.Path("DATA/levels")));
    EXPECT_FALSE(platform::DirectoryExists(temp.Path("data/levels/level01.xml")));
    EXPECT_FALSE(platform::FileExists(temp.Path("data/levels/level02.xml")));
    EXPECT_FALSE(platform::FileExists(""));
    EXPECT_EQ(platform::ResolvePath(temp.Path("data/LEVELS/level01.XML")),
              temp.Path("Data/Levels/Level01.xml"));
    // A name that matches nothing keeps its spelling after the resolved folder.
    EXPECT_EQ(platform::ResolvePath(temp.Path("data/levels/New.xml")),
              temp.Path("Data/Levels/New.xml"));

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(temp.Path("DATA/LEVELS/level01.xml"), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<level/>");
    EXPECT_FALSE(platform::ReadWholeFile(temp.Path("Data"), bytes)) << "a folder is no file";
    EXPECT_FALSE(platform::ReadWholeFile(temp.Path("Data/Levels/Level01.xml"), bytes, 3))
        << "larger than the limit";
    uint64_t size = 0;
    ASSERT_TRUE(platform::GetFileSize(temp.Path("data/levels/level01.xml"), size));
    EXPECT_EQ(size, 8u);

    // A file added after the folder was read in the wrong case is found too.
    WriteText(temp.Path("Data/Levels/Added.XML"), "x");
    EXPECT_TRUE(platform::FileExists(temp.Path("data/levels/added.xml")));

    // After a file is removed behind the cache's back the lookup still tells
    // the truth.
    fs::remove(temp.Path("Data/Levels/Level01.xml"));
    EXPECT_FALSE(platform::FileExists(temp.Path("data/levels/LEVEL01.XML")));
}

TEST(FileSystem, FilesAndFolders)
{
    TempFolder temp("files");
    platform::MakePath(temp.Path("one/two/three"));
    EXPECT_TRUE(fs::is_directory(temp.Path("one/two/three")));
    platform::MakePath(temp.Path("one/two/three")); // existing folders are fine

    std::string file = temp.Path("one/save.dat");
    ASSERT_TRUE(platform::WriteFileAtomically(file, "first", 5));
    ASSERT_TRUE(platform::WriteFileAtomically(file, "second", 6));
    EXPECT_EQ(ReadText(file), "second");
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    EXPECT_FALSE(platform::WriteFileAtomically(temp.Path("missing/x.dat"), "x", 1));

    ASSERT_TRUE(platform::CopyFile(file, temp.Path("copy.dat")));
    EXPECT_EQ(ReadText(temp.Path("copy.dat")), "second");

    std::vector<platform::DirectoryEntry> entries;
    ASSERT_TRUE(platform::ListDirectory(temp.Path("one"), entries));
    ASSERT_EQ(entries.size(), 2u);
    int folders = 0;
    for (const auto& e : entries)
        folders += e.isDirectory;
    EXPECT_EQ(folders, 1);

    EXPECT_TRUE(platform::RemoveFile(file));
    EXPECT_FALSE(platform::RemoveFile(file));
    EXPECT_FALSE(platform::RemoveFile(temp.Path("one"))) << "folders are not files";
}

TEST(FileSystem, ExecutableAndCurrentFolder)
{
    std::string exe = platform::GetExecutablePath();
    EXPECT_FALSE(exe.empty());
    EXPECT_TRUE(platform::FileExists(exe));
    std::string current = platform::GetCurrentFolder();
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back(), '/');

    // A current folder deeper than the old 260-character limit.
    TempFolder temp("long");
    std::string deep = temp.Path();
    while (deep.size() < 600)
        deep += "/a_rather_long_folder_name_to_pass_the_old_limit";
    fs::create_directories(deep);
    std::string before = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(deep));
    EXPECT_EQ(platform::GetCurrentFolder(), deep + "/");
    ASSERT_TRUE(platform::SetCurrentFolder(before));
}
