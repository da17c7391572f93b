// The built game run headless on the generated data until its loader has finished: the log
// names no data file that could not be opened or found, and the numbers of resources the
// loading phases report are the ones Version.xml declares (the loading and waiting screens'
// bars are full exactly when loading ends).
//
// The game and its data are linked into a folder of their own, so that the log the game writes
// beside itself belongs to this run alone.

#include "DemoDataTestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Hard links where the file system allows them (fast, no space), copies elsewhere.
void LinkOrCopy(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_hard_link(from, to, error);
    if (error)
        fs::copy_file(from, to);
}

void LinkTree(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (const auto& entry : fs::recursive_directory_iterator(from))
    {
        const fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_directory())
            fs::create_directories(target);
        else if (entry.is_regular_file())
            LinkOrCopy(entry.path(), target);
    }
}

std::string Attribute(const std::string& xml, const std::string& name)
{
    std::smatch match;
    if (std::regex_search(xml, match, std::regex(name + "=\"([^\"]*)\"")))
        return match[1];
    return {};
}

std::string Count(const std::string& log, const std::string& what)
{
    std::smatch match;
    if (std::regex_search(log, match, std::regex("([0-9]+) " + what + " resources loaded\\.")))
        return match[1];
    return {};
}

} // namespace

TEST(DemoDataFullRun, LoadsEveryFileAndTheCountsVersionXmlDeclares)
{
    TempFolder folder;
    const fs::path game = folder.Folder() / "tumbleroot";
    LinkOrCopy(TUMBLEROOT_GAME, game);
    LinkTree(BuiltData(), folder.Folder() / "Data");
    fs::create_directories(folder.Folder() / "user");

    // The frames are counted once loading has finished; the game quits then.
    const std::string command = "cd '" + folder.Folder().string() +
                                "' && timeout 600 env XDG_DATA_HOME='" +
                                (folder.Folder() / "user").string() +
                                "' TUMBLEROOT_QUIT_AFTER_FRAMES=100 ./tumbleroot > run.out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWhole(folder.Folder() / "run.out");

    const std::string log = ReadWhole(folder.Folder() / "tumbleroot.log.txt");
    ASSERT_FALSE(log.empty()) << "the demo Version.xml asks for the log beside the program";
    ASSERT_NE(log.find("all resources loaded."), std::string::npos)
        << "the run ended before the loader finished:\n"
        << log;

    for (const char* sign : {"Failed opening", "not found", "not exists", "No image found"})
        EXPECT_EQ(log.find(sign), std::string::npos) << sign << " in the log:\n" << log;
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;

    const std::string version = ReadWhole(BuiltData() / "Version.xml");
    EXPECT_EQ(Count(log, "common"), Attribute(version, "numCommonResoures"))
        << "set numCommonResoures in the generator's Version.xml to the measured count";
    // The menu level starts behind the main menu while the loading thread is
    // still at work: the four pictures it makes of its own (its background
    // and roads among them) count too when they are made before the loader's
    // last count, which a loaded machine's timing decides.
    constexpr int kMenuLevelPictures = 4;
    const int all = std::stoi(Count(log, "all"));
    const int declared = std::stoi(Attribute(version, "numTotalResources"));
    EXPECT_GE(all, declared) << "set numTotalResources in the generator's Version.xml to the "
                                "count measured before the menu level";
    EXPECT_LE(all, declared + kMenuLevelPictures)
        << "set numTotalResources in the generator's Version.xml to the measured count";
}
