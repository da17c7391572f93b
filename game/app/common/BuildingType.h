#pragma once
// The 68 building types. The number selects a building's class, its balance
// record, its pictures and its name in level files, scripts, goals and text
// keys; every per-type table has BuildingKindCount entries indexed by it.
#include "framework/core/WString.h"

// A plain int; the names live in their own namespace (BuildingType::Hut) so
// that short names like Well or Bridge stay free for classes.
namespace BuildingType
{
enum : int
{
    Any = -2, // accepted by goals that count buildings of every type
    None = -1,
    MainBuilding = 0,
    Hut,
    ModernHut,
    House,
    BigHouse,
    SavageHut,
    Windmill,
    Well,
    Totem,
    Idol,
    Flowerbed, // 10
    Statue,
    Brand,
    BrandDecor,
    Bush,
    ForesterHut,
    PigFarm,
    WheatFieldNoDraw,
    WheatFieldBase,
    WheatField,
    BigWheatField, // 20
    Wheat,
    Cauldron,
    Theatre,
    BathHouse,
    CocktailLounge,
    DragonNest,
    DefensiveTower,
    GarbageBase,
    Garbage,
    GarbageBig, // 30
    GarbageVeryBig,
    Ship,
    Lunapark,
    Airship,
    UFO,
    Cave,
    Stonehenge,
    Sphinx,
    RiverJam,
    Bridge, // 40
    BridgePendant,
    BridgePendantWithoutShadow,
    CauldronDummy,
    LeaderHouse,
    MengirHouse,
    SavageHutEnemy,
    BrokenIdol,
    Raft,
    Mine,
    AppleTree, // 50
    BerryBush,
    GoldField,
    GemVein,
    TreeBase,
    TreeForest1,
    TreeForest2,
    TreePalm1,
    TreePalm2,
    TreePalm3,
    TreePalm4, // 60
    TreePalm5,
    TreePalm6,
    TreePalm7,
    TreeSpruce1,
    TreeSpruce2,
    TreeJungle1,
    TreeJungle2, // 67
};
} // namespace BuildingType

constexpr int BuildingKindCount = 68;

// The fixed name of a type; "UNKNOWN" outside 0..67.
const char* BuildingTypeName(int type);
const char16_t* BuildingTypeWideName(int type);
// The name narrowed to its low bytes and trimmed, compared ignoring case with
// "Any" (-2) and the 68 names; -1 when none matches.
int ParseBuildingType(const WString& name);
bool IsInvalidBuildingType(int type);
