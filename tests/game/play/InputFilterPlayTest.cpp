// What a level script lets the player click: on the camp whose warden
// allows only picking things up, a click on the ground is refused (no
// ripple, no refusal sound) while a click on the wood pile has it fetched
// into the stock; on a level that allows everything the same ground click leaves its
// ripple and sound.
#include "CareerLevels.h"

#include "framework/gui/WidgetManager.h"
#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace play;

namespace
{

// A spot of open ground on the demo camps, clear of every building, pile and
// villager.
constexpr int kGroundX = 150;
constexpr int kGroundY = 610;

int Played(const PlayDriver& game, const char* sound)
{
    const auto sounds = game.SoundsPlayed();
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), std::string(sound)));
}

// The pointer rests on the level's own ground (the level is the widget
// under it, not an entity) and the left button is pressed there; the picture
// just before the press.
ImageData ClickGround(PlayDriver& game, LevelScreen& level)
{
    game.MoveMouse(kGroundX, kGroundY);
    game.Frames(2);
    EXPECT_EQ(game.App().GetWidgets()->GetHovered(), &level);
    ImageData before = game.Capture();
    game.Click(kGroundX, kGroundY);
    game.Frames(3);
    return before;
}

// The pixels round the clicked spot that something new covers now: a channel
// moved by more than the day's light or a villager's shadow would move it.
int MarkedRoundTheSpot(PlayDriver& game, const ImageData& before)
{
    const ImageData now = game.Capture();
    EXPECT_EQ(before.pixels.GetCount(), now.pixels.GetCount());
    int marked = 0;
    for (int y = kGroundY - 12; y < kGroundY + 12; ++y)
        for (int x = kGroundX - 12; x < kGroundX + 12; ++x)
        {
            bool moved = false;
            for (int c = 0; c < 3; ++c)
            {
                const int i = (y * 1024 + x) * 4 + c;
                moved = moved || std::abs(before.pixels[i] - now.pixels[i]) > 24;
            }
            marked += moved ? 1 : 0;
        }
    return marked;
}

} // namespace

TEST(InputFilterPlay, PickingUpOnlyRefusesTheGroundAndTakesThePile)
{
    PlayDriver game("-level Pickers");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    WidgetManager* widgets = game.App().GetWidgets();
    ASSERT_TRUE(game.RunUntil([&] { return widgets->IsInputFilterOn(); }, 100));
    EXPECT_EQ(widgets->GetInputFilterMask(), 2u);

    const int refusals = Played(game, "Sounds/invalidAction");
    const ImageData before = ClickGround(game, *level);
    EXPECT_TRUE(level->GetHintOverlay()->GetRipples().empty());
    EXPECT_EQ(Played(game, "Sounds/invalidAction"), refusals);
    game.Frames(22);
    EXPECT_EQ(MarkedRoundTheSpot(game, before), 0);

    Collectable* pile = career::PileOf(*level, ItemType::Wood);
    ASSERT_NE(pile, nullptr);
    const int wood = level->GetEconomy().GetResourceAmount(ItemType::Wood);
    // The click marks the pile, and a villager fetches it into the stock.
    career::ClickOn(game, *pile);
    EXPECT_TRUE(pile->IsMarked());
    EXPECT_TRUE(game.RunUntil(
        [&] { return level->GetEconomy().GetResourceAmount(ItemType::Wood) == wood + 10; }, 2000));
    EXPECT_TRUE(career::LogIsClean(game));
}

TEST(InputFilterPlay, WithEverythingAllowedAGroundClickLeavesItsRippleAndSound)
{
    PlayDriver game("-level Islet");
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return LevelTakesThePointer(*level); }, 300));
    EXPECT_FALSE(game.App().GetWidgets()->IsInputFilterOn());

    const int refusals = Played(game, "Sounds/invalidAction");
    const ImageData before = ClickGround(game, *level);
    EXPECT_EQ(level->GetHintOverlay()->GetRipples().size(), 1u);
    EXPECT_EQ(Played(game, "Sounds/invalidAction"), refusals + 1);
    // The ripple, the hidden-object screen's miss mark, widens round the spot
    // and fades; a quarter of a second on it is half grown.
    game.Frames(22);
    EXPECT_GT(MarkedRoundTheSpot(game, before), 20);
    EXPECT_TRUE(game.MatchesPicture("ground_click_ripple"));
}
