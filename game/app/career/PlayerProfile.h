#pragma once
// One player of the game on this computer: name, the uid that names the save
// folder, career progress with one record per completed level, items found,
// tutorial flags, trophy counters and grades, and the player's window mode and
// volumes. Kept in "profiles.xml" by PlayerProfiles.
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"
#include "game/app/career/LevelRecord.h"
#include "game/app/common/TrophyTypes.h"

#include <cstdint>

class LevelsDescription;
class XmlReader;
class XmlWriter;

// What a profile needs of the levels list: the names of its career and
// sandbox levels in list order. The owner of the levels list fills it once
// the list is loaded (and again whenever the list changes).
struct ProfileLevelNames
{
    Array<String> career{32};
    Array<String> sandbox{32};
    // Record indexes are rebuilt while reading only once the list is loaded.
    bool loaded = false;
};

// The names of the levels list as the profiles see them.
ProfileLevelNames MakeProfileLevelNames(const LevelsDescription& levels);

// Where the awards of trophy progress are shown. Only told while a level runs
// (CareerFlow::HasRunningLevel); the defaults show nothing.
class TrophyAwardListener
{
public:
    virtual ~TrophyAwardListener() = default;
    // The running level's award popup shows the trophy.
    virtual void ShowTrophyAward(int /*type*/, bool /*gold*/) {}
    // The world map shows the expert trophy's award when it is next shown.
    virtual void ShowExpertTrophyOnMap() {}
};

class PlayerProfile
{
public:
    static constexpr int TrophyTypeCount = TrophyType::Count;
    static constexpr int32_t TrophyCounterLimit = 36000;
    static constexpr int ProfileVersion = 2;

    PlayerProfile();

    // The reader is on a "Player" start element. False when the element has a
    // "profileVersion" other than 2; the rest is not read then.
    bool ReadXml(XmlReader& reader, const ProfileLevelNames& levels);
    // Empties the four record lists and reads the record children up to the
    // end of the "Player" element the reader was on.
    void ReadRecords(XmlReader& reader, const ProfileLevelNames& levels);
    void WriteXml(XmlWriter& writer) const;
    void WriteRecords(XmlWriter& writer) const;

    // One entry per level name, all -1, then for each record in order the
    // first level of its name gets the record's position.
    static void RebuildRecordIndex(const Array<LevelRecord>& records, Array<int32_t>& index,
                                   const Array<String>& levelNames);
    // False when the level has no record (or lies outside the list).
    bool GetCareerRecord(int level, LevelRecord& record, const ProfileLevelNames& levels);
    // Adds or replaces the level's record; a level outside the list is ignored.
    void SetCareerRecord(int level, const LevelRecord& record, const ProfileLevelNames& levels);
    uint64_t GetTotalScore() const;

    void SetFlag(int bit, bool on);
    bool HasFlag(int bit) const;
    void SetItem(int itemType, bool on);
    bool HasItem(int itemType) const;
    String GetUidText() const;

    // Adds to the career and level counters of a trophy type 0 to 11, raises
    // its grade when a threshold of the table (silver at `type`, gold at
    // `type` + 12) is reached and, while a level runs, tells the listener.
    void AddTrophyProgress(int type, int amount, const Array<int>& trophyNeedTable,
                           bool levelRunning, bool levelWon, TrophyAwardListener& listener);
    // The grades the counters have earned by the table: gold, else silver,
    // and never lowered; the people trophy's grade is its counter, at most 2.
    static void RegradeTrophies(const Array<int32_t>& counters, Array<int32_t>& grades,
                                const Array<int>& trophyNeedTable);
    // A game level is made: the grades follow the counters and the level's
    // own progress starts from 0.
    void StartLevelTrophies(const Array<int>& trophyNeedTable);
    // A restarted level takes back the progress it made, so that playing a
    // level again cannot count it twice.
    void UndoLevelTrophyProgress();

    WString name;
    uint32_t uid = 0;
    int32_t numCareerLevelsCompleted = 0;
    int32_t currentCareerLevel = 0;
    int32_t numSandboxLevelsCompleted = 0;
    int32_t currentSandboxLevel = 0;
    bool showTutorialHO = true; // read, never written back
    uint32_t flags = 0;
    uint32_t itemsAcquired = 0;
    Array<int32_t> levelTrophyCounters{32};
    // Twelve counters, or more when the file gave more (kept for the round trip).
    Array<int32_t> trophies{32};
    Array<int32_t> trophyGrades{32}; // 0 none, 1 silver, 2 gold
    bool isWindowed = false;
    int32_t musicVolume = 100;
    int32_t soundVolume = 100;
    Array<LevelRecord> careerRecords{32};
    Array<int32_t> careerRecordIndex{32};
    Array<LevelRecord> sandboxRecords{32};
    Array<int32_t> sandboxRecordIndex{32};
};

// "%x" of the C library on a text of exactly eight characters; any other
// length gives 0 (uids and the current id of the profiles file).
uint32_t ReadProfileUid(const WString& text);
