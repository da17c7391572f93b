// The built game started beside data that is missing or damaged: it must say
// which file or folder is wrong, end with a failing exit code where it cannot
// go on, and leave the player's profiles where and as they were.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// In the form the game writes it, so that a game that runs and saves writes
// the same bytes again.
const char kProfiles[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<Profiles currentID=\"00000007\">\r\n"
    "  <Player name=\"Keeper\" uid=\"00000007\" trophies=\"0,0,0,0,0,0,0,0,0,0,0,0\" "
    "isWindowed=\"false\" soundVolume=\"100\" musicVolume=\"100\" profileVersion=\"2\" />\r\n"
    "</Profiles>";

// A copy of the game and its demo data in a folder of its own, and a user
// folder holding a player's profiles.
class GameCopy
{
public:
    GameCopy()
    {
        fs::create_directories(root / "game");
        const fs::path game = TUMBLEROOT_GAME;
        fs::copy_file(game, root / "game" / "tumbleroot");
        fs::copy(game.parent_path() / "Data", root / "game" / "Data", fs::copy_options::recursive);
        userData = root / "user";
        playerFolder = userData / "ZorerarIviri" / "Tumbleroot";
        fs::create_directories(playerFolder);
        WriteFile(playerFolder / "profiles.xml", kProfiles);
    }

    fs::path Data() const { return root / "game" / "Data"; }

    // Runs the game to its end; the exit code, or -1 when it did not exit.
    int Run(const std::string& extraEnvironment = "")
    {
        const std::string command = "timeout 300 env XDG_DATA_HOME='" + userData.string() +
                                    "' TUMBLEROOT_QUIT_AFTER_FRAMES=60 " + extraEnvironment + " '" +
                                    (root / "game" / "tumbleroot").string() + "' > '" +
                                    (root / "output.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        output = ReadFile(root / "output.txt");
        const fs::path log = root / "game" / "tumbleroot.log.txt";
        if (fs::exists(log))
            output += ReadFile(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempFolder folder;
    fs::path root = folder.Folder();
    fs::path userData;
    fs::path playerFolder;
    std::string output;
};

struct BadDataCase
{
    const char* name;
    std::function<void(GameCopy&)> damage;
    // What the message must name: a path ending in this text.
    std::string named;
    bool gameCannotGoOn;
};

void TruncatePictures(GameCopy& copy)
{
    for (const auto& entry : fs::recursive_directory_iterator(copy.Data() / "Images"))
    {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".png" || extension == ".jpg"))
            fs::resize_file(entry.path(), fs::file_size(entry.path()) / 2);
    }
}

class BadDataRun : public testing::TestWithParam<BadDataCase>
{
};

TEST_P(BadDataRun, SaysWhatIsWrongAndLeavesTheProfilesAlone)
{
    const BadDataCase& c = GetParam();
    GameCopy copy;
    c.damage(copy);
    const int code = copy.Run();
    if (c.gameCannotGoOn)
    {
        EXPECT_NE(code, 0) << copy.output;
    }
    EXPECT_NE(code, -1) << "the game did not end\n" << copy.output;
    EXPECT_NE(copy.output.find(c.named), std::string::npos) << "nothing names " << c.named << "\n"
                                                            << copy.output;
    // The player's folder is where it was, with the same profiles, and no
    // other folder took its place.
    EXPECT_EQ(ReadFile(copy.playerFolder / "profiles.xml"), kProfiles);
    EXPECT_FALSE(fs::exists(copy.userData / "ZorerarIviri" / "Product"));
}

const BadDataCase kBadData[] = {
    {"missing", [](GameCopy& copy) { fs::remove_all(copy.Data()); }, "/game/Data/", true},
    {"empty",
     [](GameCopy& copy)
     {
         fs::remove_all(copy.Data());
         fs::create_directory(copy.Data());
     },
     "Data/Version.xml", true},
    {"version_missing", [](GameCopy& copy) { fs::remove(copy.Data() / "Version.xml"); },
     "Data/Version.xml", true},
    {"version_damaged",
     [](GameCopy& copy)
     {
         const fs::path path = copy.Data() / "Version.xml";
         fs::resize_file(path, fs::file_size(path) / 2);
     },
     "Data/Version.xml", true},
    {"version_without_product",
     [](GameCopy& copy)
     { WriteFile(copy.Data() / "Version.xml", "<?xml version=\"1.0\"?><Version></Version>"); },
     "Data/Version.xml", true},
    {"pictures_truncated", TruncatePictures, ".png': the image could not be read", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadDataRun, testing::ValuesIn(kBadData),
                         [](const testing::TestParamInfo<BadDataCase>& info)
                         { return std::string(info.param.name); });

// A profiles file far larger than any player makes neither holds up the start
// nor keeps the game from ending when it is asked to.
TEST(BadDataRun, AHugeProfilesFileDoesNotHoldUpTheStartAndATerminateEndsTheGame)
{
    GameCopy copy;
    const fs::path profiles = copy.playerFolder / "profiles.xml";
    fs::resize_file(profiles, 100u * 1024 * 1024);
    const std::string game = (copy.root / "game" / "tumbleroot").string();
    const std::string command =
        "timeout 120 sh -c \"env XDG_DATA_HOME='" + copy.userData.string() + "' '" + game +
        "' > /dev/null 2>&1 & pid=\\$!; sleep 3; kill -TERM \\$pid; wait \\$pid\"";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 124) << "the game did not end on SIGTERM";
    // The file is still there, or kept as the backup.
    const bool kept = fs::exists(profiles) && fs::file_size(profiles) == 100u * 1024 * 1024;
    const bool backedUp =
        fs::exists(copy.playerFolder / "profiles.xml.bak") &&
        fs::file_size(copy.playerFolder / "profiles.xml.bak") == 100u * 1024 * 1024;
    EXPECT_TRUE(kept || backedUp);
}

} // namespace
