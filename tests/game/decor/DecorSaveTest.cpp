/*
 * Fills a level with decor, writes it out as save bytes, and builds a second level from them to
 * compare with the first. Save takes the bytes from a level, Restore puts them through a save file
 * on disk and the game's own loading, and In picks the restored creatures by type. Restored decor
 * is matched against the game-wide props library, which the fixture loads with the same props as
 * its own. The tests of damage start from a good save and overwrite or cut its bytes before
 * restoring it.
 */
#include "DecorFixture.h"

#include "game/creatures/FlyingDecor.h"
#include "game/creatures/MovingDecor.h"
#include "game/decor/BuildingEffect.h"
#include "game/decor/ButterflySwarm.h"
#include "game/decor/DecorEntity.h"
#include "game/decor/LightflySwarm.h"
#include "game/decor/WaterfallSpray.h"
#include "game/decor/Wave.h"
#include "game/level/LevelLoading.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSave.h"
#include "tests/support/SaveBytes.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

// Gives the first offset, at any alignment, where the four bytes equal the value as it lies in
// memory. When there is none the result is the buffer's size, which callers can test for.
size_t Find(const std::vector<uint8_t>& bytes, int32_t value)
{
    // Adding 4 to i, rather than taking 4 from the unsigned size, keeps the bound right for a
    // buffer shorter than four bytes.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, &value, 4) == 0)
            return i;
    return bytes.size();
}

// Overwrites in place, so later offsets stay as they were. Four bytes must exist from the offset
// on.
void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

struct DecorSaveTest : DecorFixture
{
    DecorSaveTest()
    {
        // The restore finds props in the game's own library.
        GetPropsLibrary().Load(folder.Write("GameProps.xml", kDecorProps));
        // The same name that Restore puts into its LevelStart.
        level.GetProperties().SetLevelName("Camp");
    }
    ~DecorSaveTest() override
    {
        // This runs before the restored levels are destroyed and while the base fixture's widgets
        // still exist, so no parent is left holding a pointer to a deleted level.
        for (auto& restored : made)
            if (restored->GetParent() != nullptr)
                restored->GetParent()->RemoveChild(restored.get());
    }

    // Gives null when the save is refused. Otherwise the fixture owns the level and the pointer
    // holds until the test ends.
    LevelScreen* Restore(const std::vector<uint8_t>& dump)
    {
        const String path = folder.Write("Camp.sav", SaveFileBytes(dump));
        LevelStart start;
        start.name = "Camp";
        std::unique_ptr<LevelScreen> back = CreateLevelFromDump(services.Links(), start, path);
        if (back == nullptr)
            return nullptr;
        made.push_back(std::move(back));
        return made.back().get();
    }
    std::vector<uint8_t> Save(LevelScreen& from)
    {
        // The dump has to be filled before it is read, or the bytes would not show the level as it
        // is now.
        from.SaveLevelToDump();
        return DumpBytes(from.GetDump());
    }
    // Keeps the order of the level's entity list, which the tests rely on when they index the
    // result. Classes derived from T match as well.
    template <class T>
    static std::vector<T*> In(const LevelScreen& on)
    {
        std::vector<T*> found;
        for (LevelEntity* entity : on.GetEntities())
            if (auto* typed = dynamic_cast<T*>(entity))
                found.push_back(typed);
        return found;
    }

    // As a member of the derived fixture it is destroyed before the base's members, so the
    // restored levels go before the services they are linked to.
    std::vector<std::unique_ptr<LevelScreen>> made;
};

TEST_F(DecorSaveTest, EveryKindOfDecorComesBackFromTheSave)
{
    Add(Record("Common.Bush", {{u"id", u"shrub"},
                               {u"position", Point(At(5, 5))},
                               {u"rotation", u"20"},
                               {u"scale", u"0.5"}}));
    // This makes a second DecorEntity as well as a BuildingEffect, which is why two decors but one
    // effect are expected after the restore.
    Add(Record("Common.Campfire", {{u"position", Point(At(7, 7))}}));
    Add(Record("Common.Rabbit",
               {{u"position", Point(At(12, 12))}, {u"radiusX", u"2"}, {u"radiusY", u"2"}}));
    Add(Record("Common.Seagull", {}));
    Add(Record("Common.Cloud", {{u"position", u"0 150"}, {u"scale", u"1.5"}}));
    auto* fireflies = new LightflySwarm(6, 50, 30, 40, 60, 1.5f, 0.8f);
    fireflies->SetMapPosition(Vector2(400.0f, 300.0f));
    level.AddEntity(fireflies);
    // The odd 41 shows the rounding: 41 / 2 is kept as 20, while 60 / 2 loses nothing.
    auto* butterflies =
        new ButterflySwarm(4, 41, 60, 20, 30, 1.0f, 1.0f, props.Find("Common.Butterfly"), true);
    butterflies->SetMapPosition(Vector2(420.0f, 320.0f));
    level.AddEntity(butterflies);
    // A building's own swarm is made again by its building.
    level.AddEntity(new ButterflySwarm(3, 15, 50, 20, 30, 1.0f, 1.0f, nullptr, false));
    level.AddEntity(new WaterfallSpray(5, 40.0f, 10.0f));
    LevelFileData waves;
    LevelWaveRecord sea;
    sea.rotation = 30.0f;
    sea.position = At(3, 3);
    waves.waves.push_back(sea);
    LevelWaveRecord coast;
    coast.kind = 1;
    coast.position = At(4, 3);
    waves.waves.push_back(coast);
    AddDecorFromRecords(level, waves, props, "Camp.xml");
    DecorEntity* bush = All<DecorEntity>()[0];
    // One second into a fade of four, the bush is saved half-way through a change rather than at
    // either end of it.
    bush->FadeOut(4.0f);
    Run(1.0f);

    // The first level is not updated after this point, so its values can still be compared with
    // the restored ones.
    const uint8_t fade = bush->GetDrawColor().alpha;
    const std::vector<uint8_t> saved = Save(level);
    LevelScreen* back = Restore(saved);
    ASSERT_NE(back, nullptr) << logs.All();

    const auto decor = In<DecorEntity>(*back);
    ASSERT_EQ(decor.size(), 2u);
    EXPECT_EQ(decor[0]->GetName(), String("shrub"));
    EXPECT_EQ(decor[0]->GetProp(), GetPropsLibrary().Find("Common.Bush"));
    EXPECT_EQ(decor[0]->GetMapPosition(), bush->GetMapPosition());
    EXPECT_EQ(decor[0]->GetRotation(), 20.0f);
    EXPECT_EQ(decor[0]->GetScale(), 0.5f);
    EXPECT_FALSE(decor[0]->IsShown());
    EXPECT_EQ(decor[0]->GetDrawColor().alpha, fade) << "as far through its fade-out";
    // The campfire burns again with its decor, once.
    ASSERT_EQ(In<BuildingEffect>(*back).size(), 1u);
    EXPECT_EQ(In<BuildingEffect>(*back)[0]->GetMapPosition(), decor[1]->GetMapPosition());

    const auto flyers = In<FlyingDecor>(*back);
    ASSERT_EQ(flyers.size(), 2u);
    // The cloud comes back as a cloud, drawn over everything of its level.
    EXPECT_EQ(flyers[1]->GetSortBox().x, static_cast<float>(back->GetGrid().GetWidth()));
    // The flyer's scale and home are read by saving the restored creature again and taking the
    // tail of its block.
    const SavedFlyer cloud = SavedFlyerOf(*flyers[1]);
    EXPECT_EQ(cloud.scale, 1.5f);
    EXPECT_EQ(cloud.home, Vector2(0.0f, 150.0f));
    EXPECT_EQ(flyers[0]->GetCommands().GetCount(), All<FlyingDecor>()[0]->GetCommands().GetCount());
    const auto animals = In<MovingDecor>(*back);
    ASSERT_EQ(animals.size(), 1u);
    EXPECT_EQ(SavedAnimalOf(*animals[0]).roamArea, SavedAnimalOf(*All<MovingDecor>()[0]).roamArea);
    // A rabbit: it cries as one when clicked.
    animals[0]->OnClick(0.0f, 0.0f, 1);
    EXPECT_EQ(services.Only("sound Sounds/ScreamRabbit").size(), 1u);

    const auto swarms = In<LightflySwarm>(*back);
    ASSERT_EQ(swarms.size(), 1u);
    EXPECT_EQ(swarms[0]->GetCount(), 6);
    EXPECT_EQ(swarms[0]->GetGlowPeriod(), 1.5f);
    EXPECT_EQ(swarms[0]->GetGlowFloor(), 0.8f);
    EXPECT_EQ(swarms[0]->GetMapPosition(), Vector2(400.0f, 300.0f));
    const auto backButterflies = In<ButterflySwarm>(*back);
    ASSERT_EQ(backButterflies.size(), 1u);
    // Radii 41 and 60 are kept as 20 and 30 and come back as 40 and 60.
    EXPECT_EQ(backButterflies[0]->GetHalfWidth(), 20);
    EXPECT_EQ(backButterflies[0]->GetHalfHeight(), 30);
    // The spray was on the level when it was saved, yet it does not come back from the save.
    EXPECT_TRUE(In<WaterfallSpray>(*back).empty());

    const auto backWaves = In<Wave>(*back);
    ASSERT_EQ(backWaves.size(), 2u);
    EXPECT_EQ(backWaves[0]->GetRotation(), 30.0f);
    EXPECT_EQ(backWaves[1]->GetCoast(), 1);
    EXPECT_EQ(backWaves[1]->GetMapPosition(), All<Wave>()[1]->GetMapPosition());
}

// Renames a prop inside the save, so that the restore looks up a name the library does not hold.
TEST_F(DecorSaveTest, AnUnknownPropComesBackAsDecorThatDrawsNothing)
{
    Add(Record("Common.Bush", {{u"position", Point(At(5, 5))}}));
    std::vector<uint8_t> saved = Save(level);
    // "Common.Bush" becomes "Xommon.Bush".
    const char* prop = "Common.Bush";
    auto at = std::search(saved.begin(), saved.end(), prop, prop + std::strlen(prop));
    // The new letter replaces one of the same size, so the name's length and all that follows it
    // stay in place. Without a match there would be no byte to write to.
    ASSERT_NE(at, saved.end());
    *at = 'X';
    LevelScreen* back = Restore(saved);
    ASSERT_NE(back, nullptr);
    const auto decor = In<DecorEntity>(*back);
    ASSERT_EQ(decor.size(), 1u);
    EXPECT_EQ(decor[0]->GetProp(), nullptr);
    // A frame is run to show that decor with a null prop can be updated.
    back->Update(0.1f);
}

TEST_F(DecorSaveTest, DamagedDecorRecordsAreRefusedCleanly)
{
    // A single sea wave and one swarm keep the layout short enough for the offsets below to be
    // counted by hand.
    LevelFileData one;
    LevelWaveRecord sea;
    sea.position = At(3, 3);
    one.waves.push_back(sea);
    AddDecorFromRecords(level, one, props, "Camp.xml");
    auto* swarm = new LightflySwarm(6, 50, 30, 40, 60, 1.5f, 0.8f);
    level.AddEntity(swarm);
    const std::vector<uint8_t> good = Save(level);
    const size_t squares = Find(good, levelsave::kSquaresMarker);
    const size_t records = Find(good, levelsave::kRecordsMarker);
    ASSERT_LT(records, good.size());
    // After the squares marker: the counts of lists 1 to 14, then the
    // firefly count, its seven numbers and block, the butterflies' count,
    // the wave count, its rotation and its form.
    const size_t fireflyCount = squares + 4 + 14 * 4;
    // The swarm's numbers take four bytes each: its count is at + 0, its width at + 4 and its
    // light speed, the sixth number, at + 20.
    const size_t fireflies = fireflyCount + 4;
    // Counted backwards from the records marker: 19 bytes lie between the form and the marker, and
    // the form itself takes 4.
    const size_t waveForm = records - 19 - 4;
    // One damage: the value written over the four bytes at the offset, and a part of the message
    // the log must then hold.
    struct Case
    {
        const char* name;
        size_t at;
        int32_t value;
        const char* logged;
    };
    // 0x7FC00000 is the bit pattern of a float NaN, written as an integer because PutInt copies
    // raw bytes. The last case expects the general reading error instead of a range message.
    const Case cases[] = {
        {"a million fireflies", fireflies, 1000000, "a swarm's count 1000000 is out of range"},
        {"a negative width", fireflies + 4, -5, "a swarm's width -5 is out of range"},
        {"a light speed that is no number", fireflies + 20, 0x7FC00000,
         "a swarm's light speed is not a number"},
        {"a wave of form 7", waveForm, 7, "a wave's form 7 is out of range"},
        {"ten thousand swarms", fireflyCount, 10000, "Error reading game state dump"},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case keeps the damages apart, and the emptied log keeps an earlier
        // case's message from counting for this one.
        std::vector<uint8_t> bytes = good;
        PutInt(bytes, c.at, c.value);
        logs.lines.clear();
        EXPECT_EQ(Restore(bytes), nullptr) << c.name;
        EXPECT_GE(logs.Count(c.logged), 1) << c.name << "\n" << logs.All();
    }
    // A save cut inside the decor's states.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(records) + 10);
    // The cut falls 10 bytes after the start of the marker: its own four bytes and six more are
    // left.
    EXPECT_EQ(Restore(cut), nullptr);
}

} // namespace
