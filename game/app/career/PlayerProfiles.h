#pragma once
// The players of this computer: the profile list with one current profile,
// kept whole in "profiles.xml" in the per-user data folder (read once at
// start-up, rewritten after every level save or completion, on option changes
// and at exit). The application owns one and forwards its operations here.
#include "framework/core/Array.h"
#include "framework/core/Random.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"
#include "game/app/career/PlayerProfile.h"

#include <cstdint>
#include <functional>
#include <memory>

class CareerFlow;

// The application's side of the profiles: the machine that a player's
// volumes and window mode are applied to, whether the window exists yet, and
// the world map's memory of the player's progress. The game application
// implements it.
class ProfileHost : public TrophyAwardListener
{
public:
    // The volumes, 0 to 100, applied at once (nothing is applied without an
    // audio device, whose sound volume then reads 0).
    virtual int GetMusicVolume() = 0;
    virtual void SetMusicVolume(int volume) = 0;
    virtual int GetSoundVolume() = 0;
    virtual void SetSoundVolume(int volume) = 0;
    // The window mode; a switch to windowed may be refused (the desktop is
    // too small or has too few colours).
    virtual bool IsWindowed() = 0;
    virtual void SetWindowMode(bool windowed) = 0;
    // False while the application starts: the first window-mode switch then
    // creates the window.
    virtual bool IsInitialized() = 0;
    // The world map's level panel (when it exists) forgets the score it shows,
    // so the next showing starts at the new player's total without counting up.
    virtual void ResetShownScore() = 0;
    // The world map forgets its last available level (a new player was made).
    virtual void ResetMapProgress() = 0;
};

class PlayerProfiles
{
public:
    // The levels list, trophy table, career flow and host must outlive this
    // object; the host gives the window mode and volumes a profile keeps, the
    // career flow whether a won level runs.
    // The random source returns 0..n-1 for n (the process-wide generator by
    // default).
    PlayerProfiles(const String& userDataFolder, const ProfileLevelNames& levels,
                   const Array<int>& trophyNeedTable, CareerFlow& career, ProfileHost& host,
                   std::function<int(int)> randomInt = RandomInt);

    PlayerProfiles(const PlayerProfiles&) = delete;
    PlayerProfiles& operator=(const PlayerProfiles&) = delete;

    // The largest profiles file read: many times what any set of players
    // makes. A larger one is not read and is kept as ".bak" at the next save.
    static constexpr uint64_t kMaxProfilesFileBytes = 16 * 1024 * 1024;

    // Reads "profiles.xml"; a missing or damaged file leaves what was read.
    void LoadPlayerProfiles();
    // Writes "profiles.xml" anew (deletes it when there is no profile); false,
    // logged, when the file could not be written, in which case the old file
    // is left as it was.
    bool SavePlayerProfiles();
    void SetCurrentProfile(PlayerProfile* profile);
    // The profile of that name (ignoring case), or a new one appended to the
    // list, not made current.
    PlayerProfile* FindOrCreateProfile(const WString& name, bool& created);
    // Removes the profile and deletes its save folder; null does nothing.
    void DeleteProfile(PlayerProfile* profile);
    // A random uid, never 0 and never one a profile of the list has.
    uint32_t MakeProfileUid() const;
    // The current player's volumes (0 to 100) and window mode, applied at
    // once; a profile keeps them when it is saved or another is chosen.
    int GetMusicVolume() const { return host.GetMusicVolume(); }
    void SetMusicVolume(int volume) { host.SetMusicVolume(volume); }
    int GetSoundVolume() const { return host.GetSoundVolume(); }
    void SetSoundVolume(int volume) { host.SetSoundVolume(volume); }
    bool IsWindowed() const { return host.IsWindowed(); }
    void SetWindowed(bool windowed) { host.SetWindowMode(windowed); }
    // Trophy progress of the current profile (nothing without one); the
    // amount may be negative.
    void AddTrophyProgress(int type, int amount);
    // The current profile's career levels completed (0 without a profile; the
    // menu village grows with it) and its quest items (none without one).
    int32_t GetCareerLevelsCompleted() const;
    bool HasItem(int item) const;
    // The current profile's trophy grades by type (0 none, 1 silver, 2 gold);
    // null without a profile.
    Array<int32_t>* GetTrophyGrades() const;
    // The current profile's flags (false, and nothing set, without a
    // profile); the hidden-object tutorial keeps its lessons in bits 0 to 2.
    bool HasFlag(int bit) const;
    void SetFlag(int bit, bool on);

    PlayerProfile* GetCurrentProfile() const { return currentProfile; }
    int GetCount() const { return profiles.GetCount(); }
    PlayerProfile* Get(int i) const { return profiles[i].get(); }
    const String& GetUserDataFolder() const { return userDataFolder; }
    String GetProfilesPath() const { return userDataFolder + "profiles.xml"; }
    // The folder of a profile's saves: the user data folder + "%08X" of the uid.
    String GetSaveFolder(const PlayerProfile& profile) const;

private:
    bool HasUid(uint32_t uid) const;
    // A random uid, never 0 and never one `taken` reports.
    uint32_t MakeProfileUid(const std::function<bool(uint32_t)>& taken) const;
    void GiveDuplicateUidsFreshOnes();
    bool KeepBackup(const String& path);
    bool WriteProfilesFile(const String& path);

    String userDataFolder; // ends with '/'
    const ProfileLevelNames& levels;
    const Array<int>& trophyNeedTable;
    CareerFlow& career;
    ProfileHost& host;
    std::function<int(int)> randomInt;
    Array<std::unique_ptr<PlayerProfile>> profiles{32};
    PlayerProfile* currentProfile = nullptr;
    // The file on disk holds more than was read (damaged, or a profile was
    // dropped): it is copied to "profiles.xml.bak" before it is replaced.
    bool backupBeforeWrite = false;
};
