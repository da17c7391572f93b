// The built game, started as a player would start it, on SDL's dummy video
// and audio drivers (CTest sets them) with the demo data beside it: it loads,
// runs its frames, closes when asked and ends with exit code 0 (the
// sanitizers' reports would change that).
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The newest log the run wrote: beside the program when the version settings
// ask for it, else in the per-user folder.
fs::path FindLog(const fs::path& programFolder, const fs::path& userData,
                 fs::file_time_type notBefore)
{
    std::vector<fs::path> candidates{programFolder / "tumbleroot.log.txt"};
    for (const auto& entry : fs::recursive_directory_iterator(userData))
    {
        if (entry.path().filename() == "tumbleroot.log.txt")
            candidates.push_back(entry.path());
    }
    fs::path best;
    for (const fs::path& candidate : candidates)
    {
        std::error_code error;
        const auto time = fs::last_write_time(candidate, error);
        if (!error && time >= notBefore && (best.empty() || time > fs::last_write_time(best)))
            best = candidate;
    }
    return best;
}

// Each line must appear after the previous one; a '#' in a line stands for a
// decimal number.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        const size_t hash = line.find('#');
        const std::string head = line.substr(0, hash);
        const std::string tail = hash == std::string::npos ? "" : line.substr(hash + 1);
        size_t found = std::string::npos;
        for (size_t p = log.find(head, at); p != std::string::npos; p = log.find(head, p + 1))
        {
            size_t q = p + head.size();
            if (hash != std::string::npos)
            {
                const size_t digits = q;
                while (q < log.size() && std::isdigit(static_cast<unsigned char>(log[q])))
                    ++q;
                if (q == digits || log.compare(q, tail.size(), tail) != 0)
                    continue;
            }
            found = p;
            break;
        }
        ASSERT_NE(found, std::string::npos)
            << "missing after offset " << at << ": " << line << "\nlog:\n"
            << log;
        at = found + 1;
    }
}

} // namespace

TEST(HeadlessGameRun, RunsItsFramesOnTheDemoDataAndExitsCleanly)
{
    const fs::path built = TUMBLEROOT_GAME;
    ASSERT_TRUE(fs::exists(built)) << built;
    TempFolder folder;
    // The game in a folder of its own, its data linked there: the demo data
    // has the log written beside the program, and other tests run the same
    // program at the same time.
    const fs::path game = folder.Folder() / "game" / "tumbleroot";
    fs::create_directories(game.parent_path());
    fs::copy_file(built, game);
    fs::copy(built.parent_path() / "Data", game.parent_path() / "Data",
             fs::copy_options::recursive | fs::copy_options::create_hard_links);
    const fs::path userData = folder.Folder() / "user";
    // The per-user folders the log may go to (the demo data's product and the default one).
    fs::create_directories(userData / "ZorerarIviri" / "Tumbleroot");
    fs::create_directories(userData / "ZorerarIviri" / "Product");

    const auto started = fs::file_time_type::clock::now() - std::chrono::seconds(2);
    const std::string command = "timeout 300 env XDG_DATA_HOME='" + userData.string() +
                                "' TUMBLEROOT_QUIT_AFTER_FRAMES=90 '" + game.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const fs::path logPath = FindLog(game.parent_path(), userData, started);
    ASSERT_FALSE(logPath.empty()) << "no log written";
    const std::string log = ReadFile(logPath);
    ExpectInOrder(
        log, {"Initializing Direct3D...\n", "Localized text : ", "Loading main menu resources...\n",
              "  # common resources loaded.\n", "Loading Global Map Screen resources...\n",
              "Loading in-game resources...\n", "\n# all resources loaded.\n"});
    EXPECT_EQ(log.find("Unhandled exception"), std::string::npos) << log;
}
