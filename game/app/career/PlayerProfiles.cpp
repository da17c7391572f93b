#include "game/app/career/PlayerProfiles.h"

#include "framework/core/Exception.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/Format.h"
#include "framework/core/Log.h"
#include "framework/text/XmlReader.h"
#include "framework/text/XmlWriter.h"
#include "game/app/career/CareerFlow.h"

#include <cstdio>
#include <string>
#include <unordered_set>
#include <utility>

namespace
{

String WithTrailingSlash(const String& folder)
{
    if (folder.IsEmpty())
        return String("./");
    const char last = folder[folder.GetLength() - 1];
    return last == '/' || last == '\\' ? folder : folder + "/";
}

bool SameText(const WString& a, const WString& b)
{
    return static_cast<const std::u16string&>(a) == static_cast<const std::u16string&>(b);
}

} // namespace

PlayerProfiles::PlayerProfiles(const String& userDataFolder, const ProfileLevelNames& levels,
                               const Array<int>& trophyNeedTable, CareerFlow& career,
                               ProfileHost& host, std::function<int(int)> randomInt)
    : userDataFolder(WithTrailingSlash(userDataFolder)), levels(levels),
      trophyNeedTable(trophyNeedTable), career(career), host(host), randomInt(std::move(randomInt))
{
}

String PlayerProfiles::GetSaveFolder(const PlayerProfile& profile) const
{
    return userDataFolder + profile.GetUidText();
}

void PlayerProfiles::LoadPlayerProfiles()
{
    TRACE_BEGIN
    const String path = GetProfilesPath();
    // No file is the first start, not an error.
    if (!FileExists(path))
        return;
    // A file far larger than any set of players makes is damaged (or not
    // ours); reading it would hold up the start for minutes. It is kept
    // beside the new one.
    uint64_t size = 0;
    if (GetFileSize(path, size) && size > kMaxProfilesFileBytes)
    {
        LogPrintf("error: '%s' is %llu bytes, more than the %llu a profiles file can be; it is not "
                  "read and is kept as '%s.bak'.\n",
                  path, static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(kMaxProfilesFileBytes), path);
        backupBeforeWrite = true;
        return;
    }
    XmlReader reader(path);
    while (reader.Read() && reader.nodeType != XmlNodeStartElement)
    {
    }
    if (reader.nodeType != XmlNodeStartElement || reader.name.CompareNoCase(u"profiles") != 0)
    {
        LogPrintf("warning: '%s' holds no profiles; it is kept as '%s.bak'.\n", path, path);
        backupBeforeWrite = true;
        return;
    }
    SetCurrentProfile(nullptr);

    WString currentName;
    uint32_t currentId = 0;
    for (const XmlAttribute& attribute : reader.attributes)
    {
        if (attribute.name.CompareNoCase(u"current") == 0)
            currentName = attribute.value;
        else if (attribute.name.CompareNoCase(u"currentID") == 0)
            currentId = ReadProfileUid(attribute.value);
    }

    PlayerProfile* current = nullptr;
    int dropped = 0;
    while (reader.Read())
    {
        if (reader.nodeType != XmlNodeStartElement || reader.name.CompareNoCase(u"player") != 0)
            continue;
        auto profile = std::make_unique<PlayerProfile>();
        if (!profile->ReadXml(reader, levels))
        {
            ++dropped;
            continue;
        }
        PlayerProfile* added = profile.get();
        profiles.Add(std::move(profile));
        // A later match replaces an earlier one.
        if (added->uid == currentId || (!currentName.empty() && SameText(added->name, currentName)))
            current = added;
    }
    // Made current once the whole list is read (the same profile a switch per
    // match would end on), so volumes and window mode are applied only once.
    if (current == nullptr && !profiles.IsEmpty())
        current = profiles[0].get();
    if (current != nullptr)
        SetCurrentProfile(current);

    // The next save rewrites the file whole with what was read; whatever the
    // reader could not take (a damaged rest, a profile of another version)
    // would be gone, so the old file is kept beside it first.
    if (reader.HasFailed() || dropped > 0)
    {
        LogPrintf("warning: '%s' was not read whole; it is kept as '%s.bak'.\n", path, path);
        backupBeforeWrite = true;
    }
    GiveDuplicateUidsFreshOnes();
    TRACE_END("LoadPlayerProfiles")
}

void PlayerProfiles::GiveDuplicateUidsFreshOnes()
{
    // Profiles read without a usable uid all get 0 and would share one save
    // folder (deleting one would delete the others' saves). The first keeps
    // its uid and folder; every later one with the same uid gets a new one.
    // The uids seen are kept in a set, so many profiles stay quick to check.
    std::unordered_set<uint32_t> all;
    for (const auto& profile : profiles)
        all.insert(profile->uid);
    std::unordered_set<uint32_t> seen;
    seen.reserve(static_cast<size_t>(profiles.GetCount()));
    for (int i = 0; i < profiles.GetCount(); ++i)
    {
        if (seen.insert(profiles[i]->uid).second)
            continue;
        const uint32_t old = profiles[i]->uid;
        profiles[i]->uid = MakeProfileUid([&all](uint32_t uid) { return all.count(uid) != 0; });
        all.insert(profiles[i]->uid);
        seen.insert(profiles[i]->uid);
        LogPrintf("warning: profile uid %08X was used twice; one profile now has %08X.\n", old,
                  profiles[i]->uid);
    }
}

bool PlayerProfiles::KeepBackup(const String& path)
{
    if (!backupBeforeWrite)
        return true;
    // The copy is made beside the backup and renamed over it, so a run that
    // dies while copying leaves the earlier backup, never half a file.
    const String backup = path + ".bak";
    const String temporary = backup + ".tmp";
    if (FileExists(path) &&
        !(CopyFile(path, temporary) && SyncFile(temporary) && RenameFile(temporary, backup)))
    {
        if (FileExists(temporary))
            RemoveFile(temporary);
        LogPrintf("error: can't keep a copy of '%s'; the file is not replaced.\n", path);
        return false;
    }
    backupBeforeWrite = false;
    return true;
}

bool PlayerProfiles::WriteProfilesFile(const String& path)
{
    // Written beside the old file and renamed over it, so a failed or
    // interrupted write never leaves a half file in place of the profiles.
    const String temporary = path + ".tmp";
    XmlWriter writer(temporary);
    writer.WriteStartElement(u"Profiles");
    if (currentProfile != nullptr)
        writer.WriteAttribute(u"currentID", Format(u"%08X", currentProfile->uid));
    for (const auto& profile : profiles)
        profile->WriteXml(writer);
    writer.WriteFullEndElement();
    // Only a temporary file that is whole and on the disk replaces the old one.
    if (!writer.Close())
        LogPrintf("error: can't write '%s'; the old file is kept.\n", temporary);
    else if (!SyncFile(temporary))
        LogPrintf("error: can't flush '%s' to the disk; the old file is kept.\n", temporary);
    else if (!RenameFile(temporary, path))
        LogPrintf("error: can't rename '%s' to '%s'; the old file is kept.\n", temporary, path);
    else
        return true;
    RemoveFile(temporary);
    LogPrintf("error: can't write '%s'.\n", path);
    return false;
}

bool PlayerProfiles::SavePlayerProfiles()
{
    TRACE_BEGIN
    if (currentProfile != nullptr)
    {
        currentProfile->isWindowed = host.IsWindowed();
        currentProfile->musicVolume = host.GetMusicVolume();
        currentProfile->soundVolume = host.GetSoundVolume();
    }
    const String path = GetProfilesPath();
    if (!KeepBackup(path))
        return false;
    if (profiles.IsEmpty())
    {
        RemoveFile(path);
        return true;
    }
    MakePath(userDataFolder);
    return WriteProfilesFile(path);
    TRACE_END("MyGameApp::SavePlayerProfiles")
}

void PlayerProfiles::SetCurrentProfile(PlayerProfile* profile)
{
    currentProfile = profile;
    if (profile != nullptr)
    {
        host.SetMusicVolume(profile->musicVolume);
        host.SetSoundVolume(profile->soundVolume);
        if (!host.IsInitialized() || host.IsWindowed() != profile->isWindowed)
            host.SetWindowMode(profile->isWindowed);
    }
    host.ResetShownScore();
}

PlayerProfile* PlayerProfiles::FindOrCreateProfile(const WString& name, bool& created)
{
    for (const auto& profile : profiles)
    {
        if (profile->name.CompareNoCase(name) == 0)
        {
            created = false;
            return profile.get();
        }
    }
    auto profile = std::make_unique<PlayerProfile>();
    profile->name = name;
    profile->uid = MakeProfileUid();
    profile->isWindowed = host.IsWindowed();
    profile->musicVolume = host.GetMusicVolume();
    profile->soundVolume = host.GetSoundVolume();
    PlayerProfile* added = profile.get();
    profiles.Add(std::move(profile));
    host.ResetMapProgress();
    created = true;
    return added;
}

void PlayerProfiles::DeleteProfile(PlayerProfile* profile)
{
    if (profile == nullptr)
        return;
    int index = -1;
    for (int i = 0; i < profiles.GetCount(); ++i)
        if (profiles[i].get() == profile)
            index = i;
    if (index < 0)
        return;
    if (profile == currentProfile)
        SetCurrentProfile(nullptr);
    const uint32_t uid = profile->uid;
    const String folder = GetSaveFolder(*profile);
    profiles.RemoveAt(index); // deletes the profile
    // Never another player's saves: the folder goes only when no profile left
    // has the same uid. The deletion stays inside the user data folder and
    // removes links as links, never following them.
    if (!HasUid(uid) && DirectoryExists(folder))
        DeleteDirectoryTree(folder, userDataFolder);
}

bool PlayerProfiles::HasUid(uint32_t uid) const
{
    for (const auto& profile : profiles)
        if (profile->uid == uid)
            return true;
    return false;
}

uint32_t PlayerProfiles::MakeProfileUid() const
{
    return MakeProfileUid([this](uint32_t uid) { return HasUid(uid); });
}

uint32_t PlayerProfiles::MakeProfileUid(const std::function<bool(uint32_t)>& taken) const
{
    // Each half is RandomInt(65535), 0 to 65534; the high half is drawn first.
    for (int attempt = 0; attempt < 4096; ++attempt)
    {
        const uint32_t high = static_cast<uint32_t>(randomInt(65535)) & 0xFFFFu;
        const uint32_t low = static_cast<uint32_t>(randomInt(65535)) & 0xFFFFu;
        const uint32_t uid = high << 16 | low;
        if (uid != 0 && !taken(uid))
            return uid;
    }
    // A generator that keeps repeating itself must not hang the game.
    uint32_t uid = 1;
    while (taken(uid))
        ++uid;
    return uid;
}

void PlayerProfiles::AddTrophyProgress(int type, int amount)
{
    if (currentProfile != nullptr)
        currentProfile->AddTrophyProgress(type, amount, trophyNeedTable, career.HasRunningLevel(),
                                          career.IsLevelWon(), host);
}

int32_t PlayerProfiles::GetCareerLevelsCompleted() const
{
    return currentProfile != nullptr ? currentProfile->numCareerLevelsCompleted : 0;
}

bool PlayerProfiles::HasItem(int item) const
{
    return currentProfile != nullptr && currentProfile->HasItem(item);
}

Array<int32_t>* PlayerProfiles::GetTrophyGrades() const
{
    return currentProfile != nullptr ? &currentProfile->trophyGrades : nullptr;
}

bool PlayerProfiles::HasFlag(int bit) const
{
    return currentProfile != nullptr && currentProfile->HasFlag(bit);
}

void PlayerProfiles::SetFlag(int bit, bool on)
{
    if (currentProfile != nullptr)
        currentProfile->SetFlag(bit, on);
}
