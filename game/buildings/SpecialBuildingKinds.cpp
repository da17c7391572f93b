// The factory's share for the building kinds with classes of their own.
#include "game/buildings/AttachedEntity.h"
#include "game/buildings/CauldronBuilding.h"
#include "game/buildings/CaveBuilding.h"
#include "game/buildings/DefensiveTowerBuilding.h"
#include "game/buildings/GarbageBuilding.h"
#include "game/buildings/HiddenObjectBuilding.h"
#include "game/buildings/HutBuilding.h"
#include "game/buildings/TreeBuilding.h"
#include "game/buildings/WheatFieldBuilding.h"

// Chooses the class for a building kind that needs behaviour of its own and hands the new building
// to the caller, who owns it through the returned pointer. Classes that serve several kinds are
// given the type so that they can tell them apart; a class behind a single label is built without
// it. A kind that matches no label and lies outside the tree range gives null, so the result has
// to be tested before use.
std::unique_ptr<Building> CreateSpecialBuilding(int type)
{
    switch (type)
    {
    case BuildingType::WheatField:
    case BuildingType::BigWheatField:
        return std::make_unique<WheatFieldBuilding>(type);
    case BuildingType::Cauldron:
        return std::make_unique<CauldronBuilding>();
    case BuildingType::SavageHut:
    case BuildingType::LeaderHouse:
    case BuildingType::MengirHouse:
    case BuildingType::SavageHutEnemy:
        return std::make_unique<HutBuilding>(type);
    case BuildingType::Garbage:
    case BuildingType::GarbageBig:
    case BuildingType::GarbageVeryBig:
    case BuildingType::RiverJam:
        return std::make_unique<GarbageBuilding>(type);
    case BuildingType::DefensiveTower:
        return std::make_unique<DefensiveTowerBuilding>();
    case BuildingType::BridgePendant:
    case BuildingType::BridgePendantWithoutShadow:
        return std::make_unique<PendantBridgeBuilding>(type);
    case BuildingType::Cave:
        return std::make_unique<CaveBuilding>();
    // ---- Hidden-object building
    case BuildingType::Ship:
    case BuildingType::Lunapark:
    case BuildingType::Airship:
    case BuildingType::UFO:
        return std::make_unique<HiddenObjectBuilding>(type);
    default:
        // Trees are matched by range, not by label: a kind numbered between these two without a
        // label above becomes a tree.
        if (type >= BuildingType::TreeForest1 && type <= BuildingType::TreeJungle2)
            return std::make_unique<TreeBuilding>(type);
        return nullptr;
    }
}
