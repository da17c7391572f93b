/*
 * Holds the game's tunable numbers as global variables and fills them from one XML file. The key
 * lists expand here into variables, a lookup table (kKeys) and the reset code, so the three cannot
 * drift apart. Load sends the root's children through ReadContent: a plain key goes by FindKey to
 * ReadKey, which stores through the table's untyped pointer, while buildings, items and enemies
 * have tables of their own. After reading, Load derives TrophyNeedTable from the trophy lists and
 * gives each building kind a first level. Whatever the file does not mention keeps its earlier
 * value.
 */
#include "game/app/common/Balance.h"

#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/text/XmlReader.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/DataFileReading.h"
#include "game/app/common/ValueParsers.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// The values, with their defaults

float ItemValueTable[ItemValueCount] = {};
// Derived by BuildTrophyNeedTable, not read directly: first the lower threshold of each trophy
// type, then the upper ones. It is empty until Load has run.
Array<int> TrophyNeedTable;

namespace Balance
{
// Each macro turns one entry of a key list into a variable of the matching type. The float keys
// carry a third argument, the way their name is matched, which matters only to the key table.
#define BALANCE_DEFINE_FLOAT(name, value, match) float name = value;
#define BALANCE_DEFINE_INT(name, value) int32_t name = value;
// Written in the file as a whole number but kept as a float for the code that uses it.
#define BALANCE_DEFINE_INT_AS_FLOAT(name, value) float name = value;
#define BALANCE_DEFINE_BOOL(name, value) bool name = value;
#define BALANCE_DEFINE_INT_RANGE(name, min, max) IntRange name(min, max);
#define BALANCE_DEFINE_FLOAT_RANGE(name, min, max) FloatRange name(min, max);
// Plain number lists have no default in the key lists: they start empty, and code that indexes
// them must allow for a file that does not give them.
#define BALANCE_DEFINE_INT_LIST(name) Array<int> name;
#define BALANCE_DEFINE_FLOAT_LIST(name) Array<float> name;
#define BALANCE_DEFINE_RESOURCE_LIST(name, value) AmountList name = value;
#define BALANCE_DEFINE_VECTOR(name, x, y) Vector2 name(x, y);
#define BALANCE_DEFINE_POINT(name, x, y) IntPoint name(x, y);
BALANCE_FLOAT_KEYS(BALANCE_DEFINE_FLOAT)
BALANCE_INT_KEYS(BALANCE_DEFINE_INT)
BALANCE_INT_AS_FLOAT_KEYS(BALANCE_DEFINE_INT_AS_FLOAT)
BALANCE_BOOL_KEYS(BALANCE_DEFINE_BOOL)
BALANCE_TEXT_BOOL_KEYS(BALANCE_DEFINE_BOOL)
BALANCE_INT_RANGE_KEYS(BALANCE_DEFINE_INT_RANGE)
BALANCE_FLOAT_RANGE_KEYS(BALANCE_DEFINE_FLOAT_RANGE)
BALANCE_INT_LIST_KEYS(BALANCE_DEFINE_INT_LIST)
BALANCE_FLOAT_LIST_KEYS(BALANCE_DEFINE_FLOAT_LIST)
BALANCE_RESOURCE_LIST_KEYS(BALANCE_DEFINE_RESOURCE_LIST)
BALANCE_VECTOR_KEYS(BALANCE_DEFINE_VECTOR)
BALANCE_POINT_KEYS(BALANCE_DEFINE_POINT)
BALANCE_DEBUG_SWITCHES(BALANCE_DEFINE_BOOL)

int32_t bonusDropWay = 2;
// These volumes and bonusDropWay belong to no key list. They are set only by attributes of the
// Debug element, and RestoreDefaults has to repeat their defaults by hand.
float soundVolume = 1.0f;
float musicVolume = 1.0f;
} // namespace Balance

namespace
{
// Indexed by building type and enemy kind. GetBuildingKind and GetEnemyKind return references into
// these arrays, so another Load or RestoreDefaults changes what a holder of such a reference sees.
BuildingKindBalance buildingKinds[BuildingKindCount];
EnemyKindBalance enemyKinds[EnemyKindCount];

using Balance::KeyForm;
using Balance::KeyInfo;

// Short names for the last field of a KeyInfo. Only the float keys choose between them; the other
// forms are entered as Exact.
constexpr bool Exact = false;
constexpr bool AnyCase = true;

// The stringized name with the u prefix makes the variable's own name the element name in the
// file, so renaming a variable renames its key. The address loses its type in KeyInfo; the form
// beside it tells ReadKey and StoreText which type to cast back to, and a wrong pairing would
// write through the wrong type without a compiler error.
#define BALANCE_KEY_FLOAT(name, value, match) {u## #name, KeyForm::Float, &Balance::name, match},
#define BALANCE_KEY_INT(name, value) {u## #name, KeyForm::Int, &Balance::name, Exact},
#define BALANCE_KEY_INT_AS_FLOAT(name, value)                                                      \
    {u## #name, KeyForm::IntAsFloat, &Balance::name, Exact},
#define BALANCE_KEY_BOOL(name, value) {u## #name, KeyForm::Bool, &Balance::name, Exact},
#define BALANCE_KEY_TEXT_BOOL(name, value) {u## #name, KeyForm::TextBool, &Balance::name, Exact},
#define BALANCE_KEY_INT_RANGE(name, min, max) {u## #name, KeyForm::IntRange, &Balance::name, Exact},
#define BALANCE_KEY_FLOAT_RANGE(name, min, max)                                                    \
    {u## #name, KeyForm::FloatRange, &Balance::name, Exact},
#define BALANCE_KEY_INT_LIST(name) {u## #name, KeyForm::IntList, &Balance::name, Exact},
#define BALANCE_KEY_FLOAT_LIST(name) {u## #name, KeyForm::FloatList, &Balance::name, Exact},
#define BALANCE_KEY_RESOURCE_LIST(name, value)                                                     \
    {u## #name, KeyForm::ResourceList, &Balance::name, Exact},
#define BALANCE_KEY_VECTOR(name, x, y) {u## #name, KeyForm::Vector, &Balance::name, Exact},
#define BALANCE_KEY_POINT(name, x, y) {u## #name, KeyForm::Point, &Balance::name, Exact},

// clang-format off
const KeyInfo kKeys[] = {
    BALANCE_FLOAT_KEYS(BALANCE_KEY_FLOAT)
    BALANCE_INT_KEYS(BALANCE_KEY_INT)
    BALANCE_INT_AS_FLOAT_KEYS(BALANCE_KEY_INT_AS_FLOAT)
    BALANCE_BOOL_KEYS(BALANCE_KEY_BOOL)
    BALANCE_TEXT_BOOL_KEYS(BALANCE_KEY_TEXT_BOOL)
    BALANCE_INT_RANGE_KEYS(BALANCE_KEY_INT_RANGE)
    BALANCE_FLOAT_RANGE_KEYS(BALANCE_KEY_FLOAT_RANGE)
    BALANCE_INT_LIST_KEYS(BALANCE_KEY_INT_LIST)
    BALANCE_FLOAT_LIST_KEYS(BALANCE_KEY_FLOAT_LIST)
    BALANCE_RESOURCE_LIST_KEYS(BALANCE_KEY_RESOURCE_LIST)
    BALANCE_VECTOR_KEYS(BALANCE_KEY_VECTOR)
    BALANCE_POINT_KEYS(BALANCE_KEY_POINT)
};
// clang-format on

#define BALANCE_SWITCH(name, value) {u## #name, &Balance::name},
// The same list that defines the switches, as pairs of attribute name and address for
// ReadDebugSwitches.
const Balance::SwitchInfo kSwitches[] = {BALANCE_DEBUG_SWITCHES(BALANCE_SWITCH)};

// The twelve lists that feed the trophy thresholds, by trophy type.
struct TrophyList
{
    // Used only in the warning about a short list.
    const char* name;
    const Array<int>* list;
};
// The position here is the trophy type and so the column in TrophyNeedTable; reordering the rows
// would give the trophies each other's thresholds. With too few rows the array would still
// compile, and its last list pointers would be null when BuildTrophyNeedTable follows them.
const TrophyList kTrophyLists[TrophyTypeCount] = {
    {"TrophyCocktailNeed", &Balance::TrophyCocktailNeed},
    {"TrophyBathNeed", &Balance::TrophyBathNeed},
    {"TrophyTheatreNeed", &Balance::TrophyTheatreNeed},
    {"TrophyDinoNeed", &Balance::TrophyDinoNeed},
    {"TrophAxeNeed", &Balance::TrophAxeNeed},
    {"TrophyStovikNeed", &Balance::TrophyStovikNeed},
    {"TrophyEnemyNeed", &Balance::TrophyEnemyNeed},
    {"TrophyDecorNeed", &Balance::TrophyDecorNeed},
    {"TrophyFoodNeed", &Balance::TrophyFoodNeed},
    {"TrophyBucketNeed", &Balance::TrophyBucketNeed},
    {"TrophyChestNeed", &Balance::TrophyChestNeed},
    {"TrophyExpertNeed", &Balance::TrophyExpertNeed},
};

// ---------------------------------------------------------------------------
// Reading

bool NameIs(const XmlAttribute& attribute, const char16_t* name)
{
    // Attribute names are compared ignoring case throughout, unlike the element names of most
    // keys.
    return attribute.name.CompareNoCase(name) == 0;
}

// Handles the forms that ReadKey takes as plain text. The number forms and the plain Bool never
// get here, as ReadKey stores those itself.
void StoreText(const KeyInfo& key, const WString& text)
{
    switch (key.form)
    {
    case KeyForm::TextBool:
        *static_cast<bool*>(key.value) = ParseBool(text);
        break;
    case KeyForm::IntRange:
        static_cast<IntRange*>(key.value)->Parse(text);
        break;
    case KeyForm::FloatRange:
    {
        // Straight into the range: an end that cannot be read stays as it
        // was, so a single number changes only the minimum.
        FloatRange& range = *static_cast<FloatRange*>(key.value);
        // Filled with the present ends first, so that whatever the scan does not reach is written
        // back unchanged: a range of 2 to 5 given the text "3" becomes 3 to 5.
        float ends[2] = {range.min, range.max};
        ScanFloats(text, ends, 2);
        range.min = ends[0];
        range.max = ends[1];
        break;
    }
    case KeyForm::IntList:
        *static_cast<Array<int>*>(key.value) = ParseIntList(text);
        break;
    case KeyForm::FloatList:
        *static_cast<Array<float>*>(key.value) = ParseFloatList(text);
        break;
    case KeyForm::ResourceList:
        *static_cast<AmountList*>(key.value) = ParseResourceList(text);
        break;
    case KeyForm::Vector:
        *static_cast<Vector2*>(key.value) = ParseFloatPair(text);
        break;
    case KeyForm::Point:
        *static_cast<IntPoint*>(key.value) = ParsePoint(text);
        break;
    default:
        break;
    }
}

// After the key's start element: true when its value text follows (past
// comments and processing instructions, as the typed reads look for it).
bool ValueTextFollows(XmlReader& reader)
{
    // Stops at the first node that is neither a comment nor a processing instruction and leaves
    // the reader there, so the typed read that follows starts at the same place.
    while (!reader.HasFailed() &&
           (reader.nodeType == XmlNodeComment || reader.nodeType == XmlNodeProcessingInstruction))
    {
        if (!reader.Read())
            return false;
    }
    return !reader.HasFailed() && reader.nodeType == XmlNodeText;
}

// Compared exactly, so "True" or "yes" does not count. ReadKey uses this for Bool keys only;
// TextBool keys go to ParseBool without this test.
bool IsBoolText(const WString& text)
{
    return text == u"0" || text == u"1" || text == u"false" || text == u"true";
}

// Reads one key's element as the reader's ReadElement operations do (start,
// typed value, end). A value is stored only when it was read: a key whose
// value is missing or malformed ends the reading (the reader has logged why)
// and keeps what it had; a value read whole is kept even when the damage
// lies just after it.
void ReadKey(XmlReader& reader, const KeyInfo& key)
{
    reader.ReadStartElement();
    const bool found = ValueTextFollows(reader);
    // Copied before the typed read below, which moves the reader on and so replaces its current
    // value.
    const WString text = found ? reader.value : WString();
    switch (key.form)
    {
    case KeyForm::Float:
    {
        // Called even when no text was found, so that the reader itself meets the missing value
        // and reports it; only the storing depends on found.
        const float value = reader.ReadFloat();
        if (found)
            *static_cast<float*>(key.value) = value;
        break;
    }
    case KeyForm::Int:
    {
        const int32_t value = reader.ReadInt();
        if (found)
            *static_cast<int32_t*>(key.value) = value;
        break;
    }
    case KeyForm::IntAsFloat:
    {
        const int32_t value = reader.ReadInt();
        if (found)
            *static_cast<float*>(key.value) = static_cast<float>(value);
        break;
    }
    case KeyForm::Bool:
    {
        // The returned bool alone cannot tell a real false from a failed read, so the text is
        // checked as well before the default is overwritten.
        const bool value = reader.ReadBool();
        if (found && IsBoolText(text))
            *static_cast<bool*>(key.value) = value;
        break;
    }
    default:
        // The result is dropped because the text is already copied; the call is needed to move the
        // reader past it to the end element.
        reader.ReadString();
        if (found)
            StoreText(key, text);
        break;
    }
    // Leaves the reader on the node after the key's element, which is why ReadContent must not
    // read again before it looks at that node.
    reader.ReadEndElement();
}

// Three attributes have values of their own and are tried first; any other name is looked up among
// the switches, and an unknown one is ignored. An unknown word for bonusDropWay leaves the way as
// it was.
void ReadDebugSwitches(const XmlReader& reader)
{
    for (const XmlAttribute& attribute : reader.attributes)
    {
        if (NameIs(attribute, u"bonusDropWay"))
        {
            if (attribute.value.CompareNoCase(u"bonusOnBuilding") == 0)
                Balance::bonusDropWay = 0;
            else if (attribute.value.CompareNoCase(u"bonusOnGrass") == 0)
                Balance::bonusDropWay = 1;
            else if (attribute.value.CompareNoCase(u"bonusOnBuildingAndGrass") == 0)
                Balance::bonusDropWay = 2;
            continue;
        }
        if (NameIs(attribute, u"soundVolume"))
        {
            Balance::soundVolume = WideToFloat(attribute.value);
            continue;
        }
        if (NameIs(attribute, u"musicVolume"))
        {
            Balance::musicVolume = WideToFloat(attribute.value);
            continue;
        }
        for (const Balance::SwitchInfo& entry : kSwitches)
        {
            if (NameIs(attribute, entry.name))
            {
                *entry.value = ParseBool(attribute.value);
                break;
            }
        }
    }
}

// Changes only the field the attribute names, which lets an upgrade be written as its differences
// from the level before. incomeTime is parsed as a whole number although the field is a float,
// while happiness and radiusForFireraiser are parsed as floats and truncated, so 4.9 becomes 4.
void ReadLevelAttribute(BuildingLevelParams& level, const XmlAttribute& attribute)
{
    const WString& value = attribute.value;
    if (NameIs(attribute, u"cost"))
        level.cost = ParseResourceList(value);
    else if (NameIs(attribute, u"costTime"))
        level.costTime = WideToFloat(value);
    else if (NameIs(attribute, u"maxConstructors"))
        level.maxConstructors = WideToInt(value);
    else if (NameIs(attribute, u"maxWorkers"))
        level.maxWorkers = WideToInt(value);
    else if (NameIs(attribute, u"maxTenants"))
        level.maxTenants = WideToInt(value);
    else if (NameIs(attribute, u"range"))
        level.range = WideToInt(value);
    else if (NameIs(attribute, u"income"))
        level.income = WideToInt(value);
    else if (NameIs(attribute, u"incomeTime"))
        level.incomeTime = static_cast<float>(WideToInt(value));
    else if (NameIs(attribute, u"resourceDeposit"))
        level.resourceDeposit = WideToInt(value);
    else if (NameIs(attribute, u"speed"))
        level.speed = WideToFloat(value);
    else if (NameIs(attribute, u"damage"))
        level.damage = WideToFloat(value);
    else if (NameIs(attribute, u"givenBonus"))
        level.givenBonus = WideToFloat(value);
    else if (NameIs(attribute, u"happiness"))
        level.happiness = FloatToIntTruncated(WideToFloat(value));
    else if (NameIs(attribute, u"happinessThreshold"))
        level.happinessThreshold = ParseIntList(value);
    else if (NameIs(attribute, u"feeBonus"))
        level.feeBonus = ParseResourceList(value);
    else if (NameIs(attribute, u"radiusForFireraiser"))
        level.radiusForFireraiser = FloatToIntTruncated(WideToFloat(value));
    else if (NameIs(attribute, u"interfaceRect"))
        level.interfaceRect = ParseRect(value);
    else if (NameIs(attribute, u"origin"))
        level.origin = ParsePoint(value);
    else if (NameIs(attribute, u"squaresOccupied"))
        level.squaresOccupied = ParsePoint(value);
}

// Returns the building type, which is also the index into buildingKinds, or -1 for a name that is
// no building.
int FindBuildingKind(const WString& name)
{
    for (int type = 0; type < BuildingKindCount; ++type)
    {
        if (name.CompareNoCase(BuildingTypeWideName(type)) == 0)
            return type;
    }
    return -1;
}

// The reader stands on a kind's start element; on return it stands on the
// kind's end element.
void ReadConstruction(XmlReader& reader, BuildingKindBalance& kind)
{
    // A kind given again starts over from its first level, which keeps what
    // the earlier element set wherever the new one sets nothing.
    if (kind.levels.IsEmpty())
        kind.levels.Add(BuildingLevelParams());
    else
        kind.levels.SetSize(1);
    // The kind's own attributes describe its first level, except noZSorting, which holds for the
    // kind as a whole.
    for (const XmlAttribute& attribute : reader.attributes)
    {
        if (NameIs(attribute, u"noZSorting"))
            kind.noZSorting = ParseBool(attribute.value);
        else
            ReadLevelAttribute(kind.levels[0], attribute);
    }
    while (reader.Read())
    {
        // Children are skipped to their end below, so an end element seen here is the kind's own.
        if (reader.nodeType == XmlNodeEndElement)
            return;
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        if (reader.name == u"Upgrade")
        {
            // Starts as a copy of the previous level. With costTime 10 and range 3 in the first
            // level, an Upgrade giving only range 4 has costTime 10 and range 4, and the next
            // Upgrade builds on that.
            BuildingLevelParams level = kind.levels.Last();
            for (const XmlAttribute& attribute : reader.attributes)
                ReadLevelAttribute(level, attribute);
            kind.levels.Add(std::move(level));
        }
        // Runs for unknown children too. Without it a child's end element would be taken for the
        // end of the kind, and the upgrades after it would be lost.
        SkipElementContent(reader);
    }
}

// The code must lie between FirstQuestItem and LastQuestItem, as it is turned into an index
// without a check; ReadTable makes sure of that.
void ReadItemValue(const XmlReader& reader, int code)
{
    for (const XmlAttribute& attribute : reader.attributes)
    {
        if (NameIs(attribute, u"Value"))
            ItemValueTable[code - FirstQuestItem] = WideToFloat(attribute.value);
    }
}

int FindEnemyKind(const WString& name)
{
    // The order is the index into enemyKinds and must agree with the kind numbers passed to
    // GetEnemyKind.
    static const char16_t* const kNames[EnemyKindCount] = {u"Savage", u"Ogre", u"Zombie",
                                                           u"Fireraiser"};
    for (int kind = 0; kind < EnemyKindCount; ++kind)
    {
        if (name.CompareNoCase(kNames[kind]) == 0)
            return kind;
    }
    return -1;
}

// An attribute that is not given keeps the enemy's value, so a kind listed twice in the file is
// merged, the later value winning.
void ReadEnemy(const XmlReader& reader, EnemyKindBalance& enemy)
{
    for (const XmlAttribute& attribute : reader.attributes)
    {
        const WString& value = attribute.value;
        if (NameIs(attribute, u"StolenResourcesCount"))
            enemy.stolenResourcesCount.Parse(value);
        else if (NameIs(attribute, u"MovementSpeed"))
            enemy.movementSpeed = WideToFloat(value);
        else if (NameIs(attribute, u"Health"))
            enemy.health = WideToInt(value);
        else if (NameIs(attribute, u"SpeedRunAway"))
            enemy.speedRunAway = WideToFloat(value);
        else if (NameIs(attribute, u"SpeedRunAwayInPanic"))
            enemy.speedRunAwayInPanic = WideToFloat(value);
        else if (NameIs(attribute, u"DetectionRadius"))
            enemy.detectionRadius = WideToFloat(value);
        else if (NameIs(attribute, u"PanicRadius"))
            enemy.panicRadius = WideToFloat(value);
        else if (NameIs(attribute, u"FireRadius"))
            enemy.fireRadius = WideToFloat(value);
    }
}

// Tells ReadTable how to look up a child's name and which reader gets the entry.
enum class Table
{
    Constructions,
    Items,
    Enemies
};

// The reader stands on the table's start element; each child element is one
// entry. On return the reader stands on the table's end element.
void ReadTable(XmlReader& reader, Table table)
{
    while (reader.Read())
    {
        if (reader.nodeType == XmlNodeEndElement)
            return;
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        switch (table)
        {
        case Table::Constructions:
        {
            const int type = FindBuildingKind(reader.name);
            if (type >= 0)
            {
                ReadConstruction(reader, buildingKinds[type]);
                // ReadConstruction has already reached the kind's end element; going on to the
                // skip below would start from the wrong node.
                continue;
            }
            // An unknown building leaves only the switch and is then skipped with all its content,
            // so its upgrades are not mistaken for entries of the table.
            break;
        }
        case Table::Items:
        {
            const int code = ParseItemType(reader.name);
            // ParseItemType may also give codes outside the quest items, and ItemValueTable has
            // places for the quest items only.
            if (code >= FirstQuestItem && code <= LastQuestItem)
                ReadItemValue(reader, code);
            break;
        }
        case Table::Enemies:
        {
            const int kind = FindEnemyKind(reader.name);
            if (kind >= 0)
                ReadEnemy(reader, enemyKinds[kind]);
            break;
        }
        }
        SkipElementContent(reader);
    }
}

// Handles the children of the root element until the input ends or fails. Unknown elements are
// skipped whole, so a key nested in one is not found.
void ReadContent(XmlReader& reader)
{
    // True while the reader stands on a node that is still to be handled: a
    // key's reading ends on the node after the key's element.
    bool pending = false;
    // For two keys written without a space between them, the reader already stands on the second
    // when ReadKey returns; another Read here would step into it and lose its start element.
    while (pending || reader.Read())
    {
        pending = false;
        // Needed because a pending node skips the Read, whose result would otherwise end the loop
        // after a key that failed.
        if (reader.HasFailed())
            return;
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        // Refers to the reader's current name, which changes as soon as the reader moves, so it
        // must not be used after one of the calls below.
        const WString& name = reader.name;
        // "Debug" holds switches as attributes; its children are read on as
        // if they were the root's.
        if (name == u"Debug")
            ReadDebugSwitches(reader);
        else if (name == u"Constructions")
            ReadTable(reader, Table::Constructions);
        else if (name == u"Items")
            ReadTable(reader, Table::Items);
        else if (name == u"Enemies")
            ReadTable(reader, Table::Enemies);
        else if (const KeyInfo* key = Balance::FindKey(name))
        {
            ReadKey(reader, *key);
            pending = true;
        }
        else
            SkipElementContent(reader);
    }
}

// Lays the thresholds out by grade, then by type: the entry is at grade * TrophyTypeCount + type,
// so with twelve types the second threshold of type 3 is at 15. The table is emptied first, as a
// second Load would otherwise append to it.
void BuildTrophyNeedTable(const String& path)
{
    TrophyNeedTable.RemoveAll();
    for (const TrophyList& trophy : kTrophyLists)
    {
        if (trophy.list->GetCount() < 2)
            LogPrintf("warning: '%s': the balance list '%s' holds %i of its two thresholds; a "
                      "missing one cannot be reached.\n",
                      path, trophy.name, trophy.list->GetCount());
    }
    // A threshold the list does not give is one no count reaches, rather
    // than a read past the list's end.
    for (int grade = 0; grade < 2; ++grade)
    {
        // A list holding only 5 gives 5 for the first grade and INT32_MAX for the second.
        for (const TrophyList& trophy : kTrophyLists)
            TrophyNeedTable.Add(trophy.list->GetCount() > grade ? (*trophy.list)[grade]
                                                                : INT32_MAX);
    }
}

// Only warns; the empty list stays empty, and the code that reads it has to cope.
void CheckListsReadByIndex(const String& path)
{
    if (Balance::GlobalMapScoreUpgradeValues.IsEmpty())
        LogPrintf("warning: '%s': the balance list 'GlobalMapScoreUpgradeValues' is empty; the "
                  "world map keeps the first player rank.\n",
                  path);
}
} // namespace

// ---------------------------------------------------------------------------
// Interface

namespace Balance
{
// Does not restore the defaults first, so a second Load lays the new file over the values of the
// earlier one. The steps after the reading run even when the root element could not be entered, so
// the derived tables are built for a missing file too.
void Load(const String& path)
{
    TRACE_BEGIN
    {
        XmlReader reader(path);
        if (EnterRootElement(reader))
            ReadContent(reader);
    }
    BuildTrophyNeedTable(path);
    // Gives a kind the file does not mention one default level, so that after Load the first level
    // of each kind in the array can be read without a check.
    for (BuildingKindBalance& kind : buildingKinds)
    {
        if (kind.levels.IsEmpty())
            kind.levels.Add(BuildingLevelParams());
    }
    CheckListsReadByIndex(path);
    TRACE_END("Balance::Load")
}

// An invalid type gets one shared default object instead of a null. Load does not add a first
// level to that object, so its levels should be checked before they are indexed.
const BuildingKindBalance& GetBuildingKind(int type)
{
    static const BuildingKindBalance none;
    return IsInvalidBuildingType(type) ? none : buildingKinds[type];
}

// As with buildings, a kind out of range gets a shared default object, so the result can always be
// read.
const EnemyKindBalance& GetEnemyKind(int kind)
{
    static const EnemyKindBalance none;
    return kind < 0 || kind >= EnemyKindCount ? none : enemyKinds[kind];
}

// An item that is no quest item is worth 0, the same as a quest item to which the file gives no
// value.
float GetItemValue(int item)
{
    if (item < FirstQuestItem || item > LastQuestItem)
        return 0.0f;
    return ItemValueTable[item - FirstQuestItem];
}

std::span<const KeyInfo> GetKeys()
{
    return kKeys;
}

// Goes through the table in order and returns the first match, or null for an unknown name. The
// pointer leads into a constant table and stays good for the whole run.
const KeyInfo* FindKey(const WString& elementName)
{
    for (const KeyInfo& key : kKeys)
    {
        if (key.anyCase ? elementName.CompareNoCase(key.name) == 0 : elementName == key.name)
            return &key;
    }
    return nullptr;
}

std::span<const SwitchInfo> GetDebugSwitches()
{
    return kSwitches;
}

// Expands the same key lists as the definitions, so a new key is reset without any change here.
// Values outside those lists must be added by hand.
void RestoreDefaults()
{
// The trailing dots take up the third argument of the float keys, so one macro serves lists of two
// and of three arguments.
#define BALANCE_RESET_SCALAR(name, value, ...) name = value;
// decltype builds the pair in the variable's own type, so ranges, vectors and points share one
// macro.
#define BALANCE_RESET_PAIR(name, a, b) name = decltype(name)(a, b);
#define BALANCE_RESET_LIST(name) name.RemoveAll();
    BALANCE_FLOAT_KEYS(BALANCE_RESET_SCALAR)
    BALANCE_INT_KEYS(BALANCE_RESET_SCALAR)
    BALANCE_INT_AS_FLOAT_KEYS(BALANCE_RESET_SCALAR)
    BALANCE_BOOL_KEYS(BALANCE_RESET_SCALAR)
    BALANCE_TEXT_BOOL_KEYS(BALANCE_RESET_SCALAR)
    BALANCE_INT_RANGE_KEYS(BALANCE_RESET_PAIR)
    BALANCE_FLOAT_RANGE_KEYS(BALANCE_RESET_PAIR)
    BALANCE_INT_LIST_KEYS(BALANCE_RESET_LIST)
    BALANCE_FLOAT_LIST_KEYS(BALANCE_RESET_LIST)
    BALANCE_RESOURCE_LIST_KEYS(BALANCE_RESET_SCALAR)
    BALANCE_VECTOR_KEYS(BALANCE_RESET_PAIR)
    BALANCE_POINT_KEYS(BALANCE_RESET_PAIR)
    BALANCE_DEBUG_SWITCHES(BALANCE_RESET_SCALAR)
#undef BALANCE_RESET_SCALAR
#undef BALANCE_RESET_PAIR
#undef BALANCE_RESET_LIST
    bonusDropWay = 2;
    // These defaults, like that of bonusDropWay, are written a second time at the definitions; a
    // change has to be made in both places.
    soundVolume = 1.0f;
    musicVolume = 1.0f;
    for (BuildingKindBalance& kind : buildingKinds)
        kind = BuildingKindBalance();
    for (EnemyKindBalance& enemy : enemyKinds)
        enemy = EnemyKindBalance();
    for (float& value : ItemValueTable)
        value = 0.0f;
    // Leaves the table empty rather than filled with defaults, so it must not be indexed until the
    // next Load has rebuilt it.
    TrophyNeedTable.RemoveAll();
}
} // namespace Balance
