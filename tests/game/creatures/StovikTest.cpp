/*
 * Checks the villager from several sides: the table of pictures it can show, the commands that
 * choose among them, the script variables that steer it and the block that saves it. Most tests
 * take a villager from the fixture, already on a level, then push commands, set variables, fire
 * goal events or step time, and read the outcome from the villager or the level's lists. Commands
 * form a stack, so many checks look at its top entry or at its count, where one entry is the
 * resting state. The dump tests build or cut blocks byte by byte and depend on the exact field
 * order.
 */
#include "CreatureFixture.h"

#include "framework/core/Exception.h"
#include "game/app/common/BuildingType.h"
#include "game/app/resources/IngameResources.h"
#include "game/buildings/Building.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/DialogEventCondition.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "game/level/StovikCodes.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/game/support/VillagerOverlayPictures.h"
#include "tests/support/WidgetSearch.h"

#include <iterator>
#include <string>
#include <vector>

namespace
{

// Adds the villager's pictures to a level. As a member of the derived fixture they are built after
// the level's base part and destroyed before it.
struct StovikFixture : CreatureLevelFixture
{
    // Callers do not delete the result, since it is handed to the level here. It stands at (400,
    // 400), which the walking test relies on to know which way the villager will turn.
    Stovik* Make(int gender = 0, Building* home = nullptr)
    {
        auto* villager = new Stovik(WString(u"Mister X"), gender, home);
        level.AddEntity(villager);
        villager->SetMapPosition(400.0f, 400.0f);
        return villager;
    }

    VillagerFiles files;
};

// Given nothing to do, the villager plans a stroll to a quiet square (rather
// than waiting where it stands).
bool StrollsWhenIdle(Stovik& villager)
{
    // Setting the task makes the villager plan at once, so the answer can be read without an
    // update. The plan stays on the stack afterwards, which changes later command counts.
    villager.SetTask(StovikTask::Idle, nullptr);
    const Array<CreatureCommand>& plan = villager.GetCommands();
    for (int i = 0; i < plan.GetCount(); ++i)
        if (plan[i].isMove)
            return true;
    return false;
}

// Turns a failed read into its message so that tests can compare text. An empty result means no
// Exception was thrown; other exception types are not caught here. The message is copied into the
// string before the caught error goes away.
std::string ReadBlock(Stovik& villager, GameStateDump& dump)
{
    try
    {
        villager.ReadDump(dump, false);
    }
    catch (const Exception& error)
    {
        return error.GetMessage().c_str();
    }
    return std::string();
}
} // namespace

TEST(StovikAnimations, TableFillsGapsFromTheIdlerAndTheNeighbourDirections)
{
    VillagerFiles files;
    // This file has a single picture, so whatever else the fireman shows must come from a
    // fallback.
    auto fireman = MakeFile({"Water/1"});
    // The braces clear the entries that are not set below. The farmer is one of them, and so its
    // drag picture is later expected from the idler.
    StovikAnimations::Files outfits{};
    outfits[OutfitIdler] = files.idler.get();
    outfits[OutfitBuilder] = files.builder.get();
    // The builder's file serves the cleaner too, because it also holds the "Clean/3" picture that
    // the cleaner's work set is checked against.
    outfits[OutfitCleaner] = files.builder.get();
    outfits[OutfitFireman] = fireman.get();
    StovikAnimations table;
    // The last argument is the gender: 1 picks the "Female" leisure pictures.
    table.Fill(outfits, files.leisure.get(), 1);

    const Animation& idler = *files.idler;
    const Animation& builder = *files.builder;
    // The builder has no walk of its own: the idler's, per direction.
    for (size_t d = 0; d < 4; ++d)
        EXPECT_EQ(table.walk[OutfitBuilder][d],
                  Named(idler, ("Walk/" + std::to_string(d)).c_str()));
    // Work/0 serves every direction; workB is the same as workA.
    for (size_t d = 0; d < 4; ++d)
    {
        EXPECT_EQ(table.workA[OutfitBuilder][d], Named(builder, "Work/0")) << d;
        EXPECT_EQ(table.workB[OutfitBuilder][d], Named(builder, "Work/0")) << d;
    }
    // The cleaner's "Clean" has direction 3 only: the set is not missing, so
    // it keeps its own picture and the other directions have nothing to
    // fall back on.
    EXPECT_EQ(table.workA[OutfitCleaner][0], nullptr);
    // The set is looked up by outfit: from the same file the builder gets "Work" and the cleaner
    // gets "Clean".
    EXPECT_EQ(table.workA[OutfitCleaner][3], Named(builder, "Clean/3"));
    // The idler's second work picture: directions 0, 0, 3, 3.
    EXPECT_EQ(table.workB[OutfitIdler][1], Named(idler, "Idle_02/0"));
    EXPECT_EQ(table.workB[OutfitIdler][2], Named(idler, "Idle_02/3"));
    // Water 1 fills 0, 2 and (through 2) 3.
    for (size_t d = 0; d < 4; ++d)
        EXPECT_EQ(table.water[d], Named(*fireman, "Water/1")) << d;
    // The farmer has no file at all here, yet it still gets a picture to be dragged with.
    EXPECT_EQ(table.drag[OutfitFarmer], Named(idler, "Drag/4"));
    EXPECT_EQ(table.idleFront, Named(idler, "Idle_01/4"));
    EXPECT_EQ(table.eat[0], Named(idler, "Idle_Eat/4"));
    // The second eating slot stays null instead of repeating the first, so code that uses this
    // table must expect gaps.
    EXPECT_EQ(table.eat[1], nullptr);
    // Leisure by gender.
    EXPECT_EQ(table.bath, Named(*files.leisure, "Female/Bath"));
    // The slots count from 0 and the picture names from 1, so slot 1 holds "Theatre2".
    EXPECT_EQ(table.theatre[1], Named(*files.leisure, "Female/Theatre2"));

    StovikAnimations other;
    // Gender 2 has no leisure pictures, even though the leisure file is given.
    other.Fill(outfits, files.leisure.get(), 2);
    EXPECT_EQ(other.bath, nullptr);
    StovikAnimations noLeisure;
    // A null leisure file is accepted: only the leisure pictures are missing, while walking is
    // filled as before.
    noLeisure.Fill(outfits, nullptr, 0);
    EXPECT_EQ(noLeisure.bath, nullptr);
    EXPECT_EQ(noLeisure.walk[OutfitIdler][2], Named(idler, "Walk/2"));
}

TEST_F(StovikFixture, AnimationFollowsTheCommandAndTheDirection)
{
    Stovik* villager = Make();
    const Animation& idler = *files.idler;
    // Standing: the first idle picture towards where it looks.
    villager->SetVariable(String("setdir"), String("left"));
    // The number after the slash is the direction: 0 is right, 2 is left and 3 is down. The
    // upper-case "DOWN" below shows that the case of the word does not matter.
    EXPECT_EQ(villager->GetCurrentAnimation(), Named(idler, "Idle_01/2"));
    villager->SetVariable(String("setdir"), String("DOWN"));
    EXPECT_EQ(villager->GetCurrentAnimation(), Named(idler, "Idle_01/3"));
    // The goal is 100 to the right on the same row, so the villager turns from down to direction
    // 0. ProcessCommand has to run first for the walk to begin and turn it.
    villager->PushCommand(WalkTo(500.0f, 400.0f));
    villager->ProcessCommand();
    EXPECT_EQ(villager->GetCurrentAnimation(), Named(idler, "Walk/0"));
    // From here on the pushed command alone decides the picture, without being processed. Make
    // gave this villager no home, hence the "NoHome" variant of the strike.
    villager->PushCommand(
        CreatureCommand(0, nullptr, false, CreatureAction::Strike, -1.0f, 0, false, 0.0f, 0.0f));
    EXPECT_EQ(villager->GetCurrentAnimation(), Named(idler, "Strike_NoHome/4"));
    villager->PushCommand(
        CreatureCommand(0, nullptr, false, CreatureAction::Bath, -1.0f, 0, false, 0.0f, 0.0f));
    // Make's default gender 0 leads to the "Male" pictures.
    EXPECT_EQ(villager->GetCurrentAnimation(), Named(*files.leisure, "Male/Bath"));
    villager->PushCommand(
        CreatureCommand(0, nullptr, false, CreatureAction::Eat, -1.0f, 0, false, 0.0f, 0.0f));
    EXPECT_EQ(villager->GetCurrentAnimation(), Named(idler, "Idle_Eat/4"));
}

// A villager that counts the level's starts that reach it.
class StartCountingVillager : public Stovik
{
public:
    StartCountingVillager() : Stovik(WString(u"Mister X"), 0, nullptr) {}
    // Does not call the base version, so a start has no effect on this villager beyond the count.
    void OnLevelStart() override { ++starts; }
    int starts = 0;
};

TEST_F(StovikFixture, VillagerJoinsAndLeavesTheLevelsLists)
{
    // Built by hand because Make can only create a plain Stovik.
    auto* villager = new StartCountingVillager();
    level.AddEntity(villager);
    EXPECT_EQ(level.GetCreatures().GetVillagers(), std::vector<Stovik*>{villager});
    // Among the level's creatures, which the level's start starts.
    level.GetCreatures().StartCreatures();
    EXPECT_EQ(villager->starts, 1);
    // Its smile hangs on it, where it is drawn with it.
    const std::vector<ParticleEmitter*> smiles = FindInTree<ParticleEmitter>(villager);
    // Stops the test here if the smile is missing, since the next line takes the first element.
    ASSERT_EQ(smiles.size(), 1u);
    ParticleEmitter* smile = smiles[0];
    EXPECT_EQ(smile->GetParent(), villager);
    EXPECT_EQ(villager->GetKind(), EntityVillager);
    EXPECT_TRUE(villager->CanBeDragged());
    // With false the villager is taken off the level but not deleted. It can therefore still be
    // examined below, and the test has to delete it itself.
    level.RemoveEntity(villager, false);
    EXPECT_TRUE(level.GetCreatures().GetVillagers().empty());
    level.GetCreatures().StartCreatures();
    // A second start of the creatures leaves the count at 1, which shows that the villager is off
    // the list that StartCreatures walks.
    EXPECT_EQ(villager->starts, 1);
    // Leaving the level also detached the smile from the villager.
    EXPECT_EQ(smile->GetParent(), nullptr);
    // A goal met after it left reaches it no more.
    level.GetEventListeners().FireGoalEvent(0, nullptr);
    // Had the event arrived, a celebration would lie on top and the count would be 2, as in the
    // next test.
    EXPECT_EQ(villager->GetCommands().GetCount(), 1);
    delete villager;
}

TEST_F(StovikFixture, IdleVillagerCelebratesAMetGoal)
{
    Stovik* villager = Make();
    level.GetEventListeners().FireGoalEvent(0, nullptr);
    // The resting command stays underneath and the celebration is pushed on top of it.
    ASSERT_EQ(villager->GetCommands().GetCount(), 2);
    const CreatureCommand& cheer = villager->GetTopCommand();
    EXPECT_EQ(cheer.action, CreatureAction::Celebrate);
    // Two or three more plays of the 0.2 s celebration from a random phase.
    EXPECT_GE(cheer.time, 0.2f * 2.0f);
    EXPECT_LE(cheer.time, 0.2f * 4.0f);
    // A villager at work does not.
    villager->GetTopCommand().task = 4;
    level.GetEventListeners().FireGoalEvent(0, nullptr);
    EXPECT_EQ(villager->GetCommands().GetCount(), 2);
}

TEST_F(StovikFixture, HeadIconShrinksAwayBeforeABubbleGrows)
{
    VillagerOverlayPictures pictures;
    Stovik* villager = Make();
    villager->GetTimedEffects().Add(TimedEffect(EffectHunger, 20.0f, 1));
    // The update turns the new effect into an icon choice; the ticks below then let the icon grow
    // for 60 * 0.05 = 3 seconds.
    villager->OnUpdate(0.02f);
    EXPECT_EQ(villager->GetIcon(), StovikIcon::NoFood);
    for (int i = 0; i < 60; ++i)
        villager->Tick(0.05f);
    // Grown in, the hunger icon shows at its full size (or above, as it
    // jumps).
    EXPECT_GE(pictures.NoFoodShown(*villager), 0.99f);

    villager->PushCommand(
        CreatureCommand(8, nullptr, false, CreatureAction::Talk, -1.0f, 0, false, 0.0f, 0.0f));
    villager->OnUpdate(0.02f);
    // Remembers an overlap from any of the 100 ticks. Checking only the end state would miss a
    // moment in which both pictures were visible.
    bool bubbleGrewWithIcon = false;
    for (int i = 0; i < 100; ++i)
    {
        villager->Tick(0.05f);
        bubbleGrewWithIcon = bubbleGrewWithIcon || (pictures.TalkShown(*villager) > 0.0f &&
                                                    pictures.NoFoodShown(*villager) > 0.0f);
    }
    EXPECT_FALSE(bubbleGrewWithIcon);
    // Compared exactly: the icon must be gone completely, not just very small.
    EXPECT_EQ(pictures.NoFoodShown(*villager), 0.0f);
    // The talk bubble has grown in where the icon was.
    EXPECT_GE(pictures.TalkShown(*villager), 0.99f);
}

TEST_F(StovikFixture, CarriedQuestItemsShowNoCarryIcon)
{
    Stovik* villager = Make();
    // Setting the task on the resting command is enough to put the villager in this state, with no
    // walk or pick-up to play through. The update then chooses the icon from it.
    villager->GetTopCommand().task = 9;
    villager->OnUpdate(0.02f);
    EXPECT_EQ(villager->GetIcon(), StovikIcon::None);
}

TEST_F(StovikFixture, ScriptVariables)
{
    Stovik* villager = Make();
    villager->SetVariable(String("CanWish"), String("no"));
    EXPECT_FALSE(WouldWish(*villager));

    // Mixes words in different case with a plain number, which is taken as degrees. The number
    // comes last on purpose of the check after the loop, which needs 45 as the angle to be kept.
    const std::pair<const char*, float> directions[] = {
        {"right", 0.0f}, {"Up", 90.0f}, {"left", 180.0f}, {"down", 270.0f}, {"45", 45.0f}};
    for (const auto& [value, angle] : directions)
    {
        villager->SetVariable(String("setdir"), String(value));
        EXPECT_EQ(villager->GetFacingAngle(), angle) << value;
    }
    // A word that is neither a direction nor a number leaves the angle as it was.
    villager->SetVariable(String("setdir"), String("sideways"));
    EXPECT_EQ(villager->GetFacingAngle(), 45.0f);

    villager->SetVariable(String("IsHidden"), String("true"));
    EXPECT_FALSE(villager->IsVisible());
    // Hiding puts a command with task 39 on top of the stack; showing the villager again removes
    // it, which brings the count back to 1.
    EXPECT_EQ(villager->GetTopCommand().task, 39);
    villager->SetVariable(String("IsHidden"), String("false"));
    EXPECT_TRUE(villager->IsVisible());
    EXPECT_EQ(villager->GetCommands().GetCount(), 1);

    // A move needs a column and a row.
    villager->SetVariable(String("RunTo"), String("12"));
    villager->SetVariable(String("WalkTo"), String("x,3"));
    villager->SetVariable(String("Unknown"), String("1"));
    EXPECT_EQ(villager->GetCommands().GetCount(), 1);

    // Last, as the idle plan fills the command stack.
    villager->SetVariable(String("canwander"), String("FALSE"));
    EXPECT_FALSE(StrollsWhenIdle(*villager));
    villager->SetVariable(String("CanWander"), String("true"));
    EXPECT_TRUE(StrollsWhenIdle(*villager));
}

TEST_F(StovikFixture, NamedVillagersStandAtTheirPlaces)
{
    Building* main = CreateBuilding(BuildingType::MainBuilding).release();
    level.AddEntity(main);
    // Has to be set before the villagers are made, because it becomes their home.
    level.SetMainBuilding(main);
    level.GetProperties().AddHumanRecord(String("chief"), IntPoint(400, 300));
    level.GetProperties().AddHumanRecord(String(""), IntPoint(450, 320));
    level.GetProperties().AddHumanRecord(String("third"), IntPoint(500, 340));
    // Taken before the villagers are added, so that the check below measures only the growth of 3.
    const int people = level.GetEconomy().GetResourceAmount(6);
    level.GetCreatures().AddNamedVillagers();
    const std::vector<Stovik*>& villagers = level.GetCreatures().GetVillagers();
    ASSERT_EQ(villagers.size(), 3u);
    // The first two records give genders 0 and 1, and gender 1 brings the type name "Missis Y"
    // with it.
    EXPECT_EQ(villagers[0]->GetGender(), 0);
    EXPECT_EQ(villagers[1]->GetGender(), 1);
    EXPECT_EQ(villagers[0]->GetName(), String("chief"));
    EXPECT_EQ(villagers[1]->GetTypeName(), WString(u"Missis Y"));
    EXPECT_EQ(villagers[1]->GetMapPosition(), Vector2(450.0f, 320.0f));
    EXPECT_EQ(villagers[2]->GetHome(), main);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(6), people + 3);
    // The population and worker goals count them, idlers all.
    EXPECT_EQ(level.GetCreatures().GetVillagers().size(), 3u);
    std::vector<int> professions;
    level.GetCreatures().GetProfessions(professions);
    EXPECT_EQ(professions, (std::vector<int>{0, 0, 0}));
    // Each waits a moment first, standing or (the level has only just
    // started) already seated.
    const int32_t first = villagers[0]->GetTopCommand().action;
    EXPECT_TRUE(first == CreatureAction::Wait || first == CreatureAction::Sit) << first;
    // The lower limit on the time holds whichever of the two actions was chosen.
    EXPECT_GE(villagers[0]->GetTopCommand().time, 0.5f);
}

TEST_F(StovikFixture, VillagerBlockRoundTripsByteForByte)
{
    Building* leisure = CreateBuilding(BuildingType::Theatre).release();
    // The block refers to the building by its id, so the building must be on the level before the
    // block is read.
    level.AddEntity(leisure);
    // Every field of the block with a value other than its default.
    GameStateDump block;
    // WriteInt takes both integers and floats here. The casts fix the integers at four bytes, and
    // a change of type would shift the fields that follow.
    block.WriteInt(int32_t(WishDino));              // lastWishMet
    block.WriteInt(int32_t(StovikIcon::TalkHeart)); // bubbleContent
    block.WriteInt(int32_t(2));                     // pose
    block.WriteInt(0.3f);                           // productivity
    AmountList carried;
    carried.Add(1, 4);
    WriteAmountList(block, carried);
    for (float value : {-1.0f, 7.5f, 12.0f, 3.0f, 40.0f, 2.0f, 0.5f})
        block.WriteInt(value); // wishDuration .. fleeTimer
    block.WriteByte(true);     // cheersYahoo
    block.WriteByte(false);    // newArrival
    block.WriteInt(1.5f);      // hungerPoseTimer
    block.WriteByte(false);    // hungerPoseFront
    block.WriteByte(uint8_t(7));
    block.WriteByte(false); // eatingSoundOn
    block.WriteByte(false); // cheeringSoundOn
    block.WriteByte(false); // canWander
    block.WriteByte(false); // canWish
    block.WriteByte(true);  // strikeInterrupted
    // The number of effects that follow. It must match the two Write calls below, or the reader
    // takes the ids after them for effects.
    block.WriteInt(int32_t(2));
    TimedEffect(EffectHappy, 12.0f, 1).Write(block);
    TimedEffect(EffectDecorHappy, -1.0f, 1).Write(block);
    block.WriteInt(leisure->GetId());
    block.WriteInt(leisure->GetId());
    block.WriteInt(int32_t(-1));
    block.WriteInt(int32_t(-1));

    // Only supplies the creature part of the dump; its own villager fields are never written.
    Stovik* saved = Make(1);
    GameStateDump full;
    // Naming the class in the call bypasses the override, so just the creature part is written.
    // The handmade block then takes the place of the villager part.
    static_cast<Creature*>(saved)->Creature::WriteDump(full, false);
    full.WriteBytes(block.GetBytes().GetData(), block.GetSize());
    // Writing leaves the position at the end; reading has to begin at the start.
    full.Rewind();

    Stovik* restored = Make(1);
    ASSERT_EQ(ReadBlock(*restored, full), "");
    // Nothing may be left over, which shows that the reader consumes exactly the fields listed
    // above.
    EXPECT_EQ(full.GetRemaining(), 0);
    EXPECT_EQ(restored->GetLastWishMet(), WishDino);
    EXPECT_EQ(restored->GetLeisureBuilding(), leisure);

    GameStateDump again;
    restored->WriteDump(again, false);
    // The size must be settled first: std::equal takes its length from the first range only and
    // would run past the end of a shorter second one.
    ASSERT_EQ(again.GetSize(), full.GetSize());
    EXPECT_TRUE(
        std::equal(again.GetBytes().begin(), again.GetBytes().end(), full.GetBytes().begin()));
    // Both held-back effects came back waiting: they start when a strike ends.
    restored->StartTimer(EffectStrike);
    EXPECT_FALSE(restored->HasTimedEffect(EffectHappy));
    // Ending the strike is what releases the waiting effects. The 12 seconds checked below show
    // that no time was lost while they waited.
    restored->StopTimer(EffectStrike, 0, true);
    ASSERT_TRUE(restored->HasTimedEffect(EffectHappy));
    EXPECT_EQ(restored->FindTimedEffect(EffectHappy)->time, 12.0f);
    EXPECT_TRUE(restored->HasTimedEffect(EffectDecorHappy));
    // The saved villager was kept from wandering, and so is the restored one.
    EXPECT_FALSE(StrollsWhenIdle(*restored));
}

TEST_F(StovikFixture, DamagedVillagerBlockFailsCleanly)
{
    Stovik* saved = Make();
    // Puts an effect into the dump, so that some of the cuts fall on the effect's own fields too.
    saved->GetTimedEffects().Add(TimedEffect(EffectHunger, 3.0f, 1));
    GameStateDump full;
    saved->WriteDump(full, false);
    // The cut stays below the full size, so each dump is too short and must fail. Steps of 3
    // against four-byte values land inside values as well as between them, and cut 0 tries an
    // empty dump.
    for (int cut = 0; cut < full.GetSize(); cut += 3)
    {
        GameStateDump dump;
        dump.WriteBytes(full.GetBytes().GetData(), cut);
        dump.Rewind();
        Stovik* restored = Make();
        EXPECT_EQ(ReadBlock(*restored, dump), "Error reading game state dump.") << cut;
        // Even after a failed read the villager keeps a command, so its top command can still be
        // asked for.
        EXPECT_GE(restored->GetCommands().GetCount(), 1);
        // Removed in each round, so that half-read villagers do not gather on the level.
        level.RemoveEntity(restored, true);
    }
}

TEST_F(StovikFixture, PoseOutsideItsTableIsRefused)
{
    Stovik* saved = Make();
    GameStateDump dump;
    saved->WriteDump(dump, false);
    // The creature part, then lastWishMet and bubbleContent, then the pose.
    GameStateDump creature;
    // Written only to learn how long the creature part is, since that is where the villager's own
    // fields begin.
    static_cast<Creature*>(saved)->Creature::WriteDump(creature, false);
    GameStateDump damaged;
    // Two fields of four bytes are kept, the next four are replaced by 1000 and the copy goes on
    // at offset 12. As 8 + 4 = 12, the length is unchanged, so the refusal comes from the value
    // and not from a short dump.
    damaged.WriteBytes(dump.GetBytes().GetData(), creature.GetSize() + 8);
    damaged.WriteInt(int32_t(1000));
    damaged.WriteBytes(dump.GetBytes().GetData() + creature.GetSize() + 12,
                       dump.GetSize() - creature.GetSize() - 12);
    damaged.Rewind();
    Stovik* restored = Make();
    EXPECT_EQ(ReadBlock(*restored, damaged), "Error reading game state dump.");
}

// ---- Named conditions: the level names a villager by its entity name, so
// a script can wait for one villager's walk.
TEST_F(StovikFixture, AScriptedWalkEndsTheConditionsThatNameTheVillagerOnly)
{
    Stovik* ada = Make();
    ada->SetName("Ada");
    // Bo never gets a walk, so the condition that names Bo must stay unfired.
    Make()->SetName("Bo");
    struct Case
    {
        const char* name;
        bool fired;
    };
    // The lower-case "ada" must match "Ada". Without a name the condition accepts whichever
    // villager finishes, and the last case names the right villager but a different event.
    const Case cases[] = {{"Human.MoveFinished.ada", true},
                          {"Human.MoveFinished.Bo", false},
                          {"Human.MoveFinished", true},
                          {"Human.WishWasMet.Ada", false}};
    std::vector<DialogEventCondition*> conditions;
    for (const Case& c : cases)
        conditions.push_back(level.GetDialogs().CreateEventCondition(String(c.name)));
    ada->SetVariable(String("WalkTo"), String("9,9"));
    ASSERT_GT(ada->GetCommands().GetCount(), 0);
    // Index 2 is the condition without a name, so it has to keep its place in the table. The limit
    // of 2000 steps, 100 seconds of play, ends the loop if the walk never finishes.
    for (int i = 0; i < 2000 && !conditions[2]->HasFired(); ++i)
        ada->OnUpdate(0.05f);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(conditions[i]->HasFired(), cases[i].fired) << cases[i].name;
}
