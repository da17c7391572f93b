// A level made from its file, and the level's way on and off the screen: its
// fades, the keys it answers, its ground clicks and the user-action filter.
#include "game/level/LevelLoading.h"
#include "framework/app/KeyCodes.h"
#include "game/buildings/LevelFires.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"

#include "framework/gui/WidgetManager.h"
#include "game/buildings/LevelBuildings.h"
#include "game/decor/ScreenFade.h"
#include "game/level/LevelBackgroundLayer.h"
#include "game/ui/GameMenuDialog.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/LevelsListScope.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Makes levels from small XML files in a temporary folder, then takes bare levels through their
// life on the screen. The file tests write a file, call CreateLevelFromXml and read the settings,
// grid and records back from the level's parts. The others show a level, run its opening fade to
// the end, and then send keys, clicks or transitions. What a level asks of the application ends up
// in the fake services' log, which the tests clear before the step they examine. Both fixtures own
// the level, while the widget manager merely points at it, so it is taken off the manager before
// it is destroyed.
const char* const kCamp =
    "<?xml version='1.0' encoding='utf-8'?>\n"
    "<Map decorSetting='Snow' roadsSetting='Tropic' ambientColor='200 180 160' "
    "rainProbability='30' expertTime='240' soundSea='yes' soundSeagull='yes' "
    "initialResources='Food:10,Gold:20,Wood:30'>\n"
    "  <Roads count='3'>5 5 5 6 6 6</Roads>\n"
    "  <ForbiddenSquares count='1'>9 9</ForbiddenSquares>\n"
    "  <WayPoint id='gate' position='120 340'/>\n"
    "  <Human id='chief' position='300 400'/>\n"
    "  <StoviksEmitter border='left' position='500 400'/>\n"
    "  <Building type='Hut' square='2 2'/>\n"
    "</Map>\n";

// The order of the members matters: inFolder is built from the path of folder, and the level is
// destroyed before the services it was made with.
struct LevelFileFixture : testing::Test
{
    LevelFileFixture() : inFolder(folder.Folder()) {}
    ~LevelFileFixture() override
    {
        // The level is null after a load that failed, and has no parent once a test has taken it
        // off.
        if (level != nullptr && level->GetParent() != nullptr)
            level->GetParent()->RemoveChild(level.get());
    }

    void Make(const char* name, bool menu = false)
    {
        LevelStart start;
        start.name = name;
        start.menu = menu;
        // Named for the menu level too, so its silence in the log is the work of the menu flag and
        // not of a missing track.
        start.music = "Music2";
        // Replaces the level of an earlier call, or leaves null when the file gives none. A level
        // still on the widget manager has to be taken off before this.
        level = CreateLevelFromXml(services.Links(), start);
    }

    TempFolder folder;
    WorkingFolder inFolder;
    FakeGameServices services;
    std::unique_ptr<LevelScreen> level;
};

} // namespace

TEST_F(LevelFileFixture, TheFilesSettingsSquaresAndPointsMakeTheLevel)
{
    folder.Write("Data/Levels/Camp.xml", kCamp);
    Make("Camp");
    ASSERT_NE(level, nullptr);

    EXPECT_STREQ(level->GetProperties().GetLevelName().c_str(), "Camp");
    // The names in the file become numbers: 'Snow' is decor 2 and 'Tropic' is roads 4.
    EXPECT_EQ(level->GetProperties().GetDecorSetting(), 2);
    EXPECT_EQ(level->GetProperties().GetRoadsSetting(), 4);
    EXPECT_EQ(level->GetProperties().GetRainProbability(), 30);
    EXPECT_FLOAT_EQ(level->GetProperties().GetExpertTime(), 240.0f);
    // Resources are counted by index: Food is 0, Gold is 1 and Wood is 2.
    EXPECT_EQ(level->GetEconomy().GetResourceAmount(0), 10);
    EXPECT_EQ(level->GetEconomy().GetResourceAmount(1), 20);
    EXPECT_EQ(level->GetEconomy().GetResourceAmount(2), 30);
    EXPECT_EQ(level->GetSound().GetAmbientRefCount(13), 1); // the sea
    EXPECT_EQ(level->GetSound().GetAmbientRefCount(14), 0);
    // The level's colour is the day's first colour, also after the set-up.
    EXPECT_EQ(level->GetProperties().GetAmbientColor(), Color(200, 180, 160, 255));

    const LevelGrid& grid = level->GetGrid();
    // The road list holds pairs of column and row: "5 5 5 6 6 6" is (5,5), (5,6) and (6,6). Square
    // (6,5) stays free, which would fail if the two numbers were swapped.
    EXPECT_TRUE(grid.GetSquare(5, 5)->HasRoad());
    EXPECT_TRUE(grid.GetSquare(5, 6)->HasRoad());
    EXPECT_TRUE(grid.GetSquare(6, 6)->HasRoad());
    EXPECT_FALSE(grid.GetSquare(6, 5)->HasRoad());
    EXPECT_TRUE(grid.GetSquare(9, 9)->forbidden);
    ASSERT_EQ(level->GetProperties().GetWayPoints().size(), 1u);
    EXPECT_STREQ(level->GetProperties().GetWayPoints()[0].name.c_str(), "gate");
    ASSERT_EQ(level->GetProperties().GetHumanRecords().size(), 1u);
    ASSERT_EQ(level->GetProperties().GetArrivalPoints().size(), 1u);

    // Attached, showing its fade from black, set up with its roads picture
    // and its own music.
    EXPECT_EQ(level->GetParent(), &services.widgets);
    // No frame has run since the level was made, so its opening fade is still there to be looked
    // at.
    EXPECT_TRUE(level->GetFlow().IsFadeRunning());
    EXPECT_EQ(level->GetFlow().GetScreenFade()->GetId(), LevelFlow::TransitionShow);
    EXPECT_EQ(services.Only("LoadImage Images/Grid/RoadsDesert").size(), 1u);
    EXPECT_EQ(services.Only("music").size(), 1u);
}

TEST_F(LevelFileFixture, TheMenuLevelPlaysNoMusicOfItsOwn)
{
    folder.Write("Data/Levels/menu.xml", "<Map/>");
    Make("menu", true);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsMenuLevel());
    EXPECT_TRUE(services.Only("music").empty());
}

TEST_F(LevelFileFixture, TheLevelsListDecidesWhetherFiresBurnBuildingsOut)
{
    folder.Write("Data/Levels/Camp.xml", kCamp);
    // Both rounds read the same file, so the difference can come from the start data alone.
    for (bool available : {true, false})
    {
        LevelStart start;
        start.name = "Camp";
        start.fireAvailable = available;
        // The second round replaces the first level, which must leave the manager before the
        // assignment destroys it.
        if (level != nullptr && level->GetParent() != nullptr)
            level->GetParent()->RemoveChild(level.get());
        level = CreateLevelFromXml(services.Links(), start);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetFires().IsFireAvailable(), available);
    }
}

TEST_F(LevelFileFixture, AFileThatHoldsNoLevelGivesALogLineAndNoLevel)
{
    folder.Write("Data/Levels/Empty.xml", "");
    folder.Write("Data/Levels/Comment.xml", "<?xml version='1.0'?><!-- nothing -->");
    // Four ways to hold no level: no file at all, a file with a declaration and a comment but no
    // root element, a file of no bytes, and a name that is a path. The last is refused for the
    // name itself, before the question whether such a file exists.
    const struct
    {
        const char* name;
        const char* logged;
    } cases[] = {
        {"Missing", "its file 'Data/Levels/Missing.xml' is missing"},
        {"Comment", "holds no level"},
        {"Empty", "holds no level"},
        {"../Levels/Camp", "is no file name of the levels folder"},
    };
    for (const auto& c : cases)
    {
        // A capture for each case, so a message from an earlier case cannot satisfy a later one.
        LogCapture log;
        Make(c.name);
        EXPECT_EQ(level, nullptr) << c.name;
        EXPECT_NE(log.All().find(c.logged), std::string::npos) << c.name << ": " << log.All();
        // A failed load must not leave a half-made level or its widgets on the manager.
        EXPECT_TRUE(services.widgets.GetChildren().empty()) << c.name;
    }
}

// A root of another name is logged; the level still stands with the
// buildings the file holds, on the default settings.
TEST_F(LevelFileFixture, ARootNotNamedMapIsLoggedAndItsBuildingsStillStand)
{
    folder.Write("Data/Levels/Broken.xml",
                 "<Mab decorSetting='Snow'><Building type='Hut' square='10 10' id='first'/>"
                 "<Building type='Well' square='14 14'/></Mab>");
    LevelStart start;
    start.name = "Broken";
    LogCapture log;
    // The buildings come from the last argument, a function that gets the file's records together
    // with the level made from them.
    level = CreateLevelFromXml(services.Links(), start,
                               [](const LevelFileData& data, LevelScreen& made)
                               { AddBuildingsFromRecords(made, data); });
    ASSERT_NE(level, nullptr) << log.All();
    EXPECT_TRUE(log.HasLine("error: 'Data/Levels/Broken.xml': Missing root element 'Map'.\n"))
        << log.All();
    // 'Snow' would have given 2, as it does for the camp, so 1 shows that the attribute of the
    // wrong root was passed over.
    EXPECT_EQ(level->GetProperties().GetDecorSetting(), 1)
        << "the wrong root's settings are not applied";
    // Both buildings stand, with or without an id. The id of the first becomes the name by which
    // it is found.
    ASSERT_EQ(level->GetBuildings().size(), 2u);
    EXPECT_NE(level->FindEntityByName("first"), nullptr);
}

namespace
{

// A bare level on the fake services' widget manager, shown as the
// application shows it.
struct ShownLevel : testing::Test
{
    // The level is made but not shown, so that a test can still give it a menu or mark it as the
    // menu level before calling Show.
    ShownLevel()
    {
        level = std::make_unique<LevelScreen>(services.Links());
        level->GetProperties().SetLevelName("Camp");
    }
    ~ShownLevel() override
    {
        if (level->GetParent() != nullptr)
            level->GetParent()->RemoveChild(level.get());
    }
    void Show()
    {
        // The level joins the widget manager first and is set up second. Its opening fade runs
        // from then on, so most tests call RunFades next.
        services.widgets.AddChild(level.get());
        level->SetUpAfterLoad();
    }
    // Runs frames until no fade runs (at most ten seconds).
    void RunFades()
    {
        // The limit of 1000 frames of 0.01 s keeps a fade that never ends from hanging the test.
        for (int i = 0; i < 1000 && level->GetFlow().IsFadeRunning(); ++i)
            services.widgets.Update(0.01f);
    }
    // What the career flow asked of the application once the level handed
    // over: statistics, saves, releases, starts and screens.
    FakeGameServices::Log Leaving() const
    {
        FakeGameServices::Log out;
        // Keeps the order of the log. Looking for the prefix at position 0 alone makes this a test
        // of how the entry starts: "StartLevel 0 1 0 0" is kept, "sound Sounds/invalidAction" is
        // not.
        for (const std::string& entry : services.log)
            for (const char* prefix : {"stats ", "Save", "Release", "Start", "Show", "Write"})
                if (entry.rfind(prefix, 0) == 0)
                {
                    out.push_back(entry);
                    // An entry is taken once, even if a second prefix would fit it.
                    break;
                }
        return out;
    }

    // Declared before the level, so the level is destroyed while its services still stand.
    FakeGameServices services;
    std::unique_ptr<LevelScreen> level;
};

} // namespace

TEST_F(ShownLevel, KeysOpenTheGameMenuOnlyWhenTheLevelTakesThem)
{
    const struct
    {
        const char* what;
        int key;
        bool menuLevel;
        bool waitForFade;
        bool blocked;
        bool withMenu;
        bool opens;
    } cases[] = {
        {"Escape", platform::Key::Escape, false, true, false, true, true},
        {"Pause", platform::Key::Pause, false, true, false, true, true},
        {"P", platform::Key::P, false, true, false, true, true},
        {"another key", 'A', false, true, false, true, false},
        {"Escape while the level fades in", platform::Key::Escape, false, false, false, true,
         false},
        {"Escape on the menu level", platform::Key::Escape, true, true, false, true, false},
        {"Escape while updates are blocked", platform::Key::Escape, false, true, true, true, false},
        // A level made without its menu keeps the player on it: the key
        // neither opens anything nor leaves.
        {"Escape on a level without a menu", platform::Key::Escape, false, true, false, false,
         false},
    };
    for (const auto& c : cases)
    {
        // Every case starts from a new level. The one before it was taken off the manager at the
        // end of its round, so it can be destroyed here.
        level = std::make_unique<LevelScreen>(services.Links());
        services.log.clear();
        level->SetMenuLevel(c.menuLevel);
        // The menu the program makes for a level (none for the menu level).
        if (c.withMenu)
            level->GetFlow().MakeGameMenuAndLevelEnd();
        Show();
        // Without this wait the key arrives during the opening fade, when the level must ignore
        // it.
        if (c.waitForFade)
            RunFades();
        if (c.blocked)
            level->BlockUpdates();
        level->OnKeyDown(c.key);
        // Finishes a fade still running, which shows that a key pressed during the opening fade is
        // dropped and not answered later.
        RunFades();
        EXPECT_EQ(level->GetFlow().IsGameMenuShown(), c.opens) << c.what;
        GameMenuDialog* shown = FindShown<GameMenuDialog>(&services.widgets);
        // The dialog hangs on the widget manager itself and not below the level.
        EXPECT_EQ(shown != nullptr && shown->GetParent() == &services.widgets, c.opens) << c.what;
        EXPECT_TRUE(Leaving().empty()) << c.what;
        services.widgets.RemoveChild(level.get());
        // As the dialog is no child of the level, it does not go with it by itself. Taking the
        // level off has to remove the menu too.
        EXPECT_EQ(FindShown<GameMenuDialog>(&services.widgets), nullptr) << c.what;
    }
}

TEST_F(ShownLevel, EscapeOpensTheGameMenuWhenTheLevelHasOne)
{
    // Made before the level is shown, as in the key cases above.
    level->GetFlow().MakeGameMenuAndLevelEnd();
    Show();
    RunFades();
    level->OnKeyDown(platform::Key::Escape);
    GameMenuDialog* menu = FindShown<GameMenuDialog>(&services.widgets);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetParent(), &services.widgets);
    EXPECT_TRUE(level->GetFlow().IsGameMenuShown());
    // A second press with the menu open only drops what is dragged.
    level->OnKeyDown(platform::Key::Escape);
    RunFades();
    // Neither press may save, release or start anything: opening the menu is not leaving the
    // level.
    EXPECT_TRUE(Leaving().empty());
}

TEST_F(ShownLevel, TransitionsFadeAndHandTheEndToTheCareerFlow)
{
    using Log = FakeGameServices::Log;
    // Two levels, so index 1 is the last of the career and index 0 is not. The object has a name
    // to make it last until the end of the test.
    const LevelsListScope career({"first", "last"});
    // The fade depends on more than the kind. Going back to the map gives fade 6 with alpha 0, but
    // fade 7 with alpha 255 when the level is both completed and the career's last. The statistics
    // differ as well: a completed level logs VICTORY, one left for the map unfinished logs
    // QUITGAME. The transition from the map and the zoom out ask nothing of the application.
    const struct
    {
        int kind;
        bool completed;
        bool lastCareerLevel;
        int fadeId;
        int alpha;
        Log expected;
    } cases[] = {
        {LevelFlow::TransitionFromMap, false, false, 2, 0, {}},
        // A restart releases the level and starts the player's level again.
        {LevelFlow::TransitionRestart,
         false,
         false,
         3,
         255,
         {"stats RESTART", "ReleaseLevel", "StartLevel 0 1 0 0"}},
        {LevelFlow::TransitionMainMenu,
         true,
         false,
         4,
         255,
         {"stats VICTORY", "SavePlayerProfiles", "ReleaseLevel", "ShowMainMenu"}},
        // The map comes behind the level while its invisible fade runs; the
        // level goes when the fade ends.
        {LevelFlow::TransitionBackToMap,
         true,
         false,
         6,
         0,
         {"stats VICTORY", "SavePlayerProfiles", "ShowGlobalMap 1 1", "ReleaseLevel"}},
        // The career's last level completed ends the game, not on the map.
        {LevelFlow::TransitionBackToMap,
         true,
         true,
         7,
         255,
         {"stats VICTORY", "SavePlayerProfiles", "ReleaseLevel"}},
        {LevelFlow::TransitionBackToMap,
         false,
         true,
         6,
         0,
         {"ShowGlobalMap 1 0", "stats QUITGAME", "SavePlayerProfiles", "ReleaseLevel"}},
        {LevelFlow::TransitionZoomOut, false, false, 9, 255, {}},
    };
    for (const auto& c : cases)
    {
        level = std::make_unique<LevelScreen>(services.Links());
        Show();
        // The opening fade has to be over, or the checks below would look at it and not at the
        // transition's fade.
        RunFades();
        // The player plays the last of two career levels, or the first.
        services.Profile().currentCareerLevel = c.lastCareerLevel ? 1 : 0;
        // Drops what making and showing the level logged, so that Leaving returns the requests of
        // the transition alone.
        services.log.clear();
        level->GetFlow().SetLevelCompleted(c.completed);
        level->GetFlow().StartTransition(c.kind);
        // An assertion and not an expectation, because the next lines use the fade through its
        // pointer.
        ASSERT_TRUE(level->GetFlow().IsFadeRunning()) << c.kind;
        EXPECT_EQ(level->GetFlow().GetScreenFade()->GetId(), c.fadeId) << c.kind;
        EXPECT_EQ(level->GetFlow().GetScreenFade()->GetColor().alpha, c.alpha) << c.kind;
        RunFades();
        // The order counts: on the way to the map ShowGlobalMap comes before ReleaseLevel, on the
        // way to the main menu ReleaseLevel comes first.
        EXPECT_EQ(Leaving(), c.expected) << c.kind;
        // The fake notes ReleaseLevel but does not destroy anything, so the level is still there
        // to be taken off.
        services.widgets.RemoveChild(level.get());
    }
}

TEST_F(ShownLevel, AFadeInEndingDoesNothingWhateverItsKind)
{
    Show();
    // The end of the fade is reported by hand, without frames. The range includes 3, 4, 6 and 7,
    // whose fades release the level when a transition started them, so here the direction alone
    // must stop that.
    for (int kind = 1; kind <= 9; ++kind)
        level->GetFlow().OnFadeFinished(ScreenFade::kDirectionIn, kind);
    EXPECT_TRUE(Leaving().empty());
}

TEST_F(ShownLevel, HidingTheLevelTakesItsWidgetsOffTheScreen)
{
    Show();
    // The background is a sibling of the level on the manager, not its child, so the level has to
    // take it off itself when it is hidden.
    ASSERT_EQ(level->GetBackgroundLayer()->GetParent(), &services.widgets);
    ASSERT_TRUE(level->GetFlow().IsFadeRunning());
    services.widgets.RemoveChild(level.get());
    EXPECT_EQ(level->GetBackgroundLayer()->GetParent(), nullptr);
    EXPECT_FALSE(level->GetFlow().IsFadeRunning());
    EXPECT_TRUE(services.widgets.GetChildren().empty());
}

TEST_F(ShownLevel, AGroundClickGivesFeedbackAndBuildsNothing)
{
    Show();
    // The halves give the centre of the square in column 7 and row 8.
    const Vector2 centre = level->GetGrid().GridToScreen(7.5f, 8.5f);
    level->OnMouseDown(centre.x, centre.y, 1);
    EXPECT_EQ(services.Only("sound Sounds/invalidAction").size(), 1u);
    // Its ripple spreads where the pointer clicked.
    const std::vector<LevelHintOverlay::Ripple>& ripples = level->GetHintOverlay()->GetRipples();
    ASSERT_EQ(ripples.size(), 1u);
    EXPECT_EQ(Vector2(ripples[0].x, ripples[0].y), centre);
    // Button 2 gives neither sound nor ripple, so both counts stay at one.
    level->OnMouseDown(centre.x, centre.y, 2);
    EXPECT_EQ(services.Only("sound Sounds/invalidAction").size(), 1u);
    EXPECT_EQ(ripples.size(), 1u);
    // A click off the grid is answered the same way.
    const Vector2 outside = level->GetGrid().GridToScreen(-3.5f, 40.5f);
    level->OnMouseDown(outside.x, outside.y, 1);
    EXPECT_EQ(services.Only("sound Sounds/invalidAction").size(), 2u);
    ASSERT_EQ(ripples.size(), 2u);
    EXPECT_EQ(Vector2(ripples[1].x, ripples[1].y), outside);
}

TEST_F(ShownLevel, UserActionsSetTheInputFilter)
{
    // An empty text and "all" switch the filter off; other names switch it on with their bits,
    // whatever their case. ExtinguishBuildings has two bits, 8 + 16 = 24. An unknown name such as
    // "Dance" still switches the filter on, with a mask of 0.
    const struct
    {
        const char* name;
        bool on;
        uint32_t mask;
    } cases[] = {
        {"", false, 0},           {"all", false, 0},          {"DragCreatures", true, 1},
        {"pickupitems", true, 2}, {"ToolConstruct", true, 4}, {"ExtinguishBuildings", true, 24},
        {"Dance", true, 0},
    };
    for (const auto& c : cases)
    {
        // All cases use the same level, so each call must replace the mask and not add to it: 1
        // followed by 2 has to give 2, not 3.
        level->GetFlow().AllowUserActions(c.name);
        EXPECT_EQ(services.widgets.IsInputFilterOn(), c.on) << c.name;
        // The mask is compared just while the filter is on; what it holds when off is left open.
        if (c.on)
        {
            EXPECT_EQ(services.widgets.GetInputFilterMask(), c.mask) << c.name;
        }
    }
}
