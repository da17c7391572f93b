/*
 * Translates between building type numbers and their names, in narrow and wide form. One constant
 * table, indexed by the type number, serves both directions: the name getters index it after a
 * range check, and the parser searches it from the start. Nothing here changes at run time, so the
 * functions need no set-up call and the returned pointers stay valid for the whole run.
 */
#include "game/app/common/BuildingType.h"

#include "framework/core/String.h"
#include "framework/core/TextConversion.h"
#include "framework/text/TextUtils.h"

namespace
{
// Wide and narrow forms side by side, indexed by type.
#define BUILDING_NAME(n)                                                                           \
    {                                                                                              \
#n, u## #n                                                                                 \
    }
// Both forms come from one macro argument, so the two spellings of a name cannot drift apart.
struct BuildingNames
{
    const char* narrow;
    const char16_t* wide;
};

// Row order must follow the BuildingType enum, as the position is the only link between them: Well
// is 7 there and the eighth row here. A surplus row fails to compile, but a forgotten one
// compiles, shifts the names after it and leaves null pointers in the last row.
constexpr BuildingNames kNames[BuildingKindCount] = {
    BUILDING_NAME(MainBuilding),
    BUILDING_NAME(Hut),
    BUILDING_NAME(ModernHut),
    BUILDING_NAME(House),
    BUILDING_NAME(BigHouse),
    BUILDING_NAME(SavageHut),
    BUILDING_NAME(Windmill),
    BUILDING_NAME(Well),
    BUILDING_NAME(Totem),
    BUILDING_NAME(Idol),
    BUILDING_NAME(Flowerbed),
    BUILDING_NAME(Statue),
    BUILDING_NAME(Brand),
    BUILDING_NAME(BrandDecor),
    BUILDING_NAME(Bush),
    BUILDING_NAME(ForesterHut),
    BUILDING_NAME(PigFarm),
    BUILDING_NAME(WheatFieldNoDraw),
    BUILDING_NAME(WheatFieldBase),
    BUILDING_NAME(WheatField),
    BUILDING_NAME(BigWheatField),
    BUILDING_NAME(Wheat),
    BUILDING_NAME(Cauldron),
    BUILDING_NAME(Theatre),
    BUILDING_NAME(BathHouse),
    BUILDING_NAME(CocktailLounge),
    BUILDING_NAME(DragonNest),
    BUILDING_NAME(DefensiveTower),
    BUILDING_NAME(GarbageBase),
    BUILDING_NAME(Garbage),
    BUILDING_NAME(GarbageBig),
    BUILDING_NAME(GarbageVeryBig),
    BUILDING_NAME(Ship),
    BUILDING_NAME(Lunapark),
    BUILDING_NAME(Airship),
    BUILDING_NAME(UFO),
    BUILDING_NAME(Cave),
    BUILDING_NAME(Stonehenge),
    BUILDING_NAME(Sphinx),
    BUILDING_NAME(RiverJam),
    BUILDING_NAME(Bridge),
    BUILDING_NAME(BridgePendant),
    BUILDING_NAME(BridgePendantWithoutShadow),
    BUILDING_NAME(CauldronDummy),
    BUILDING_NAME(LeaderHouse),
    BUILDING_NAME(MengirHouse),
    BUILDING_NAME(SavageHutEnemy),
    BUILDING_NAME(BrokenIdol),
    BUILDING_NAME(Raft),
    BUILDING_NAME(Mine),
    BUILDING_NAME(AppleTree),
    BUILDING_NAME(BerryBush),
    BUILDING_NAME(GoldField),
    BUILDING_NAME(GemVein),
    BUILDING_NAME(TreeBase),
    BUILDING_NAME(TreeForest1),
    BUILDING_NAME(TreeForest2),
    BUILDING_NAME(TreePalm1),
    BUILDING_NAME(TreePalm2),
    BUILDING_NAME(TreePalm3),
    BUILDING_NAME(TreePalm4),
    BUILDING_NAME(TreePalm5),
    BUILDING_NAME(TreePalm6),
    BUILDING_NAME(TreePalm7),
    BUILDING_NAME(TreeSpruce1),
    BUILDING_NAME(TreeSpruce2),
    BUILDING_NAME(TreeJungle1),
    BUILDING_NAME(TreeJungle2),
};
#undef BUILDING_NAME
} // namespace

// Also true for None (-1) and Any (-2), so a caller that accepts Any has to test for it first.
bool IsInvalidBuildingType(int type)
{
    return type < 0 || type >= BuildingKindCount;
}

const char* BuildingTypeName(int type)
{
    // The range check comes before the indexing, so None and Any give "UNKNOWN" too. That word is
    // not in the table, so parsing it back gives None.
    return IsInvalidBuildingType(type) ? "UNKNOWN" : kNames[type].narrow;
}

const char16_t* BuildingTypeWideName(int type)
{
    return IsInvalidBuildingType(type) ? u"UNKNOWN" : kNames[type].wide;
}

int ParseBuildingType(const WString& name)
{
    String narrow = WideToNarrow(name);
    narrow.Trim();
    // Any has no row in the table because its number is negative, so it is matched separately.
    if (narrow.CompareNoCase("Any") == 0)
        return BuildingType::Any;
    for (int type = 0; type < BuildingKindCount; ++type)
    {
        // Whole names are compared, so "Wheat" passes WheatField at 19 and matches at 21.
        if (narrow.CompareNoCase(kNames[type].narrow) == 0)
            return type;
    }
    return BuildingType::None;
}
