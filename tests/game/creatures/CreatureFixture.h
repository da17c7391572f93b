#pragma once
// A creature kind for tests that records what the base asks of it, on a real
// level, and helpers to make animation sequences in code.
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/resources/IngameResources.h"
#include "game/creatures/Creature.h"
#include "game/level/LevelScreen.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// A sequence of `frames` frames at `fps`, each frame bounds (0, 0, 10, 20).
inline std::unique_ptr<AnimationSequence> MakeSequence(const char* name, int frames, int fps)
{
    auto sequence = std::make_unique<AnimationSequence>();
    sequence->name = String(name);
    sequence->fps = fps;
    for (int i = 0; i < frames; ++i)
    {
        AnimationFrame frame;
        frame.bounds = Rect(-5.0f, -20.0f, 10.0f, 20.0f);
        sequence->frames.Add(frame);
    }
    return sequence;
}

// An animation file made in code with one two-frame sequence per name.
inline std::unique_ptr<Animation> MakeFile(std::initializer_list<const char*> names)
{
    auto file = std::make_unique<Animation>();
    for (const char* name : names)
        file->sequences.Add(MakeSequence(name, 2, 10).release());
    return file;
}

inline AnimationSequence* Named(const Animation& file, const char* name)
{
    return file.FindSequence(String(name), true);
}

// The villager resources of a test: the idler and builder files of both
// genders and the leisure file, in the slots the villager reads.
struct VillagerFiles
{
    VillagerFiles()
    {
        humanResources.slots[HumanResources::Idler] = idler.get();
        humanResources.slots[HumanResources::Idler + 1] = idler.get();
        humanResources.slots[HumanResources::Builder] = builder.get();
        humanResources.slots[HumanResources::IdlersCommercial] = leisure.get();
    }
    ~VillagerFiles() { humanResources.Clear(); }

    std::unique_ptr<Animation> idler = MakeFile(
        {"Drag/4", "Walk/0", "Walk/1", "Walk/2", "Walk/3", "Idle_01/0", "Idle_01/1", "Idle_01/2",
         "Idle_01/3", "Idle_02/0", "Idle_02/3", "Idle_01/4", "Idle_04/4", "Yahoo/4", "Cheer/4",
         "Strike/4", "Strike_NoHome/4", "Idle_Eat/4", "NewStovikDrag/4"});
    std::unique_ptr<Animation> builder = MakeFile({"Work/0", "Clean/3"});
    std::unique_ptr<Animation> leisure = MakeFile({"Male/Bath", "Female/Bath", "Female/Theatre2"});
};

inline std::unique_ptr<Bitmap> Picture(int width, int height)
{
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    return bitmap;
}

// A one-frame sequence showing the whole picture, its top-left corner at
// (-2, -20) from the anchor.
inline std::unique_ptr<AnimationSequence> Showing(Bitmap* picture)
{
    auto sequence = MakeSequence("Show", 1, 10);
    AnimationFrame& frame = sequence->frames[0];
    frame.image = picture;
    frame.rectangle = IntRect(0, 0, picture->GetWidth(), picture->GetHeight());
    frame.offset = Vector2(-2.0f, -20.0f);
    return sequence;
}

// What the entity hands the device when it draws itself (or its overlay).
inline std::vector<RecordingDevice::Quad> DrawnQuads(RecordingDevice& device, LevelEntity& entity,
                                                     bool overlay = false)
{
    device.quads.clear();
    Canvas canvas(&device, 1024, 768);
    if (overlay)
        entity.DrawOverlay(&canvas);
    else
        entity.DrawEntity(&canvas);
    canvas.Finish();
    return device.quads;
}

class TestCreature : public Creature
{
public:
    TestCreature() : Creature(EntityLivestock, WString(u"Test"), true) {}

    AnimationSequence* GetCurrentAnimation() override { return animation; }
    void StopTimer(int32_t kind, int32_t expired, bool quiet) override
    {
        stopped.emplace_back(kind, expired);
        (void)quiet;
        if (onStop)
            onStop(kind);
    }
    void OnCommandDone(const CreatureCommand& command) override
    {
        done.push_back(command.action);
        Creature::OnCommandDone(command);
    }
    void OnLevelStart() override { ++starts; }
    // Takes the opacity a fade-out with `left` seconds to run gives, as the
    // kinds that fade follow their fade commands each frame.
    void FollowFadeOut(float left)
    {
        commands.Add(CreatureCommand(CreatureTask::Idle, nullptr, false, CreatureAction::FadeOut,
                                     left, 0, false, 0.0f, 0.0f));
        FollowFadeCommand();
        commands.RemoveAt(commands.GetCount() - 1);
    }

    AnimationSequence* animation = nullptr;
    // The level's starts that reached it.
    int starts = 0;
    std::vector<std::pair<int32_t, int32_t>> stopped;
    std::vector<int32_t> done;
    std::function<void(int32_t)> onStop;
};

struct CreatureLevelFixture : testing::Test
{
    CreatureLevelFixture() { services.widgets.AddChild(&level); }
    ~CreatureLevelFixture() override { services.widgets.RemoveChild(&level); }

    // A test creature on the level at the point (the level owns it).
    TestCreature* Add(float x, float y)
    {
        auto* creature = new TestCreature();
        level.AddEntity(creature);
        creature->SetMapPosition(x, y);
        return creature;
    }

    FakeGameServices services;
    LevelScreen level{services.Links()};
};

inline CreatureCommand WalkTo(float x, float y, int32_t action = CreatureAction::Walk)
{
    return CreatureCommand(CreatureTask::Idle, nullptr, false, action, -1.0f, 0, true, x, y);
}

inline CreatureCommand WaitFor(float seconds)
{
    return CreatureCommand(CreatureTask::Idle, nullptr, false, CreatureAction::Wait, seconds, 0,
                           false, 0.0f, 0.0f);
}
