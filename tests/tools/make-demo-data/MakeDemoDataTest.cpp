// The generator as a program: the same bytes on every run, every file the game asks for by
// name, and a data folder that is either complete or not replaced at all.

#include "DemoDataTestSupport.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{

namespace fs = std::filesystem;

// Names the game asks for, exactly as it spells them (the case matters on Linux).
const char* const kExpectedFiles[] = {
    "Version.xml",
    "Local/Text.csv",
    "Fonts/Resource.xml",
    "Fonts/Resource.png",
    "Fonts/Resource_Shadow.png",
    "Fonts/TrebuchetMSBold10.xml",
    "Fonts/TrebuchetMSBold10.png",
    "Fonts/Goal.xml",
    "Fonts/Goal.png",
    "Fonts/Video.xml",
    "Fonts/Video.png",
    "Animation/Interface/IconHourglass.apk",
    "Images/Interface/LoadingScreen/LoadingLogo.jpg",
    "Images/Interface/LoadingScreen/ProgressBar.png",
    "Images/Interface/Widescreen/LeftFiller.jpg",
    "Local/Images/Interface/MainMenu/ButtonPlay_normal.png",
    "Local/Images/Interface/MainMenu/ButtonExit_over.png",
    "Images/Interface/MainMenu/PalmLeave_09.png",
    "Images/Interface/OptionDialog/SliderButtons.png",
    "Images/Interface/CheckBox_checked_over.png",
    "Images/Interface/GlobalMap/WorldMap3.jpg",
    "Images/Interface/GlobalMap/WorldMapWaterMask3.png",
    "Images/Interface/GlobalMap/WorldMapOverlay1.jpg",
    "Images/Interface/GlobalMap/WorldMapRegions1.png",
    "Images/Interface/GlobalMap/FogWar_01.png",
    "Images/Interface/NewItemDialog/ItemGoldStatuette.png",
    "Images/Items/Pack/Meat4.png",
    "Images/Interface/Cursors/Standard.cur",
    "Images/Interface/Cursors/Drag.cur",
    "Images/Interface/Cursors/Over.cur",
    "Images/Interface/Cursors/Disable.cur",
    "Images/Interface/Cursors/Talk.cur",
    "Images/Interface/Cursors/Wait.cur",
    "Sounds/Click.ogg",
    "Sounds/ClickDisabled.ogg",
    "Sounds/MouseEnter.ogg",
    "Sounds/ItemCheked.ogg",
    "Sounds/clickHiddenObject_5.ogg",
    "Sounds/scenes/talks1.ogg",
    "Sounds/Music0.ogg",
    "Sounds/music5.ogg",
    "Sounds/musicEnemy.ogg",
    "Sounds/MusicMainMenu.ogg",
    "Video/Scene1.ogv",
    "Video/Scene1.5.ogv",
    "Video/Scene6.ogv",
    ".demo-data",
};

TEST(MakeDemoData, TwoRunsWriteTheSameBytesAndEveryNamedFile)
{
    TempFolder temp;
    const fs::path first = temp.Folder() / "first" / "Data";
    const fs::path second = temp.Folder() / "second" / "Data";
    fs::create_directories(first.parent_path());
    fs::create_directories(second.parent_path());
    ASSERT_EQ(RunGenerator(first, DEMO_DATA_INPUTS), 0) << ReadWhole(first.string() + ".log");
    ASSERT_EQ(RunGenerator(second, DEMO_DATA_INPUTS), 0) << ReadWhole(second.string() + ".log");

    const std::vector<std::string> files = ListFiles(first);
    ASSERT_EQ(files, ListFiles(second));
    for (const std::string& file : files)
        EXPECT_TRUE(ReadWhole(first / file) == ReadWhole(second / file)) << file << " differs";
    for (const char* name : kExpectedFiles)
        EXPECT_TRUE(fs::is_regular_file(first / name)) << name << " is missing";
    EXPECT_FALSE(fs::exists(first.string() + ".partial"));

    // Small enough to write at every build and to keep beside the program.
    std::uintmax_t total = 0;
    for (const std::string& file : files)
        total += fs::file_size(first / file);
    EXPECT_LT(total, 8u * 1024 * 1024);
}

TEST(MakeDemoData, ReplacesItsOwnFolderAndLeavesAForeignOneAlone)
{
    TempFolder temp;
    const fs::path ours = temp.Folder() / "ours" / "Data";
    fs::create_directories(ours);
    std::ofstream(ours / ".demo-data") << "old\n";
    std::ofstream(ours / "Stale.txt") << "from an older generator\n";
    // What an interrupted run left behind is thrown away, not mixed in.
    fs::create_directories(ours.string() + ".partial/Junk");
    ASSERT_EQ(RunGenerator(ours, DEMO_DATA_INPUTS), 0) << ReadWhole(ours.string() + ".log");
    EXPECT_FALSE(fs::exists(ours / "Stale.txt"));
    EXPECT_FALSE(fs::exists(ours / "Junk"));
    EXPECT_TRUE(fs::exists(ours / "Fonts/Goal.xml"));

    // A real data folder put in place of the demo one is never overwritten.
    const fs::path foreign = temp.Folder() / "foreign" / "Data";
    fs::create_directories(foreign);
    std::ofstream(foreign / "Version.xml") << "<Version/>\n";
    ASSERT_EQ(RunGenerator(foreign, DEMO_DATA_INPUTS), 0);
    EXPECT_EQ(ListFiles(foreign), std::vector<std::string>{"Version.xml"});
}

// Writes that fail as on a full disk: the generator is held to a file-size
// limit, with the signal that would end it ignored, so its writes fail with an
// error as they do when the disk fills. The run fails and the data folder of
// an earlier run stays as it was, byte for byte, with nothing left beside it.
TEST(MakeDemoData, WritesThatFailLeaveTheOldFolderWhole)
{
    struct Case
    {
        const char* what;
        int limitBlocks; // of 512 bytes
    };
    const Case cases[] = {
        {"the disk is full from the start", 0},
        {"the disk fills part way", 64},
    };
    for (const Case& c : cases)
    {
        TempFolder temp;
        const fs::path data = temp.Folder() / "Data";
        fs::create_directories(data / "Images");
        std::ofstream(data / ".demo-data") << "old\n";
        std::ofstream(data / "Version.xml") << "<Version productName=\"Old\"/>\n";
        std::ofstream(data / "Images" / "a.png", std::ios::binary) << std::string(3000, 'x');
        const std::vector<std::string> before = ListFiles(data);
        const std::string version = ReadWhole(data / "Version.xml");
        const std::string picture = ReadWhole(data / "Images" / "a.png");
        const std::string limit = "trap '' XFSZ; ulimit -f " + std::to_string(c.limitBlocks) + "; ";
        EXPECT_EQ(RunGenerator(data, DEMO_DATA_INPUTS, limit), 1) << c.what;
        EXPECT_EQ(ListFiles(data), before) << c.what;
        EXPECT_EQ(ReadWhole(data / "Version.xml"), version) << c.what;
        EXPECT_EQ(ReadWhole(data / "Images" / "a.png"), picture) << c.what;
        EXPECT_FALSE(fs::exists(data.string() + ".partial")) << c.what;
        EXPECT_FALSE(fs::exists(data.string() + ".old")) << c.what;
    }
}

TEST(MakeDemoData, BadTextListFailsAndLeavesNoFolder)
{
    struct Case
    {
        const char* what;
        const char* list;
    };
    const Case cases[] = {
        {"duplicate identifier", "Dialog.Ok\tOK\nDialog.Ok\tFine\n"},
        {"no tab", "Dialog.Ok OK\n"},
        {"empty text", "Dialog.Ok\t\n"},
        {"character beyond 16 bits", "Dialog.Ok\tOK \xF0\x9F\x98\x80\n"},
        {"broken UTF-8", "Dialog.Ok\tO\xC3K\n"},
    };
    for (const Case& c : cases)
    {
        TempFolder temp;
        fs::create_directories(temp.Folder() / "inputs" / "text");
        std::ofstream(temp.Folder() / "inputs" / "text" / "list.txt", std::ios::binary) << c.list;
        const fs::path data = temp.Folder() / "Data";
        EXPECT_EQ(RunGenerator(data, temp.Folder() / "inputs"), 1) << c.what;
        EXPECT_FALSE(fs::exists(data)) << c.what;
        EXPECT_FALSE(fs::exists(data.string() + ".partial")) << c.what;
    }
    // No inputs at all: a clear failure, not a crash and not an empty folder.
    TempFolder temp;
    const fs::path data = temp.Folder() / "Data";
    EXPECT_EQ(RunGenerator(data, temp.Folder() / "nothing"), 1);
    EXPECT_NE(ReadWhole(data.string() + ".log").find("make-demo-data: error: "), std::string::npos);
    EXPECT_FALSE(fs::exists(data));
}

} // namespace
