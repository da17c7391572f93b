// New villagers coming to a home: homeless villagers move in first, then a
// scripted character waiting for a house becomes one, and only then are
// new villagers made, who walk in from the nearest arrival point or stand
// in front of their home. The script word "spawn" makes a homeless villager
// where its character stands.
#include "StovikTaskFixture.h"

#include "game/app/common/Balance.h"
#include "game/app/common/ItemType.h"
#include "game/creatures/LevelCreatures.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "game/scripts/LevelScript.h"
#include "game/scripts/Npc.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

struct ArrivalsFixture : VillageFixture
{
    ArrivalsFixture()
    {
        // Where newcomers walk in: the near and the far end of the grid.
        near = level.GetGrid().GridToScreen(2.5f, 14.5f);
        far = level.GetGrid().GridToScreen(22.5f, 14.5f);
        level.GetProperties().AddArrivalPoint(
            IntPoint(static_cast<int>(far.x), static_cast<int>(far.y)));
        level.GetProperties().AddArrivalPoint(
            IntPoint(static_cast<int>(near.x), static_cast<int>(near.y)));
        hut = Place(BuildingType::Hut, 5, 12);
        main = Place(BuildingType::MainBuilding, 12, 12);
    }

    // A scripted character at the grid point running the script.
    Npc* Character(const char16_t* script, float column = 8.5f, float row = 18.5f)
    {
        auto* npc = new Npc(NpcClass::Farmer);
        npc->SetName(String("Waiting"));
        npc->SetMapPosition(level.GetGrid().GridToScreen(column, row));
        level.AddEntity(npc);
        npc->ParseScript(WString(script));
        npc->OnLevelStart();
        return npc;
    }

    std::vector<Stovik*> Residents(const Building* home) const
    {
        std::vector<Stovik*> out;
        for (int i = 0; i < home->GetResidentCount(); ++i)
            out.push_back(dynamic_cast<Stovik*>(home->GetResident(i)));
        return out;
    }

    int People() const { return level.GetEconomy().GetResourceAmount(ItemType::People); }

    Vector2 near, far;
    Building* hut = nullptr;
    Building* main = nullptr;
};

float Squared(const Vector2& a, const Vector2& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

} // namespace

TEST_F(ArrivalsFixture, NewVillagersWalkInFromTheNearestArrivalPointOneSecondApart)
{
    level.GetCreatures().AddStoviks(0, hut, false);
    EXPECT_EQ(hut->GetResidentCount(), 0) << "a count of 0 does nothing";

    level.GetCreatures().AddStoviks(2, hut, false);
    const std::vector<Stovik*> made = Residents(hut);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(People(), 2);
    for (size_t i = 0; i < made.size(); ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(made[i], nullptr);
        EXPECT_EQ(made[i]->GetHome(), hut);
        EXPECT_EQ(made[i]->GetLevel(), &level);
        // Each starts at the arrival point nearer its home and runs in.
        const Array<CreatureCommand>& stack = made[i]->GetCommands();
        ASSERT_GE(stack.GetCount(), 2);
        bool runs = false;
        bool looksForWork = false;
        for (const CreatureCommand& c : stack)
        {
            runs = runs || (c.isMove && c.action == StovikAction::NewcomerRun);
            looksForWork = looksForWork || c.action == StovikAction::NextJob;
        }
        EXPECT_TRUE(looksForWork) << Plan(*made[i]);
        EXPECT_TRUE(runs) << Plan(*made[i]);
    }
    // The first sets off at once from the near end; the second waits hidden
    // for a second there.
    EXPECT_LT(Squared(made[0]->GetMapPosition(), near), 60.0f * 60.0f);
    EXPECT_NE(made[0]->GetTopCommand().action, StovikAction::Hidden);
    EXPECT_EQ(made[1]->GetTopCommand().action, StovikAction::Hidden);
    EXPECT_FLOAT_EQ(made[1]->GetTopCommand().time, 1.0f);
    EXPECT_LT(Squared(made[1]->GetMapPosition(), near), 60.0f * 60.0f);
}

TEST_F(ArrivalsFixture, TheMainBuildingsFirstTwoAreAManAndAWomanWhoStandInFrontOfIt)
{
    level.GetCreatures().AddStoviks(2, main, true);
    const std::vector<Stovik*> made = Residents(main);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->GetGender(), 0);
    EXPECT_EQ(made[0]->GetTypeName(), WString(u"Mister X"));
    EXPECT_EQ(made[1]->GetGender(), 1);
    EXPECT_EQ(made[1]->GetTypeName(), WString(u"Missis Y"));
    for (Stovik* villager : made)
    {
        // The row below the footprint (rows 12 to 14): at once, standing.
        const Vector2 at = Grid(villager->GetMapPosition());
        EXPECT_GE(at.y, 15.0f);
        EXPECT_LT(at.y, 16.0f);
        EXPECT_GE(at.x, 12.0f);
        EXPECT_LT(at.x, 15.0f);
        EXPECT_TRUE(villager->IsVisible());
        EXPECT_EQ(villager->GetCurrentTask(), StovikTask::Idle) << Plan(*villager);
        EXPECT_FLOAT_EQ(villager->GetMoveSpeed(), Balance::HumanMovementSpeed);
    }
}

TEST_F(ArrivalsFixture, AHomelessVillagerMovesInBeforeAnybodyNewIsMade)
{
    TestVillager* homeless = Villager(9.5f, 9.5f);
    homeless->StartTimer(EffectHomeless);
    ASSERT_TRUE(homeless->HasTimedEffect(EffectHomeless));
    const int before = People();

    level.GetCreatures().AddStoviks(2, hut, false);
    const std::vector<Stovik*> residents = Residents(hut);
    ASSERT_EQ(residents.size(), 2u);
    EXPECT_EQ(residents[0], homeless);
    EXPECT_EQ(homeless->GetHome(), hut);
    EXPECT_FALSE(homeless->HasTimedEffect(EffectHomeless));
    EXPECT_NE(residents[1], homeless);
    // Only the one made is counted anew.
    EXPECT_EQ(People(), before + 1);
    EXPECT_EQ(level.GetCreatures().GetVillagers().size(), 2u);
}

TEST_F(ArrivalsFixture, ACharacterWaitingForAHouseBecomesTheFirstNewcomerAndWalksToIt)
{
    // Patrolling with its "waithouse" parked aside; the script hides it
    // once the wait is over.
    Npc* waiting = Character(u"patrol 8 18 1 1\nwaithouse\nhide\n");
    ASSERT_NE(waiting->GetPendingWait(), nullptr);
    ASSERT_EQ(waiting->GetPendingWait()->action, ScriptAction::WaitHouse);
    // One waiting for something else is left alone.
    Npc* other = Character(u"patrol 16 18 1 1\nwaitFlag never\n", 16.5f, 18.5f);
    waiting->SetFacingAngle(90.0f);
    const Vector2 stood = waiting->GetMapPosition();
    level.GetCreatures().SetCanWish(false);

    level.GetCreatures().AddStoviks(2, hut, false);
    const std::vector<Stovik*> residents = Residents(hut);
    ASSERT_EQ(residents.size(), 2u);
    Stovik* converted = residents[0];
    EXPECT_TRUE(converted->GetTypeName().IsEmpty());
    EXPECT_EQ(converted->GetGender(), 0);
    EXPECT_EQ(converted->GetHome(), hut);
    EXPECT_FALSE(converted->HasTimedEffect(EffectHomeless));
    EXPECT_FALSE(WouldWish(*converted));
    EXPECT_LT(Squared(converted->GetMapPosition(), stood), 1.0f);
    // It runs to its new home, then looks for a job.
    EXPECT_EQ(converted->GetTopCommand().action, StovikAction::NewcomerRun) << Plan(*converted);
    // The second is a new villager; the character's newcomer is not counted
    // here (it came without the People stock).
    EXPECT_EQ(People(), 1);
    // The character's script goes on after its wait.
    EXPECT_EQ(waiting->GetPendingWait(), nullptr);
    EXPECT_FALSE(waiting->IsVisible());
    ASSERT_NE(other->GetPendingWait(), nullptr);
    EXPECT_EQ(other->GetPendingWait()->action, ScriptAction::WaitFlag);

    // A second arrival finds nobody waiting any more.
    level.GetCreatures().AddStoviks(1, main, false);
    EXPECT_EQ(People(), 2);
}

TEST_F(ArrivalsFixture, NamedVillagersArriveLikeAnyNewcomerAndTheSecondIsStillAWoman)
{
    // The level file's villagers come one at a time to the main building:
    // each is a newcomer like any other (a homeless one first, the level's
    // wish permission, the People stock), and the records keep their places
    // among its people, so the second is its woman.
    struct Case
    {
        const char* name;
        bool homeless;
        std::vector<int> genders; // of the main building's people, by record
        int madeAnew;
    };
    const Case cases[] = {
        {"nobody waiting", false, {0, 1, -1}, 3},
        {"a homeless man takes the first name", true, {0, 1, -1}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeGameServices caseServices;
        LevelScreen village{caseServices.Links()};
        caseServices.widgets.AddChild(&village);
        Building* home = CreateBuilding(BuildingType::MainBuilding).release();
        village.AddEntity(home);
        ASSERT_TRUE(home->PlaceAt(12, 12));
        home->FinishPlacement();
        village.SetMainBuilding(home);
        Stovik* homeless = nullptr;
        if (c.homeless)
        {
            homeless = new Stovik(WString(u"Mister X"), 0, nullptr);
            village.AddEntity(homeless);
            homeless->SetMapPosition(village.GetGrid().GridToScreen(4.5f, 4.5f));
            homeless->StartTimer(EffectHomeless);
        }
        village.GetCreatures().SetCanWish(false);
        const IntPoint places[] = {{400, 300}, {450, 320}, {500, 340}};
        village.GetProperties().AddHumanRecord(String("chief"), places[0]);
        village.GetProperties().AddHumanRecord(String(""), places[1]);
        village.GetProperties().AddHumanRecord(String("third"), places[2]);

        village.GetCreatures().AddNamedVillagers();
        ASSERT_EQ(home->GetResidentCount(), 3);
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            auto* villager = dynamic_cast<Stovik*>(home->GetResident(i));
            ASSERT_NE(villager, nullptr);
            if (c.genders[static_cast<size_t>(i)] >= 0)
            {
                EXPECT_EQ(villager->GetGender(), c.genders[static_cast<size_t>(i)]);
            }
            EXPECT_EQ(villager->GetHome(), home);
            EXPECT_FALSE(villager->HasTimedEffect(EffectHomeless));
            EXPECT_FALSE(WouldWish(*villager));
            EXPECT_EQ(villager->GetMapPosition(),
                      Vector2(static_cast<float>(places[i].x), static_cast<float>(places[i].y)));
            EXPECT_TRUE(villager->IsVisible());
        }
        if (homeless != nullptr)
        {
            EXPECT_EQ(home->GetResident(0), homeless);
            EXPECT_EQ(homeless->GetName(), String("chief"));
        }
        EXPECT_EQ(village.GetCreatures().GetVillagers().size(), 3u);
        EXPECT_EQ(village.GetEconomy().GetResourceAmount(ItemType::People), c.madeAnew);
        caseServices.widgets.RemoveChild(&village);
    }
}

TEST_F(ArrivalsFixture, TheSpawnWordMakesAHomelessVillagerWhereItsCharacterStands)
{
    Npc* npc = Character(u"setdir up\nspawn\nwaitFlag never\n", 9.5f, 19.5f);
    ASSERT_EQ(level.GetCreatures().GetVillagers().size(), 1u);
    Stovik* villager = level.GetCreatures().GetVillagers()[0];
    EXPECT_LT(Squared(villager->GetMapPosition(), npc->GetMapPosition()), 1.0f);
    EXPECT_EQ(villager->GetHome(), nullptr);
    EXPECT_FLOAT_EQ(villager->GetFacingAngle(), npc->GetFacingAngle());
    EXPECT_FLOAT_EQ(villager->GetMoveSpeed(), Balance::HumanMovementSpeed);
    // Homeless: it protests until a home takes it in.
    EXPECT_TRUE(villager->HasTimedEffect(EffectHomeless));
    EXPECT_EQ(villager->GetCurrentTask(), StovikTask::HomelessProtest) << Plan(*villager);
    level.GetCreatures().AddStoviks(1, hut, false);
    EXPECT_EQ(villager->GetHome(), hut);
    EXPECT_FALSE(villager->HasTimedEffect(EffectHomeless));
}

TEST_F(ArrivalsFixture, AGrowingTribeEarnsThePeopleTrophySilverThenGoldOnce)
{
    // Silver at 2 villagers, gold at 4, for the people trophy (type 5).
    const Array<int> savedNeeds = TrophyNeedTable;
    TrophyNeedTable.SetSize(2 * TrophyTypeCount);
    for (int i = 0; i < TrophyNeedTable.GetCount(); ++i)
        TrophyNeedTable[i] = 1000;
    TrophyNeedTable[5] = 2;
    TrophyNeedTable[TrophyTypeCount + 5] = 4;
    auto trophies = [&]
    {
        const PlayerProfile* profile = services.playerProfiles.GetCurrentProfile();
        return profile != nullptr ? profile->trophies[TrophyType::Stovik] : 0;
    };

    // Without a profile nobody earns anything.
    level.GetCreatures().AddStoviks(3, main, true);
    EXPECT_EQ(trophies(), 0);

    Array<int32_t>& grades = services.Profile().trophyGrades;
    // The fourth comes to 3 others (silver); the fifth to 4 (gold); then no more.
    level.GetCreatures().AddStoviks(1, hut, true);
    EXPECT_EQ(grades[5], 1);
    EXPECT_EQ(trophies(), 1);
    level.GetCreatures().AddStoviks(3, hut, true);
    EXPECT_EQ(grades[5], 2);
    EXPECT_EQ(trophies(), 2);
    TrophyNeedTable = savedNeeds;
}
