// The developer hotkeys against a host that records what they ask for.
#include "game/app/DeveloperHotkeys.h"

#include "game/app/career/PlayerProfiles.h"
#include "tests/framework/text/TextTestSupport.h"
#include "tests/game/support/LevelsListScope.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The game's services, the hotkeys' host and the profiles' host in one,
// with one player ("Tester") whose saves go to a temporary folder.
struct FakeHotkeysHost : FakeGameServices, DeveloperHotkeysHost
{
    // Members are built in the order they are declared, not in the order of this list. The folder
    // needs the temporary folder, and the profiles need the folder, the level names and the table,
    // so those four must stay declared before the profiles. The player is created in the body,
    // when the remaining members exist too.
    FakeHotkeysHost()
        : folder(temp.Root()), profiles(String(folder.c_str()), levels, table, careerFlow, *this)
    {
        bool created = false;
        profiles.SetCurrentProfile(profiles.FindOrCreateProfile(u"Tester", created));
    }
    // The error code overload keeps a failed removal from throwing out of a destructor. The body
    // runs before the members are destroyed, so the folder's name is still valid here.
    ~FakeHotkeysHost() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // GameServices.
    void AddInputListener(InputListener* l, bool) override { listeners.push_back(l); }
    // Removes by address, so an object that registered itself disappears from the list without any
    // other listener being touched.
    void RemoveInputListener(InputListener* l) override { std::erase(listeners, l); }
    // The career flow's stage: starts are logged and kept waiting, except
    // the one that sets a test's level up.
    PlayerProfiles* GetLoadedProfiles() override { return &profiles; }
    bool HasRunningLevel() override { return hasLevel; }
    // No level object is made: the flag alone stands for a running level, and the requested start
    // is ignored.
    void MakeLevel(const LevelStart&, bool) override { hasLevel = true; }
    // Only writes the log. The flag for a running level stays set, so a key that releases and
    // starts again still sees a level afterwards.
    void ReleaseLevel() override { log.push_back("release"); }
    void WriteLevelSave(const String&) override { log.push_back("save level"); }
    void WriteLevelStats(const char* event) override
    {
        log.push_back(std::string("stats ") + event);
    }
    // Returning false during set-up lets the career flow go on to MakeLevel at once. Otherwise the
    // request becomes one log line and true keeps it waiting, so no second level is made. Index 4
    // of the career from a save gives "from save 4 career"; without the save it gives "start 4
    // career". In a fresh start every kind other than career is first written as sandbox, so a
    // menu start reads "sandbox menu".
    bool DeferLevelStart(const LevelRequest& request) override
    {
        if (settingUp)
            return false;
        if (request.fromSave)
            log.push_back("from save " + std::to_string(request.index) +
                          (request.kind == LevelKind::Career ? " career" : "") +
                          (request.kind == LevelKind::Menu ? " menu" : ""));
        else
            log.push_back("start " + std::to_string(request.index) +
                          (request.kind == LevelKind::Career ? " career" : " sandbox") +
                          (request.kind == LevelKind::Menu ? " menu" : "") +
                          (request.kind == LevelKind::GameEnd ? " end" : ""));
        return true;
    }
    int GetSoundVolume() override { return sound; }
    void SetSoundVolume(int v) override { sound = v; }
    int GetMusicVolume() override { return music; }
    void SetMusicVolume(int v) override { music = v; }

    // DeveloperHotkeysHost.
    bool IsMenuLevel() override { return menuLevel; }
    bool AreLevelUpdatesBlocked() override { return blocked; }
    bool IsLevelFadeRunning() override { return fading; }
    bool IsCareerLevel() override { return career; }
    int32_t GetCurrentSandboxLevel() override { return sandboxLevel; }
    int32_t GetCareerLevelCount() override { return careerCount; }
    void ClickHudButton(int index) override { log.push_back("hud " + std::to_string(index)); }
    void AddVillagers(int count) override { log.push_back("villagers " + std::to_string(count)); }
    // Joins the whole list into one line in its own order, so a single call with three amounts can
    // be told from three calls. For example, 5000 of each of the ids 0 to 2 gives "resources
    // 0:5000 1:5000 2:5000".
    void ChangeResources(const AmountList& amounts) override
    {
        std::string line = "resources";
        for (int i = 0; i < amounts.GetCount(); ++i)
            line += " " + std::to_string(amounts[i].id) + ":" + std::to_string(amounts[i].amount);
        log.push_back(line);
    }
    void SetLevelWon() override { log.push_back("won"); }
    void SkipToLevelEnd() override { log.push_back("skip to end"); }
    bool IsGlobalMapShown() override { return mapShown; }
    // What the profiles file held when the map was shown again: the progress
    // must be saved before the map rebuilds from it.
    void ReshowGlobalMap() override
    {
        log.push_back("reshow map");
        // Reads the file during the call itself. A save made only after the map was shown would be
        // missing from this copy, although it would be in the file when the key press returns.
        savedBeforeReshow = temp.Read(profiles.GetProfilesPath().c_str());
    }
    void DeleteMenuLevelSave() override { log.push_back("delete menu save"); }

    // ProfileHost.
    bool IsInitialized() override { return true; }
    void ResetShownScore() override {}
    void ResetMapProgress() override {}

    // A career level of a twelve-level career runs, started through the
    // career flow.
    void PlayingCareer(int level)
    {
        // The flag covers just this one start, so setting up leaves the log empty and tests can
        // compare it as a whole. Once it is false again, further starts are logged and held back.
        settingUp = true;
        careerFlow.StartLevel({.index = level, .kind = LevelKind::Career});
        settingUp = false;
        career = true;
        // The profile gets the same index as the started level, so the two agree unless a test
        // changes one of them.
        SetCurrentCareer(level);
    }
    // Needs a current profile, because the pointer is used without a check. The same holds for
    // Profile below, so neither may be called after a test has set the profile to null.
    void SetCurrentCareer(int level) { profiles.GetCurrentProfile()->currentCareerLevel = level; }
    PlayerProfile& Profile() { return *profiles.GetCurrentProfile(); }

    // Declared first and so destroyed last: the folder exists before the profiles are built and
    // until they are gone.
    TempFolder temp;
    std::string folder;
    ProfileLevelNames levels;
    Array<int> table;
    PlayerProfiles profiles;
    std::vector<InputListener*> listeners;
    GameSettings settings;
    std::vector<std::string> log;
    // By default no level runs and no map is shown, so a test must choose one of them before a key
    // can do anything.
    bool hasLevel = false, menuLevel = false, blocked = false, fading = false;
    bool career = false, mapShown = false;
    int32_t sandboxLevel = 0, careerCount = 12;
    int sound = 100, music = 90;
    std::string savedBeforeReshow;
    bool settingUp = false;
    // Lists twelve levels to agree with careerCount, which the host reports to the hotkeys. The
    // last index is therefore 11, and a change to one of the two needs the same change to the
    // other.
    LevelsListScope careerLevels{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
};

// Builds the hotkeys the way the application does.
struct Hotkeys : DeveloperHotkeys
{
    // The one host fills the roles of services, hotkeys host and, through its profiles, profile
    // host. Building the object directly skips the cheats switch of CreateIfEnabled, which has its
    // own test.
    explicit Hotkeys(FakeHotkeysHost& host)
        : DeveloperHotkeys(host, host.careerFlow, host.settings, host, host.profiles)
    {
    }
};

using Log = std::vector<std::string>;

TEST(DeveloperHotkeys, ExistOnlyWithCheatsAndJoinTheListenersWhileAlive)
{
    FakeHotkeysHost host;
    // With cheats off there is no object at all, so no key press can reach the hotkeys by way of
    // the listeners.
    EXPECT_EQ(DeveloperHotkeys::CreateIfEnabled(false, host, host.careerFlow, host.settings, host,
                                                host.profiles),
              nullptr);
    EXPECT_TRUE(host.listeners.empty());
    {
        // The inner scope ends the object's life before the last check, which shows that
        // destruction takes it off the list. A listener left behind would be a dangling pointer.
        auto keys = DeveloperHotkeys::CreateIfEnabled(true, host, host.careerFlow, host.settings,
                                                      host, host.profiles);
        ASSERT_NE(keys, nullptr);
        ASSERT_EQ(host.listeners.size(), 1u);
        EXPECT_EQ(host.listeners[0], keys.get());
    }
    EXPECT_TRUE(host.listeners.empty());
}

TEST(DeveloperHotkeys, LevelKeysAreInertOnTheMenuLevelWhenBlockedAndDuringFades)
{
    // The keys are chosen for effects the checks below can see: 48 is '0' and toggles switch 0,
    // 'Q' toggles switch 1, 77 is 'M' and changes the volume, and the others write to the log when
    // a level accepts them.
    const int keys[] = {8, 13, 37, 48, 49, 50, 77, 82, 87, 116, 119, 220, 'Q'};
    for (int condition = 0; condition < 4; ++condition)
    {
        FakeHotkeysHost host;
        host.PlayingCareer(5);
        // Each pass sets a single obstacle: 0 takes the running level away, 1 makes it the menu
        // level, 2 blocks its updates and 3 runs a fade. Since the rest stays as in normal play, a
        // failure names the condition that was not respected.
        host.hasLevel = condition != 0;
        host.menuLevel = condition == 1;
        host.blocked = condition == 2;
        host.fading = condition == 3;
        Hotkeys hotkeys(host);
        for (int key : keys)
            hotkeys.OnKeyDown(key);
        EXPECT_TRUE(host.log.empty()) << condition;
        EXPECT_EQ(host.sound, 100) << condition;
        EXPECT_FALSE(host.settings.IsDeveloperSwitchOn(0)) << condition;
        EXPECT_FALSE(host.settings.IsDeveloperSwitchOn(1)) << condition;
    }
}

TEST(DeveloperHotkeys, SwitchKeysToggleTheirSwitch)
{
    struct Case
    {
        int key;
        int index;
        bool onMap;
    };
    // The key '0' appears twice because its meaning depends on the place: switch 0 in a level,
    // switch 9 on the world map.
    const Case cases[] = {{'0', 0, false}, {'Q', 1, false}, {'S', 2, false},
                          {'9', 3, false}, {'G', 5, false}, {'Z', 6, false},
                          {'H', 7, false}, {'F', 8, true},  {'0', 9, true}};
    for (const Case& c : cases)
    {
        FakeHotkeysHost host;
        // The map case leaves the level out, because a running level would take the key first.
        if (c.onMap)
            host.mapShown = true;
        else
            host.PlayingCareer(1);
        Hotkeys hotkeys(host);
        hotkeys.OnKeyDown(c.key);
        // Goes over all indices from 0 to 9, so a key that also turned on a neighbouring switch
        // would fail.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(host.settings.IsDeveloperSwitchOn(i), i == c.index)
                << c.key << " switch " << i;
        // The second press goes to the same object and settings, and must undo the first.
        hotkeys.OnKeyDown(c.key);
        EXPECT_FALSE(host.settings.IsDeveloperSwitchOn(c.index)) << c.key;
    }
    // Switch 4 has no key; 'F' means nothing in a level.
    FakeHotkeysHost host;
    host.PlayingCareer(1);
    Hotkeys hotkeys(host);
    hotkeys.OnKeyDown('F');
    for (int i = 0; i < GameSettings::kDeveloperSwitchCount; ++i)
        EXPECT_FALSE(host.settings.IsDeveloperSwitchOn(i)) << i;
}

TEST(DeveloperHotkeys, PreviousAndNextCareerLevelStopAtTheEndsAndNotInSandbox)
{
    struct Case
    {
        bool career;
        int current;
        int key;
        Log expected;
    };
    // Indices start at zero, so twelve levels end at 11. From 10 the key 13 still leads to 11, but
    // from 11 it does nothing, and key 8 does nothing at 0. In those cases the log must be empty:
    // the running level may not be released when there is nowhere to go.
    const Case cases[] = {
        {true, 3, 8, {"release", "start 2 career"}},
        {true, 3, 13, {"release", "start 4 career"}},
        {true, 0, 8, {}},
        {true, 11, 13, {}}, // the last of 12
        {true, 10, 13, {"release", "start 11 career"}},
        {false, 3, 8, {}},
        {false, 3, 13, {}},
    };
    for (const Case& c : cases)
    {
        FakeHotkeysHost host;
        host.PlayingCareer(c.current);
        // Must come after PlayingCareer, which sets the flag to true. With false the host reports
        // a sandbox level although the profile still has a career index.
        host.career = c.career;
        Hotkeys hotkeys(host);
        hotkeys.OnKeyDown(c.key);
        EXPECT_EQ(host.log, c.expected) << c.career << " " << c.current << " key " << c.key;
    }
}

TEST(DeveloperHotkeys, LevelActions)
{
    struct Case
    {
        int key;
        Log expected;
    };
    // Keys 38 and 40 share one button. An empty list, as for '5' and 'X', means the key must have
    // no logged effect in a level.
    const Case cases[] = {
        {37, {"hud 0"}},
        {38, {"hud 1"}},
        {40, {"hud 1"}},
        {39, {"hud 3"}},
        {'1', {"villagers 2"}},
        {'2', {"resources 0:100"}},
        {'3', {"resources 1:100"}},
        {'4', {"resources 2:100"}},
        {'6', {"resources 0:5000 1:5000 2:5000"}},
        {'W', {"won"}},
        {220, {"skip to end"}},
        {116, {"save level"}},
        {119, {"release", "from save 4 career"}},
        {'5', {}},
        {'X', {}},
    };
    for (const Case& c : cases)
    {
        FakeHotkeysHost host;
        // Level 4 is the source of the index expected for key 119, which releases the running
        // level before it asks for the saved one.
        host.PlayingCareer(4);
        Hotkeys hotkeys(host);
        hotkeys.OnKeyDown(c.key);
        EXPECT_EQ(host.log, c.expected) << "key " << c.key;
    }
}

TEST(DeveloperHotkeys, RestartWritesTheStatisticsFirstAndRestartsTheSameLevel)
{
    FakeHotkeysHost career;
    career.PlayingCareer(6);
    Hotkeys careerKeys(career);
    careerKeys.OnKeyDown('R');
    // The order matters: the statistics belong to the level that is about to be released, so they
    // are written while it still exists.
    EXPECT_EQ(career.log, (Log{"stats RESTART", "release", "start 6 career"}));

    FakeHotkeysHost sandbox;
    sandbox.PlayingCareer(6);
    // The profile keeps career index 6 while the sandbox index is 2. The expected "start 2
    // sandbox" shows that the index follows the kind of level being played.
    sandbox.career = false;
    sandbox.sandboxLevel = 2;
    Hotkeys sandboxKeys(sandbox);
    sandboxKeys.OnKeyDown('R');
    EXPECT_EQ(sandbox.log, (Log{"stats RESTART", "release", "start 2 sandbox"}));
}

TEST(DeveloperHotkeys, MuteTogglesByTheSoundVolumeAlone)
{
    struct Case
    {
        int sound, music;
        int expectedSound, expectedMusic;
    };
    // A sound volume of 2 or more counts as audible and sets both volumes to 0. At 1 or 0 both go
    // to the fixed values 100 and 90, whatever the music was: 1 and 50 become 100 and 90, and so
    // do 0 and 70. The earlier volumes are not brought back.
    const Case cases[] = {
        {100, 90, 0, 0}, {2, 0, 0, 0}, {1, 50, 100, 90}, {0, 0, 100, 90}, {0, 70, 100, 90},
    };
    for (const Case& c : cases)
    {
        FakeHotkeysHost host;
        host.PlayingCareer(1);
        host.sound = c.sound;
        host.music = c.music;
        Hotkeys hotkeys(host);
        hotkeys.OnKeyDown('M');
        EXPECT_EQ(host.sound, c.expectedSound) << c.sound << "/" << c.music;
        EXPECT_EQ(host.music, c.expectedMusic) << c.sound << "/" << c.music;
    }
}

TEST(DeveloperHotkeys, VolumeKeysStepByFiveWithinZeroToHundred)
{
    struct Case
    {
        int key;
        int sound, music;
        int expectedSound, expectedMusic;
    };
    // Keys 107 and 109 raise and lower the sound, 111 and 106 the music, and the other volume must
    // stay as it was. Steps are cut at the ends: 98 plus 5 gives 100 instead of 103, and 3 minus 5
    // gives 0.
    const Case cases[] = {
        {107, 50, 50, 55, 50}, {107, 98, 50, 100, 50}, {109, 50, 50, 45, 50}, {109, 3, 50, 0, 50},
        {111, 50, 50, 50, 55}, {111, 97, 97, 97, 100}, {106, 50, 50, 50, 45}, {106, 50, 4, 50, 0},
    };
    for (const Case& c : cases)
    {
        FakeHotkeysHost host;
        host.PlayingCareer(1);
        host.sound = c.sound;
        host.music = c.music;
        Hotkeys hotkeys(host);
        hotkeys.OnKeyDown(c.key);
        EXPECT_EQ(host.sound, c.expectedSound) << "key " << c.key;
        EXPECT_EQ(host.music, c.expectedMusic) << "key " << c.key;
    }
}

TEST(DeveloperHotkeys, WorldMapKeysOpenOrResetTheCareer)
{
    FakeHotkeysHost host;
    host.mapShown = true;
    // A current level other than 0 makes it visible that key 119 leaves it alone and raises just
    // the completed count, while key 120 resets both.
    host.SetCurrentCareer(5);
    Hotkeys hotkeys(host);
    hotkeys.OnKeyDown(119);
    // Completed 12, saved, then the map shown again.
    EXPECT_EQ(host.Profile().numCareerLevelsCompleted, 12);
    EXPECT_EQ(host.Profile().currentCareerLevel, 5);
    // Looks in the copy taken when the map was shown again, not in the file as it is now, so it
    // proves the order of saving and showing.
    EXPECT_NE(host.savedBeforeReshow.find("numCareerLevelsCompleted=\"12\""), std::string::npos);
    EXPECT_EQ(host.log, (Log{"reshow map"}));
    // Clearing both records keeps the results of key 119 from satisfying the checks for key 120.
    host.log.clear();
    host.savedBeforeReshow.clear();
    hotkeys.OnKeyDown(120);
    // Completed 0 and current 0, saved, the map shown again, the menu save gone.
    EXPECT_EQ(host.Profile().numCareerLevelsCompleted, 0);
    EXPECT_EQ(host.Profile().currentCareerLevel, 0);
    EXPECT_FALSE(host.savedBeforeReshow.empty());
    EXPECT_EQ(host.log, (Log{"reshow map", "delete menu save"}));
    // Level keys mean nothing on the map.
    host.log.clear();
    // The same keys act in a running level, so the empty log shows that the map has its own set of
    // keys.
    for (int key : {8, 13, int('R'), int('W'), 116})
        hotkeys.OnKeyDown(key);
    EXPECT_TRUE(host.log.empty());

    // A running level takes precedence over the map.
    FakeHotkeysHost both;
    both.mapShown = true;
    both.PlayingCareer(2);
    Hotkeys bothKeys(both);
    // With both present, key 119 loads the level's save. The map's meaning of the key would have
    // logged "reshow map" instead.
    bothKeys.OnKeyDown(119);
    EXPECT_EQ(both.log, (Log{"release", "from save 2 career"}));
}

TEST(DeveloperHotkeys, WorldMapCareerKeysNeedAProfile)
{
    FakeHotkeysHost host;
    host.mapShown = true;
    // Takes away the player that the host's constructor made. Both career keys must then stop
    // before showing the map again or deleting the menu save, since there is no progress to
    // change.
    host.profiles.SetCurrentProfile(nullptr);
    Hotkeys hotkeys(host);
    hotkeys.OnKeyDown(119);
    hotkeys.OnKeyDown(120);
    EXPECT_TRUE(host.log.empty());
}

} // namespace
