#pragma once
// The villager's task and action codes: the task says why a command is on
// the stack, the action what the villager does while it is on top; and the
// kinds of its wishes and timed effects. The numbers are stored in saves and
// given by buildings and level scripts, so they never change.
#include <cstdint>

namespace StovikTask
{
inline constexpr int32_t Idle = 0;
inline constexpr int32_t Resume = 1;
inline constexpr int32_t Refresh = 2;
inline constexpr int32_t GoHome = 3;
inline constexpr int32_t Work = 4;
inline constexpr int32_t Visit = 5;
inline constexpr int32_t NextJob = 6;
inline constexpr int32_t Build = 7;
inline constexpr int32_t Talk = 8;
inline constexpr int32_t Fetch = 9;
inline constexpr int32_t Queue = 10;
inline constexpr int32_t LeaveAndRedo = 11;
inline constexpr int32_t LeaveLevel = 12;
inline constexpr int32_t HomelessProtest = 13;
inline constexpr int32_t FirePanic = 14;
inline constexpr int32_t Strike = 15;
inline constexpr int32_t Unused = 16;
inline constexpr int32_t Smile = 17;
inline constexpr int32_t RideDragon = 18;
inline constexpr int32_t SetDownByDragon = 19;
inline constexpr int32_t Flee = 20;
inline constexpr int32_t AdmireHome = 21;
inline constexpr int32_t Celebrate = 22;
inline constexpr int32_t StopCelebrating = 23;
inline constexpr int32_t ShortCelebration = 24;
inline constexpr int32_t Hold = 25;
inline constexpr int32_t ScriptedMove = 26;
inline constexpr int32_t LeaveScriptRect = 27;
} // namespace StovikTask

namespace StovikAction
{
inline constexpr int32_t Wait = 0;
inline constexpr int32_t Hidden = 1;
inline constexpr int32_t Walk = 4;
inline constexpr int32_t Run = 5;
inline constexpr int32_t Blank = 6;
inline constexpr int32_t StrikePose = 7;
inline constexpr int32_t LeaveLevel = 8;
inline constexpr int32_t Wander = 9;
inline constexpr int32_t Resume = 10;
inline constexpr int32_t Work = 11;
inline constexpr int32_t Panic = 12;
inline constexpr int32_t Celebrate = 15;
inline constexpr int32_t Take = 18;
inline constexpr int32_t ChooseDepot = 19;
inline constexpr int32_t Deliver = 20;
inline constexpr int32_t FaceBuilding = 21;
inline constexpr int32_t FacePartner = 22;
inline constexpr int32_t FacePoint = 23;
inline constexpr int32_t NewcomerRun = 24;
inline constexpr int32_t Talk = 25;
inline constexpr int32_t NextJob = 26;
inline constexpr int32_t Reaction = 27;
inline constexpr int32_t Landing = 28;
inline constexpr int32_t Smile = 29;
inline constexpr int32_t Eat = 30;
inline constexpr int32_t SitDown = 31;
inline constexpr int32_t Sit = 32;
inline constexpr int32_t StandUp = 33;
inline constexpr int32_t FarmerPause = 34;
inline constexpr int32_t WorkA = 35;
inline constexpr int32_t Harvest = 36;
inline constexpr int32_t WishBuilding = 37;
inline constexpr int32_t Admire = 38;
inline constexpr int32_t Bath = 42;
inline constexpr int32_t Cocktail = 43;
inline constexpr int32_t Theatre = 44;
inline constexpr int32_t ToLeisure = 45;
inline constexpr int32_t ScriptedMoveDone = 46;
} // namespace StovikAction

// The marks on the commands of the effects that block a villager; the
// effect's end removes every command with its mark.
namespace StovikTag
{
inline constexpr int32_t FirePanic = 1;
inline constexpr int32_t Strike = 3;
inline constexpr int32_t Hold = 25;
inline constexpr int32_t Homeless = 19;
} // namespace StovikTag

// The five wishes, one per leisure building (BathHouse, Theatre,
// CocktailLounge, DragonNest, Cauldron), and none.
enum WishKind : int32_t
{
    WishBath = 0,
    WishTheatre = 1,
    WishCocktail = 2,
    WishDino = 3,
    WishFood = 4,
    WishNone = 5,
    WishKindCount = 5,
};

// The kinds of the villager's timed effects. FirePanic, Strike and Homeless
// block the villager; the requests 14 to 18 are never stored, they start a
// wish without time limit.
enum TimedEffectKind : int32_t
{
    EffectFirePanic = 1,
    EffectHunger = 2,
    EffectStrike = 3,
    EffectTheatreWish = 4,
    EffectBathWish = 5,
    EffectCocktailWish = 6,
    EffectDinoWish = 7,
    EffectFoodWish = 8,
    EffectTheatreWishDelay = 9,
    EffectBathWishDelay = 10,
    EffectCocktailWishDelay = 11,
    EffectDinoWishDelay = 12,
    EffectFoodWishDelay = 13,
    EffectTheatreWishRequest = 14,
    EffectBathWishRequest = 15,
    EffectCocktailWishRequest = 16,
    EffectDinoWishRequest = 17,
    EffectFoodWishRequest = 18,
    EffectHomeless = 19,
    EffectHappy = 20,
    EffectDecorHappy = 21,
    EffectDecorVeryHappy = 22,
    EffectSeekWork = 23,
    EffectFirstKind = 1,
    EffectLastKind = 23,
};
