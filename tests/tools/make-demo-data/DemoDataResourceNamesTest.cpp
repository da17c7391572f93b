// Every resource the game's loaders ask for by name (data/resource-names.txt, kept in step with
// the loaders by their own test) is a file in the data folder the build wrote, found the way
// the resource manager finds it: the kind's extensions in its search order, the exact name
// first and otherwise the name in another letter case. And the data files the loading thread
// and the start-up read are there.

#include "DemoDataTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>

namespace
{

namespace fs = std::filesystem;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The file under root whose '/' path equals relative, ignoring case where no exact match
// exists (component by component, as a lookup of data made on a case-blind system does).
bool ExistsIgnoringCase(const fs::path& root, const std::string& relative)
{
    if (fs::is_regular_file(root / relative))
        return true;
    fs::path at = root;
    std::stringstream parts(relative);
    std::string part;
    while (std::getline(parts, part, '/'))
    {
        bool found = false;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(at, error))
        {
            if (Lower(entry.path().filename().string()) == Lower(part))
            {
                at = entry.path();
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return fs::is_regular_file(at);
}

// The extensions the resource manager tries for a name of each kind, in its order.
const std::map<std::string, std::vector<std::string>>& Extensions()
{
    static const std::map<std::string, std::vector<std::string>> table = {
        {"image", {".png", ".jpg", ".tga", ".dds", ".jpeg"}},
        {"animation", {".apk"}},
        {"sound", {".ogg"}},
        {"music", {".ogg"}},
        {"font", {".xml"}},
    };
    return table;
}

} // namespace

TEST(DemoDataResourceNames, EveryNameTheLoadersRequestIsAFile)
{
    const std::string list =
        ReadWhole(fs::path(TUMBLEROOT_SOURCE_DIR) / "data" / "resource-names.txt");
    ASSERT_FALSE(list.empty());
    std::stringstream lines(list);
    std::string line;
    int checked = 0;
    std::vector<std::string> missing;
    while (std::getline(lines, line))
    {
        if (line.empty())
            continue;
        const std::size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        const std::string kind = line.substr(0, space);
        const std::string name = line.substr(space + 1);
        auto extensions = Extensions().find(kind);
        ASSERT_NE(extensions, Extensions().end()) << "unknown kind in: " << line;
        bool found = false;
        for (const std::string& extension : extensions->second)
            found = found || ExistsIgnoringCase(BuiltData(), name + extension);
        if (!found)
            missing.push_back(line);
        ++checked;
    }
    EXPECT_GT(checked, 500);
    std::string report;
    for (const std::string& m : missing)
        report += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " names have no file:" << report;
}

TEST(DemoDataResourceNames, TheDataFilesReadAtStartAreThere)
{
    for (const char* file :
         {"Version.xml", "Levels.xml", "BalanceSettings.xml", "Props.xml", "DistortionPresets.xml",
          "HiddenObjects/Objects.xml", "GlobalMap.xml", "Local/Text.csv"})
        EXPECT_TRUE(fs::is_regular_file(BuiltData() / file)) << file;
}

TEST(DemoDataResourceNames, TheCaseBlindLookupFindsOnlyWhatIsThere)
{
    TempFolder folder;
    fs::create_directories(folder.Folder() / "Images" / "Hud");
    std::ofstream(folder.Folder() / "Images" / "Hud" / "Hud.png") << "x";
    EXPECT_TRUE(ExistsIgnoringCase(folder.Folder(), "Images/Hud/Hud.png"));
    EXPECT_TRUE(ExistsIgnoringCase(folder.Folder(), "images/HUD/hud.PNG"));
    EXPECT_FALSE(ExistsIgnoringCase(folder.Folder(), "Images/Hud/Hud.jpg"));
    EXPECT_FALSE(ExistsIgnoringCase(folder.Folder(), "Images/Hud"));
    EXPECT_FALSE(ExistsIgnoringCase(folder.Folder(), "Images/Hud/Hud.png/x"));
}
