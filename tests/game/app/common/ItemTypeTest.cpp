/*
 * Checks item codes against three kinds of text: parsed names, short names and display names
 * looked up in TextTable. Parsing and short names are not inverses: code 11 parses from "ItemEgg"
 * but is shortened to "Egg", which parses to 3.
 */
#include "game/app/common/ItemType.h"

#include "framework/core/Log.h"
#include "framework/text/TextTable.h"

#include <gtest/gtest.h>

namespace
{
TEST(ItemTypeTest, ParsesNamesWithoutRegardToCase)
{
    struct Case
    {
        const char16_t* text;
        int code;
    };
    const Case cases[] = {
        {u"Food", 0},
        {u"gold", 1},
        {u"WOOD", 2},
        {u"Egg", 3},
        {u"People", 6},
        {u"ItemBoots", 8},
        {u"ItemEgg", 11},
        {u"ItemWhell", 20},
        {u"  itemaxe \t", 28},
        {u"ItemGoldStatuette", 29},
        {u"Axe", -1},
        {u"Happiness", -1},
        {u"None", -1},
        {u"Stone", -1},
        {u"", -1},
        // Narrowed to the low byte: U+0146 becomes 'F'.
        {u"\u0146ood", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseItemType(c.text), c.code);
}

TEST(ItemTypeTest, ShortNames)
{
    // Code 5 has a short name even though parsing "Happiness" gives -1.
    EXPECT_EQ(ItemTypeName(5), String("Happiness"));
    EXPECT_EQ(ItemTypeName(3), String("Egg"));
    EXPECT_EQ(ItemTypeName(11), String("Egg"));
    EXPECT_EQ(ItemTypeName(8), String("Boots"));
    EXPECT_EQ(ItemTypeName(29), String("GoldStatuette"));
    // 4 and 7 are gaps inside the range; 30 lies just past the last named code.
    for (int code : {-1, 4, 7, 30, -100})
        EXPECT_EQ(ItemTypeName(code), String("Unknown")) << code;
}

TEST(ItemTypeTest, DisplayNames)
{
    // The table is shared static state, so it is emptied before and after to keep entries from
    // leaking between tests.
    TextTable::Clear();
    TextTable::Add("Hud.ItemName.None", u"nothing");
    TextTable::Add("Hud.ItemName.Wood", u"Timber");
    EXPECT_EQ(ItemDisplayName(-1), WString(u"nothing"));
    EXPECT_EQ(ItemDisplayName(2), WString(u"Timber"));
    // Code 8 has a short name, but no text was added for it, so the fallback appears.
    EXPECT_EQ(ItemDisplayName(8), WString(u"Unknown item"));
    EXPECT_EQ(ItemDisplayName(5), WString(u"Unknown item"));
    EXPECT_EQ(ItemDisplayName(42), WString(u"Unknown item"));
    TextTable::Clear();
}
} // namespace
