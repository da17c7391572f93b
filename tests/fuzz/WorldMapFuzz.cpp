// Feeds arbitrary bytes to the world map reader as "GlobalMap.xml": objects,
// places, points and path normals are read or dropped without a crash, an
// overrun or a hang, both for the whole map and for the sun beams alone.
#include "FuzzSupport.h"
#include "game/app/worldmap/GlobalMapHost.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "tests/support/FakeGameServices.h"

namespace
{
// The map's host with nothing but the map file.
class FileHost : public FakeGameServices, public GlobalMapHost
{
public:
    // Hands out the path that the test writes into the public member before each map is built, so
    // the screen reads the bytes of the current run.
    String GetGlobalMapFilePath() override { return path; }
    int32_t GetCurrentCareerLevel() override { return 0; }
    bool IsExpertResult(int) override { return false; }
    Array<int32_t>* GetTrophyCounters() override { return nullptr; }
    uint64_t GetTotalScore() override { return 0; }
    Bitmap* GetRankTipImage() override { return nullptr; }
    int32_t GetPercentTextX() override { return 0; }
    GlobalMapImages GetGlobalMapImages() override { return {}; }
    Animation* GetDecorAnimation(const String&) override { return nullptr; }
    Material* GetDecorImage(const String&) override { return nullptr; }
    GraphicsInterface* GetSnapshotGraphics() override { return nullptr; }
    IntRect GetSnapshotViewport() override { return IntRect(); }
    void LoadGlobalMapGroup() override {}
    void UnloadGlobalMapGroup() override {}
    // Answers true from the start, while the load and unload calls above do nothing and the image
    // getters return null or empty values. The reader therefore works on the file alone, without
    // pictures.
    bool IsGlobalMapGroupLoaded() override { return true; }
    void SleepWhileLoading(uint32_t) override {}
    void StartLevelZoomTransition() override {}
    void ShowMainMenu() override {}
    Widget* GetLevelBackgroundLayer() override { return nullptr; }
    String path;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The first seeds mix letter cases in element and attribute names, nest objects in a group and
    // a point in a path normal, and include a point without attributes, so mutations start near
    // these forms.
    fuzzsupport::WriteSeeds(
        *argc, *argv,
        {"<?xml version=\"1.0\"?>\n<GlobalMap>\n  <WAYNORMAL Normal1=\"1 2\" normal2=\"3 4\"/>\n  "
         "<Group><hobject mapPos=\"1700 300\" visibleAfterLvl=\"2\"/><HObject mapPos=\"10 "
         "20\"></HObject></Group>\n  <Point mapPos=\"760.5 400.25\" radius=\"180\" "
         "hideWithLvl=\"1\"/>\n  <Point/>\n  <WayNormal normal1=\"5 6\" normal2=\"7 8\"><Point "
         "mapPos=\"1 1\" radius=\"9\"/></WayNormal>\n  <HObject mapPos=\"30 40\"/>\n  <Object "
         "name=\"SunBeam\" mapPos=\"10 0\" rotation=\"30\" scale=\"2\"/>\n  <Object "
         "name=\"Seagull\" mapPos=\"600 200\" speed=\"20 30\" spawnRect=\"400 100\"/>\n  <Object "
         "name=\"Tree\" mapPos=\"5 6\"/>\n</GlobalMap>\n"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    // One host serves every run of the process, so whatever it holds carries over and only its
    // path is set again. Being static, it also outlives each map that refers to it.
    static FileHost host;
    host.path = String((fuzzsupport::ScratchFolder() + "GlobalMap.xml").c_str());
    // Without this return a failed write would let the map read a file that does not hold this
    // input.
    if (!fuzzsupport::WriteBytes(host.path.c_str(), data, size))
        return 0;
    // The host is passed twice, first as the game's services and later as the map's own host. A
    // new screen for each input keeps objects of one run out of the next.
    GlobalMapScreen map(host, host.careerFlow, host.playerProfiles, host.settings, host.loading,
                        host, nullptr, nullptr);
    // Both loads use the same screen and file, so the second one meets a screen on which the first
    // has already run.
    map.LoadMapXml();
    map.LoadObjects();
    return 0;
}
