/*
 * Translates between item codes and their names from one constant table, whose rows are shifted by
 * one so that code -1 has a row too. Parsing walks the rows from the top, while the two name
 * lookups share a range-checked finder and fall back to a fixed text when it yields nothing
 * usable. Display names are fetched from the text table at the time of the call, so they are not
 * kept here.
 */
#include "game/app/common/ItemType.h"

#include "framework/core/TextConversion.h"
#include "framework/text/TextTable.h"

namespace
{
struct ItemNames
{
    const char* parseName; // null: the code cannot be parsed
    const char* shortName;
    const char* displayKey; // null: no text of its own
};

// Indexed by code + 1, so that None comes first.
constexpr ItemNames kItems[ItemTypeCount + 1] = {
    {"None", "Unknown", "Hud.ItemName.None"},
    {"Food", "Food", "Hud.ItemName.Food"},
    {"Gold", "Gold", "Hud.ItemName.Gold"},
    {"Wood", "Wood", "Hud.ItemName.Wood"},
    {"Egg", "Egg", "Hud.ItemName.Egg"},
    {nullptr, "Unknown", nullptr},
    {nullptr, "Happiness", nullptr},
    {"People", "People", "Hud.ItemName.People"},
    {nullptr, "Unknown", nullptr},
    {"ItemBoots", "Boots", nullptr},
    {"ItemRecipesBook", "RecipesBook", nullptr},
    {"ItemExtinguisher", "Extinguisher", nullptr},
    {"ItemEgg", "Egg", nullptr},
    {"ItemSaw", "Saw", nullptr},
    {"ItemKitchenSpoon", "KitchenSpoon", nullptr},
    {"ItemWineBottle", "WineBottle", nullptr},
    {"ItemRubberDuck", "RubberDuck", nullptr},
    {"ItemParfume", "Parfume", nullptr},
    {"ItemCalculator", "Calculator", nullptr},
    {"ItemThermos", "Thermos", nullptr},
    {"ItemFireworks", "Fireworks", nullptr},
    {"ItemWhell", "Whell", nullptr},
    {"ItemDrill", "Drill", nullptr},
    {"ItemMask", "Mask", nullptr},
    {"ItemWatch", "Watch", nullptr},
    {"ItemGlove", "Glove", nullptr},
    {"ItemBinoculars", "Binoculars", nullptr},
    {"ItemMagnifier", "Magnifier", nullptr},
    {"ItemShovel", "Shovel", nullptr},
    {"ItemAxe", "Axe", nullptr},
    {"ItemGoldStatuette", "GoldStatuette", nullptr},
};

const ItemNames* Find(int code)
{
    // Codes -1 to 29 map to rows 0 to 30; anything else would index outside the table.
    if (code < ItemType::None || code >= ItemTypeCount)
        return nullptr;
    // Code 8 (ItemBoots) is row 9.
    return &kItems[code + 1];
}
} // namespace

int ParseItemType(const WString& name)
{
    String narrow = WideToNarrow(name);
    narrow.Trim();
    // "None" parses to -1 like every unknown name, so the order of the
    // table (None first) gives the same result as a table without it.
    for (int code = ItemType::None; code < ItemTypeCount; ++code)
    {
        // The whole text has to match, so "Egg" gives 3 and "ItemEgg" gives 11 although both rows
        // share the short name "Egg".
        const char* parseName = kItems[code + 1].parseName;
        if (parseName != nullptr && narrow.CompareNoCase(parseName) == 0)
            return code;
    }
    return ItemType::None;
}

String ItemTypeName(int code)
{
    const ItemNames* names = Find(code);
    if (names == nullptr || code == ItemType::None)
        return String("Unknown");
    return String(names->shortName);
}

WString ItemDisplayName(int code)
{
    const ItemNames* names = Find(code);
    // Null stands for a code out of range, a null key for a row such as Happiness that has no
    // display text.
    if (names == nullptr || names->displayKey == nullptr)
        return WString(u"Unknown item");
    return TextTable::Get(names->displayKey);
}
