// Newcomers in the program a player starts: on the demo level "Newcomers" a
// stranger leaves a homeless companion on the square and walks the road
// waiting for a house. The player buys the hut for sale: the homeless one
// moves in first, the stranger becomes a villager and walks to it, and the
// third resident comes in along the road.
#include "PlayScript.h"

#include "game/app/common/ItemType.h"
#include "game/buildings/HutBuilding.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/scripts/LevelNpcs.h"
#include "game/scripts/LevelScript.h"
#include "game/scripts/Npc.h"
#include "tests/game/support/LevelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace play;

namespace
{

bool WaitsForAHouse(const LevelScreen* level)
{
    const std::vector<Npc*> npcs = EntitiesOn<Npc>(*level);
    if (npcs.size() != 1)
        return false;
    const CreatureCommand* parked = npcs[0]->GetPendingWait();
    return parked != nullptr && parked->action == ScriptAction::WaitHouse;
}

Stovik* Homeless(const LevelScreen* level)
{
    for (Stovik* villager : level->GetCreatures().GetVillagers())
        if (villager->HasTimedEffect(EffectHomeless))
            return villager;
    return nullptr;
}

} // namespace

TEST(ArrivalsPlay, BuyingAHutBringsTheHomelessTheWaitingStrangerAndANewcomer)
{
    PlayDriver game("-level Newcomers");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return WaitsForAHouse(level); }, 200));
    Npc* stranger = EntitiesOn<Npc>(*level).at(0);
    // The script's "spawn" left a homeless villager on the square.
    Stovik* homeless = Homeless(level);
    ASSERT_NE(homeless, nullptr);
    EXPECT_EQ(homeless->GetHome(), nullptr);
    const size_t villagersBefore = level->GetCreatures().GetVillagers().size();
    const int peopleBefore = level->GetEconomy().GetResourceAmount(ItemType::People);

    auto* hut = dynamic_cast<HutBuilding*>(level->FindEntityByName("savageHut"));
    ASSERT_NE(hut, nullptr);
    ASSERT_FALSE(hut->IsAcquired());
    // The hint overlay swallows the pointer in the level's first second.
    game.Frames(120);
    const Rect hit = hut->GetScreenInterfaceRect();
    game.Click(static_cast<int>(hit.x + hit.w / 2), static_cast<int>(hit.y + hit.h * 0.6f));
    ASSERT_TRUE(game.RunUntil([&] { return hut->IsAcquired(); }, 2000));

    // Three residents: the homeless one, the stranger turned villager, and
    // one new villager walking in from the road's end.
    ASSERT_EQ(hut->GetResidentCount(), 3);
    EXPECT_EQ(hut->GetResident(0), homeless);
    EXPECT_EQ(homeless->GetHome(), hut);
    EXPECT_FALSE(homeless->HasTimedEffect(EffectHomeless));
    auto* converted = dynamic_cast<Stovik*>(hut->GetResident(1));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetHome(), hut);
    EXPECT_EQ(stranger->GetPendingWait(), nullptr);
    auto* newcomer = dynamic_cast<Stovik*>(hut->GetResident(2));
    ASSERT_NE(newcomer, nullptr);
    EXPECT_EQ(newcomer->GetTypeName(),
              WString(newcomer->GetGender() == 0 ? u"Mister X" : u"Missis Y"));
    EXPECT_EQ(level->GetCreatures().GetVillagers().size(), villagersBefore + 2);
    EXPECT_EQ(level->GetEconomy().GetResourceAmount(ItemType::People), peopleBefore + 1);
    // The stranger's script goes on: he is gone from the square.
    game.Frames(5);
    EXPECT_FALSE(stranger->IsVisible());

    // The stranger's villager runs to its new home.
    EXPECT_EQ(converted->GetTopCommand().action, StovikAction::NewcomerRun);
    const Vector2 setOff = converted->GetMapPosition();
    game.Frames(150);
    EXPECT_GT(Distance(converted->GetMapPosition(), setOff), 20.0f);
    EXPECT_TRUE(game.MatchesPicture("arrivals_newcomers"));
    for (const std::string& line : game.LogLines())
        EXPECT_EQ(line.find("level script"), std::string::npos) << line;
}
