// The level's side of the villagers' tasks: the Cauldron places and theatre
// seats they take, the drops the player made, the script's rectangle and the
// human events.
#include "game/level/LevelScreen.h"

#include "framework/audio/SoundChannel.h"
#include "game/app/common/GameServices.h"
#include "game/creatures/Stovik.h"

namespace
{
bool PlaceIndexOk(int index)
{
    return index >= 0 && index < LevelScreen::VillagerPlaceCount;
}
} // namespace

// The places are kept once, where the save and the cauldron find them.
Stovik* LevelScreen::GetEatingPlace(int index) const
{
    return PlaceIndexOk(index) ? dynamic_cast<Stovik*>(cauldronPlaces[static_cast<size_t>(index)])
                               : nullptr;
}

void LevelScreen::SetEatingPlace(int index, Stovik* villager)
{
    if (PlaceIndexOk(index))
        cauldronPlaces[static_cast<size_t>(index)] = villager;
}

Stovik* LevelScreen::GetTheatreSeat(int index) const
{
    return PlaceIndexOk(index) ? dynamic_cast<Stovik*>(theatrePlaces[static_cast<size_t>(index)])
                               : nullptr;
}

void LevelScreen::SetTheatreSeat(int index, Stovik* villager)
{
    if (PlaceIndexOk(index))
        theatrePlaces[static_cast<size_t>(index)] = villager;
}

void LevelScreen::FireHumanEvent(int32_t code, Stovik* villager)
{
    eventListeners.FireHumanEvent(code, villager);
}

bool LevelScreen::StartWorkVoice(const String& name)
{
    if (workStartChannel != nullptr && !workStartChannel->IsStopped())
        return false;
    workStartChannel.reset(services.CreateSoundChannel(name));
    if (workStartChannel != nullptr)
        workStartChannel->Play(false, true);
    return true;
}

bool LevelScreen::IsBodyOnBuilding(const Vector2& point) const
{
    // The feet of a standing villager: a flat box under its hotspot.
    constexpr float kHalfWidth = 10.0f;
    constexpr float kDepth = 6.0f;
    const Vector2 corners[] = {point,
                               point + Vector2(-kHalfWidth, 0.0f),
                               point + Vector2(kHalfWidth, 0.0f),
                               point + Vector2(0.0f, -kDepth),
                               point + Vector2(-kHalfWidth, -kDepth),
                               point + Vector2(kHalfWidth, -kDepth)};
    for (const Vector2& p : corners)
    {
        const IntPoint at = grid.ScreenToSquare(p.x, p.y);
        if (!grid.IsInside(at.x, at.y))
            continue;
        const LevelSquare* square = grid.GetSquare(at.x, at.y);
        if (square->building != nullptr && !square->building->IsWalkable())
            return true;
    }
    return false;
}
