/*
 * Checks what an application works out while starting: its arguments, its folders and names, and
 * where its log goes. The constructor already reads the command line, the executable path and the
 * desktop, while Initialize settles the user folder and opens the log file there. Tests that
 * change names or the data folder therefore do so between those two steps. The fixture gives the
 * fake machine a temporary data folder, so the files written are real ones.
 */
#include "FakeMachine.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// Converts the engine's array of strings to standard ones, so that whole results can be compared
// and printed by the test macros.
std::vector<std::string> Split(const char* line)
{
    Array<String> arguments;
    GameAppBase::SplitCommandLine(line, arguments);
    std::vector<std::string> out;
    for (const String& argument : arguments)
        out.push_back(argument.c_str());
    return out;
}

// Reads in binary mode so that line endings are compared exactly as written. A file that can't be
// opened yields an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(CommandLine, SplitsAtEveryByteOutsidePrintableAscii)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Split("game.exe  -level   intro"), (V{"game.exe", "-level", "intro"}));
    EXPECT_EQ(Split("game.exe\t-level\tintro"), (V{"game.exe", "-level", "intro"}));
    EXPECT_EQ(Split("  game.exe  "), (V{"game.exe"}));
    // Quotes have no grouping effect: they stay in the text as ordinary characters, and the space
    // inside them still splits the path in two.
    EXPECT_EQ(Split("\"C:/Program Files/game.exe\" -x"),
              (V{"\"C:/Program", "Files/game.exe\"", "-x"}));
    // The two bytes of the accented letter and the space after them form one run of separators, so
    // no empty argument appears. The literal is broken after \x7F because a, b and c are hex
    // digits and would otherwise join the escape.
    EXPECT_EQ(Split("caf\xC3\xA9 -level\x7F"
                    "abc"),
              (V{"caf", "-level", "abc"}));
    EXPECT_EQ(Split("a\r\nb\x01"
                    "c"),
              (V{"a", "b", "c"}));
    EXPECT_EQ(Split(""), V{});
    EXPECT_EQ(Split(" \t "), V{});
    // These two are the first and last printable characters after the space, 0x21 and 0x7E, so
    // both ends of the accepted range belong to an argument.
    EXPECT_EQ(Split("!~"), (V{"!~"}));
}

TEST(CommandLine, ArgumentsAreFoundByText)
{
    FakeMachine machine;
    machine.commandLine = "/opt/tumbleroot/game.exe -balance  Balance2";
    GameAppBase app(machine.Services());
    // The executable path counts as argument 0, and the double space adds nothing, which makes
    // three.
    ASSERT_EQ(app.arguments.GetCount(), 3);
    EXPECT_EQ(app.FindArgument("/opt/tumbleroot/game.exe"), 0);
    EXPECT_EQ(app.FindArgument("-balance"), 1);
    EXPECT_EQ(app.FindArgument(String("Balance2")), 2);
    EXPECT_EQ(app.FindArgument("-level"), -1);
    EXPECT_EQ(app.FindArgument("-BALANCE"), -1) << "arguments compare exactly";
}

TEST(StartUp, ConstructorReadsTheExecutableAndTheMachine)
{
    FakeMachine machine;
    GameAppBase app(machine.Services());
    EXPECT_EQ(GetApp(), &app);
    EXPECT_STREQ(app.executableFolder.c_str(), "/opt/tumbleroot/");
    EXPECT_STREQ(app.executableName.c_str(), "game");
    // Comparing the whole list shows that the constructor sets the current folder exactly once, to
    // the executable's folder.
    EXPECT_EQ(machine.currentFolders, std::vector<std::string>{"/opt/tumbleroot/"});
    EXPECT_STREQ(app.savedFolder.c_str(), "/home/player/");
    EXPECT_EQ(app.desktopWidth, 1920);
    EXPECT_EQ(app.desktopHeight, 1080);
    EXPECT_EQ(app.desktopBitsPerPixel, 32);
    EXPECT_EQ(app.width, 800);
    EXPECT_EQ(app.height, 600);
    EXPECT_STREQ(app.companyName.c_str(), "ZorerarIviri");
    EXPECT_STREQ(app.productName.c_str(), "Product");
    EXPECT_STREQ(app.language.c_str(), "english");
    EXPECT_FLOAT_EQ(app.inactiveFrameTime, 0.033333335f);
    EXPECT_TRUE(app.windowed);
}

TEST(StartUp, TheApplicationPointerLeavesWithTheApplication)
{
    FakeMachine machine;
    {
        GameAppBase app(machine.Services());
        EXPECT_EQ(GetApp(), &app);
    }
    EXPECT_EQ(GetApp(), nullptr);
}

class UserFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is made beforehand, so these tests don't depend on the application creating
        // it.
        std::filesystem::create_directories(root / "ZorerarIviri" / "Product");
        machine.appData = root.string();
    }

    TempFolder folder;
    // Members are initialized in order of declaration, so folder must stay above root, which is
    // read from it.
    const std::filesystem::path root = folder.Folder();
    FakeMachine machine;
};

TEST_F(UserFolder, LiesUnderTheApplicationDataAndHoldsTheLog)
{
    GameAppBase app(machine.Services());
    app.Initialize();
    EXPECT_NE(app.GetResources(), nullptr);
    EXPECT_EQ(machine.userFolder, root.string() + "/ZorerarIviri/Product/");
    const auto log = root / "ZorerarIviri" / "Product" / "game.log.txt";
    EXPECT_TRUE(std::filesystem::exists(log));
    // Both ways of logging end in the same file, and the text is readable at once, without closing
    // the log first.
    LogPrintf("warning: %s\n", "first");
    app.WriteLog("second\n");
    EXPECT_EQ(ReadFile(log), "warning: first\nsecond\n");
    app.Uninitialize();
    EXPECT_EQ(app.GetResources(), nullptr);
    LogPrintf("after shut-down\n");
    EXPECT_EQ(ReadFile(log), "warning: first\nsecond\n") << "the sink left the list";
}

TEST_F(UserFolder, LinesLoggedBeforeTheLogHasAFileAreWrittenToItFirst)
{
    // The version settings are read in the constructor, before the user
    // folder (and so the log file) is known; their warnings must not be lost.
    GameAppBase app(machine.Services());
    LogPrintf("warning: %s\n", "said before the log opened");
    app.Initialize();
    LogPrintf("after\n");
    const auto log = root / "ZorerarIviri" / "Product" / "game.log.txt";
    EXPECT_EQ(ReadFile(log), "warning: said before the log opened\nafter\n");
    app.Uninitialize();
}

TEST_F(UserFolder, ExecutableFolderWhenThereIsNoApplicationData)
{
    machine.appData.clear();
    GameAppBase app(machine.Services());
    app.Initialize();
    EXPECT_EQ(machine.userFolder, "/opt/tumbleroot/");
    app.Uninitialize();

    GameAppBase unnamed(machine.Services());
    unnamed.companyName = "";
    // The data folder is given back so that the empty maker name is the only reason left for the
    // fallback.
    machine.appData = root.string();
    unnamed.Initialize();
    EXPECT_EQ(machine.userFolder, "/opt/tumbleroot/") << "a maker is needed for the folder";
    unnamed.Uninitialize();
}

TEST_F(UserFolder, NamesThatWouldLeaveTheFolderFallBackToTheDefaults)
{
    // Each entry breaks the rule differently: parent steps, either kind of slash, a leading dot, a
    // control character and a colon.
    const char* bad[] = {"../..", "a/b", "a\\b", ".hidden", "tab\tname", "C:"};
    for (const char* name : bad)
    {
        GameAppBase app(machine.Services());
        app.companyName = name;
        app.productName = name;
        app.Initialize();
        EXPECT_EQ(machine.userFolder, root.string() + "/ZorerarIviri/Product/") << name;
        // Maker and product are judged separately, so each refused name leaves its own warning in
        // the log of the default folder.
        const std::string log = ReadFile(root / "ZorerarIviri" / "Product" / "game.log.txt");
        EXPECT_NE(log.find("warning: maker name"), std::string::npos) << name;
        EXPECT_NE(log.find("warning: product name"), std::string::npos) << name;
        app.Uninitialize();
    }
    // Spaces, digits and hyphens are accepted, so the check doesn't reduce names to letters.
    GameAppBase app(machine.Services());
    app.companyName = "Maker Two";
    app.productName = "Game-2";
    app.Initialize();
    EXPECT_EQ(machine.userFolder, root.string() + "/Maker Two/Game-2/");
    app.Uninitialize();
}

TEST_F(UserFolder, LogBesideTheExecutableWhenAsked)
{
    const auto gameFolder = root / "game";
    std::filesystem::create_directories(gameFolder);
    struct PathApp : GameAppBase
    {
        using GameAppBase::GameAppBase;
    };
    AppServices services = machine.Services();
    // The path has no extension, so the log takes the full file name: tumbleroot becomes
    // tumbleroot.log.txt.
    const std::string exe = (gameFolder / "tumbleroot").string();
    services.executablePath = [exe] { return String(exe.c_str()); };
    PathApp app(std::move(services));
    app.writeLogToGameFolder = true;
    app.Initialize();
    EXPECT_TRUE(std::filesystem::exists(gameFolder / "tumbleroot.log.txt"));
    // Only the log moves beside the executable; the user folder remains under the application
    // data.
    EXPECT_EQ(machine.userFolder, root.string() + "/ZorerarIviri/Product/");
    app.Uninitialize();
}
