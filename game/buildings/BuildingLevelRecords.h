#pragma once
// The balance records of a building type's levels, looked up without ever
// reading past the records the balance has.
#include "game/app/common/Balance.h"

// The record of that level, or null when the type has no such level.
inline const BuildingLevelParams* FindLevelRecord(int type, int level)
{
    const BuildingKindBalance& kind = Balance::GetBuildingKind(type);
    if (level < 0 || level >= kind.levels.GetCount())
        return nullptr;
    return &kind.levels[level];
}

// The record of that level, or of the nearest level the type has; null only
// for a type without records.
inline const BuildingLevelParams* NearestLevelRecord(int type, int level)
{
    const BuildingKindBalance& kind = Balance::GetBuildingKind(type);
    const int count = kind.levels.GetCount();
    if (count == 0)
        return nullptr;
    return &kind.levels[level < 0 ? 0 : (level >= count ? count - 1 : level)];
}
