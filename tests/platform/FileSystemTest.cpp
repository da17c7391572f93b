/*
 * Exercises the file functions against real files in a temporary folder, with std::filesystem used
 * to set up the scene and to check the result independently. The tree tests concentrate on what
 * deleting and copying must refuse or leave alone: links, the current folder, and targets outside
 * an allowed folder. The lookup tests then cover names in the wrong case and with backslashes,
 * including files that appear or disappear after an earlier lookup. The current folder belongs to
 * the whole process, so the tests that change it put it back.
 */
#include "platform/FileSystem.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The parent folder has to exist already: the stream creates the file but no folders, and a failed
// open is not reported here.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file exists.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(FileSystem, DeleteTreeRemovesLinksButNeverFollowsThem)
{
    TempFolder temp;
    std::string outside = temp.PathOf("outside");
    fs::create_directories(outside + "/keep");
    WriteText(outside + "/precious.txt", "keep me");
    WriteText(outside + "/keep/deep.txt", "me too");

    std::string tree = temp.PathOf("profile");
    fs::create_directories(tree + "/sub/subsub");
    WriteText(tree + "/a.txt", "a");
    WriteText(tree + "/sub/subsub/b.txt", "b");
    // Two kinds of link are planted, one to a folder and one to a file, and both point at data
    // outside the tree.
    fs::create_directory_symlink(outside, tree + "/sub/link-to-outside");
    fs::create_symlink(outside + "/precious.txt", tree + "/file-link");

    EXPECT_TRUE(platform::DeleteDirectoryTree(tree));
    // symlink_status looks at the name itself without following it, so even a dangling link left
    // in this place would be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(ReadText(outside + "/precious.txt"), "keep me");
    EXPECT_EQ(ReadText(outside + "/keep/deep.txt"), "me too");
}

// A refusal must come before anything is deleted, which is why the file in the target is checked
// after the whole list has been tried.
TEST(FileSystem, DeleteTreeRefusesDangerousPaths)
{
    TempFolder temp;
    std::string target = temp.PathOf("target");
    fs::create_directories(target);
    WriteText(target + "/x.txt", "x");
    fs::create_directory_symlink(target, temp.PathOf("link"));

    // "target/.." names the temporary folder itself once resolved. The link is tried with a
    // trailing slash too, because the system then follows it to the folder behind it.
    const std::string refused[] = {
        "", "/", "//", "/.", temp.PathOf("target/.."), temp.PathOf("link"), temp.PathOf("link/"),
    };
    for (const std::string& path : refused)
        EXPECT_FALSE(platform::DeleteDirectoryTree(path)) << '"' << path << '"';
    EXPECT_TRUE(fs::exists(target + "/x.txt"));

    // Confined to a folder: a target outside it is refused, one inside works.
    std::string allowed = temp.PathOf("allowed");
    fs::create_directories(allowed + "/inner");
    EXPECT_FALSE(platform::DeleteDirectoryTree(target, allowed));
    // The allowed folder itself is refused as well; only something strictly below it may be
    // deleted.
    EXPECT_FALSE(platform::DeleteDirectoryTree(allowed, allowed));
    EXPECT_TRUE(fs::exists(target + "/x.txt"));
    EXPECT_TRUE(platform::DeleteDirectoryTree(allowed + "/inner", allowed));
    EXPECT_FALSE(fs::exists(allowed + "/inner"));
}

TEST(FileSystem, DeleteTreeRefusesTheCurrentFolderAndTheOnesAboveIt)
{
    TempFolder temp;
    const std::string tree = temp.PathOf("tree");
    fs::create_directories(tree + "/sub/deeper");
    WriteText(tree + "/sub/keep.txt", "keep");
    const std::string before = platform::GetCurrentFolder();
    // From here on the relative names below are resolved against tree/sub. Without the assertion,
    // a failed change would let "." stand for whatever folder the tests were started in.
    ASSERT_TRUE(platform::SetCurrentFolder(tree + "/sub"));
    // The folder the program stands in, one above it, and the same by a
    // relative name: all refused, nothing deleted.
    for (const std::string& path : {tree + "/sub", tree, std::string("."), std::string("../sub")})
        EXPECT_FALSE(platform::DeleteDirectoryTree(path)) << path;
    EXPECT_TRUE(fs::exists(tree + "/sub/keep.txt"));
    // A folder below the current one may go.
    EXPECT_TRUE(platform::DeleteDirectoryTree(tree + "/sub/deeper"));
    // Leaving the tree comes first: the same call on tree was refused above while the program
    // stood inside it.
    ASSERT_TRUE(platform::SetCurrentFolder(before));
    EXPECT_TRUE(platform::DeleteDirectoryTree(tree));
    EXPECT_FALSE(fs::exists(tree));
}

// Covers a first copy into folders that do not exist, a second copy over the first, and sources or
// destinations that must be refused.
TEST(FileSystem, CopyTreeCopiesFilesAndSkipsLinks)
{
    TempFolder temp;
    std::string outside = temp.PathOf("outside");
    fs::create_directories(outside);
    WriteText(outside + "/secret.txt", "secret");
    std::string source = temp.PathOf("source");
    fs::create_directories(source + "/sub");
    WriteText(source + "/a.txt", "a");
    WriteText(source + "/sub/b.txt", "b");
    fs::create_directory_symlink(outside, source + "/link");

    std::string destination = temp.PathOf("dest\\nested"); // '\' is a separator too
    WriteText(temp.PathOf("dest-old.txt"), "");
    // Neither dest nor dest/nested exists yet, so the copy has to create both.
    ASSERT_TRUE(platform::CopyDirectoryTree(source, destination));
    // The same destination spelled with a forward slash. On Linux a backslash is a legal character
    // in a name, so a copy that failed to convert it would not be found here.
    std::string real = temp.PathOf("dest/nested");
    EXPECT_EQ(ReadText(real + "/a.txt"), "a");
    EXPECT_EQ(ReadText(real + "/sub/b.txt"), "b");
    // The link is left out altogether: neither the link nor a copy of the folder behind it may
    // appear.
    EXPECT_FALSE(fs::exists(fs::symlink_status(real + "/link")));

    WriteText(source + "/a.txt", "changed");
    ASSERT_TRUE(platform::CopyDirectoryTree(source, real));
    EXPECT_EQ(ReadText(real + "/a.txt"), "changed") << "existing files are replaced";

    // Copying a tree into itself could meet its own output again and again, so the call has to
    // fail before it writes a file.
    EXPECT_FALSE(platform::CopyDirectoryTree(source, source + "/sub/inside"))
        << "a destination inside the source is refused";
    EXPECT_FALSE(fs::exists(source + "/sub/inside/a.txt"));
    EXPECT_FALSE(platform::CopyDirectoryTree("", real));
    EXPECT_FALSE(platform::CopyDirectoryTree("/", real));
    EXPECT_FALSE(platform::CopyDirectoryTree(temp.PathOf("missing"), real));
}

// On a case-sensitive disk a name in the wrong case is not found by the system, so the lookup has
// to match folder names as well as the file name. ResolvePath returns the spelling on disk.
TEST(FileSystem, CaseInsensitiveLookupAndBackslashes)
{
    TempFolder temp;
    fs::create_directories(temp.PathOf("Data/Levels"));
    WriteText(temp.PathOf("Data/Levels/Level01.xml"), "<level/>");

    EXPECT_TRUE(platform::FileExists(temp.PathOf("data/levels/LEVEL01.XML")));
    EXPECT_TRUE(platform::FileExists(temp.PathOf("Data\\Levels\\level01.xml")));
    EXPECT_TRUE(platform::DirectoryExists(temp.PathOf("DATA/levels")));
    // The kind is checked after the name has been matched: a folder is no file, and in the next
    // line a file is no folder.
    EXPECT_FALSE(platform::FileExists(temp.PathOf("DATA/levels")));
    EXPECT_FALSE(platform::DirectoryExists(temp.PathOf("data/levels/level01.xml")));
    EXPECT_FALSE(platform::FileExists(temp.PathOf("data/levels/level02.xml")));
    EXPECT_FALSE(platform::FileExists(""));
    EXPECT_EQ(platform::ResolvePath(temp.PathOf("data/LEVELS/level01.XML")),
              temp.PathOf("Data/Levels/Level01.xml"));
    // A name that matches nothing keeps its spelling after the resolved folder.
    EXPECT_EQ(platform::ResolvePath(temp.PathOf("data/levels/New.xml")),
              temp.PathOf("Data/Levels/New.xml"));

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(temp.PathOf("DATA/LEVELS/level01.xml"), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<level/>");
    EXPECT_FALSE(platform::ReadWholeFile(temp.PathOf("Data"), bytes)) << "a folder is no file";
    // The file holds 8 bytes and the limit is 3, so the read is refused rather than cut short.
    EXPECT_FALSE(platform::ReadWholeFile(temp.PathOf("Data/Levels/Level01.xml"), bytes, 3))
        << "larger than the limit";
    uint64_t size = 0;
    ASSERT_TRUE(platform::GetFileSize(temp.PathOf("data/levels/level01.xml"), size));
    EXPECT_EQ(size, 8u);

    // A file added after the folder was read in the wrong case is found too.
    WriteText(temp.PathOf("Data/Levels/Added.XML"), "x");
    EXPECT_TRUE(platform::FileExists(temp.PathOf("data/levels/added.xml")));

    // After a file is removed behind the cache's back the lookup still tells
    // the truth.
    fs::remove(temp.PathOf("Data/Levels/Level01.xml"));
    EXPECT_FALSE(platform::FileExists(temp.PathOf("data/levels/LEVEL01.XML")));
}

TEST(FileSystem, FindFileWithExtensionAnswersAsFileExistsPerCandidate)
{
    TempFolder temp;
    // This makes a folder whose name ends in .png, to stand in the way of the first candidate for
    // "Folder".
    fs::create_directories(temp.PathOf("Data/Pictures/Folder.png"));
    for (const char* name : {"Exact.png", "Exact.jpg", "Upper.JPG", "Order.jpg", "Order.tga",
                             "Folder.jpg", "Mixed.PNG", "Mixed.jpg"})
        WriteText(temp.PathOf(std::string("Data/Pictures/") + name), "x");
    const std::vector<std::string> extensions{"png", "jpg", "tga"};

    struct Case
    {
        const char* base;
        int expected;
        const char* found; // under the temporary folder
    };
    const Case cases[] = {
        {"Data/Pictures/Exact", 0, "Data/Pictures/Exact.png"},
        {"data/PICTURES/Exact", 0, "Data/Pictures/Exact.png"},
        {"Data\\Pictures\\Exact", 0, "Data/Pictures/Exact.png"},
        {"Data/Pictures/upper", 1, "Data/Pictures/Upper.JPG"},
        {"Data/Pictures/Order", 1, "Data/Pictures/Order.jpg"},
        // A folder with the first name is no file; the next candidate is.
        {"Data/Pictures/Folder", 1, "Data/Pictures/Folder.jpg"},
        // The first extension wins even in another case.
        {"Data/Pictures/Mixed", 0, "Data/Pictures/Mixed.PNG"},
        {"Data/Pictures/Missing", -1, ""},
        {"Data/Elsewhere/Exact", -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.base);
        const std::string base = temp.PathOf(c.base);
        // The marker shows whether the output string was written: on -1 it must be left as it was.
        std::string found = "untouched";
        EXPECT_EQ(platform::FindFileWithExtension(base, extensions, found), c.expected);
        if (c.expected >= 0)
            EXPECT_EQ(found, temp.PathOf(c.found));
        else
            EXPECT_EQ(found, "untouched");
        // The same answer as asking FileExists for each candidate in turn.
        int first = -1;
        // A plain search with one FileExists call per extension serves as the reference. For
        // "Order" png fails and jpg succeeds, so it stops at 1 and never asks for tga.
        for (size_t i = 0; i < extensions.size() && first < 0; ++i)
            if (platform::FileExists(base + "." + extensions[i]))
                first = int(i);
        EXPECT_EQ(first, c.expected);
    }
    std::string found;
    EXPECT_EQ(platform::FindFileWithExtension("", extensions, found), -1);
    // Without extensions there is no candidate, even though Exact.png exists.
    EXPECT_EQ(platform::FindFileWithExtension(temp.PathOf("Data/Pictures/Exact"), {}, found), -1);

    // A candidate added after the folder was listed is found too.
    WriteText(temp.PathOf("Data/Pictures/Late.tga"), "x");
    EXPECT_EQ(platform::FindFileWithExtension(temp.PathOf("Data/Pictures/Late"), extensions, found),
              2);
}

TEST(FileSystem, FilesAndFolders)
{
    TempFolder temp;
    platform::MakePath(temp.PathOf("one/two/three"));
    EXPECT_TRUE(fs::is_directory(temp.PathOf("one/two/three")));
    platform::MakePath(temp.PathOf("one/two/three")); // existing folders are fine

    std::string file = temp.PathOf("one/save.dat");
    ASSERT_TRUE(platform::WriteFileAtomically(file, "first", 5));
    // The second write replaces the whole file, and no file with the added .tmp may remain beside
    // it.
    ASSERT_TRUE(platform::WriteFileAtomically(file, "second", 6));
    EXPECT_EQ(ReadText(file), "second");
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    // Unlike MakePath, the write does not create a parent folder.
    EXPECT_FALSE(platform::WriteFileAtomically(temp.PathOf("missing/x.dat"), "x", 1));

    ASSERT_TRUE(platform::CopyFile(file, temp.PathOf("copy.dat")));
    EXPECT_EQ(ReadText(temp.PathOf("copy.dat")), "second");

    std::vector<platform::DirectoryEntry> entries;
    ASSERT_TRUE(platform::ListDirectory(temp.PathOf("one"), entries));
    // The two entries are save.dat and the folder two. The folder three lies a level deeper and
    // does not count, nor do "." and "..".
    ASSERT_EQ(entries.size(), 2u);
    int folders = 0;
    for (const auto& e : entries)
        folders += e.isDirectory;
    EXPECT_EQ(folders, 1);

    EXPECT_TRUE(platform::RemoveFile(file));
    // Removing a file that is already gone reports failure.
    EXPECT_FALSE(platform::RemoveFile(file));
    EXPECT_FALSE(platform::RemoveFile(temp.PathOf("one"))) << "folders are not files";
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
    TempFolder temp;
    std::string deep = temp.Folder().string();
    // The length is built from many components because a single name is limited to 255 bytes on
    // common Linux file systems, while the whole path may be longer.
    while (deep.size() < 600)
        deep += "/a_rather_long_folder_name_to_pass_the_old_limit";
    fs::create_directories(deep);
    std::string before = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(deep));
    // The folder comes back complete, with the closing slash that was not part of the name given.
    EXPECT_EQ(platform::GetCurrentFolder(), deep + "/");
    ASSERT_TRUE(platform::SetCurrentFolder(before));
}
