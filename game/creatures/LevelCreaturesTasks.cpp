// The villagers' tasks as the level sees them: the Cauldron places and
// theatre seats they take, the drops the player made, the human events and
// the voice of a villager setting off to work.
#include "framework/audio/SoundChannel.h"
#include "game/app/common/GameServices.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelScreen.h"

namespace
{
// Both the Cauldron places and the theatre seats are indexed through this check. For an index
// outside 0 to VillagerPlaceCount - 1 the getters answer null and the setters change nothing.
bool PlaceIndexOk(int index)
{
    return index >= 0 && index < LevelCreatures::VillagerPlaceCount;
}
} // namespace

// The places are kept once, where the save and the cauldron find them.
Stovik* LevelCreatures::GetEatingPlace(int index) const
{
    return PlaceIndexOk(index) ? dynamic_cast<Stovik*>(cauldronPlaces[static_cast<size_t>(index)])
                               : nullptr;
}

void LevelCreatures::SetEatingPlace(int index, Stovik* villager)
{
    if (PlaceIndexOk(index))
        cauldronPlaces[static_cast<size_t>(index)] = villager;
}

Stovik* LevelCreatures::GetTheatreSeat(int index) const
{
    return PlaceIndexOk(index) ? dynamic_cast<Stovik*>(theatrePlaces[static_cast<size_t>(index)])
                               : nullptr;
}

// The seat stores the worker's entity, and null empties it. GetTheatreSeat casts back to Stovik,
// so an entity of another kind would read as an empty seat.
void LevelCreatures::SetTheatreSeat(int index, Worker* villager)
{
    if (PlaceIndexOk(index))
        theatrePlaces[static_cast<size_t>(index)] =
            villager != nullptr ? &villager->GetEntity() : nullptr;
}

// Writes bare ids with no count, the Cauldron places before the theatre seats. ReadPlaces relies
// on the same order and array sizes, so the two must change together.
void LevelCreatures::WritePlaces(GameStateDump& out) const
{
    for (const LevelEntity* entity : cauldronPlaces)
        out.WriteInt(LevelScreen::GetEntityId(entity));
    for (const LevelEntity* entity : theatrePlaces)
        out.WriteInt(LevelScreen::GetEntityId(entity));
}

void LevelCreatures::ReadPlaces(GameStateDump& in)
{
    for (PlaceTrio* places : {&cauldronPlaces, &theatrePlaces})
        for (LevelEntity*& place : *places)
        {
            int32_t id = -1;
            in.ReadInt(id);
            // The id is looked up on the level, so the villagers must have joined it before the
            // places are read.
            place = level.FindEntityOfKindById(id, EntityVillager);
        }
}

void LevelCreatures::FireHumanEvent(int32_t code, Stovik* villager)
{
    level.GetEventListeners().FireHumanEvent(code, villager);
}

// Only creates the channel without playing it; StartWorkVoice later puts its own channel in its
// place.
void LevelCreatures::PrepareWorkVoice()
{
    workStartChannel.reset(level.GetServices().CreateSoundChannel("Sounds/WorkStart"));
}

// One voice sounds at a time: while the held channel has not stopped, a new request is refused
// with false. True means the request was taken, even if no channel could be created.
bool LevelCreatures::StartWorkVoice(const String& name)
{
    if (workStartChannel != nullptr && !workStartChannel->IsStopped())
        return false;
    workStartChannel.reset(level.GetServices().CreateSoundChannel(name));
    if (workStartChannel != nullptr)
        workStartChannel->Play(false, true);
    return true;
}

// Tests six points and stops at the first that lies on a building nobody can walk on. For a point
// at (100, 50) these are x 90, 100 and 110, at y 50 and again at y 44.
bool LevelCreatures::IsBodyOnBuilding(const Vector2& point) const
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
    const LevelGrid& grid = level.GetGrid();
    for (const Vector2& p : corners)
    {
        const IntPoint at = grid.ScreenToSquare(p.x, p.y);
        // Points off the grid block nothing, and GetSquare is asked only for squares inside it.
        if (!grid.IsInside(at.x, at.y))
            continue;
        const LevelSquare* square = grid.GetSquare(at.x, at.y);
        if (square->building != nullptr && !square->building->IsWalkable())
            return true;
    }
    return false;
}
