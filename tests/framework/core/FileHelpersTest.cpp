/*
 * Covers path splitting, file and folder operations, process folders, threads and message boxes
 * against the real system. File lookups must ignore letter case, and deleting a tree must refuse
 * dangerous or unconfined paths. The file test works in a temporary folder and builds on itself:
 * it creates a tree, writes, reads and copies in it, then removes it. Environment variables and
 * the user data folder belong to the whole process, so a test that changes them can affect later
 * ones.
 */
#include "framework/core/FileHelpers.h"
#include "framework/core/SystemHelpers.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(FileHelpers, SplitPathTable)
{
    struct Case
    {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // The drive ends with its colon, the folder keeps its last separator, and the extension starts
    // at the last dot of the name. So "a/b.tar.gz" splits into "b.tar" and ".gz", while the dot in
    // "data.v1/readme" belongs to the folder and gives no extension.
    const Case cases[] = {
        {"C:/games/app.exe", "C:", "/games/", "app", ".exe"},
        {"app.exe", "", "", "app", ".exe"},
        {"data/fonts/", "", "data/fonts/", "", ""},
        {"readme", "", "", "readme", ""},
        {"", "", "", "", ""},
        {"C:\\games\\app.exe", "C:", "\\games\\", "app", ".exe"},
        {"data.v1/readme", "", "data.v1/", "readme", ""},
        {"a/b.tar.gz", "", "a/", "b.tar", ".gz"},
        {"/abs/file.", "", "/abs/", "file", "."},
    };
    for (const Case& c : cases)
    {
        // The outputs start as "x" so that a part SplitPath failed to set would show; a part the
        // path lacks must come back empty.
        String drive("x"), folder("x"), name("x"), extension("x");
        SplitPath(String(c.path), &drive, &folder, &name, &extension);
        EXPECT_STREQ(drive.c_str(), c.drive) << c.path;
        EXPECT_STREQ(folder.c_str(), c.folder) << c.path;
        EXPECT_STREQ(name.c_str(), c.name) << c.path;
        EXPECT_STREQ(extension.c_str(), c.extension) << c.path;
    }
    String name;
    // A caller passes null for the parts it does not want.
    SplitPath(String("x/y.z"), nullptr, nullptr, &name, nullptr);
    EXPECT_STREQ(name.c_str(), "y");
}

TEST(FileHelpers, FoldersAndFiles)
{
    // A folder inside the test's own, so that the test can delete it whole.
    const TempFolder temp;
    const fs::path root = temp.Folder() / "files";
    String base((root.string() + "/").c_str());
    MakePath(base + "Saves/Profile1");
    // The folders were created as "Saves/Profile1"; the lower-case path must find them even where
    // the file system tells case apart.
    EXPECT_TRUE(DirectoryExists(base + "saves/profile1"));
    EXPECT_FALSE(FileExists(base + "Saves"));
    EXPECT_FALSE(FileExists(String()));

    String file = base + "Saves/Profile1/Level.sav";
    // The length counts bytes without the terminating zero, so the file is four bytes long.
    ASSERT_TRUE(WriteFileAtomically(file, "data", 4));
    EXPECT_TRUE(FileExists(base + "SAVES/PROFILE1/LEVEL.SAV"));
    Array<uint8_t> bytes;
    ASSERT_TRUE(ReadFileToArray(base + "saves/profile1/level.sav", bytes));
    EXPECT_EQ(bytes.GetCount(), 4);
    EXPECT_EQ(bytes[0], 'd');

    std::FILE* f = OpenFile(base + "SAVES/Profile1/level.sav", "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 1, SEEK_SET);
    EXPECT_EQ(GetFileLength(f), 4);
    EXPECT_EQ(std::ftell(f), 1) << "the position is kept";
    std::fclose(f);
    EXPECT_EQ(GetFileLength(nullptr), 0);

    EXPECT_TRUE(CopyDirectoryTree(base + "Saves", base + "Backup"));
    EXPECT_TRUE(FileExists(base + "Backup/Profile1/Level.sav"));
    EXPECT_FALSE(DeleteDirectoryTree(String(""))) << "an empty path is refused";
    EXPECT_FALSE(DeleteDirectoryTree(String("/")));
    EXPECT_FALSE(DeleteDirectoryTree(base + "Backup", String())) << "no confinement given";
    // The second argument names the folder the deletion must stay inside. Backup lies beside
    // Saves, so this is refused, while the next call, confined to base, goes through.
    EXPECT_FALSE(DeleteDirectoryTree(base + "Backup", base + "Saves"));
    EXPECT_TRUE(DeleteDirectoryTree(base + "Backup", base));
    EXPECT_FALSE(DirectoryExists(base + "Backup"));
    EXPECT_TRUE(RemoveFile(file));
    EXPECT_TRUE(DeleteDirectoryTree(base));
    EXPECT_FALSE(fs::exists(root));
}

TEST(FileHelpers, ProcessFoldersAndUserFolder)
{
    String exe = GetExecutablePath();
    EXPECT_TRUE(FileExists(exe));
    // Paths come back with forward slashes only; Find gives -1 when there is no match.
    EXPECT_EQ(exe.Find("\\"), -1);
    String current = GetCurrentFolder();
    EXPECT_EQ(current.c_str()[current.GetLength() - 1], '/');

    EXPECT_STREQ(GetUserDataFolder().c_str(), "./");
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    // The trailing slash of the variable must not appear in the result.
    setenv("XDG_DATA_HOME", "/tmp/x/", 1);
    EXPECT_STREQ(GetAppDataFolder().c_str(), "/tmp/x");
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    SetUserDataFolder(String("/tmp/x/Maker/Product/"));
    EXPECT_STREQ(GetUserDataFolder().c_str(), "/tmp/x/Maker/Product/");
    // The folder is process-wide, so it goes back to the "./" that the check above expects at the
    // start.
    SetUserDataFolder(String("./"));
}

TEST(SystemHelpers, ThreadsCountersAndHeadlessBoxes)
{
    static std::atomic<int> calls{0};
    int32_t counter = 0;
    // The thread receives the address of counter and adds its value, 0, to calls. calls is static
    // so that the lambda needs no capture.
    ThreadHandle t = StartThread([](void* arg) { calls += *static_cast<int*>(arg); }, &counter);
    ASSERT_NE(t, nullptr);
    // Joining here ends the thread's use of counter before the plain increments below start.
    JoinThread(t);
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(InterlockedIncrement(&counter), 1);
    EXPECT_EQ(InterlockedIncrement(&counter), 2);
    EXPECT_EQ(InterlockedDecrement(&counter), 1);
    SetThreadPriorityLevel(5);
    EXPECT_EQ(GetThreadPriorityLevel(), 0);

    // With the dummy driver there is no window to show, so the text goes to standard error as
    // caption, colon and message.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    testing::internal::CaptureStderr();
    // The narrow byte 0xE9 must arrive as the two UTF-8 bytes C3 A9, so narrow text is converted
    // and not copied through.
    ShowErrorBox(String("Expression: x\xE9"), String("Assertion failed"));
    EXPECT_EQ(ShowMessageBox(WString(u"Wide \u20AC"), WString(u"Caption"), false), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Assertion failed: Expression: x\xC3\xA9\nCaption: Wide \xE2\x82\xAC\n");
}
