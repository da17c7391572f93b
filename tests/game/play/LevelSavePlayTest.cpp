// A level left unfinished is continued: a returning player leaves the next
// career level for the map (through the game menu) or closes the game, the level's save
// appears in the player's folder, and starting the level again from the map
// continues it with the building as it stood and the stock as it was. A save
// that cannot be restored is deleted and the level starts afresh.
#include "CareerLevels.h"
#include "PlayScript.h"

#include "framework/core/TextConversion.h"
#include "framework/gui/Widget.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/CollectableEmitter.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/ui/MessageDialog.h"
#include "platform/FileSystem.h"
#include "platform/KeyCodes.h"
#include "tests/game/support/BuildingOverlayView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace play;

namespace
{

const char* const kSave = "0000A001/RiverBend.sav";

Building* Site(LevelScreen* level)
{
    return dynamic_cast<Building*>(level->FindEntityByName("houseSite"));
}

// What the test changes on the level and finds again after the restore.
struct Played
{
    int gold = 0;
    int wood = 0;
    int state = 0;
    float progress = 0;
};

Played PlayALittle(LevelScreen* level)
{
    level->GetEconomy().SetResourceAmount(ItemType::Gold, 777);
    level->GetEconomy().SetResourceAmount(ItemType::Wood, 55);
    Building* site = Site(level);
    // The builders' work comes with the villagers; the site is set part way.
    site->SetDrawState(BuildingAction::Construct, BuildingAction::Idle, 0.4f, 20.0f);
    return Played{777, 55, BuildingAction::Construct, 0.4f};
}

void ExpectContinued(LevelScreen* level, const Played& played)
{
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->GetProperties().GetLevelName().c_str(), "RiverBend");
    // Pay days may have added to the stock since; it never fell back to the
    // level file's.
    EXPECT_GE(level->GetEconomy().GetResourceAmount(ItemType::Gold), played.gold);
    EXPECT_EQ(level->GetEconomy().GetResourceAmount(ItemType::Wood), played.wood);
    Building* site = Site(level);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->GetState(), played.state);
    EXPECT_NEAR(site->GetProgress(), played.progress, 0.05f);
}

} // namespace

TEST(LevelSavePlay, LeavingForTheMapSavesTheLevelAndPlayingItAgainContinuesIt)
{
    PlayDriver game;
    game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
    LevelScreen* level = PlayTheNextLevel(game);
    ASSERT_NE(level, nullptr);
    const Played played = PlayALittle(level);
    game.Frames(5);

    ASSERT_TRUE(LeaveThroughTheGameMenu(game, level));
    ASSERT_TRUE(game.RunUntil([&] { return OnMap(game); }, 500));
    const std::string save = game.ReadUserFile(kSave);
    ASSERT_GE(save.size(), 100u);
    EXPECT_EQ(save.substr(0, 2), std::string("\x15\x00", 2));

    game.Frames(150);
    ExpectContinued(PlayFromTheMap(game), played);
    EXPECT_FALSE(game.LogHas("could not be restored"));
}

// ---- Collectables: the first camp's piles, its chest and its gold vein lie
// where they lay when the player comes back.
namespace
{

struct LyingPile
{
    std::string name;
    int column = 0;
    int row = 0;
    int resource = -1;
    int amount = 0;
    bool chest = false;

    bool operator==(const LyingPile&) const = default;
};

std::vector<LyingPile> Piles(const LevelScreen* level)
{
    std::vector<LyingPile> out;
    for (const Collectable* item : level->GetCollectables().GetItems())
    {
        LyingPile pile;
        pile.name = item->GetName().c_str();
        if (const LevelSquare* square = item->GetSquare())
            pile.column = square->column, pile.row = square->row;
        if (item->GetContents().GetCount() > 0)
        {
            pile.resource = item->GetContents()[0].id;
            pile.amount = item->GetContents()[0].amount;
        }
        pile.chest = item->IsChest();
        out.push_back(pile);
    }
    return out;
}

std::vector<std::string> Emitters(const LevelScreen* level)
{
    std::vector<std::string> out;
    for (const CollectableEmitter* emitter : level->GetCollectables().GetEmitters())
        out.push_back(emitter->GetName().c_str());
    return out;
}

} // namespace

TEST(LevelSavePlay, TheFirstCampKeepsItsPilesChestAndGoldVeinWhenContinued)
{
    PlayDriver game;
    ASSERT_TRUE(career::StartNewCareer(game));
    LevelScreen* level = career::PlayNextLevelFromMap(game);
    ASSERT_NE(level, nullptr);
    ASSERT_STREQ(level->GetProperties().GetLevelName().c_str(), "FirstCamp");
    const std::vector<LyingPile> piles = Piles(level);
    ASSERT_EQ(piles.size(), 4u);
    EXPECT_EQ(std::count_if(piles.begin(), piles.end(), [](const LyingPile& p) { return p.chest; }),
              1);
    ASSERT_EQ(Emitters(level), std::vector<std::string>{"goldVein"});

    const float leftAt = level->GetClocks().GetLevelTime();
    ASSERT_TRUE(LeaveThroughTheGameMenu(game, level));
    ASSERT_TRUE(game.RunUntil([&] { return OnMap(game); }, 500));
    LevelScreen* continued = career::PlayNextLevelFromMap(game);
    ASSERT_NE(continued, nullptr);
    ASSERT_STREQ(continued->GetProperties().GetLevelName().c_str(), "FirstCamp");
    EXPECT_FALSE(game.LogHas("could not be restored"));
    // Continued, not started afresh: its clock goes on from where it was left.
    EXPECT_GE(continued->GetClocks().GetLevelTime(), leftAt);
    EXPECT_EQ(Piles(continued), piles);
    EXPECT_EQ(Emitters(continued), std::vector<std::string>{"goldVein"});
}

TEST(LevelSavePlay, ClosingTheGameSavesTheLevelThatTheNextRunContinues)
{
    Played played;
    std::string save;
    std::string profiles;
    {
        PlayDriver game;
        game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
        LevelScreen* level = PlayTheNextLevel(game);
        ASSERT_NE(level, nullptr);
        played = PlayALittle(level);
        game.Frames(5);
        game.Close();
        ASSERT_EQ(game.RunToEnd(500), 0);
        save = game.ReadUserFile(kSave);
        profiles = game.ReadUserFile("profiles.xml");
    }
    ASSERT_GE(save.size(), 100u);

    PlayDriver next;
    next.PlaceUserFile("profiles.xml", profiles);
    next.PlaceUserFile(kSave, save);
    ExpectContinued(PlayTheNextLevel(next), played);
}

TEST(LevelSavePlay, ADamagedSaveIsDeletedAndTheLevelStartsAfresh)
{
    PlayDriver game;
    game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
    // The version word, then a dump of the right size and the wrong layout.
    std::string damaged("\x15\x00", 2);
    damaged += std::string(4, '\x18') + std::string(300, '\x5A');
    game.PlaceUserFile(kSave, damaged);
    LevelScreen* level = PlayTheNextLevel(game);
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->GetProperties().GetLevelName().c_str(), "RiverBend");
    EXPECT_TRUE(game.LogHas("could not be restored and was deleted"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(game.UserDataFolder()) / kSave));
    // Afresh: the site stands as the level file has it.
    ASSERT_NE(Site(level), nullptr);
    EXPECT_EQ(Site(level)->GetState(), BuildingAction::Idle);
    EXPECT_TRUE(Site(level)->IsConstructionRequired());
}

// ---- A building's own pile: the fee the pig valley's hut leaves beside it
// after its upgrade is still the hut's when the level is continued, so the
// hut still calls for it to be fetched.
TEST(LevelSavePlay, TheFeeAnUpgradedHutLeftBesideItIsStillItsOwnWhenContinued)
{
    PlayDriver game;
    game.PlaceUserFile("profiles.xml", ProfileBeforeLevel(6));
    LevelScreen* level = PlayTheNextLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_STREQ(level->GetProperties().GetLevelName().c_str(), "PigValley");
    ASSERT_TRUE(career::ChooseHighestSpeed(game, *level));
    Building* hut = career::NamedBuilding(*level, "firstHut");
    ASSERT_NE(hut, nullptr);
    // The upgrade takes a free villager: while none is, the player clicks
    // again a little later, as the career's player does.
    bool ordered = false;
    for (int attempt = 0; attempt < 10 && !ordered; ++attempt)
    {
        ordered = career::ClickAroundUntil(
            game, *hut, [&] { return hut->GetState() == BuildingAction::Upgrade; });
        if (!ordered)
            game.Frames(30);
    }
    ASSERT_TRUE(ordered) << "the hut's upgrade was never ordered";
    ASSERT_TRUE(game.RunUntil([&] { return hut->GetDroppedPile() != nullptr; }, 3000));
    const int32_t feeId = hut->GetDroppedPile()->GetId();
    EXPECT_EQ(hut->GetDroppedPile()->GetContents().GetAmount(ItemType::Gold), 5);
    game.Frames(5);
    BuildingOverlayView overlay;
    EXPECT_TRUE(overlay.ShowsPileMark(*hut));

    ASSERT_TRUE(LeaveThroughTheGameMenu(game, level));
    ASSERT_TRUE(game.RunUntil([&] { return OnMap(game); }, 500));
    game.Frames(150);
    LevelScreen* continued = PlayFromTheMap(game);
    ASSERT_NE(continued, nullptr);
    EXPECT_FALSE(game.LogHas("could not be restored"));
    game.Frames(100);
    Building* again = career::NamedBuilding(*continued, "firstHut");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetUpgradeLevel(), 1);
    Collectable* fee = again->GetDroppedPile();
    ASSERT_NE(fee, nullptr) << "the hut forgot its fee";
    EXPECT_EQ(fee->GetId(), feeId);
    EXPECT_EQ(fee->GetLevel(), continued);
    EXPECT_TRUE(overlay.ShowsPileMark(*again));
    EXPECT_TRUE(game.MatchesPicture("level_save_fee_kept"));

    // Fetched, the fee is in the stock and the hut asks for nothing more.
    const int gold = continued->GetEconomy().GetResourceAmount(ItemType::Gold);
    // A villager standing on the pile takes a click meant for it: the player
    // waits until the pile is clear, then clicks it.
    const Rect box = fee->GetRect();
    const float x = box.x + box.w / 2;
    const float y = box.y + box.h / 2;
    auto clear = [&]
    {
        for (const Stovik* villager : continued->GetCreatures().GetVillagers())
        {
            const Rect& body = villager->GetRect();
            if (x >= body.x && x < body.x + body.w && y >= body.y && y < body.y + body.h)
                return false;
        }
        return true;
    };
    for (int attempt = 0; attempt < 20 && !fee->IsMarked(); ++attempt)
    {
        ASSERT_TRUE(game.RunUntil(clear, 3000)) << "a villager never left the fee";
        career::ClickOn(game, *fee);
    }
    ASSERT_TRUE(fee->IsMarked());
    ASSERT_TRUE(game.RunUntil([&] { return again->GetDroppedPile() == nullptr; }, 2000));
    game.Frames(5);
    EXPECT_FALSE(overlay.ShowsPileMark(*again));
    EXPECT_TRUE(game.RunUntil(
        [&] { return continued->GetEconomy().GetResourceAmount(ItemType::Gold) >= gold + 5; },
        2000));
}

// ---- Data safety
namespace
{

// The save's writes fail as on a full disk while it lives.
class FullDiskForTheSave
{
public:
    FullDiskForTheSave()
    {
        platform::InjectFileFault(platform::FileFault::DiskFull, "RiverBend.sav");
    }
    ~FullDiskForTheSave() { platform::ClearFileFaults(); }
    FullDiskForTheSave(const FullDiskForTheSave&) = delete;
    FullDiskForTheSave& operator=(const FullDiskForTheSave&) = delete;
};

const MessageDialog* ShownMessage(PlayDriver& game)
{
    for (Widget* child : game.App().GetWidgets()->GetChildren())
        if (const auto* dialog = dynamic_cast<const MessageDialog*>(child))
            return dialog;
    return nullptr;
}

} // namespace

// A level save that cannot be written leaves no file behind, names its path
// in the log, and the player is told on the map: the level will not continue.
TEST(LevelSavePlay, ASaveThatCannotBeWrittenIsLoggedAndThePlayerIsToldInTheGame)
{
    PlayDriver game;
    game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
    LevelScreen* level = PlayTheNextLevel(game);
    ASSERT_NE(level, nullptr);
    {
        FullDiskForTheSave fault;
        ASSERT_TRUE(LeaveThroughTheGameMenu(game, level));
        ASSERT_TRUE(game.RunUntil([&] { return OnMap(game); }, 500));
    }
    const std::filesystem::path save = std::filesystem::path(game.UserDataFolder()) / kSave;
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_FALSE(std::filesystem::exists(save.string() + ".tmp"));
    EXPECT_TRUE(game.LogHas("Could not write save file"));
    EXPECT_TRUE(game.LogHas(kSave));
    game.Frames(5);
    const MessageDialog* dialog = ShownMessage(game);
    ASSERT_NE(dialog, nullptr) << "the player was not told";
    EXPECT_NE(WideToUtf8(dialog->GetText()).Find("could not be saved"), -1);
}

// When the game closes, a dialog would be gone before it was seen: the
// player gets the system's message box instead.
TEST(LevelSavePlay, ASaveThatFailsAsTheGameClosesIsShownInAMessageBox)
{
    PlayDriver game;
    game.PlaceUserFile("profiles.xml", kAnnAfterTheFirstLevel);
    LevelScreen* level = PlayTheNextLevel(game);
    ASSERT_NE(level, nullptr);
    {
        FullDiskForTheSave fault;
        game.Close();
        ASSERT_EQ(game.RunToEnd(500), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(game.UserDataFolder()) / kSave));
    EXPECT_TRUE(game.LogHas("message box: This level could not be saved"));
}
