/*
 * Carries buildings into the level along two paths: from a level file's records, and from the
 * level save. The save is written in two passes over the same filtered list, first each type with
 * its identity block, then each full state, and the restore reads them in that order. Nothing in
 * the state pass says which building a state belongs to, so only the position in the list ties the
 * passes together. A fresh level needs one more step after its records are placed, which settles
 * happiness, hidden decor and links.
 */
#include "game/buildings/LevelBuildings.h"

#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/text/TextUtils.h"
#include "game/buildings/Building.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelParts.h"
#include "game/level/LevelScreen.h"

#include <vector>

namespace
{

// The identity block of an entity: name count, id, position and five bytes.
constexpr int kIdentityBytes = 2 + 4 + 8 + 5;

// The buildings of the level that are entities of it, in the order of its
// building list.
std::vector<const Building*> SavedBuildings(const std::vector<GridBuilding*>& list)
{
    // Both writing passes go through this filter, so standing objects that are not a Building are
    // left out of the count, the records and the states alike.
    std::vector<const Building*> out;
    for (const GridBuilding* standing : list)
        if (const auto* building = dynamic_cast<const Building*>(standing))
            out.push_back(building);
    return out;
}

// Made buildings are owned here until they join the level, so a damaged save
// leaves none behind.
class BuildingsRestore final : public LevelSaveBlock::Restore
{
public:
    explicit BuildingsRestore(LevelScreen& level) : level(level) {}

    void ReadRecords(GameStateDump& in, std::vector<LevelEntity*>& made) override
    {
        // A record takes at least 23 bytes: 4 for the type and 19 for the identity block (2 + 4 +
        // 8 + 5).
        const int32_t count = in.ReadCount(4 + kIdentityBytes);
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t type = 0;
            in.ReadInt(type);
            std::unique_ptr<Building> building = CreateBuilding(type);
            if (building == nullptr)
                throw Exception(FormatString(
                    "Error reading game state dump: building type %i is no building.", type));
            building->ReadDump(in, true);
            // The caller gets a plain pointer and no ownership; it stays valid after the move
            // below, which changes only the owner.
            made.push_back(building.get());
            buildings.push_back(std::move(building));
        }
    }

    void ReadStates(GameStateDump& in) override
    {
        for (std::unique_ptr<Building>& building : buildings)
        {
            // Ownership passes to the level before the state is read, so ReadDump runs on a
            // building that has already joined it. The slot is left null, so this pass can run
            // only once.
            Building* added = building.release();
            level.AddEntity(added);
            added->ReadDump(in, false);
        }
    }

private:
    LevelScreen& level;
    std::vector<std::unique_ptr<Building>> buildings;
};

} // namespace

template class LevelPartOf<LevelBuildings>;
template struct LevelPartFace<LevelBuildings, BuildingsLink>;
template struct LevelPartFace<LevelBuildings, LevelSaveBlock>;

const String& LevelBuildings::GetName(const Building& building) const
{
    return building.GetName();
}

int LevelBuildings::GetType(const Building& building) const
{
    return building.GetBuildingType();
}

void LevelBuildings::ComputeServiceSpots()
{
    Building::ComputeServiceSpots(level);
}

void LevelBuildings::WriteRecords(GameStateDump& out) const
{
    const std::vector<const Building*> saved = SavedBuildings(level.GetBuildings());
    out.WriteInt(static_cast<int32_t>(saved.size()));
    for (const Building* building : saved)
    {
        // The kind type is written because CreateBuilding takes this number back on restore.
        out.WriteInt(int32_t(building->GetKindType()));
        building->WriteDump(out, true);
    }
}

void LevelBuildings::WriteStates(GameStateDump& out) const
{
    for (const Building* building : SavedBuildings(level.GetBuildings()))
        building->WriteDump(out, false);
}

std::unique_ptr<LevelSaveBlock::Restore> LevelBuildings::StartRestore()
{
    return std::make_unique<BuildingsRestore>(level);
}

bool AddBuildingFromRecord(LevelScreen& level, const LevelBuildingRecord& record)
{
    std::unique_ptr<Building> made = CreateBuilding(record.type);
    if (made == nullptr)
        return false;
    Building* building = made.release();
    // The level owns the building from here on, also when it is refused below.
    level.AddEntity(building);
    building->ReadXml(record.element);
    // The element is read before the building is placed, and a refused square takes the building
    // out of the level again.
    if (!building->PlaceAt(record.square.x, record.square.y))
    {
        level.RemoveEntity(building, true);
        return false;
    }
    building->FinishPlacement();
    return true;
}

// A refused record does not stop the rest: ten records with two refused return 8.
int AddBuildingsFromRecords(LevelScreen& level, const LevelFileData& data)
{
    int added = 0;
    for (const LevelBuildingRecord& record : data.buildings)
        if (AddBuildingFromRecord(level, record))
            ++added;
    return added;
}

void PrepareBuildingsAtStart(LevelScreen& level)
{
    // Works on its own list, so changes to the level's list during the passes do not disturb the
    // loops. Each pass covers every building before the next starts.
    std::vector<Building*> all;
    for (GridBuilding* standing : level.GetBuildings())
        if (auto* building = dynamic_cast<Building*>(standing))
            all.push_back(building);
    for (Building* building : all)
        building->UpdateHappinessLevel(true);
    for (Building* building : all)
        building->HideUntilANeighbourComes();
    // One call on one building is enough for the links of the whole level; an empty level has
    // nobody to ask.
    if (!all.empty())
        all.front()->RecomputeLinks();
}
