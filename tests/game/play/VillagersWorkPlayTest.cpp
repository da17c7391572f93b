// Villagers at work in the program a player starts: the homes of a career
// level are filled with their people when it starts, and a site the player
// clicks calls the nearest free villagers as its builders, who put it up.
#include "PlayScript.h"

#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingRequest.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/level/DialogEventCondition.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace play;

namespace
{

Building* Named(const LevelScreen* level, const char* name)
{
    return dynamic_cast<Building*>(level->FindEntityByName(name));
}

// The villagers whose current task is building at the site.
int BuildersOf(const LevelScreen* level, const Building* site)
{
    int count = 0;
    for (const Stovik* villager : level->GetCreatures().GetVillagers())
        if (!villager->GetCommands().IsEmpty() &&
            villager->GetTopCommand().task == StovikTask::Build &&
            villager->GetTopCommand().target == site)
            ++count;
    return count;
}

} // namespace

TEST(VillagersWorkPlay, TheHomesAreFilledAndAnOrderedSiteGetsItsBuildersAndIsBuilt)
{
    PlayDriver game("-level RiverBend");
    ASSERT_NE(StartLevel(game), nullptr);
    LevelScreen* level = game.App().GetRunningLevel();

    // Every standing home has its people, and the named villagers are among
    // the main building's.
    int homesPlaces = 0;
    for (GridBuilding* listed : level->GetBuildings())
        if (auto* building = dynamic_cast<Building*>(listed))
        {
            homesPlaces += building->GetCapacity();
            EXPECT_GE(building->GetResidentCount(), building->GetCapacity())
                << building->GetName().c_str();
        }
    EXPECT_GT(homesPlaces, 0);
    EXPECT_EQ(static_cast<int>(level->GetCreatures().GetVillagers().size()),
              level->GetEconomy().GetResourceAmount(ItemType::People));
    EXPECT_NE(level->FindEntityByName("chief"), nullptr);

    Building* site = Named(level, "houseSite");
    ASSERT_NE(site, nullptr);
    ASSERT_TRUE(site->IsConstructionRequired());
    level->GetEconomy().SetResourceAmount(ItemType::Wood, 200);
    level->GetEconomy().SetResourceAmount(ItemType::Gold, 200);
    int request = -1;
    ASSERT_TRUE(site->GetNeededTask(request, nullptr));
    EXPECT_EQ(request, BuildingRequest::Construct);
    // A script may wait for this very site by its name.
    struct Wait
    {
        const char* name;
        bool ends;
        DialogEventCondition* condition = nullptr;
    };
    Wait waits[] = {{"Construction.Constructing.houseSite", true},
                    {"Construction.Constructed.houseSite", true},
                    {"Construction.Constructed.mill", false}};
    for (Wait& wait : waits)
        wait.condition = level->GetDialogs().CreateEventCondition(String(wait.name));
    // The player clicks the site (above the HUD's bar, which covers its
    // lower part) once the hint overlay lets the pointer through.
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    const Rect box = site->GetScreenInterfaceRect();
    game.Click(static_cast<int>(box.x + box.w / 2),
               std::min(static_cast<int>(box.y + box.h / 2), 680));
    game.Frames(2);
    EXPECT_EQ(site->GetState(), BuildingAction::Construct);
    EXPECT_GT(site->CountCreaturesInside(false) + BuildersOf(level, site), 0);

    // The builders walk over and work until the house stands.
    EXPECT_TRUE(game.RunUntil([&] { return site->CountCreaturesInside(true) > 0; }, 3000));
    game.Frames(60);
    EXPECT_TRUE(game.MatchesPicture("villagers_building"));
    EXPECT_TRUE(game.RunUntil([&] { return !site->IsConstructionRequired(); }, 20000));
    game.Frames(60);
    EXPECT_EQ(BuildersOf(level, site), 0);
    EXPECT_TRUE(game.MatchesPicture("villagers_built"));
    for (const Wait& wait : waits)
        EXPECT_EQ(wait.condition->HasFired(), wait.ends) << wait.name;
}
