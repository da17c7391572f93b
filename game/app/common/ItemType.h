#pragma once
// The one numbering of everything that can be counted, carried, stored or
// awarded: the basic resources, the egg, happiness, people and the 22 quest
// items. Codes 4 and 7 are gaps without a name.
#include "framework/core/String.h"
#include "framework/core/WString.h"

// A plain int code; the names live in their own namespace (ItemType::Food).
namespace ItemType
{
enum : int
{
    None = -1,
    Food = 0,
    Gold = 1,
    Wood = 2,
    Egg = 3,
    Happiness = 5,
    People = 6,
    ItemBoots = 8,
    ItemRecipesBook,
    ItemExtinguisher,
    ItemEgg,
    ItemSaw,
    ItemKitchenSpoon,
    ItemWineBottle,
    ItemRubberDuck,
    ItemParfume,
    ItemCalculator,
    ItemThermos,
    ItemFireworks,
    ItemWhell,
    ItemDrill,
    ItemMask,
    ItemWatch,
    ItemGlove,
    ItemBinoculars,
    ItemMagnifier,
    ItemShovel,
    ItemAxe,
    ItemGoldStatuette, // 29
};
} // namespace ItemType

constexpr int ItemTypeCount = 30;
constexpr int FirstQuestItem = ItemType::ItemBoots;
constexpr int LastQuestItem = ItemType::ItemGoldStatuette;

// The text narrowed to its low bytes and trimmed, compared ignoring case with
// the parse names in code order; -1 when none matches ("Happiness" has no
// parse name, and the quest items parse only with their "Item" prefix).
int ParseItemType(const WString& name);
// The short name ("Boots" for 8); "Unknown" outside 0..29 and for 4 and 7.
String ItemTypeName(int code);
// The player-visible name: the text table's entry for -1, 0, 1, 2, 3 and 6,
// "Unknown item" for every other code.
WString ItemDisplayName(int code);
