// The villagers of a career level in the program a player starts: the people
// the level file names stand at their places in front of the main building,
// a man and a woman, and then wander about the village. The homes hold
// their residents. Once the player has clicked, their wishes come, each
// with a burst of stars over the wisher's head.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "game/app/common/Balance.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelScreen.h"
#include "tests/game/support/WishStars.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace play;

TEST(VillagersPlay, TheNamedVillagersStandInFrontOfTheMainBuilding)
{
    PlayDriver game("-level RiverBend");
    ASSERT_NE(StartLevel(game), nullptr);
    LevelScreen* level = game.App().GetRunningLevel();
    const std::vector<Stovik*>& all = level->GetCreatures().GetVillagers();
    // Every villager is an entity of the level, updated and drawn with it.
    for (Stovik* villager : all)
        EXPECT_NE(std::find(level->GetEntities().begin(), level->GetEntities().end(), villager),
                  level->GetEntities().end());
    // The homes are filled with their people before the level file's
    // villagers join; those two follow each other in the list.
    const auto chief = std::find_if(all.begin(), all.end(),
                                    [](Stovik* v) { return v->GetName() == String("chief"); });
    ASSERT_NE(chief, all.end());
    ASSERT_NE(chief + 1, all.end());
    const std::vector<Stovik*> villagers = {*chief, *(chief + 1)};
    EXPECT_EQ(villagers[0]->GetGender(), 0);
    EXPECT_EQ(villagers[1]->GetGender(), 1);
    for (Stovik* resident : all)
        if (resident != villagers[0] && resident != villagers[1])
        {
            ASSERT_NE(resident->GetHome(), nullptr);
            EXPECT_GT(resident->GetHome()->GetCapacity(), 0);
        }
    game.Frames(20);
    for (Stovik* villager : villagers)
    {
        EXPECT_TRUE(villager->IsVisible());
        EXPECT_TRUE(villager->IsInDrawLayer());
        // Each stands on the square it was placed on.
        EXPECT_EQ(villager->GetSquare(),
                  level->GetGrid().GetSquareAt(villager->GetMapPosition().x,
                                               villager->GetMapPosition().y));
    }
    EXPECT_TRUE(game.MatchesPicture("level_villagers"));

    // Idle, they wander about the village: each walks off its place within
    // half a minute and stays on ground it may stand on.
    const Vector2 start[2] = {villagers[0]->GetMapPosition(), villagers[1]->GetMapPosition()};
    bool walked[2] = {false, false};
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            for (size_t i = 0; i < 2; ++i)
            {
                walked[i] =
                    walked[i] || (villagers[i]->GetMapPosition() - start[i]).Length() > 8.0f;
                const LevelSquare* square = villagers[i]->GetSquare();
                EXPECT_NE(square, nullptr);
                if (square != nullptr)
                {
                    EXPECT_TRUE(square->building == nullptr || square->building->IsWalkable() ||
                                !villagers[i]->IsVisible());
                }
            }
            return walked[0] && walked[1];
        },
        3000));
}

// The stars of a villager's wish burst among the level's effects, over the
// HUD, where the wisher's head is; half a second of level time later they
// are over, while the wish goes on.
TEST(VillagersPlay, AWishComesWithABurstOfStarsOverTheWishersHead)
{
    PlayDriver game("-level DragonCoast");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    // The villagers' wishes come once the player has clicked something of
    // the village: here the wood by the main building.
    ASSERT_TRUE(career::ChooseHighestSpeed(game, *level));
    Collectable* wood = career::PileOf(*level, ItemType::Wood);
    ASSERT_NE(wood, nullptr);
    career::ClickOn(game, *wood);
    game.Frames(2);
    ASSERT_FALSE(level->GetEventListeners().IsBeforeFirstEntityEvent());
    Stovik* wisher = nullptr;
    ParticleEmitter* stars = nullptr;
    ASSERT_TRUE(game.RunUntil(
        [&]
        {
            for (ParticleEmitter* burst : WishStars(*level))
            {
                Stovik* villager = WisherOf(*level, *burst);
                if (burst->IsActive() && burst->GetSystem().clock < 0.05f && villager != nullptr &&
                    villager->IsVisible())
                {
                    wisher = villager;
                    stars = burst;
                }
            }
            return wisher != nullptr;
        },
        8000));
    EXPECT_TRUE(stars->IsRegistered());
    // Over the head: the wisher has walked on for a frame at most.
    const Vector2 head = wisher->GetPosition() + wisher->GetHotspot() -
                         Vector2(0.0f, Balance::HumanScale * 50.0f + 12.0f);
    EXPECT_LT((stars->GetPosition() - head).Length(), 3.0f);
    // A quarter of a second on, the stars have spread round the head.
    game.Frames(5);
    EXPECT_TRUE(game.MatchesPicture("villager_wish_stars"));

    // The burst is over; the wish is not.
    ASSERT_TRUE(game.RunUntil([&] { return !stars->IsActive(); }, 60));
    bool wishing = false;
    for (int kind = EffectTheatreWish; kind <= EffectFoodWish; ++kind)
        wishing = wishing || wisher->HasTimedEffect(kind);
    EXPECT_TRUE(wishing);
}
