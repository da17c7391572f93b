// The application as the world map's host: the current profile's progress,
// the pictures of the global resource records, the world-map group's loading
// and the level flow this build does not have yet.
#include "tests/game/app/worldmap/GlobalMapTestSupport.h"

#include "game/app/MyGameApp.h"
#include "game/app/ResourceLoading.h"
#include "game/app/career/LevelRecord.h"
#include "game/app/resources/IngameResources.h"
#include "game/app/resources/ResourceGroups.h"
#include "game/app/worldmap/GlobalMapLevelPanel.h"

namespace
{

// The world-map group's loading as the application asks for it.
class CountingSteps : public ResourceLoadingSteps
{
public:
    explicit CountingSteps(std::vector<std::string>& calls) : calls(calls) {}
    void LoadGlobalMapScreenResources() override { calls.push_back("load map group"); }
    void ReleaseGlobalMapScreenResources() override { calls.push_back("release map group"); }

    // The list belongs to the fixture. The steps object lives inside the application, so the list
    // has to outlive the application.
    std::vector<std::string>& calls;
};

// An application that is never initialised: no window, no loader. Its
// profiles are read from the test's folder on request.
class MapTestApp : public MyGameApp
{
public:
    // The base class needs a complete machine before any member of this class exists, so the
    // machine comes from a static function called in the initialiser. The two lists are only
    // passed on to it.
    MapTestApp(std::vector<std::string>& calls, std::vector<uint32_t>& sleeps)
        : MyGameApp(Machine(calls, sleeps))
    {
    }
    using MyGameApp::LoadPlayerProfiles;
    // What the tests set up.
    using MyGameApp::careerFlow;
    using MyGameApp::gameSettings;
    using MyGameApp::globalMapScreen;
    using MyGameApp::initialized;
    using MyGameApp::loadingProgress;
    using MyGameApp::userDataFolder;

private:
    // Static because it runs before the base class is constructed, when there is no object to call
    // it on. Both lists are captured by reference, so what the application does later still
    // reaches the test.
    static GameMachine Machine(std::vector<std::string>& calls, std::vector<uint32_t>& sleeps)
    {
        GameMachine machine;
        // Records the requested time and returns at once, so a test can check a wait without
        // waiting.
        machine.app.sleep = [&sleeps](uint32_t ms) { sleeps.push_back(ms); };
        machine.loadingSteps = std::make_unique<CountingSteps>(calls);
        return machine;
    }
};

// The member order matters here: what the application refers to is declared before it, so it is
// made earlier and destroyed later.
struct AppFixture
{
    // Three levels make the career indices 0 to 2 valid. The list is global, so it has to be in
    // place before a test builds level names or asks for a save path.
    AppFixture() { SetCareerLevels({{100, 100}, {200, 200}, {300, 300}}); }
    ~AppFixture()
    {
        // The resource records and the levels list are global and live on after the test. They are
        // emptied here so that no picture or level of one test shows up in the next.
        globalMapScreenResources.Clear();
        ingameResources.Clear();
        SetCareerLevels({});
    }

    // Declared first and so destroyed last: the folder is still there while the application that
    // reads its profiles from it goes away.
    TempFolder folder;
    std::vector<std::string> calls;
    std::vector<uint32_t> sleeps;
    // Takes references to the two lists above, so it must stay below them.
    MapTestApp app{calls, sleeps};
    // After the application, which sets up the log of its own.
    LogCapture log;
    // The same application seen through the interface the map uses, so the tests call what the map
    // would call.
    GlobalMapHost& host = app;
    GameServices& services = app;
};

} // namespace

TEST(MyGameAppWorldMap, WithoutAProfileNothingIsCompletedAndNoLevelRuns)
{
    AppFixture f;
    f.app.userDataFolder = f.folder.Path("") + "/";
    // The folder has to be set first, since the profiles are looked for there. It is empty, so the
    // load finds no profile and none becomes current.
    f.app.LoadPlayerProfiles();
    EXPECT_EQ(f.app.GetPlayerProfiles()->GetCareerLevelsCompleted(), 0);
    EXPECT_EQ(f.host.GetCurrentCareerLevel(), 0);
    EXPECT_FALSE(f.host.IsExpertResult(0));
    EXPECT_EQ(f.host.GetTrophyCounters(), nullptr);
    EXPECT_EQ(f.app.GetPlayerProfiles()->GetTrophyGrades(), nullptr);
    EXPECT_STREQ(f.host.GetGlobalMapFilePath().c_str(), "Data/GlobalMap.xml");

    // No level runs: none is won, none has a background layer, and the zoom
    // into one does nothing.
    EXPECT_FALSE(f.app.IsLevelWon());
    EXPECT_EQ(f.host.GetLevelBackgroundLayer(), nullptr);
    f.host.StartLevelZoomTransition();
    EXPECT_FALSE(f.app.HasRunningLevel());
}

TEST(MyGameAppWorldMap, TheCurrentProfileGivesTheProgressExpertResultsAndTrophies)
{
    AppFixture f;
    f.app.userDataFolder = f.folder.Path("") + "/";
    f.app.LoadPlayerProfiles();
    bool created = false;
    PlayerProfile* profile = f.app.GetPlayerProfiles()->FindOrCreateProfile(u"Ann", created);
    ASSERT_NE(profile, nullptr);
    // Made current as on a running application, whose window already has the
    // profile's mode (before start-up the window would be made here).
    f.app.initialized = true;
    f.app.GetPlayerProfiles()->SetCurrentProfile(profile);
    f.app.initialized = false;
    // The count and the index are given different values, 2 and 1, so that a mix-up of the two
    // would show below.
    profile->numCareerLevelsCompleted = 2;
    profile->currentCareerLevel = 1;
    // Built from the global levels list the fixture has set. Records are stored together with
    // these names, so the list must be filled before this call.
    const ProfileLevelNames names = MakeProfileLevelNames(GetLevelsDescription());
    LevelRecord expert;
    expert.isExpertResult = true;
    profile->SetCareerRecord(1, expert, names);
    // A plain record for level 0 next to the expert one for level 1, and none for level 2: the
    // three answers checked below then have three different causes.
    profile->SetCareerRecord(0, LevelRecord(), names);

    EXPECT_EQ(f.app.GetPlayerProfiles()->GetCareerLevelsCompleted(), 2);
    EXPECT_EQ(f.host.GetCurrentCareerLevel(), 1);
    EXPECT_FALSE(f.host.IsExpertResult(0)) << "completed, not expert";
    EXPECT_TRUE(f.host.IsExpertResult(1));
    EXPECT_FALSE(f.host.IsExpertResult(2)) << "no record";
    EXPECT_FALSE(f.host.IsExpertResult(7)) << "outside the levels";
    // Compares addresses: the host hands out the profile's own counters and not a copy, so they
    // are valid only as long as the profile is.
    EXPECT_EQ(f.host.GetTrophyCounters(), &profile->trophies);
    EXPECT_EQ(f.app.GetPlayerProfiles()->GetTrophyGrades(), &profile->trophyGrades);
}

TEST(MyGameAppWorldMap, ThePicturesComeFromTheWorldMapAndInGameRecords)
{
    AppFixture f;
    using Slot = GlobalMapScreenResources::Slot;
    std::vector<std::unique_ptr<Bitmap>> pictures;
    // Fills one slot and returns the picture for the later comparison. The slot gets a plain
    // pointer while the vector keeps the ownership. Growing the vector moves only the owning
    // pointers, so slots filled earlier stay valid.
    auto put = [&](ResourceBase*& slot)
    {
        pictures.push_back(MakePicture(4, 4));
        slot = pictures.back().get();
        return pictures.back().get();
    };
    // A group of pictures takes consecutive slots from its first one on, so slot FogWar + 2 must
    // come out as fog[2]. Offsets other than 0 also show that the index is carried over.
    Bitmap* fog = put(globalMapScreenResources.slots[Slot::FogWar + 2]);
    Bitmap* layer = put(globalMapScreenResources.slots[Slot::WorldLayers + 1]);
    Bitmap* overlay = put(globalMapScreenResources.slots[Slot::OverlayLayers]);
    Bitmap* wayPoint = put(globalMapScreenResources.slots[Slot::WayPoint]);
    Bitmap* ship = put(globalMapScreenResources.slots[Slot::HiddenObjectShip]);
    Bitmap* wave = put(globalMapScreenResources.slots[Slot::SeaWave]);
    // The clouds come from the in-game record, unlike the pictures above, so the result is put
    // together from two records.
    Bitmap* cloud = put(ingameResources.slots[IngameResources::Clouds + 1]);

    const GlobalMapImages images = f.host.GetGlobalMapImages();
    EXPECT_EQ(images.fog[2], fog);
    // A slot nobody filled comes out as null and does not shift its neighbours.
    EXPECT_EQ(images.fog[0], nullptr);
    EXPECT_EQ(images.map[1], layer);
    EXPECT_EQ(images.overlay[0], overlay);
    EXPECT_EQ(images.wayPoint, wayPoint);
    EXPECT_EQ(images.hiddenObject[1], ship);
    EXPECT_EQ(images.seaWave, wave);
    EXPECT_EQ(images.clouds[1], cloud);
    EXPECT_EQ(images.flags, nullptr) << "a picture is no animation";
    EXPECT_EQ(images.water, nullptr);
}

TEST(MyGameAppWorldMap, TheWorldMapGroupLoadsOnceAndWaitsThroughTheMachine)
{
    AppFixture f;
    EXPECT_FALSE(f.host.IsGlobalMapGroupLoaded());
    EXPECT_FALSE(f.app.loadingProgress.HasLoadingThreadEnded());
    f.host.LoadGlobalMapGroup();
    // The group is already in, so this second request must not reach the loading steps. The call
    // list below would otherwise hold two loads.
    f.host.LoadGlobalMapGroup();
    EXPECT_TRUE(f.host.IsGlobalMapGroupLoaded());
    f.host.UnloadGlobalMapGroup();
    EXPECT_FALSE(f.host.IsGlobalMapGroupLoaded());
    EXPECT_EQ(f.calls, (std::vector<std::string>{"load map group", "release map group"}));

    // Goes to the machine's sleep function, which only notes the 100 here.
    f.host.SleepWhileLoading(100);
    EXPECT_EQ(f.sleeps, std::vector<uint32_t>{100});
    f.app.loadingProgress.SetMemoryEfficientLoading(true);
    EXPECT_TRUE(f.app.loadingProgress.IsMemoryEfficientLoading());
}

TEST(MyGameAppWorldMap, TheProfileGivesThePanelItsScoreItemsAndFlags)
{
    AppFixture f;
    // Asked before any profiles are loaded: the host has to answer 0 even then.
    EXPECT_EQ(f.host.GetTotalScore(), 0u);
    f.app.userDataFolder = f.folder.Path("");
    f.app.LoadPlayerProfiles();
    PlayerProfiles& profiles = *f.app.GetPlayerProfiles();
    EXPECT_FALSE(profiles.HasItem(8));
    EXPECT_FALSE(profiles.HasFlag(3));
    profiles.SetFlag(3, true); // no profile: dropped
    EXPECT_FALSE(profiles.HasFlag(3));

    bool created = false;
    PlayerProfile* profile = f.app.GetPlayerProfiles()->FindOrCreateProfile(u"Ann", created);
    ASSERT_NE(profile, nullptr);
    f.app.initialized = true;
    f.app.GetPlayerProfiles()->SetCurrentProfile(profile);
    f.app.initialized = false;
    const ProfileLevelNames names = MakeProfileLevelNames(GetLevelsDescription());
    LevelRecord record;
    record.scores = 1200;
    profile->SetCareerRecord(0, record, names);
    profile->SetItem(9, true);

    // Compared with the profile's own total, so the test does not depend on how a total is made
    // from records. The next line rules out that both are merely zero.
    EXPECT_EQ(f.host.GetTotalScore(), profile->GetTotalScore());
    EXPECT_GT(f.host.GetTotalScore(), 0u);
    EXPECT_TRUE(profiles.HasItem(9));
    EXPECT_FALSE(profiles.HasItem(8));
    // Set through the profiles and read from the profile itself, then back through the profiles:
    // both ways must reach the current profile.
    profiles.SetFlag(4, true);
    EXPECT_TRUE(profile->HasFlag(4));
    EXPECT_TRUE(profiles.HasFlag(4));

    // A career level's save is a file in the player's folder.
    CareerFlow& career = *f.app.careerFlow;
    EXPECT_FALSE(career.SaveExists(false, 1, false));
    // The file number is the level index plus one: index 1 gives 2.sav, inside a folder named
    // after the profile's id.
    const String save = career.GetSavePath(false, 1, false);
    EXPECT_STREQ(save.c_str(),
                 f.folder.Path(std::string(profile->GetUidText().c_str()) + "/2.sav").c_str());
    // Only 2.sav is written, so index 1 now has a save while index 0 still has none.
    f.folder.Write(std::string(profile->GetUidText().c_str()) + "/2.sav", "save");
    EXPECT_TRUE(career.SaveExists(false, 1, false));
    EXPECT_FALSE(career.SaveExists(false, 0, false));
    // Outside the levels list there is no save to look for.
    EXPECT_TRUE(career.GetSavePath(false, 3, false).IsEmpty());
    profile->currentCareerLevel = 9; // a damaged profile
    EXPECT_TRUE(career.GetSavePath(false, -1, false).IsEmpty());
}

TEST(MyGameAppWorldMap, ANewPlayerResetsTheScoreTheMapsPanelShows)
{
    AppFixture f;
    f.app.userDataFolder = f.folder.Path("") + "/";
    f.app.LoadPlayerProfiles();
    // The plain pointer is kept because the application takes the ownership a few lines below. It
    // stays usable as long as the application keeps this map.
    auto* map =
        new GlobalMapScreen(f.app, *f.app.careerFlow, *f.app.GetPlayerProfiles(),
                            f.app.gameSettings, f.app.loadingProgress, f.app, &f.app, &f.app);
    f.app.globalMapScreen.reset(map); // the application deletes it
    // Any value other than UnsetScore will do. It has to be set before the profile changes, or the
    // reset would have nothing to undo.
    map->GetPanel().SetShownScore(1234);
    bool created = false;
    PlayerProfile* profile = f.app.GetPlayerProfiles()->FindOrCreateProfile(u"Bo", created);
    f.app.initialized = true;
    // This change of the current profile is what must reach the map's panel. The map therefore has
    // to be installed in the application beforehand.
    f.app.GetPlayerProfiles()->SetCurrentProfile(profile);
    f.app.initialized = false;
    EXPECT_EQ(map->GetPanel().GetShownScore(), GlobalMapLevelPanel::UnsetScore);
    EXPECT_EQ(f.log.Count("not part of this build"), 0);

    // A new profile's first level is not newly opened; the expert trophy
    // waits for the map.
    map->lastAvailableLevel = 2;
    f.app.ResetMapProgress();
    EXPECT_EQ(map->lastAvailableLevel, -1);
    f.app.ShowExpertTrophyOnMap();
    EXPECT_TRUE(map->expertAwardPending);
}

TEST(MyGameAppWorldMap, ThePanelsPicturesAndTheMachinesFigures)
{
    AppFixture f;
    using Slot = GlobalMapScreenResources::Slot;
    std::vector<std::unique_ptr<Bitmap>> pictures;
    // The slot only borrows the picture and the vector owns it, as in the test of the map's
    // pictures above.
    auto put = [&](ResourceBase*& slot)
    {
        pictures.push_back(MakePicture(4, 4));
        slot = pictures.back().get();
        return pictures.back().get();
    };
    Bitmap* big = put(globalMapScreenResources.slots[Slot::ButtonBig]);
    Bitmap* bar = put(globalMapScreenResources.slots[Slot::RankBarFull]);
    Bitmap* trophies = put(globalMapScreenResources.slots[Slot::TrophiesPanel]);
    // Item 12 is filled and 13 is left empty, so an index that is off by one would fail one of the
    // two checks below.
    Bitmap* shoes = put(globalMapScreenResources.slots[Slot::Items + 12]);
    const GlobalMapImages images = f.host.GetGlobalMapImages();
    EXPECT_EQ(images.buttonBig, big);
    EXPECT_EQ(images.rankBarFull, bar);
    EXPECT_EQ(images.trophiesPanel, trophies);
    EXPECT_EQ(images.items[12], shoes);
    EXPECT_EQ(images.items[13], nullptr);
    EXPECT_EQ(images.scrollArrow, nullptr);
    EXPECT_EQ(f.host.GetRankTipImage(), nullptr) << "the heads-up display's group is not in";

    // Without devices there is nothing to flush and no texture counted.
    f.app.loadingProgress.FlushCaches();
    EXPECT_EQ(f.app.gameSettings.GetTextureBytes(), 0u);
    // Cheats are switched on in the settings but read through the interface the screens use, which
    // shows that both look at the same value.
    ScreensHost& screens = f.app;
    EXPECT_FALSE(screens.IsCheatsEnabled());
    f.app.gameSettings.SetCheatsEnabled(true);
    f.app.loadingProgress.SetNumTotalResources(321);
    EXPECT_TRUE(screens.IsCheatsEnabled());
    EXPECT_EQ(f.app.loadingProgress.GetNumTotalResources(), 321);
    EXPECT_FALSE(f.app.loadingProgress.HasInGameResources());
}
