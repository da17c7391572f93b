/*
 * Decides which level runs next and what its end means for the player's progress, saves and next
 * screen. A request becomes either a level restored from its save or one started from its file,
 * and a finished or abandoned level leads to a recorded result, a written or deleted save and a
 * new screen. The stage carries out these decisions. The methods share the kind of the running
 * level and the current index kept in the profile; both select the level list, description and
 * save path, so they must be set before those are asked for.
 */
#include "game/app/career/CareerFlow.h"

#include "framework/core/Exception.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/Log.h"
#include "game/app/career/CareerProgress.h"
#include "game/app/career/CareerStage.h"
#include "game/app/career/LevelStart.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/LoadingProgress.h"

namespace
{

const char* const kOutOfRange = "Level number out of range.";

// The list a level index refers to, and the profile's place in it.
int32_t& CurrentLevelOfList(PlayerProfile& profile, bool career)
{
    // The result is a reference into the profile, so assigning to it moves the player's place in
    // that list.
    return career ? profile.currentCareerLevel : profile.currentSandboxLevel;
}

const Array<LevelDescription>& LevelList(bool career)
{
    LevelsDescription& levels = GetLevelsDescription();
    return career ? levels.careerLevels : levels.sandboxLevels;
}

// What a level started by name is told of its place in the career; the main
// menu's level has no music, fire or wish setting of its own.
LevelStart MakeLevelStart(const String& name, bool menu, const LevelDescription& description)
{
    LevelStart start;
    start.name = name;
    start.menu = menu;
    if (!menu)
    {
        start.music = description.nameMusic;
        start.fireAvailable = description.fireAvailable;
        start.wishesAvailable = description.wishesAvailable;
    }
    return start;
}

} // namespace

CareerFlow::CareerFlow(CareerStage& stage, const LoadingProgress& loading,
                       const ProfileLevelNames& levelNames)
    : stage(stage), loading(loading), levelNames(levelNames)
{
}

// The profile is looked up afresh on each call. Null means that the profiles are not loaded or
// that none is chosen.
PlayerProfile* CareerFlow::GetCurrentProfile()
{
    PlayerProfiles* profiles = stage.GetLoadedProfiles();
    return profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
}

// A negative index stands for the profile's current level, or 0 without a profile. Resolving also
// stores the result: in a list of 12 levels, 3 makes level 3 current and returns 3, -1 returns the
// stored index, and 12 throws.
int32_t CareerFlow::ResolveLevelIndex(int32_t index, bool career)
{
    PlayerProfile* profile = GetCurrentProfile();
    if (index < 0)
        index = profile != nullptr ? CurrentLevelOfList(*profile, career) : 0;
    // This test also covers an index taken from the profile, which may not fit the list. An empty
    // list makes every index throw.
    if (index < 0 || index >= LevelList(career).GetCount())
        throw ArgumentException(kOutOfRange);
    if (profile != nullptr)
        CurrentLevelOfList(*profile, career) = index;
    return index;
}

// A start the stage defers ends here before anything is changed. Otherwise the save is tried first
// if the request wants it, and a restore that returns false falls through to a fresh start.
void CareerFlow::StartLevel(const LevelRequest& request)
{
    TRACE_BEGIN
    if (stage.DeferLevelStart(request))
        return;
    if (request.fromSave && RestoreFromSave(request))
        return;
    StartFromFile(request);
    TRACE_END("CareerFlow::StartLevel")
}

void CareerFlow::StartOptionLevel(int32_t index)
{
    PlayerProfiles* profiles = stage.GetLoadedProfiles();
    // A profile is supplied only if the profiles are loaded and none is chosen. Without loaded
    // profiles the level starts with no profile at all.
    if (profiles != nullptr && profiles->GetCurrentProfile() == nullptr)
    {
        bool created = false;
        profiles->SetCurrentProfile(profiles->FindOrCreateProfile(u"Default", created));
    }
    StartLevel({.index = index, .kind = LevelKind::Career});
}

bool CareerFlow::RestoreFromSave(const LevelRequest& request)
{
    // The kind has to be set first, since the questions about the level's kind below depend on it.
    running = request.kind;
    if (IsGameEnd())
        return false;
    String path;
    // The menu's level has no place in a list, so its index of 0 is ignored. For the others,
    // resolving the index also makes it the profile's current level, which
    // GetCurrentLevelDescription relies on further down.
    if (IsMenuLevel())
        path = GetSavePath(true, 0, true);
    else
        path =
            GetSavePath(!IsCareerLevel(), ResolveLevelIndex(request.index, IsCareerLevel()), false);
    if (path.IsEmpty() || !FileExists(path))
        return false;
    // The running level stays until a restored one replaces it; a save that
    // cannot be restored is deleted and the level starts afresh, as when
    // there is no save.
    const LevelDescription& description = GetCurrentLevelDescription();
    const String name = IsMenuLevel() ? GetLevelsDescription().menuLevel.name : description.name;
    return stage.RestoreLevel(MakeLevelStart(name, IsMenuLevel(), description), path);
}

void CareerFlow::StartFromFile(const LevelRequest& request)
{
    // One level runs at a time: the one still running (the main menu's, or
    // one a developer key replaces) goes first, as what it was.
    if (stage.HasRunningLevel())
        stage.ReleaseLevel();
    // The kind changes only after the old level is released, so that the release still sees the
    // old kind.
    running = request.kind;
    String name;
    if (IsMenuLevel())
        name = GetLevelsDescription().menuLevel.name;
    else if (IsGameEnd())
        name = "game_end";
    else
        name = LevelList(IsCareerLevel())[ResolveLevelIndex(request.index, IsCareerLevel())].name;
    // At the end of the game the current description is the menu level's entry, but the menu flag
    // is false, so that entry's music, fire and wish settings are passed along.
    stage.MakeLevel(MakeLevelStart(name, IsMenuLevel(), GetCurrentLevelDescription()), IsGameEnd());
}

// An empty string means that there is no save to speak of: no profile, the end of the game, or an
// index outside the list. A level named "forest" yields the profile's save folder followed by
// "/forest.sav".
String CareerFlow::GetSavePath(bool sandbox, int32_t index, bool isMenu)
{
    PlayerProfile* profile = GetCurrentProfile();
    if (profile == nullptr || IsGameEnd())
        return String();
    String name;
    if (isMenu)
    {
        name = GetLevelsDescription().menuLevel.name;
    }
    else
    {
        // A negative index stands for the profile's current level in the chosen list. Unlike
        // ResolveLevelIndex, this method leaves the profile unchanged.
        if (index < 0)
            index = CurrentLevelOfList(*profile, !sandbox);
        const Array<LevelDescription>& list = LevelList(!sandbox);
        // The callers keep the index inside the list; one outside names no save.
        if (index < 0 || index >= list.GetCount())
            return String();
        name = list[index].name;
    }
    // The profile was obtained through the loaded profiles, so they are not null here.
    return stage.GetLoadedProfiles()->GetSaveFolder(*profile) + "/" + name + ".sav";
}

bool CareerFlow::SaveExists(bool sandbox, int32_t index, bool isMenu)
{
    const String path = GetSavePath(sandbox, index, isMenu);
    return !path.IsEmpty() && FileExists(path);
}

bool CareerFlow::HasRunningLevel()
{
    return stage.HasRunningLevel();
}

bool CareerFlow::IsLevelWon()
{
    return stage.IsLevelWon();
}

// There is always an answer: the menu and the end of the game use the menu level's entry, and a
// missing profile or an unusable index leads to the first career level, or to the menu entry if
// the career list is empty.
const LevelDescription& CareerFlow::GetCurrentLevelDescription()
{
    LevelsDescription& levels = GetLevelsDescription();
    if (IsMenuLevel() || IsGameEnd())
        return levels.menuLevel;
    if (PlayerProfile* profile = GetCurrentProfile())
    {
        const int32_t index = CurrentLevelOfList(*profile, IsCareerLevel());
        const Array<LevelDescription>& list = LevelList(IsCareerLevel());
        if (index >= 0 && index < list.GetCount())
            return list[index];
    }
    if (levels.careerLevels.IsEmpty())
        return levels.menuLevel;
    return levels.careerLevels[0];
}

bool CareerFlow::IsLastCareerLevelCurrent()
{
    const PlayerProfile* profile = GetCurrentProfile();
    const int32_t count = GetLevelsDescription().careerLevels.GetCount();
    // Testing the count first keeps an empty list from matching a stored index of -1. With 10
    // levels the last one is index 9.
    return profile != nullptr && count > 0 && profile->currentCareerLevel == count - 1;
}

void CareerFlow::SaveCurrentLevel()
{
    PlayerProfile* profile = GetCurrentProfile();
    if (IsGameEnd() || profile == nullptr || !stage.HasRunningLevel())
        return;
    // The folder is created before the stage writes, as a new profile may not have one yet.
    const String folder = stage.GetLoadedProfiles()->GetSaveFolder(*profile);
    if (!DirectoryExists(folder))
        MakePath(folder);
    const int32_t index = IsMenuLevel() ? -1 : CurrentLevelOfList(*profile, IsCareerLevel());
    const String path = GetSavePath(!IsCareerLevel(), index, IsMenuLevel());
    if (!path.IsEmpty())
        stage.WriteLevelSave(path);
}

// The level is saved while it still exists, then the profiles, and only then is it released. The
// profiles are written even when no level save is.
void CareerFlow::SaveAndReleaseLevel()
{
    if (GetCurrentProfile() != nullptr && !IsGameEnd())
        SaveCurrentLevel();
    stage.SavePlayerProfiles();
    stage.ReleaseLevel();
}

void CareerFlow::ReleaseLevel()
{
    stage.ReleaseLevel();
}

void CareerFlow::WriteLevelStats(const char* event)
{
    stage.WriteLevelStats(event);
}

// Statistics and the completed level are taken from the stage before the release. With quitting
// set, the method stops after the bookkeeping and leaves the next screen to the caller; keepLevel
// leaves the level in place for a transition still to come.
void CareerFlow::OnLevelCompleted(bool quitting, bool keepLevel)
{
    stage.WriteLevelStats("VICTORY");
    PlayerProfile* profile = GetCurrentProfile();
    const bool wasGameEnd = IsGameEnd();
    // The index -1 names the current level, so the path is built before the recording below gets
    // to change the profile. A finished level must not be resumed, hence the deletion; if that
    // fails, it is only logged.
    const String save = GetSavePath(!IsCareerLevel(), -1, IsMenuLevel());
    if (!save.IsEmpty() && FileExists(save) && !RemoveFile(save))
        LogPrintf("warning: can't delete '%s'.\n", save);
    CareerStep step;
    const bool recorded = IsCareerLevel() && profile != nullptr;
    if (recorded)
        step = RecordCareerCompletion(*profile, stage.GetCompletedLevel(),
                                      GetLevelsDescription().careerLevels.GetCount(), levelNames);
    stage.SavePlayerProfiles();
    if (!keepLevel)
        stage.ReleaseLevel();
    if (quitting)
        return;
    // The last career level leads to the end of the game, other career levels to the map, and the
    // end of the game back to the map. Any other level opens no screen here.
    if (recorded && step.finished)
        StartLevel({.kind = LevelKind::GameEnd});
    else if (recorded)
        stage.ShowGlobalMap(true, step.unlocked);
    else if (wasGameEnd)
        stage.ShowGlobalMap(true, false);
}

// The level is kept because its way out is still playing; OnLevelTransitionEnded releases it.
void CareerFlow::OnLevelLeaving(bool completed)
{
    bool unlocked = false;
    if (completed)
    {
        OnLevelCompleted(true, true);
        const PlayerProfile* profile = GetCurrentProfile();
        // With 5 levels completed and level index 5 current, the map is told of a new level; with
        // index 6 it is not.
        unlocked =
            profile != nullptr && profile->numCareerLevelsCompleted >= profile->currentCareerLevel;
    }
    // In memory-efficient mode the map is shown only after the level's release, in the
    // BackToMapTransition case below.
    if (!loading.IsMemoryEfficientLoading())
        stage.ShowGlobalMap(true, unlocked);
}

void CareerFlow::OnLevelTransitionEnded(int32_t kind, bool completed)
{
    switch (kind)
    {
    case RestartTransition:
    {
        // Trophy progress from the abandoned attempt is taken back before the level starts again,
        // so it is not counted twice.
        if (PlayerProfile* profile = GetCurrentProfile())
            profile->UndoLevelTrophyProgress();
        stage.WriteLevelStats("RESTART");
        if (completed)
            OnLevelCompleted(true, false);
        else
            stage.ReleaseLevel();
        int32_t index = 0;
        if (PlayerProfile* profile = GetCurrentProfile())
            index = CurrentLevelOfList(*profile, IsCareerLevel());
        StartLevel({.index = index, .kind = LevelKind::Career});
        break;
    }
    case MainMenuTransition:
        if (completed)
        {
            // The quitting flag keeps the map from opening, as the main menu follows.
            OnLevelCompleted(true, false);
        }
        else
        {
            stage.WriteLevelStats("QUITGAME");
            SaveAndReleaseLevel();
        }
        stage.ShowMainMenu();
        break;
    case BackToMapTransition:
        if (completed)
        {
            // OnLevelLeaving has the victory recorded when a completed level is left, so only the
            // release remains.
            stage.ReleaseLevel();
        }
        else
        {
            stage.WriteLevelStats("QUITGAME");
            SaveAndReleaseLevel();
        }
        if (loading.IsMemoryEfficientLoading())
            stage.ShowGlobalMap(true, false);
        break;
    case LastLevelTransition:
        // With neither flag set, the level is released and the next screen, the end of the game or
        // the map, is chosen from the recorded step.
        OnLevelCompleted(false, false);
        break;
    default:
        break;
    }
}

void CareerFlow::ShowGlobalMap(bool enterAtCurrentLevel, bool newLevelUnlocked)
{
    stage.ShowGlobalMap(enterAtCurrentLevel, newLevelUnlocked);
}

void CareerFlow::ShowMainMenu()
{
    stage.ShowMainMenu();
}

void CareerFlow::QuitWithCode(int code)
{
    stage.QuitWithCode(code);
}
