/*
 * Holds one player's saved state and moves it to and from an XML "Player" element, whose
 * attributes carry the plain values and whose children carry the level records. ReadXml takes the
 * attributes and then hands the reader to ReadRecords; WriteXml and WriteRecords produce the same
 * shape again. Records are kept in arrival order, and a separate index maps a level's place in the
 * levels list to its record. Trophy progress runs through two sets of counters, career and current
 * level: StartLevelTrophies zeroes the level set, AddTrophyProgress adds to both, and
 * UndoLevelTrophyProgress subtracts the level set from the career set.
 */
#include "game/app/career/PlayerProfile.h"

#include "framework/core/Format.h"
#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/text/XmlReader.h"
#include "framework/text/XmlWriter.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/common/ValueParsers.h"

#include <algorithm>
#include <climits>

namespace
{

// Any text other than "true", whatever its case, counts as false, "1" included.
bool IsTrue(const WString& text)
{
    return text.CompareNoCase(u"true") == 0;
}

// A progress value from the file kept inside the list it indexes: a negative
// value would later index the levels list before its start.
int32_t ClampCurrentLevel(int32_t value, int count)
{
    // The order matters: raising to 0 first and capping second gives -1 for an empty list, while
    // the reverse would give 0, an index that does not exist. With 30 levels, 45 becomes 29 and -3
    // becomes 0.
    value = std::max(value, 0);
    return std::min(value, count - 1); // -1 with an empty list: no level
}

int32_t ClampCompletedCount(int32_t value, int count)
{
    // This is an amount and not an index, so the full count is allowed: with 30 levels, 45 becomes
    // 30. The inner max keeps the upper bound from falling below 0, since std::clamp needs its
    // bounds in order.
    return std::clamp(value, 0, std::max(count, 0));
}

// Moves the reader from a start element to its own end element (an empty
// element reports one too), never past it, so the caller's next read sees the
// following sibling.
void SkipToEndOfElement(XmlReader& reader)
{
    // Taken before the loop moves the reader, so the end elements of nested children, which lie
    // deeper, do not match. The loop also stops when the input runs out.
    const int32_t depth = reader.depth;
    while (reader.Read())
    {
        if (reader.nodeType == XmlNodeEndElement && reader.depth == depth)
            return;
    }
}

int32_t AddCapped(int32_t counter, int amount)
{
    // Summed in 64 bits because two int32_t values can overflow before the clamp sees them. For
    // example 35990 + 20 gives 36010, which is stored as 36000. The amount may be negative, hence
    // the lower bound.
    const int64_t sum = int64_t(counter) + amount;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, INT32_MIN, PlayerProfile::TrophyCounterLimit));
}

// A threshold the table lacks can never be reached.
int32_t Threshold(const Array<int>& table, int index)
{
    // INT32_MAX works as "never" because AddCapped holds counters at 36000 or less. Only the upper
    // end is checked, so the index must not be negative.
    return index < table.GetCount() ? table[index] : INT32_MAX;
}

unsigned HexDigit(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // One above the largest digit, so callers can test for a bad character with a single
    // comparison.
    return 16;
}

// Whether XML 1.0 can carry the name as it is: no control character other
// than tab, line feed and carriage return, no surrogate (our reader keeps
// characters of one unit only), no U+FFFE or U+FFFF.
bool XmlCarriesName(const WString& name)
{
    for (char16_t unit : name)
    {
        if ((unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r') ||
            (unit >= 0xD800 && unit <= 0xDFFF) || unit >= 0xFFFE)
            return false;
    }
    return true;
}

// The name's UTF-16 units as four hexadecimal digits each.
WString NameUnitsText(const WString& name)
{
    // Four digits per unit, zeros included, is what lets ParseNameUnits cut the text without
    // separators: "Az" becomes "0041007A".
    WString text;
    for (char16_t unit : name)
        text += Format(u"%04X", static_cast<unsigned>(unit));
    return text;
}

// The name back from its units; false for a text that is not one.
bool ParseNameUnits(const WString& text, WString& name)
{
    // A whole number of groups also keeps the inner loop's i + 4 inside the text.
    if (text.size() % 4 != 0)
        return false;
    // Built apart from the result, so damaged text leaves the caller's name untouched; ReadXml
    // relies on this to fall back to the plain name.
    WString parsed;
    for (size_t i = 0; i < text.size(); i += 4)
    {
        unsigned unit = 0;
        for (size_t j = i; j < i + 4; ++j)
        {
            const unsigned digit = HexDigit(text[j]);
            if (digit > 15)
                return false;
            // Each digit moves the earlier ones up four bits: "0041" goes through 0, 0, 4 and ends
            // at 0x41.
            unit = unit << 4 | digit;
        }
        parsed.push_back(static_cast<char16_t>(unit));
    }
    name = std::move(parsed);
    return true;
}

} // namespace

// At most eight digits are read, so the value fits 32 bits without overflow. "0000001F" gives 31,
// "-0000001" gives 0xFFFFFFFF, and text that starts with another character gives 0. Callers cannot
// tell such a 0 from a stored one.
uint32_t ReadProfileUid(const WString& text)
{
    if (text.size() != 8)
        return 0;
    // "%x": leading white space, an optional sign and "0x", then hex digits up
    // to the first other character.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The prefix is skipped only when a hex digit follows it. Otherwise the "0" is read as the
    // number and the "x" ends it.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        HexDigit(text[i + 2]) < 16)
        i += 2;
    uint32_t value = 0;
    for (; i < text.size() && HexDigit(text[i]) < 16; ++i)
        value = value * 16 + HexDigit(text[i]);
    // Unsigned subtraction wraps, so a minus sign gives the two's complement of the value.
    return negative ? 0u - value : value;
}

PlayerProfile::PlayerProfile()
{
    // AddTrophyProgress ignores a type beyond the end of the trophy list, so a new profile needs
    // all its slots from the start.
    levelTrophyCounters.SetSize(TrophyTypeCount);
    trophies.SetSize(TrophyTypeCount);
    trophyGrades.SetSize(TrophyTypeCount);
}

// Attributes may come in any order, their names are matched without case, and a missing one leaves
// its field as it was. The level names must be filled in beforehand: with empty lists the
// completed counts are clamped to 0 and the current levels to -1.
bool PlayerProfile::ReadXml(XmlReader& reader, const ProfileLevelNames& levels)
{
    const int careerCount = levels.career.GetCount();
    const int sandboxCount = levels.sandbox.GetCount();
    // Only remembered in the loop, because a "name" attribute that came later would overwrite the
    // decoded name. It points into the reader's attributes, so it is used before ReadRecords moves
    // the reader on.
    const WString* nameUnits = nullptr;
    for (const XmlAttribute& attribute : reader.attributes)
    {
        const WString& key = attribute.name;
        const WString& value = attribute.value;
        if (key.CompareNoCase(u"name") == 0)
            name = value;
        else if (key.CompareNoCase(u"nameUnits") == 0)
            nameUnits = &value;
        else if (key.CompareNoCase(u"uid") == 0)
            uid = ReadProfileUid(value);
        else if (key.CompareNoCase(u"numCareerLevelsCompleted") == 0)
            numCareerLevelsCompleted = ClampCompletedCount(WideToInt(value), careerCount);
        else if (key.CompareNoCase(u"currentCareerLevel") == 0)
            currentCareerLevel = ClampCurrentLevel(WideToInt(value), careerCount);
        else if (key.CompareNoCase(u"numSandboxLevelsCompleted") == 0)
            numSandboxLevelsCompleted = ClampCompletedCount(WideToInt(value), sandboxCount);
        else if (key.CompareNoCase(u"currentSandboxLevel") == 0)
            currentSandboxLevel = ClampCurrentLevel(WideToInt(value), sandboxCount);
        else if (key.CompareNoCase(u"itemsAcquired") == 0)
            itemsAcquired = ~WideToUnsigned(value);
        else if (key.CompareNoCase(u"flags") == 0)
            flags = ~WideToUnsigned(value);
        else if (key.CompareNoCase(u"trophies") == 0)
        {
            // A list shorter than twelve is lengthened, as AddTrophyProgress would otherwise drop
            // progress for the types it lacks.
            trophies = ParseIntList(value);
            if (trophies.GetCount() < TrophyTypeCount)
                trophies.SetSize(TrophyTypeCount);
            if (trophyGrades.GetCount() < TrophyTypeCount)
                trophyGrades.SetSize(TrophyTypeCount);
        }
        else if (key.CompareNoCase(u"isWindowed") == 0)
            isWindowed = IsTrue(value);
        else if (key.CompareNoCase(u"showTutorialHO") == 0)
            showTutorialHO = IsTrue(value);
        else if (key.CompareNoCase(u"soundVolume") == 0)
            soundVolume = WideToInt(value);
        else if (key.CompareNoCase(u"musicVolume") == 0)
            musicVolume = WideToInt(value);
        else if (key.CompareNoCase(u"profileVersion") == 0)
        {
            // Attributes ahead of this one are already stored, so a caller that gets false must
            // discard the profile, as LoadPlayerProfiles does. An element with no version at all
            // is accepted.
            if (WideToInt(value) != ProfileVersion)
                return false;
        }
    }
    // The exact name of a profile whose name XML could not carry.
    if (nameUnits != nullptr && !ParseNameUnits(*nameUnits, name))
        LogPrintf("warning: a profile's name units '%s' are damaged; its name is read as '%s'.\n",
                  WideToNarrow(*nameUnits), WideToNarrow(name));
    ReadRecords(reader, levels);
    return true;
}

void PlayerProfile::ReadRecords(XmlReader& reader, const ProfileLevelNames& levels)
{
    // Records and indexes are emptied together, since an index holds positions in its record list
    // and would point at the wrong records after a reload.
    careerRecords.RemoveAll();
    careerRecordIndex.RemoveAll();
    sandboxRecords.RemoveAll();
    sandboxRecordIndex.RemoveAll();
    if (reader.nodeType == XmlNodeStartElement)
    {
        // Remembered so that the loop stops at this player's own end element and does not run into
        // the next player.
        const int32_t depth = reader.depth;
        while (reader.Read())
        {
            if (reader.nodeType == XmlNodeEndElement && reader.depth == depth)
                break;
            if (reader.nodeType != XmlNodeStartElement)
                continue;
            // SkipToEndOfElement takes its depth from where the reader stands, so
            // LevelRecord::ReadXml has to leave the reader on the record's start element.
            if (reader.name.CompareNoCase(u"CareerRecord") == 0)
                LevelRecord::ReadXml(reader, careerRecords);
            else if (reader.name.CompareNoCase(u"SandboxRecord") == 0)
                LevelRecord::ReadXml(reader, sandboxRecords);
            // Any child, a record included, is left at its own end element, so
            // a record right after an unknown element is still read.
            SkipToEndOfElement(reader);
        }
    }
    // Without the level names an index would come out empty or wrong. The career index is left
    // empty instead, and GetCareerRecord or SetCareerRecord builds it at first use.
    if (!levels.loaded)
        return;
    if (!careerRecords.IsEmpty())
        RebuildRecordIndex(careerRecords, careerRecordIndex, levels.career);
    if (!sandboxRecords.IsEmpty())
        RebuildRecordIndex(sandboxRecords, sandboxRecordIndex, levels.sandbox);
}

// Attributes belong to the start tag, so all of them are written before WriteRecords adds the
// first child.
void PlayerProfile::WriteXml(XmlWriter& writer) const
{
    writer.WriteStartElement(u"Player");
    writer.WriteAttribute(u"name", name);
    // XML cannot hold every name a player can type (control characters,
    // characters beyond one unit): the writer puts U+FFFD in their place, and
    // the exact units follow so that the name reads back the same.
    if (!XmlCarriesName(name))
        writer.WriteAttribute(u"nameUnits", NameUnitsText(name));
    // Here and below, a zero is left out because a new profile already holds 0 in these fields. A
    // current level of -1 is left out too and reads back as 0.
    if (uid != 0)
        writer.WriteAttribute(u"uid", Format(u"%08X", uid));
    if (numCareerLevelsCompleted > 0)
        writer.WriteAttribute(u"numCareerLevelsCompleted", Format(u"%i", numCareerLevelsCompleted));
    if (currentCareerLevel > 0)
        writer.WriteAttribute(u"currentCareerLevel", Format(u"%i", currentCareerLevel));
    if (numSandboxLevelsCompleted > 0)
        writer.WriteAttribute(u"numSandboxLevelsCompleted",
                              Format(u"%i", numSandboxLevelsCompleted));
    if (currentSandboxLevel > 0)
        writer.WriteAttribute(u"currentSandboxLevel", Format(u"%i", currentSandboxLevel));
    // Items and flags are stored complemented, so all bits set reads "0".
    if (itemsAcquired != 0)
        writer.WriteAttribute(u"itemsAcquired", Format(u"%u", ~itemsAcquired));
    if (flags != 0)
        writer.WriteAttribute(u"flags", Format(u"%u", ~flags));
    // The whole list is written, entries beyond the twelfth included, as comma-separated text such
    // as "3,0,12".
    WString trophyText;
    for (int i = 0; i < trophies.GetCount(); ++i)
    {
        if (i > 0)
            trophyText += u',';
        trophyText += Format(u"%i", trophies[i]);
    }
    writer.WriteAttribute(u"trophies", trophyText);
    writer.WriteAttribute(u"isWindowed", isWindowed ? u"true" : u"false");
    writer.WriteAttribute(u"soundVolume", Format(u"%i", soundVolume));
    writer.WriteAttribute(u"musicVolume", Format(u"%i", musicVolume));
    writer.WriteAttribute(u"profileVersion", Format(u"%i", ProfileVersion));
    WriteRecords(writer);
    writer.WriteEndElement();
}

void PlayerProfile::WriteRecords(XmlWriter& writer) const
{
    for (const LevelRecord& record : careerRecords)
        record.WriteXml(writer, u"CareerRecord");
    for (const LevelRecord& record : sandboxRecords)
        record.WriteXml(writer, u"SandboxRecord");
}

// With levels A, B, C and records C, A the index becomes 1, -1, 0. When two records share a name
// the later one wins. A record whose name matches no level stays in the list and is still saved,
// but no index entry leads to it.
void PlayerProfile::RebuildRecordIndex(const Array<LevelRecord>& records, Array<int32_t>& index,
                                       const Array<String>& levelNames)
{
    index.RemoveAll();
    // The index was emptied just above, so every slot is new and gets -1, meaning no record.
    index.Resize(levelNames.GetCount(), -1);
    for (int r = 0; r < records.GetCount(); ++r)
    {
        for (int level = 0; level < levelNames.GetCount(); ++level)
        {
            if (levelNames[level] == records[r].levelName)
            {
                index[level] = r;
                // Only the first level of a given name is linked; a second one with the same name
                // keeps -1.
                break;
            }
        }
    }
}

bool PlayerProfile::GetCareerRecord(int level, LevelRecord& record, const ProfileLevelNames& levels)
{
    // Built only while empty, so positions must stay valid afterwards: records may be appended but
    // not reordered or removed without clearing the index.
    if (careerRecordIndex.IsEmpty())
        RebuildRecordIndex(careerRecords, careerRecordIndex, levels.career);
    if (level < 0 || level >= careerRecordIndex.GetCount())
        return false;
    const int32_t position = careerRecordIndex[level];
    if (position < 0 || position >= careerRecords.GetCount())
        return false;
    // Three fields are copied and the caller's levelName is left alone. When the method returns
    // false, nothing in the caller's record has changed.
    const LevelRecord& stored = careerRecords[position];
    record.days = stored.days;
    record.scores = stored.scores;
    record.isExpertResult = stored.isExpertResult;
    return true;
}

void PlayerProfile::SetCareerRecord(int level, const LevelRecord& record,
                                    const ProfileLevelNames& levels)
{
    if (careerRecordIndex.IsEmpty())
        RebuildRecordIndex(careerRecords, careerRecordIndex, levels.career);
    // The index may have been built from an earlier, longer list of names, so the level is also
    // checked against the list that supplies levelName below.
    if (level < 0 || level >= careerRecordIndex.GetCount() || level >= levels.career.GetCount())
        return;
    int32_t position = careerRecordIndex[level];
    if (position < 0 || position >= careerRecords.GetCount())
    {
        // Appending keeps the positions already in the index valid, and the new position is
        // entered at once, so the next call finds this record instead of adding a second.
        position = careerRecords.Add(LevelRecord());
        careerRecordIndex[level] = position;
    }
    // Taken only after the possible Add, which may move the records in memory.
    LevelRecord& stored = careerRecords[position];
    // The name comes from the levels list and not from the caller's record, because
    // RebuildRecordIndex finds the record by this name after the next load.
    stored.levelName = levels.career[level];
    stored.days = record.days;
    stored.scores = record.scores;
    stored.isExpertResult = record.isExpertResult;
}

uint64_t PlayerProfile::GetTotalScore() const
{
    // Career records only; sandbox scores do not count. The sum is 64 bits wide to leave room for
    // many large scores.
    uint64_t total = 0;
    for (const LevelRecord& record : careerRecords)
        total += record.scores;
    return total;
}

void PlayerProfile::SetFlag(int bit, bool on)
{
    // Masking with 31 keeps the shift defined for any argument, since shifting a 32-bit value by
    // 32 or more is undefined. Bit 33 therefore acts on bit 1.
    const uint32_t mask = 1u << (static_cast<unsigned>(bit) & 31u);
    flags = on ? flags | mask : flags & ~mask;
}

bool PlayerProfile::HasFlag(int bit) const
{
    return (flags >> (static_cast<unsigned>(bit) & 31u)) & 1u;
}

void PlayerProfile::SetItem(int itemType, bool on)
{
    // Item types start at 8: type 8 uses bit 0 and type 39 uses bit 31. Types outside that range
    // wrap onto the same bits, so 40 shares bit 0 with 8. HasItem must use the same offset.
    const uint32_t mask = 1u << (static_cast<unsigned>(itemType - 8) & 31u);
    itemsAcquired = on ? itemsAcquired | mask : itemsAcquired & ~mask;
}

bool PlayerProfile::HasItem(int itemType) const
{
    return (itemsAcquired >> (static_cast<unsigned>(itemType - 8) & 31u)) & 1u;
}

String PlayerProfile::GetUidText() const
{
    // This text names the player's save folder, so a change of format would cut existing players
    // off from their saves. A uid of 31 gives "0000001F".
    return Format("%08X", uid);
}

void PlayerProfile::AddTrophyProgress(int type, int amount, const Array<int>& trophyNeedTable,
                                      bool levelRunning, bool levelWon,
                                      TrophyAwardListener& listener)
{
    // The type indexes the twelve-entry level counters, grades and both halves
    // of the threshold table: a longer trophy list from the file must not
    // widen the accepted range.
    if (type < 0 || type >= TrophyTypeCount || type >= trophies.GetCount())
        return;
    // Once the running level is won, only the expert trophy can still progress.
    if (levelRunning && levelWon && type != TrophyType::Expert)
        return;
    if (levelTrophyCounters.GetCount() < TrophyTypeCount)
        levelTrophyCounters.SetSize(TrophyTypeCount);
    if (trophyGrades.GetCount() < TrophyTypeCount)
        trophyGrades.SetSize(TrophyTypeCount);

    // Both counters get the same amount, so that UndoLevelTrophyProgress can later take the
    // level's share out of the career total.
    trophies[type] = AddCapped(trophies[type], amount);
    levelTrophyCounters[type] = AddCapped(levelTrophyCounters[type], amount);

    const int32_t counter = trophies[type];
    int32_t& grade = trophyGrades[type];
    bool changed = false;
    // Gold is tested first, so one large step can go from none straight to gold. With silver at 10
    // and gold at 50, a counter of 13 gives grade 1 and 53 gives grade 2. The tests on the old
    // grade keep this method from lowering it or announcing it twice.
    if (counter >= Threshold(trophyNeedTable, type + TrophyTypeCount) && grade < 2)
    {
        grade = 2;
        changed = true;
    }
    else if (counter >= Threshold(trophyNeedTable, type) && grade == 0)
    {
        grade = 1;
        changed = true;
    }
    // The people trophy reports every bit of progress to the award popup,
    // even when its grade does not change.
    if (!changed && type != TrophyType::Stovik)
        return;
    // The counters and the grade are already updated here; without a running level only the
    // announcement is left out.
    if (!levelRunning)
        return;
    if (type == TrophyType::Expert)
        listener.ShowExpertTrophyOnMap();
    else
        listener.ShowTrophyAward(type, grade > 1);
}

void PlayerProfile::RegradeTrophies(const Array<int32_t>& counters, Array<int32_t>& grades,
                                    const Array<int>& trophyNeedTable)
{
    // The shortest of the three bounds every index below, so lists of unequal length are fine.
    const int types = std::min({counters.GetCount(), grades.GetCount(), TrophyTypeCount});
    for (int t = 0; t < types; ++t)
    {
        // With silver at 10 and gold at 50, a counter of 53 sets 2 and 13 sets 1, while 7 leaves
        // the grade as it stands. A threshold missing from the table is skipped.
        if (t + TrophyTypeCount < trophyNeedTable.GetCount() &&
            counters[t] >= trophyNeedTable[t + TrophyTypeCount])
            grades[t] = 2;
        else if (t < trophyNeedTable.GetCount() && counters[t] >= trophyNeedTable[t])
            grades[t] = 1;
    }
    // Runs after the loop because it replaces whatever the table gave this type: counters 0, 1 and
    // 5 give grades 0, 1 and 2.
    if (types > TrophyType::Stovik)
        grades[TrophyType::Stovik] = std::min(counters[TrophyType::Stovik], 2);
}

void PlayerProfile::StartLevelTrophies(const Array<int>& trophyNeedTable)
{
    if (trophyGrades.GetCount() < TrophyTypeCount)
        trophyGrades.SetSize(TrophyTypeCount);
    RegradeTrophies(trophies, trophyGrades, trophyNeedTable);
    levelTrophyCounters.SetSize(TrophyTypeCount);
    // Progress left from the previous level would otherwise be taken off the career counters by
    // the next undo.
    for (int t = 0; t < TrophyTypeCount; ++t)
        levelTrophyCounters[t] = 0;
}

// A career counter of 40 with 12 earned in this level goes back to 28. Grades are not touched and
// the level counters are not cleared, so StartLevelTrophies must run before another undo, or the
// same progress would be subtracted twice.
void PlayerProfile::UndoLevelTrophyProgress()
{
    const int types = std::min(trophies.GetCount(), levelTrophyCounters.GetCount());
    for (int t = 0; t < types; ++t)
        trophies[t] -= levelTrophyCounters[t];
}

ProfileLevelNames MakeProfileLevelNames(const LevelsDescription& levels)
{
    // List order is kept because a level number indexes these names and the record index alike.
    ProfileLevelNames names;
    for (const LevelDescription& level : levels.careerLevels)
        names.career.Add(level.name);
    for (const LevelDescription& level : levels.sandboxLevels)
        names.sandbox.Add(level.name);
    names.loaded = levels.levelsLoaded;
    return names;
}
