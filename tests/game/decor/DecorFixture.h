#pragma once
// A level with a small props library of every kind of prop, and helpers that
// place decor on it as a level file would.
#include "framework/core/Random.h"
#include "framework/core/TextConversion.h"
#include "framework/graphics/Animation.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/Balance.h"
#include "game/app/common/PropsLibrary.h"
#include "game/creatures/FlyingDecor.h"
#include "game/creatures/LevelDecor.h"
#include "game/creatures/MovingDecor.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SaveBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

inline const char* const kDecorProps =
    "<?xml version=\"1.0\"?>\n"
    "<Props>\n"
    "  <Decor name=\"Common.Bush\" image=\"Images/Decor/Bush\" origin=\"32 40\" zorder=\"0\"/>\n"
    "  <Decor name=\"Common.Effect.SunBeam.01\" image=\"Images/Decor/SunBeam\" type=\"shining\"\n"
    "         zorder=\"1\"/>\n"
    "  <Decor name=\"Common.Effect.Rainbow\" image=\"Images/Decor/Rainbow\" type=\"shining\"/>\n"
    "  <Decor name=\"Common.Glow\" image=\"Images/Decor/Glow\" additive=\"true\"\n"
    "         noAmbientLight=\"true\"/>\n"
    "  <Decor name=\"Common.Campfire\" image=\"Images/Decor/Campfire\" type=\"campfire\"/>\n"
    "  <Decor name=\"Common.Rabbit\" animation=\"Animation/Decor/Rabbit\" type=\"moving\"\n"
    "         speed=\"40 50\"/>\n"
    "  <Decor name=\"Common.Fish.Small\" animation=\"Animation/Decor/Fish\" type=\"moving\"\n"
    "         speed=\"20 30\"/>\n"
    "  <Decor name=\"Common.Seagull\" animation=\"Animation/Decor/Seagull\" type=\"flying\"\n"
    "         speed=\"60 80\"/>\n"
    "  <Decor name=\"Common.Cloud\" type=\"flying\" speed=\"10 20\"/>\n"
    "  <Decor name=\"Common.LightFly\" type=\"lightfly\" lightspeed=\"0.8\" alfa=\"0.3\"/>\n"
    "  <Decor name=\"Common.Butterfly\" animation=\"Animation/Decor/Butterfly\"\n"
    "         type=\"lightfly\" offsetFlying=\"20\"/>\n"
    "  <Decor name=\"Common.Waterfall\" type=\"lightfly\"/>\n"
    "</Props>\n";

// What a flyer and a roaming animal put in their decor save blocks after the
// creature's part: the last bytes of the block, in the order they are written.
struct SavedFlyer
{
    float scale = 0.0f;
    Vector2 home;
    bool fromRight = false;
    int32_t picture = -1;
};
struct SavedAnimal
{
    IntRect roamArea;
    float diveTimer = -1.0f;
};

inline std::vector<uint8_t> SavedBlockOf(const LevelEntity& entity, size_t tail)
{
    GameStateDump dump;
    entity.WriteDump(dump, false);
    std::vector<uint8_t> bytes = DumpBytes(dump);
    EXPECT_GE(bytes.size(), tail);
    if (bytes.size() < tail)
        return std::vector<uint8_t>(tail, 0);
    return std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail), bytes.end());
}

inline SavedFlyer SavedFlyerOf(const FlyingDecor& flyer)
{
    const std::vector<uint8_t> tail = SavedBlockOf(flyer, 17);
    SavedFlyer saved;
    std::memcpy(&saved.scale, tail.data(), 4);
    std::memcpy(&saved.home.x, tail.data() + 4, 4);
    std::memcpy(&saved.home.y, tail.data() + 8, 4);
    saved.fromRight = tail[12] != 0;
    std::memcpy(&saved.picture, tail.data() + 13, 4);
    return saved;
}

inline SavedAnimal SavedAnimalOf(const MovingDecor& animal)
{
    const std::vector<uint8_t> tail = SavedBlockOf(animal, 20);
    SavedAnimal saved;
    int32_t area[4];
    std::memcpy(area, tail.data(), 16);
    saved.roamArea = IntRect(area[0], area[1], area[2], area[3]);
    std::memcpy(&saved.diveTimer, tail.data() + 16, 4);
    return saved;
}

struct DecorFixture : testing::Test
{
    DecorFixture()
    {
        SeedRandom(7);
        props.Load(folder.Write("Props.xml", kDecorProps));
        level.SetRect(Rect(0, 0, 1024, 768));
        services.widgets.AddChild(&level);
    }
    ~DecorFixture() override { services.widgets.RemoveChild(&level); }

    // The centre of a square as a level file's whole-number point.
    IntPoint At(int column, int row) const
    {
        const Vector2 point = level.GetGrid().GridToScreen(column + 0.5f, row + 0.5f);
        return IntPoint(static_cast<int>(point.x), static_cast<int>(point.y));
    }
    // A "Decor" record of the prop with the attributes (exact names).
    static LevelDecorRecord
    Record(const char* prop, std::initializer_list<std::pair<const char16_t*, WString>> attributes)
    {
        LevelDecorRecord record;
        record.propName = prop;
        record.element.name = u"Decor";
        record.element.attributes.push_back({u"name", NarrowToWide(String(prop))});
        for (const auto& [name, value] : attributes)
            record.element.attributes.push_back({name, value});
        return record;
    }
    static WString Point(const IntPoint& point)
    {
        return NarrowToWide(FormatString("%i %i", point.x, point.y));
    }
    int Add(const LevelDecorRecord& record)
    {
        return AddDecorFromRecord(level, record, props, "Data/Levels/Test.xml");
    }
    template <class T>
    std::vector<T*> All() const
    {
        return EntitiesOn<T>(level);
    }
    bool OnLevel(const LevelEntity* entity) const
    {
        const auto& all = level.GetEntities();
        return std::find(all.begin(), all.end(), entity) != all.end();
    }
    // An animation the services give for the name, with empty sequences of
    // the names (a name ending in '/' stands for its four directions 0-3):
    // what a creature shows is then told by the sequence's name.
    void RegisterAnimation(const char* name, std::initializer_list<const char*> sequences)
    {
        auto animation = std::make_unique<Animation>();
        for (const char* sequence : sequences)
        {
            const String base(sequence);
            const bool directions = !base.IsEmpty() && base[base.GetLength() - 1] == '/';
            for (int d = 0; d < (directions ? 4 : 1); ++d)
            {
                auto* made = new AnimationSequence();
                made->name = directions ? base + FormatString("%i", d) : base;
                animation->sequences.Add(made);
            }
        }
        services.animations[name] = animation.get();
        animations.push_back(std::move(animation));
    }
    // Runs the level's frames for the seconds, 10 ms at a time.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.0001f; t += 0.01f)
            level.Update(0.01f);
    }

    LogCapture logs;
    TempFolder folder;
    // They outlive the level, whose creatures show their sequences.
    std::vector<std::unique_ptr<Animation>> animations;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    PropsLibrary props;
    // The defaults the decor reads, put back before the level goes.
    BalanceScope balance;
};
