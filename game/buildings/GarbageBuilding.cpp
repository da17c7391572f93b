/*
 * Prices, offers and carries out the clearing of a heap, and scatters what it held. ReadXml fills
 * the contents, which stay untouched until the heap leaves the map. GetNeededTask asks for
 * demolition at the price GetCost gives. RemoveFromMap then spills the contents before the base
 * class takes the building off, because both the spilling and the river jam's square marking start
 * from the anchor square.
 */
#include "game/buildings/GarbageBuilding.h"

#include "framework/core/Random.h"
#include "game/app/common/ItemType.h"
#include "game/app/common/ValueParsers.h"
#include "game/buildings/BuildingRequest.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "game/level/Worker.h"

#include <cmath>

DEFINE_OBJECT_TYPE(GarbageBuilding, Building, nullptr);

GarbageBuilding::GarbageBuilding(int placedType) : Building(placedType)
{
    SetGroupType(BuildingType::GarbageBase);
}

void GarbageBuilding::ReadXml(const LevelElement& element)
{
    int questItem = -1;
    for (const XmlAttribute& attribute : element.attributes)
    {
        if (attribute.name.CompareNoCase(u"questItem") == 0)
            questItem = ParseItemType(attribute.value);
        else if (attribute.name.CompareNoCase(u"resourcesCount") == 0)
            contents = ParseResourceList(attribute.value);
    }
    // The quest item is added after the loop because resourcesCount replaces the whole list; added
    // at once, it would be lost whenever its attribute came first.
    if (questItem != -1)
        contents.Add(questItem, 1);
    Building::ReadXml(element);
}

void GarbageBuilding::GetCost(AmountList& out, int action) const
{
    // Clearing costs what the building table lists for this kind of heap; the other actions keep
    // the base price.
    if (action == BuildingAction::Demolish)
    {
        GetBuildingCost(out, GetKindType(), 0);
        return;
    }
    Building::GetCost(out, action);
}

bool GarbageBuilding::GetNeededTask(int& request, Worker* candidate)
{
    request = BuildingRequest::None;
    if (!IsActive())
        return false;
    if (candidate != nullptr && candidate->HasBlockingEffect())
        return Building::GetNeededTask(request, candidate);
    if (IsOperational() && IsDemolishable())
    {
        request = BuildingRequest::Demolish;
        AmountList cost;
        GetCost(cost, BuildingAction::Demolish);
        cost.Scale(-1);
        // The request stays Demolish even when this is false, so the caller can still see what the
        // heap wants.
        return level != nullptr && level->GetEconomy().CanAfford(cost) && BordersArea(0);
    }
    return Building::GetNeededTask(request, candidate);
}

void GarbageBuilding::SpillContents()
{
    LevelSquare* anchor = GetAnchorSquare();
    if (level == nullptr || anchor == nullptr || contents.IsZero())
        return;
    const float c = static_cast<float>(anchor->column);
    const float r = static_cast<float>(anchor->row);
    const float w = static_cast<float>(GetFootprintWidth());
    const float h = static_cast<float>(GetFootprintHeight());
    for (const AmountEntry& entry : contents)
    {
        // Each entry falls on its own spot inside the footprint.
        const float column = c + 0.3f + Random01() * (w - 0.6f);
        // The 0.3 margin keeps piles off the footprint's edge: with r = 5 and h = 2 the row falls
        // between 5.3 and 6.7, and truncation picks square 5 or 6.
        const float row = r + 0.3f + Random01() * (h - 0.6f);
        const AmountList one(entry.id, entry.amount);
        auto* pile =
            new Collectable(level->GetGrid().GetSquare(static_cast<int>(std::trunc(column)),
                                                       static_cast<int>(std::trunc(row))),
                            nullptr);
        pile->SetContents(one);
        // An entry with no resources in it, such as a quest item, is shown as a chest.
        if (!one.HasResources())
            pile->MakeChest();
        pile->SetMapPosition(level->GetGrid().GridToScreen(column, row));
        level->AddEntity(pile);
    }
    // What has fallen out is gone from the heap.
    contents = AmountList();
}

void GarbageBuilding::RemoveFromMap(bool removeEntity)
{
    SpillContents();
    // The footprint runs from the anchor towards higher columns and rows; positions where the grid
    // has no square are skipped.
    if (GetKindType() == BuildingType::RiverJam && level != nullptr && !IsOffMap())
        if (LevelSquare* anchor = GetAnchorSquare())
            for (int dx = 0; dx < GetFootprintWidth(); ++dx)
                for (int dy = 0; dy < GetFootprintHeight(); ++dy)
                    if (LevelSquare* square =
                            level->GetGrid().FindSquare(anchor->column + dx, anchor->row + dy))
                        square->forbidden = true;
    Building::RemoveFromMap(removeEntity);
}
