#include "game/buildings/LevelBuildings.h"

#include "framework/core/Log.h"
#include "game/buildings/Building.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"

#include <vector>

bool AddBuildingFromRecord(LevelScreen& level, const LevelBuildingRecord& record)
{
    std::unique_ptr<Building> made = CreateBuilding(record.type);
    if (made == nullptr)
        return false;
    Building* building = made.release();
    // The level owns the building from here on, also when it is refused below.
    level.AddEntity(building);
    building->ReadXml(record.element);
    if (!building->PlaceAt(record.square.x, record.square.y))
    {
        level.RemoveEntity(building, true);
        return false;
    }
    building->FinishPlacement();
    return true;
}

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
    std::vector<Building*> all;
    for (GridBuilding* standing : level.GetBuildings())
        if (auto* building = dynamic_cast<Building*>(standing))
            all.push_back(building);
    for (Building* building : all)
        building->UpdateHappinessLevel(true);
    for (Building* building : all)
        building->HideUntilANeighbourComes();
    if (!all.empty())
        all.front()->RecomputeLinks();
}
