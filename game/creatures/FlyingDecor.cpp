/*
 * Sends birds and clouds across the level over and over, driven by the creature's command stack.
 * StartWandering lays a FlightAction command at the bottom with a hidden wait on top. When
 * FlightAction comes to the top, ProcessCommand picks side, heights and speed and pushes another
 * wait and, above it, the walk, so the flyer crosses, hides and finds FlightAction again.
 * OnCommandDone shows it once a wait ends. OnAddedToLevel must have set size and pictures before a
 * crossing, as the start and end points depend on the width.
 */
#include "game/creatures/FlyingDecor.h"

#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/PropsLibrary.h"
#include "game/app/resources/IngameResources.h"
#include "game/decor/DecorSave.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cstring>

namespace
{

bool NameHas(const PropDefinition* prop, const char* part)
{
    return prop != nullptr && std::strstr(prop->name.c_str(), part) != nullptr;
}

float Signed(float value)
{
    return Random01() > 0.5f ? value : -value;
}

} // namespace

FlyingDecor::FlyingDecor(const PropDefinition* prop)
    : Creature(EntityDecor, WString(), false), prop(prop), cryTimer(RandomFloat(7.0f, 12.0f))
{
    // The longer name is tested first, because a name with "CloudSplay" in it also contains
    // "Cloud". A null prop or any other name leaves the default, Bird.
    if (NameHas(prop, "CloudSplay"))
        flyKind = CloudSplay;
    else if (NameHas(prop, "Cloud"))
        flyKind = Cloud;
    selectable = false;
    SetInteractive(false);
    SetHitTestable(false);
}

float FlyingDecor::NextWait() const
{
    return flyKind == Bird ? Balance::NextBirdTime.GetRandom() : Balance::NextCloudTime.GetRandom();
}

void FlyingDecor::StartWandering()
{
    // Pushed first so that it lies beneath the wait and is reached only when the wait is done.
    PushCommand(CreatureCommand(CreatureTask::Idle, nullptr, false, FlightAction, -1.0f, 0, false,
                                0.0f, 0.0f));
    PushCommand(CreatureCommand(CreatureTask::Idle, nullptr, false, CreatureAction::Hidden,
                                NextWait(), 0, false, 0.0f, 0.0f));
    ProcessCommand();
}

void FlyingDecor::ProcessCommand()
{
    Creature::ProcessCommand();
    // Only FlightAction on top starts a crossing. The test also ends the recursion: the call at
    // the end of this method finds the walk on top and returns here.
    if (commands.IsEmpty() || GetTopCommand().action != FlightAction || level == nullptr)
        return;
    fromRight = Random01() > 0.5f;
    float startY = 0.0f;
    float endY = 0.0f;
    if (flyKind == Bird)
    {
        // A bird starting on the left is mirrored; one starting on the right is drawn as its
        // pictures are.
        SetMirrored(!fromRight);
        if (prop != nullptr)
            moveSpeed = RandomFloat(prop->speed.x, prop->speed.y);
        startY = RandomFloat(100.0f, 570.0f);
        endY = startY + Signed(Balance::BirdYOffset.GetRandom());
    }
    else
    {
        // Clouds drift with the wind, from left to right.
        fromRight = false;
        if (prop != nullptr)
            moveSpeed = RandomFloat(prop->speed.x, prop->speed.y);
        // Start and end are each offset from the home height, not from each other, so a cloud does
        // not wander further off with every crossing.
        startY = home.y + Signed(Balance::CloudSpawnYOffset.GetRandom());
        endY = home.y + Signed(Balance::CloudYOffset.GetRandom());
        cloudPicture = RandomInt(3);
    }
    const float width = GetWidth() * scale;
    const float levelWidth = level->GetWidth();
    // Both points lie a full scaled width and 20 more beyond the edge. A flyer 100 wide at scale 2
    // on a level 1000 wide runs between -220 and 1220.
    const float right = levelWidth + width + 20.0f;
    const float left = -width - 20.0f;
    SetMapPosition(fromRight ? right : left, startY);
    // Applied after the start position is set, so only the end moves: a splay climbs 450 on its
    // way, for example to 150 instead of 600.
    if (flyKind == CloudSplay)
        endY -= 450.0f;
    // The last command pushed runs first, so this wait follows the walk pushed after it.
    PushCommand(CreatureCommand(CreatureTask::Idle, nullptr, false, CreatureAction::Hidden,
                                NextWait(), 0, false, 0.0f, 0.0f));
    PushCommand(CreatureCommand(CreatureTask::Idle, nullptr, false, CreatureAction::Walk, -1.0f, 0,
                                true, fromRight ? left : right, endY));
    ProcessCommand();
}

void FlyingDecor::OnCommandDone(const CreatureCommand& command)
{
    Creature::OnCommandDone(command);
    // The end of a wait is the start of a crossing: the flyer shows again, and the cry timer
    // restarts so that a bird does not cry the moment it appears.
    if (command.action == CreatureAction::Hidden)
    {
        cryTimer = RandomFloat(7.0f, 12.0f);
        SetVisible(true);
    }
}

void FlyingDecor::MoveStep(float dt)
{
    Creature::MoveStep(dt);
    // Clouds make no sound, and a hidden bird's timer stands still.
    if (flyKind != Bird || !IsVisible() || level == nullptr)
        return;
    cryTimer -= dt;
    if (cryTimer <= 0.0f)
    {
        cryTimer = RandomFloat(7.0f, 12.0f);
        level->GetServices().PlaySound("Sounds/BackgroundSeagull");
    }
}

void FlyingDecor::OnMoved()
{
    if (level == nullptr)
        return;
    const LevelGrid& grid = level->GetGrid();
    // A cloud is sorted by the far corner of the grid instead of its own square, so its place in
    // the drawing order stays the same wherever it drifts.
    if (flyKind == Cloud)
    {
        // Over everything of the level.
        AddToDrawLayer(static_cast<float>(grid.GetWidth()), static_cast<float>(grid.GetHeight()), 1,
                       0.0f, 0.0f);
        return;
    }
    const Vector2 g = grid.ScreenToGrid(mapPosition.x, mapPosition.y);
    AddToDrawLayer(g.x, g.y, flyKind == CloudSplay ? -2 : 1, 0.0f, 0.0f);
}

// Each kind has three pictures in a row from its base index; the clamp keeps a bad index from
// reaching another image's slot.
Bitmap* FlyingDecor::CloudImage(int index) const
{
    return ingameResources.Image(
        (flyKind == CloudSplay ? IngameResources::CloudSplays : IngameResources::Clouds) +
        std::clamp(index, 0, 2));
}

void FlyingDecor::OnAddedToLevel()
{
    Creature::OnAddedToLevel();
    if (level == nullptr)
        return;
    if (flyKind != Bird)
    {
        // The picture changes with each crossing, so the size is the largest width and height of
        // the three; missing images are skipped.
        float width = 0.0f;
        float height = 0.0f;
        for (int i = 0; i < 3; ++i)
            if (Bitmap* image = CloudImage(i))
            {
                width = std::max(width, static_cast<float>(image->GetWidth()));
                height = std::max(height, static_cast<float>(image->GetHeight()));
            }
        SetSize(width, height);
        SetHotspot(0.0f, 0.0f);
    }
    else if (prop != nullptr)
        if (Animation* animation = level->GetServices().GetDecorAnimation(prop->animation))
        {
            // Without a "Move" sequence the animation's first one serves; a missing "Shadow" only
            // means that DrawEntity draws none.
            moveSequence = animation->FindSequence("Move", true);
            if (moveSequence == nullptr && animation->sequences.GetCount() > 0)
                moveSequence = animation->sequences[0];
            shadowSequence = animation->FindSequence("Shadow", true);
            AdvanceAnimation(0.0f);
        }
    // The shadow falls 120 to 150 below the bird. The distance is not written by WriteDump, so a
    // bird made again from a save draws a new one.
    shadowDrop = RandomFloat(70.0f, 100.0f) + 50.0f;
    cryTimer = RandomFloat(7.0f, 12.0f);
}

void FlyingDecor::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    if (flyKind != Bird)
    {
        Bitmap* image = CloudImage(cloudPicture);
        if (image == nullptr)
            return;
        // Restores the canvas at the end of the block, so the scaling does not reach what is drawn
        // next.
        CanvasStateGuard guard(canvas);
        canvas->ScaleAround(scale, scale, hotspot.x, hotspot.y);
        canvas->DrawImageColored(image, Color::White(),
                                 hotspot.x - static_cast<float>(image->GetWidth()) / 2.0f,
                                 hotspot.y - static_cast<float>(image->GetHeight()) / 2.0f);
        return;
    }
    Creature::DrawEntity(canvas);
    if (shadowSequence == nullptr)
        return;
    // The shadow uses the bird's own clock and so keeps step with its movement.
    const AnimationFrame* shadow = shadowSequence->GetFrame(animationClock, true);
    if (shadow == nullptr)
        return;
    CanvasStateGuard guard(canvas);
    const float y = hotspot.y + shadowDrop;
    // Flipped around the shadow's own point, so it turns with the bird but stays beneath it.
    if (mirrored)
        canvas->ScaleAround(-1.0f, 1.0f, hotspot.x, y);
    shadow->Draw(canvas, hotspot.x, y, level->GetProperties().GetAmbientColor());
}

void FlyingDecor::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    Creature::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    // ReadDump reads these fields in this same order; a change here must be made there too.
    dump.WriteInt(scale).WritePair(home).WriteByte(fromRight).WriteInt(int32_t(cloudPicture));
}

void FlyingDecor::ReadDump(GameStateDump& dump, bool identityOnly)
{
    Creature::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    scale = decorsave::ReadFinite(dump, "a flyer's scale");
    home.x = decorsave::ReadFinite(dump, "a flyer's home");
    home.y = decorsave::ReadFinite(dump, "a flyer's home");
    dump.ReadByte(fromRight);
    // Held to the three pictures that exist, 0 to 2.
    cloudPicture = decorsave::ReadInRange(dump, 0, 2, "a cloud's picture");
}
