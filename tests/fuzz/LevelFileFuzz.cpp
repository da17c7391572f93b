// Feeds arbitrary bytes to the level file reader and puts what it read on a
// level grid: settings, square lists with any counts, elements nested in any
// way and names of any form are read or refused without a crash or a hang.
// The buildings the file places then stand on a level of their own, whatever
// their squares, attributes and overlaps.
#include "FuzzSupport.h"
#include "game/app/common/PropsLibrary.h"
#include "game/buildings/LevelBuildings.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/LevelDecor.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelScreen.h"
#include "tests/support/FakeGameServices.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::WriteSeeds(
        *argc, *argv,
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Map backgroundImage=\"Levels/A/Background\" "
         "decorSetting=\"Snow\" roadsSetting=\"x\" soundSea=\"Yes\" soundSeagull=\"yes\" "
         "ambientColor=\"10 20 30 40\" waterAlpha=\"80\" nightMode=\"true\" expertTime=\"12.5\" "
         "doChangeDayTime=\"false\" rainProbability=\"30\" "
         "initialResources=\"Food:10,Gold:5,ItemBoots:1\">\n"
         "  <Roads count=\"3\">5 5 6 5 7 5</Roads>\n"
         "  <ForbiddenSquares count=\"2\">1 1 2 2</ForbiddenSquares>\n"
         "  <NotForConstructionSquares count=\"1\">3 3</NotForConstructionSquares>\n"
         "  <BonusCornSquares count=\"1\">4 4</BonusCornSquares>\n"
         "  <Building type=\"Hut\" square=\"10 10\" id=\"a\"><WayPoint id=\"in\"/></Building>\n"
         "  <CollectableResources resourceType=\"Gold\" count=\"0\" position=\"1 2\"/>\n"
         "  <ItemsChest position=\"5 6\" questItem=\"ItemBoots\" resourcesCount=\"Gold:3\"/>\n"
         "  <StoviksEmitter border=\"left\" position=\"-30 400\"/>\n"
         "  <CollectableResourcesEmitter resourceType=\"food\" count=\"3 5\" position=\"1 1\" "
         "period=\"10 20\" delay=\"2\"/>\n"
         "  <SeaWave rotation=\"20\" position=\"900 650\"/><CoastWave/>\n"
         "  <Decor name=\"Common.Bush1\" position=\"4 5\"/>\n"
         "  <Npc class=\"farmer\" position=\"1 2\"><note/><script>say hi</script></Npc>\n"
         "  <Human id=\"chief\" position=\"3 4\"/><WayPoint id=\"gate\" position=\"7 8\"/>\n"
         "  <EnemyEmitter position=\"1 1\" class=\"Robber\"/>\n"
         "  <Unknown><Building type=\"Well\" square=\"1 1\"/></Unknown>\n"
         "  <Goals><Population count=\"5\"/><OwnBuilding kind=\"Hut\" count=\"2\"><x/>"
         "</OwnBuilding></Goals>\n"
         "</Map>\n",
         "<map><Goals/><Roads count=\"1073741824\">1 1</Roads><Roads count=\"1\"/>"
         "<Npc class=\"ninja\"><script/></Npc></map>",
         "<Map backgroundImage=\"../../etc/passwd\"><Roads count=\"2\">1 1 2</Roads>",
         "<Map><Building type=\"MainBuilding\" square=\"6 6\"/>"
         "<Building type=\"House\" square=\"7 7\" upgrade=\"-5\" isConstructionRequired=\"\"/>"
         "<Building type=\"WheatFieldBase\" square=\"23 27\"/><Roads count=\"1\">23 27</Roads>"
         "<Building type=\"Well\" square=\"24 28\" upgrade=\"99999999999\" id=\"w\"/></Map>",
         // ---- Decor: every kind of prop, with counts and sizes at and past their limits.
         "<Map><Decor name=\"Common.Bush1\" rotation=\"nan\" scale=\"1e30\" position=\"4 5\"/>"
         "<Decor name=\"Common.Fire\" position=\"300 300\"/>"
         "<Decor name=\"A.Rabbit\" position=\"400 400\" radiusX=\"3\" radiusY=\"-2\" "
         "count=\"2\"/><Decor name=\"A.Fish.B\" radiusX=\"99999\" count=\"1\"/>"
         "<Decor name=\"Gull\" count=\"1000000\"/><Decor name=\"CloudSplay\" scale=\"2\"/>"
         "<Decor name=\"Glow\" count=\"5\" radiusX=\"0\" radiusY=\"0\"/>"
         "<Decor name=\"A.Butterfly\" count=\"-3\"/><Decor name=\"A.Waterfall\" count=\"0\"/>"
         "<Decor name=\"Nothing\"/><SeaWave rotation=\"inf\"/></Map>"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    const std::string path = fuzzsupport::ScratchFolder() + "Level.xml";
    if (!fuzzsupport::WriteBytes(path, data, size))
        return 0;
    const LevelFileData level = ReadLevelFile(String(path.c_str()));
    // One grid for the whole run; its marks pile up, which is harmless for
    // what is checked here.
    static LevelGrid grid;
    ApplyLevelGrid(level, grid);
    IsSafeDataName(level.settings.backgroundImage);

    FakeGameServices services;
    LevelScreen screen(services.Links());
    ApplyLevelGrid(level, screen.GetGrid());
    AddBuildingsFromRecords(screen, level);
    // ---- Decor: the file's decor and waves become entities from a library
    // with a prop of every kind, and live for a few frames.
    static const PropsLibrary& props = []() -> const PropsLibrary&
    {
        static PropsLibrary library;
        const std::string propsPath = fuzzsupport::ScratchFolder() + "Props.xml";
        const char* text =
            "<Props><Decor name=\"Common.Bush1\" image=\"x\" origin=\"3 4\" zorder=\"9\"/>"
            "<Decor name=\"Common.Fire\" type=\"campfire\"/>"
            "<Decor name=\"A.Rabbit\" type=\"moving\" speed=\"10 20\"/>"
            "<Decor name=\"A.Fish.B\" type=\"moving\" speed=\"10 20\"/>"
            "<Decor name=\"Gull\" type=\"flying\" speed=\"50 60\"/>"
            "<Decor name=\"CloudSplay\" type=\"flying\"/>"
            "<Decor name=\"Glow\" type=\"lightfly\" lightspeed=\"0\"/>"
            "<Decor name=\"A.Butterfly\" type=\"lightfly\"/>"
            "<Decor name=\"A.Waterfall\" type=\"lightfly\"/></Props>";
        fuzzsupport::WriteBytes(propsPath, reinterpret_cast<const std::uint8_t*>(text),
                                std::strlen(text));
        library.Load(String(propsPath.c_str()));
        return library;
    }();
    AddDecorFromRecords(screen, level, props, "Level.xml");
    screen.GetCreatures().StartCreatures();
    for (int i = 0; i < 3; ++i)
        screen.Update(0.1f);
    return 0;
}
