#pragma once
// The game's tuning values: one global per key of the balance settings file,
// each with a compiled-in default (BalanceKeys.h), plus the tables per
// building kind, per enemy kind, per item and the trophy thresholds. All of
// them exist with their defaults before main runs; Balance::Load overwrites
// what the file gives, once, on the loading thread before any level exists;
// from then on every part of the game only reads them.
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "framework/core/FloatRange.h"
#include "framework/core/IntPoint.h"
#include "framework/core/IntRange.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"
#include "game/app/common/BalanceKeys.h"
#include "game/app/common/ItemType.h"
#include "game/app/common/TrophyTypes.h"

#include <cstdint>
#include <span>

// One level of a building kind: level 0 is the kind as built, level n the kind
// after n upgrades. Each field is named as the file's attribute. Levels are
// copied field by field (lists by value) when an upgrade starts from the
// previous level.
struct BuildingLevelParams
{
    AmountList cost; // the price of building this level, or of upgrading to it
    float costTime = 0.0f;
    int32_t maxConstructors = 0;
    int32_t range = 0;
    int32_t maxWorkers = 0;
    int32_t maxTenants = 0;
    int32_t income = 0;
    float incomeTime = 0.0f; // read as an int: whole numbers only
    int32_t resourceDeposit = 0;
    float speed = 1.0f;
    float damage = 0.0f;
    float givenBonus = 0.0f;
    AmountList feeBonus;
    int32_t happiness = 0;
    Array<int> happinessThreshold;
    int32_t radiusForFireraiser = 0;
    Rect interfaceRect;
    IntPoint origin;
    IntPoint squaresOccupied;
};

struct BuildingKindBalance
{
    bool noZSorting = false;
    // Empty until Balance::Load; afterwards every kind has at least one level.
    Array<BuildingLevelParams> levels{32};
};

constexpr int EnemyKindCount = 4; // 0 Savage, 1 Ogre, 2 Zombie, 3 Fireraiser

struct EnemyKindBalance
{
    IntRange stolenResourcesCount;
    float movementSpeed = 0.0f;
    int32_t health = 0;
    float speedRunAway = 0.0f;
    float speedRunAwayInPanic = 0.0f;
    float detectionRadius = 0.0f;
    float panicRadius = 0.0f;
    float fireRadius = 0.0f;
};

constexpr int TrophyTypeCount = TrophyType::Count;
constexpr int ItemValueCount = LastQuestItem - FirstQuestItem + 1; // 22

// The value of each quest item (codes 8 to 29 at indexes 0 to 21); 0 by default.
extern float ItemValueTable[ItemValueCount];
// After Balance::Load: the silver threshold of trophy type t at index t and
// the gold one at 12 + t. A threshold the file does not give is INT32_MAX,
// which no count reaches.
extern Array<int> TrophyNeedTable;

namespace Balance
{
#define BALANCE_DECLARE_FLOAT(name, value, match) extern float name;
#define BALANCE_DECLARE_INT(name, value) extern int32_t name;
#define BALANCE_DECLARE_INT_AS_FLOAT(name, value) extern float name;
#define BALANCE_DECLARE_BOOL(name, value) extern bool name;
#define BALANCE_DECLARE_INT_RANGE(name, min, max) extern IntRange name;
#define BALANCE_DECLARE_FLOAT_RANGE(name, min, max) extern FloatRange name;
#define BALANCE_DECLARE_INT_LIST(name) extern Array<int> name;
#define BALANCE_DECLARE_FLOAT_LIST(name) extern Array<float> name;
#define BALANCE_DECLARE_RESOURCE_LIST(name, value) extern AmountList name;
#define BALANCE_DECLARE_VECTOR(name, x, y) extern Vector2 name;
#define BALANCE_DECLARE_POINT(name, x, y) extern IntPoint name;
BALANCE_FLOAT_KEYS(BALANCE_DECLARE_FLOAT)
BALANCE_INT_KEYS(BALANCE_DECLARE_INT)
BALANCE_INT_AS_FLOAT_KEYS(BALANCE_DECLARE_INT_AS_FLOAT)
BALANCE_BOOL_KEYS(BALANCE_DECLARE_BOOL)
BALANCE_TEXT_BOOL_KEYS(BALANCE_DECLARE_BOOL)
BALANCE_INT_RANGE_KEYS(BALANCE_DECLARE_INT_RANGE)
BALANCE_FLOAT_RANGE_KEYS(BALANCE_DECLARE_FLOAT_RANGE)
BALANCE_INT_LIST_KEYS(BALANCE_DECLARE_INT_LIST)
BALANCE_FLOAT_LIST_KEYS(BALANCE_DECLARE_FLOAT_LIST)
BALANCE_RESOURCE_LIST_KEYS(BALANCE_DECLARE_RESOURCE_LIST)
BALANCE_VECTOR_KEYS(BALANCE_DECLARE_VECTOR)
BALANCE_POINT_KEYS(BALANCE_DECLARE_POINT)
BALANCE_DEBUG_SWITCHES(BALANCE_DECLARE_BOOL)
#undef BALANCE_DECLARE_FLOAT
#undef BALANCE_DECLARE_INT
#undef BALANCE_DECLARE_INT_AS_FLOAT
#undef BALANCE_DECLARE_BOOL
#undef BALANCE_DECLARE_INT_RANGE
#undef BALANCE_DECLARE_FLOAT_RANGE
#undef BALANCE_DECLARE_INT_LIST
#undef BALANCE_DECLARE_FLOAT_LIST
#undef BALANCE_DECLARE_RESOURCE_LIST
#undef BALANCE_DECLARE_VECTOR
#undef BALANCE_DECLARE_POINT

// Where bonuses drop: 0 on buildings, 1 on grass, 2 on both.
extern int32_t bonusDropWay;
extern float soundVolume;
extern float musicVolume;

// Reads the balance settings file ("Data/BalanceSettings.xml" or the name the
// "-balance" option gives) over the defaults, then builds TrophyNeedTable and
// gives every building kind the file leaves without levels one default level.
// Reading stops at the file's first error; what was read before it stays.
void Load(const String& path);

// The record of a building type 0 to 67 (an empty record for any other).
const BuildingKindBalance& GetBuildingKind(int type);
// The record of an enemy kind 0 to 3 (an all-zero record for any other).
const EnemyKindBalance& GetEnemyKind(int kind);
// The value of a quest item 8 to 29; 0 for every other code.
float GetItemValue(int item);

// Every value and table back to its compiled-in default (tests start from it).
void RestoreDefaults();

enum class KeyForm : uint8_t
{
    Float,
    Int,
    IntAsFloat, // read as an int, kept as a float
    Bool,       // exactly "true", "1", "false" or "0"
    TextBool,   // true only for "true" in any letter case
    IntRange,
    FloatRange,
    IntList,
    FloatList,
    ResourceList,
    Vector,
    Point,
};

// One plain key: its element name, its form and the global it fills.
struct KeyInfo
{
    const char16_t* name;
    KeyForm form;
    void* value;
    bool anyCase; // the element name matches ignoring case
};

// The plain keys in the order in which the reader tests them.
std::span<const KeyInfo> GetKeys();
// The key an element name selects, or null.
const KeyInfo* FindKey(const WString& elementName);

// The text-bool switches of the "Debug" element, matched ignoring case.
struct SwitchInfo
{
    const char16_t* name;
    bool* value;
};
std::span<const SwitchInfo> GetDebugSwitches();
} // namespace Balance
