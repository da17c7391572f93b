// The special building kinds in the program a player starts: on the demo
// level every kind stands (wheat fields, cauldron, tower, huts, garbage,
// cave, trees, a pendant bridge to build); the player starts the sowing of a
// field, the villagers sow it cell by cell and harvest the grown field, the
// hungry eat at the cauldron and hold its bowls, the tower shoots the raider
// who passes it, and nothing the level asks for is missing from the data.
#include "PlayScript.h"

#include "framework/app/KeyCodes.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/AttachedEntity.h"
#include "game/buildings/CauldronBuilding.h"
#include "game/buildings/DefensiveTowerBuilding.h"
#include "game/buildings/WheatFieldBuilding.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Stovik.h"
#include "game/decor/DecorEntity.h"
#include "game/hud/Hud.h"
#include "game/hud/LevelHud.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/CauldronBowls.h"
#include "tests/game/support/HudSlide.h"
#include "tests/game/support/LevelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace play;

namespace
{

template <class T>
T* Named(const LevelScreen* level, const char* name)
{
    return dynamic_cast<T*>(level->FindEntityByName(name));
}

int CountStage(const WheatFieldBuilding* field, int stage)
{
    int n = 0;
    for (int i = 0; i < field->GetCellCount(); ++i)
        n += field->GetCellStage(i) == stage ? 1 : 0;
    return n;
}

} // namespace

TEST(SpecialBuildingsPlay, EveryKindStandsTheFieldsAreWorkedAndTheCauldronIsUsed)
{
    PlayDriver game("-level Wheatlands");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    auto* site = Named<WheatFieldBuilding>(level, "fieldSite");
    auto* big = Named<WheatFieldBuilding>(level, "bigField");
    auto* cauldron = Named<CauldronBuilding>(level, "cauldron");
    ASSERT_NE(site, nullptr);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(cauldron, nullptr);
    for (const char* name : {"tower", "savageHut", "leaderHouse", "garbage", "bigGarbage", "cave",
                             "palm", "spruce", "bridge"})
        EXPECT_NE(Named<Building>(level, name), nullptr) << name;
    game.Frames(120);
    EXPECT_TRUE(game.MatchesPicture("level_special_buildings"));
    // The player starts the sowing of the site; the game runs at speed 4.
    const Rect hit = site->GetScreenInterfaceRect();
    game.Click(static_cast<int>(hit.x + hit.w / 2), static_cast<int>(hit.y + hit.h / 2));
    game.Frames(2);
    ASSERT_EQ(site->GetState(), BuildingAction::Construct);
    // And the building of the pendant bridge, which puts up its railing
    // once it stands.
    auto* bridge = Named<PendantBridgeBuilding>(level, "bridge");
    ASSERT_NE(bridge, nullptr);
    const Rect span = bridge->GetScreenInterfaceRect();
    game.Click(static_cast<int>(span.x + span.w / 2), static_cast<int>(span.y + span.h / 3));
    game.Frames(2);
    EXPECT_EQ(bridge->GetState(), BuildingAction::Construct);
    level->GetFlow().SetGameSpeed(4.0f);
    // The sower takes the cells one by one, from the last.
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            const int sown = CountStage(site, 3);
            return sown > 0 && sown < 4;
        },
        1000));
    EXPECT_EQ(site->GetCellStage(3), 3);
    EXPECT_EQ(site->GetCellStage(0), 2);
    ASSERT_TRUE(
        game.RunUntil([&] { return site->GetState() == BuildingAction::WheatFieldIdle; }, 1000));
    EXPECT_EQ(CountStage(site, 3), 4);

    // The standing field ripens; the player sends the villagers to harvest
    // it, and they pull it cell by cell.
    ASSERT_TRUE(game.RunUntil([&] { return big->GetState() == BuildingAction::Idle; }, 2000));
    EXPECT_EQ(CountStage(big, 4), 9);
    const int crop = big->GetResourceDeposit();
    EXPECT_GT(crop, 0);
    const Rect field = big->GetScreenInterfaceRect();
    game.Click(static_cast<int>(field.x + field.w / 2), static_cast<int>(field.y + field.h / 2));
    game.Frames(2);
    ASSERT_EQ(big->GetState(), BuildingAction::Harvest);
    ASSERT_TRUE(game.RunUntil([&] { return CountStage(big, 0) >= 2; }, 2000));
    EXPECT_GT(CountStage(big, 4), 0);
    EXPECT_TRUE(game.MatchesPicture("level_special_harvest"));
    // The harvest over, the field grows again.
    ASSERT_TRUE(
        game.RunUntil([&] { return big->GetState() == BuildingAction::WheatFieldIdle; }, 2000));
    EXPECT_EQ(CountStage(big, 0), 9);
    // The sheaves lie beside the field; the player's click on them sends a
    // villager to carry them to the store.
    Collectable* sheaves = big->GetDroppedPile();
    ASSERT_NE(sheaves, nullptr);
    EXPECT_EQ(sheaves->GetContents().GetAmount(ItemType::Food), crop);
    const int food = level->GetEconomy().GetResourceAmount(ItemType::Food);
    const Rect pile = sheaves->GetRect();
    game.Click(static_cast<int>(pile.x + pile.w / 2), static_cast<int>(pile.y + pile.h / 2));
    EXPECT_TRUE(game.RunUntil(
        [&] { return level->GetEconomy().GetResourceAmount(ItemType::Food) >= food + crop; },
        2000));
    EXPECT_FALSE(bridge->IsConstructionRequired());
    // Built, the bridge puts up its railing.
    EXPECT_TRUE(std::any_of(level->GetEntities().begin(), level->GetEntities().end(),
                            [&](LevelEntity* entity)
                            {
                                auto* railing = dynamic_cast<AttachedEntity*>(entity);
                                return railing != nullptr && railing->GetOwner() == bridge;
                            }));

    // A hungry villager put down on the cauldron eats there and holds the
    // bowl of its place; the meal over, the bowl is back.
    Stovik* hungry = level->GetCreatures().GetVillagers().back();
    hungry->StartTimer(EffectHunger);
    game.Frames(50);
    // The player takes it where nothing lies before it (a pile may have
    // been dropped at its feet).
    const Vector2 feet = hungry->GetMapPosition();
    int grab = 25;
    while (grab < 80 && game.App().GetWidgets()->WidgetAt(feet.x, feet.y - float(grab)) != hungry)
        grab += 10;
    ASSERT_LT(grab, 80) << "the hungry villager is covered";
    const Rect pot = cauldron->GetScreenInterfaceRect();
    // Held higher up, it is let go as much higher: its feet come down where
    // they would have.
    game.Drag(static_cast<int>(feet.x), static_cast<int>(feet.y) - grab,
              static_cast<int>(pot.x + pot.w / 2),
              static_cast<int>(pot.y + pot.h * 0.7f) - (grab - 25), 20);
    game.MoveMouse(static_cast<int>(pot.x + pot.w / 2), static_cast<int>(pot.y + pot.h * 0.7f));
    auto eating = [&] {
        return hungry->GetCurrentAction() == StovikAction::Eat &&
               EatingPlaceOf(*level, hungry) >= 0;
    };
    ASSERT_TRUE(game.RunUntil(eating, 1000))
        << "task " << hungry->GetCurrentTask() << ", action " << hungry->GetCurrentAction()
        << "; the cauldron has " << cauldron->GetMembers().GetCount() << " eating and "
        << cauldron->GetVisitorQueue().GetCount() << " waiting";
    game.Frames(5);
    EXPECT_FALSE(CauldronBowl(*level, EatingPlaceOf(*level, hungry))->IsVisible());
    EXPECT_TRUE(game.MatchesPicture("level_special_cauldron"));
    const int place = EatingPlaceOf(*level, hungry);
    ASSERT_TRUE(game.RunUntil([&] { return !eating(); }, 1000));
    game.Frames(5);
    EXPECT_TRUE(CauldronBowl(*level, place)->IsVisible());

    // Nothing the level showed was missing from the data.
    for (const std::string& line : game.LogLines())
    {
        EXPECT_EQ(line.find("Failed opening"), std::string::npos) << line;
        EXPECT_EQ(line.find("not defined"), std::string::npos) << line;
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
}

// A minute of the level at the fastest speed the HUD offers, played as a
// player would: the field site is sown, the villager who asks for food is
// called to the cauldron by its icon and eats there, and the raider who
// comes along the road past the tower is shot down by it, with no blow of
// the player's hammer.
TEST(SpecialBuildingsPlay, AMinuteAtTopSpeedTheFieldIsSownTheHungryEatAndTheTowerShoots)
{
    PlayDriver game("-level Wheatlands");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    auto* site = Named<WheatFieldBuilding>(level, "fieldSite");
    auto* tower = Named<DefensiveTowerBuilding>(level, "tower");
    ASSERT_NE(site, nullptr);
    ASSERT_NE(tower, nullptr);
    // The tower's bullet, where it flies: on the level.
    const std::vector<TowerBullet*> bullets = EntitiesOn<TowerBullet>(*level);
    ASSERT_EQ(bullets.size(), 1u);
    TowerBullet* bullet = bullets[0];

    // The HUD's fourth speed button, once the HUD has slid in.
    const Hud* hud = level->GetLevelHud().GetDisplay();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return HudHiddenShare(*hud) == 0.0f; }, 300));
    game.Click(465, 745);
    game.Frames(2);
    ASSERT_FLOAT_EQ(level->GetFlow().GetGameSpeed(), 4.0f);
    const Rect hit = site->GetScreenInterfaceRect();
    game.Click(static_cast<int>(hit.x + hit.w / 2), static_cast<int>(hit.y + hit.h / 2));
    game.Frames(2);
    ASSERT_EQ(site->GetState(), BuildingAction::Construct);
    // A villager asks for food from the start: the cauldron shows its icon,
    // and the player's click on it calls him over.
    auto* cauldron = Named<CauldronBuilding>(level, "cauldron");
    auto* hungry = Named<Stovik>(level, "hungry");
    ASSERT_NE(cauldron, nullptr);
    ASSERT_NE(hungry, nullptr);
    EXPECT_TRUE(hungry->HasTimedEffect(EffectFoodWish));
    ASSERT_TRUE(ClickIconButton(game, *cauldron, 300));

    // A minute of game time is 1500 frames at four times the speed; every
    // frame is watched for what the level shows.
    bool farming = false, pictured = false, eaten = false, bowlTaken = false;
    int shots = 0;
    bool flying = false;
    Enemy* raider = nullptr;
    float speedBefore = 0.0f;
    bool hitSeen = false;
    int frames = 0;
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            for (Stovik* villager : level->GetCreatures().GetVillagers())
            {
                farming = farming || villager->GetOutfit() == OutfitFarmer;
                // An eater at one of the cauldron's places, holding its bowl.
                if (const int place = EatingPlaceOf(*level, villager);
                    villager->GetCurrentAction() == StovikAction::Eat && place >= 0)
                {
                    eaten = true;
                    const DecorEntity* bowl = CauldronBowl(*level, place);
                    bowlTaken = bowlTaken || (bowl != nullptr && !bowl->IsVisible());
                }
            }
            if (raider == nullptr && !level->GetEnemies().GetRaiders().empty())
                raider = level->GetEnemies().GetRaiders()[0];
            if (bullet->IsFlying() && !flying)
            {
                ++shots;
                speedBefore = raider != nullptr ? raider->GetSpeedFactor() : 0.0f;
            }
            // The bullet has just struck: the raider took the blow and walks
            // on slower, or is beaten.
            if (!bullet->IsFlying() && flying && tower->GetTarget() == raider && raider != nullptr)
                hitSeen =
                    hitSeen || raider->GetSpeedFactor() < speedBefore || !raider->IsHitTestable();
            flying = bullet->IsFlying();
            // The first bullet half-way to the raider.
            if (flying && !pictured && bullet->GetTravelled() > bullet->GetDistance() / 2.0f)
            {
                pictured = true;
                EXPECT_TRUE(game.MatchesPicture("wheatlands_tower_shot"));
            }
            return ++frames >= 1500;
        },
        1600));
    EXPECT_TRUE(farming);
    // The meal is over: the wish is met and counts for the level's goal.
    EXPECT_TRUE(eaten);
    EXPECT_TRUE(bowlTaken);
    EXPECT_FALSE(hungry->HasTimedEffect(EffectFoodWish));
    EXPECT_EQ(hungry->GetLastWishMet(), WishFood);
    const Goal* meal = level->GetGoals().FindById(String("meal"));
    ASSERT_NE(meal, nullptr);
    EXPECT_TRUE(meal->IsMetNow());
    EXPECT_GE(shots, 1);
    EXPECT_TRUE(pictured);
    EXPECT_TRUE(hitSeen);
    ASSERT_NE(raider, nullptr);
    // Beaten by the tower (the hammer never struck), the raider fled and
    // takes no click; the tower shoots no more at the fleeing.
    const std::vector<Enemy*>& left = level->GetEnemies().GetRaiders();
    if (std::find(left.begin(), left.end(), raider) != left.end())
    {
        EXPECT_FALSE(raider->IsHitTestable());
    }
    const Goal* goal = level->GetGoals().FindById(String("raiders"));
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->IsMetNow()) << "the tower's kill counts for the goal";
    for (const std::string& line : game.LogLines())
        for (const char* fault : {"error", "missing", "not found", "Failed opening"})
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
}

// A hungry villager called to the cauldron is one of its members from the
// start of the visit: saved on its way there (the developer's save key) and
// continued from that save (the restore key), it is still the cauldron's,
// walks on, eats and leaves the cauldron with its wish met.
TEST(SpecialBuildingsPlay, AVillagerSavedOnItsWayToTheCauldronEatsInTheContinuedLevel)
{
    PlayDriver game("-level Wheatlands");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    auto* cauldron = Named<CauldronBuilding>(level, "cauldron");
    auto* hungry = Named<Stovik>(level, "hungry");
    ASSERT_NE(cauldron, nullptr);
    ASSERT_NE(hungry, nullptr);
    ASSERT_TRUE(ClickIconButton(game, *cauldron, 300));
    auto visiting = [](Stovik& villager, const Building& at) {
        return villager.GetCurrentTask() == StovikTask::Visit &&
               at.GetMembers().Contains(&villager);
    };
    ASSERT_TRUE(visiting(*hungry, *cauldron));
    game.Frames(10);
    ASSERT_NE(hungry->GetCurrentAction(), StovikAction::Eat);

    game.PressKey(platform::Key::F5);
    game.Frames(2);
    game.PressKey(platform::Key::F8);
    LevelScreen* continued = nullptr;
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            continued = game.App().GetRunningLevel();
            return continued != nullptr && continued != level && LevelTakesThePointer(*continued);
        },
        600));
    EXPECT_FALSE(game.LogHas("could not be restored"));
    cauldron = Named<CauldronBuilding>(continued, "cauldron");
    hungry = Named<Stovik>(continued, "hungry");
    ASSERT_NE(cauldron, nullptr);
    ASSERT_NE(hungry, nullptr);
    EXPECT_TRUE(visiting(*hungry, *cauldron));
    EXPECT_TRUE(hungry->HasTimedEffect(EffectFoodWish));

    bool ate = false;
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            ate = ate || hungry->GetCurrentAction() == StovikAction::Eat;
            return hungry->GetLastWishMet() == WishFood;
        },
        3000));
    EXPECT_TRUE(ate);
    EXPECT_FALSE(hungry->HasTimedEffect(EffectFoodWish));
    EXPECT_FALSE(cauldron->GetMembers().Contains(hungry));
}
