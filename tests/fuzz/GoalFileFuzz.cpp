// Feeds arbitrary bytes to the level file reader and makes goals of its
// "Goals" section: any element name, attribute and value either makes a goal
// or none, without a crash. Every goal made is updated, saved and read back,
// and the list read back saves to the same bytes.
#include "FuzzSupport.h"
#include "framework/core/Exception.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "tests/support/FakeGameServices.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Runs once before the first input, so the seeds are in place when the fuzzer reads its corpus
// folder.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The first seed mixes ordinary goals with odd ones: a count of -1, a count of x, a group that
    // lists a missing member after a double space, and an Unknown element. The second has two
    // Goals sections, a lower-case element name and empty attributes.
    fuzzsupport::WriteSeeds(
        *argc, *argv,
        {"<Map><Goals>\n"
         "<OwnBuilding id='a' kind='Hut' how='buy' count='2' services='Well,Hut,x' "
         "happinessLevel='VeryHappy' upgrades='1' incomeBonus='5' noRemainsText='true'/>\n"
         "<Income count='Gold:10,Food:5' title='T' shortTitle='S'/>"
         "<CollectResources count='Wood:7,ItemBoots:1'/>\n"
         "<Population id='p' count='0' triggerStyle='true'/><PutOutFire kind='TreeForest1'/>"
         "<RepairBuilding kind='WheatField'/><UpgradeBuilding upgrades='2'/>\n"
         "<SolvePuzzle count='-1'/><RemoveGarbage garbageId='g'/>"
         "<MeetWishes wish='Dino' count='3'/>\n"
         "<KillEnemies enemyClass='Robber' enemyType='Bear' count='0'/>"
         "<GetWorkers workerType='Builder'/>\n"
         "<ExhaustSources sourcesId='t'/><PickupItems itemsId='c' count='x'/>"
         "<GroupOfGoals goals='a  p missing' startsAfterGoalId='p'/>\n"
         "<KickAway kind='LeaderHouse' dontAutoStart='true'/><Unknown/></Goals></Map>\n",
         "<Map><Goals/><Goals><groupofgoals goals='' id=''/></Goals></Map>"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    const std::string path = fuzzsupport::ScratchFolder() + "Goals.xml";
    if (!fuzzsupport::WriteBytes(path, data, size))
        return 0;
    const LevelFileData file = ReadLevelFile(String(path.c_str()));
    // Declared before both levels built from its links, so it is destroyed after them.
    FakeGameServices services;
    LevelScreen level(services.Links());
    for (const LevelElement& element : file.goals)
        level.GetGoals().Add(CreateGoalFromXml(element, level));
    for (const auto& goal : level.GetGoals().GetAll())
    {
        goal->OnLevelShown();
        goal->GetDescription();
        goal->GetProgressText();
    }
    // The second update starts from the state the first one left. Orphans go before the save, so
    // the bytes compared below describe the list after their removal.
    level.GetGoals().Update();
    level.GetGoals().Update();
    level.GetGoals().RemoveOrphans();

    GameStateDump saved;
    level.GetGoals().WriteSave(saved);
    saved.Rewind();
    LevelScreen restored(services.Links());
    // No try block surrounds this call: a read error would leave the function uncaught and end the
    // run as a failure.
    restored.GetGoals().ReadSave(saved); // a list just written must read
    GameStateDump again;
    restored.GetGoals().WriteSave(again);
    const Array<uint8_t>& a = saved.GetBytes();
    const Array<uint8_t>& b = again.GetBytes();
    // The counts are compared first, so memcmp runs only on equal lengths and stays within both
    // buffers.
    if (a.GetCount() != b.GetCount() ||
        std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetCount())) != 0)
        std::abort();
    return 0;
}
