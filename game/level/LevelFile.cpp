/*
 * Turns the XML of one level into plain records and copies their grid part onto a LevelGrid. It is
 * one forward pass: the reader class takes the root's attributes as settings, then sends later
 * start elements to a handler chosen by name, which appends what it accepts to a list in the
 * shared data object. The handlers work on one XmlReader whose current element changes as they
 * read, so they copy what they need from an element before reading on. A handler that consumes
 * children stops on the element's own end, recognised by its depth. ApplyLevelGrid is a separate
 * step, run on the finished data.
 */
#include "game/level/LevelFile.h"

#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/Balance.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/DataFileReading.h"
#include "game/app/common/ItemType.h"
#include "game/app/common/ValueParsers.h"
#include "game/level/LevelGrid.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace
{

// Looks a word up in a table ignoring case; -1 when it is not there.
template <size_t N>
int FindWord(const WString& word, const char16_t* const (&words)[N])
{
    // N is deduced from the table, so a longer table needs no change here. The index found is what
    // callers store as the code, and they test for a result below 0 to notice an unknown word.
    for (size_t i = 0; i < N; ++i)
    {
        if (word.CompareNoCase(words[i]) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The position is stored as decorSetting and roadsSetting, so "Snow" gives 2. A word inserted in
// the middle would renumber the ones after it.
constexpr const char16_t* kSettingWords[] = {u"Fall", u"Forest", u"Snow", u"Spring", u"Tropic"};
// Resource codes: food 0, gold 1, wood 2 (the index is the code).
constexpr const char16_t* kResourceWords[] = {u"food", u"gold", u"wood"};
// Used for membership alone: ReadArrivalPoint drops the index, so the order carries no meaning
// here.
constexpr const char16_t* kBorderWords[] = {u"right", u"top", u"left", u"bottom"};
// The position becomes characterClass, from 0 for "farmer" to 14 for "enemy". New words belong at
// the end, or existing classes change their number.
constexpr const char16_t* kNpcClassWords[] = {
    u"farmer",       u"woman",       u"oldmanLantern", u"oldManSpear", u"shamanStone",
    u"anchoret",     u"shamanMask",  u"bullSpear",     u"headFamily1", u"headFamily2",
    u"greedyLeader", u"businessman", u"believer",      u"ninja",       u"enemy"};

// The attributes of the reader's current element. Most level elements match
// their attribute names ignoring case; decor and waves match them exactly.
class Attributes
{
public:
    // Keeps a reference to the reader, not a copy of the attributes, so an instance describes
    // whatever element the reader stands on at that moment. Look everything up before the next
    // Read().
    Attributes(const XmlReader& reader, bool exact) : reader(reader), exact(exact) {}

    // The pointer leads into the reader's own attribute list. Null means the attribute is absent,
    // while an attribute written as "" gives a pointer to an empty string.
    const WString* Find(const char16_t* name) const
    {
        const int index =
            exact ? reader.GetAttributeIndex(name) : reader.GetAttributeIndexNoCase(name);
        // The index is signed because a negative one means "not found"; it must be tested before
        // it is used on the list.
        return index < 0 ? nullptr : &reader.attributes[index].value;
    }

private:
    const XmlReader& reader;
    bool exact;
};

// Must run while the reader still stands on the start element. Children stay empty here;
// ReadElementTree fills them in where they are wanted.
LevelElement CopyElement(const XmlReader& reader)
{
    LevelElement element;
    element.name = reader.name;
    element.attributes.assign(reader.attributes.begin(), reader.attributes.end());
    return element;
}

// At a start element: reads up to its matching end element and stops there.
// The text of the element's own text nodes is collected, pieces split by a
// comment joined with the separator; child elements are skipped whole (their
// text is theirs). The reader's typed element reads would mark the whole file
// failed on an empty element, which is why the text is collected here.
WString ReadOwnText(XmlReader& reader, const char16_t* separator)
{
    WString text;
    // Taken before the loop because reader.depth changes with each node. A nested element of the
    // same name ends at a greater depth and so does not end the loop.
    const int32_t elementDepth = reader.depth;
    while (reader.Read())
    {
        if (reader.nodeType == XmlNodeEndElement && reader.depth == elementDepth)
            break;
        if (reader.nodeType == XmlNodeStartElement)
        {
            SkipElementContent(reader);
            continue;
        }
        if (reader.nodeType == XmlNodeText)
        {
            // Joins pieces without a leading separator. With " ", the pieces "1 2" and "3 4" give
            // "1 2 3 4"; joined directly they would read "1 23 4", three numbers instead of four.
            if (!text.IsEmpty())
                text += separator;
            text += reader.value;
        }
    }
    // Also reached when the input ends before the matching end element; the text gathered so far
    // is returned.
    return text;
}

// At a start element: the element with its attributes and its child elements
// (recursively), stopping on its matching end element.
LevelElement ReadElementTree(XmlReader& reader)
{
    LevelElement element = CopyElement(reader);
    const int32_t elementDepth = reader.depth;
    while (reader.Read())
    {
        if (reader.nodeType == XmlNodeEndElement && reader.depth == elementDepth)
            break;
        // The inner call consumes the child up to its own end, so this loop meets direct children
        // only. Text nodes are passed over and do not reach the tree.
        if (reader.nodeType == XmlNodeStartElement)
            element.children.push_back(ReadElementTree(reader));
    }
    return element;
}

// One pass over one file. The object owns none of what it works with: reader, path and data are
// references to the caller's objects and must outlive it.
class LevelFileReader
{
public:
    LevelFileReader(XmlReader& reader, const String& path, LevelFileData& data)
        : reader(reader), path(path), data(data)
    {
    }

    void Run()
    {
        // ReadRoot leaves the reader on the root's start element, so the loop goes on with what
        // stands inside it. Without any element there is nothing to dispatch and data keeps its
        // defaults.
        if (!ReadRoot())
            return;
        while (reader.Read())
        {
            if (reader.nodeType == XmlNodeStartElement)
                Dispatch();
        }
    }

private:
    // Reads up to the first start element; false when the input ended first.
    bool ReadRoot()
    {
        // Whatever precedes the root, such as a declaration or a comment, is passed over until a
        // start element comes.
        while (reader.Read())
        {
            if (reader.nodeType != XmlNodeStartElement)
                continue;
            // Set before the name is checked, so a file with a wrong root can still be told from
            // one without elements.
            data.settings.anyElement = true;
            // The root's name is the one name of the file matched exactly.
            if (reader.name != u"Map")
            {
                LogPrintf("error: '%s': Missing root element 'Map'.\n", path);
                // True in spite of the wrong name: Run continues with the elements, while
                // rootFound stays false and the settings keep their defaults.
                return true;
            }
            data.settings.rootFound = true;
            for (const XmlAttribute& attribute : reader.attributes)
                ApplySetting(attribute.name, attribute.value);
            return true;
        }
        return false;
    }

    // Applies one root attribute; unknown names fall through without effect. For repeated
    // attributes most settings take the later value, but the sea, river and waterfall counters add
    // up, and the seagull, forest and bird flags stay on after one "Yes". waterAlpha is written in
    // percent: 40 gives 0.4, and 150 is clamped to 1.0.
    void ApplySetting(const WString& name, const WString& value)
    {
        LevelSettings& s = data.settings;
        auto is = [&](const char16_t* key) { return name.CompareNoCase(key) == 0; };
        auto yes = [&] { return value.CompareNoCase(u"Yes") == 0; };
        if (is(u"backgroundImage"))
        {
            // Narrowed first so that the check sees exactly the string that will be stored. An
            // empty value passes the check and means no background; a refused one leaves the field
            // as it was.
            String image = WideToNarrow(value);
            if (IsSafeDataName(image))
                s.backgroundImage = std::move(image);
            else
                LogPrintf("warning: '%s': the background picture '%s' lies outside the data "
                          "folder; it is not loaded.\n",
                          path, image);
        }
        else if (is(u"decorSetting"))
        {
            const int word = FindWord(value, kSettingWords);
            // An unknown word gives 1 (Forest) and also replaces a setting made by an earlier
            // attribute.
            s.decorSetting = word < 0 ? 1 : word;
        }
        else if (is(u"roadsSetting"))
        {
            // An unknown word takes the decor setting that holds at this point
            // of the attribute list.
            const int word = FindWord(value, kSettingWords);
            // Attribute order counts here. With decorSetting="Snow" first, an unknown roads word
            // gives 2; with the roads attribute first, it gives the default 1, and the later decor
            // setting does not change it.
            s.roadsSetting = word < 0 ? s.decorSetting : word;
        }
        else if (is(u"soundSea"))
            s.soundSea += yes() ? 1 : 0;
        else if (is(u"soundRiver"))
            s.soundRiver += yes() ? 1 : 0;
        else if (is(u"soundWaterfall"))
            s.soundWaterfall += yes() ? 1 : 0;
        else if (is(u"soundSeagull"))
            s.seagullSound = s.seagullSound || yes();
        else if (is(u"soundForest"))
            s.forestSound = s.forestSound || yes();
        else if (is(u"soundBird"))
            s.birdSound = s.birdSound || yes();
        else if (is(u"ambientColor"))
        {
            // Whatever alpha the parsed colour has is overwritten with 255. ambientColorSet tells
            // a white that was written from the white default.
            s.ambientColor = ParseColor(value);
            s.ambientColor.alpha = 255;
            s.ambientColorSet = true;
        }
        else if (is(u"waterAlpha"))
            s.waterAlpha = std::clamp(static_cast<float>(WideToInt(value)) / 100.0f, 0.0f, 1.0f);
        else if (is(u"nightMode"))
            s.nightMode = ParseBool(value);
        else if (is(u"expertTime"))
            s.expertTime = WideToFloat(value);
        else if (is(u"doChangeDayTime"))
            s.doChangeDayTime = ParseBool(value);
        else if (is(u"rainProbability"))
            s.rainProbability = std::clamp(WideToInt(value), 0, 100);
        else if (is(u"initialResources"))
        {
            // Item names are read too, but the stock has only the seven
            // resource slots: an item's amount has no slot to go to.
            for (const AmountEntry& entry : ParseResourceList(value))
            {
                // Keeps the write inside the fixed array, as an id may lie beyond its last slot.
                // When an id is listed twice, the later amount replaces the earlier one instead of
                // adding to it.
                if (entry.id >= 0 && entry.id < LevelSettings::StockSlots)
                    s.initialResources[entry.id] = entry.amount;
            }
        }
    }

    void Dispatch()
    {
        // A reference to the reader's current name, which changes once a handler reads on. That
        // does no harm, as the chain ends with the one handler it runs and the name is not looked
        // at again.
        const WString& name = reader.name;
        // Element names ignore case here for waves and decor too, although the attributes of those
        // two are matched exactly.
        auto is = [&](const char16_t* element) { return name.CompareNoCase(element) == 0; };
        // The handlers that do not read children leave them to this loop,
        // which dispatches them like any other element.
        if (is(u"Building"))
            ReadBuilding();
        else if (is(u"CollectableResources"))
            ReadCollectable();
        else if (is(u"ItemsChest"))
            ReadChest();
        else if (is(u"StoviksEmitter"))
            ReadArrivalPoint();
        else if (is(u"CollectableResourcesEmitter"))
            ReadPileEmitter();
        else if (is(u"SeaWave"))
            ReadWave(0);
        else if (is(u"CoastWave"))
            ReadWave(1);
        else if (is(u"Decor"))
            ReadDecor();
        else if (is(u"Npc"))
            ReadNpc();
        else if (is(u"Human"))
            ReadNamedPoint(data.humanRecords, false);
        else if (is(u"EnemyEmitter"))
            data.enemyEmitters.push_back(CopyElement(reader));
        else if (is(u"WayPoint"))
            ReadNamedPoint(data.wayPoints, true);
        else if (is(u"Roads"))
            ReadSquareList(data.roads);
        else if (is(u"ForbiddenSquares"))
            ReadSquareList(data.forbiddenSquares);
        else if (is(u"NotForConstructionSquares"))
            ReadSquareList(data.notForConstructionSquares);
        else if (is(u"BonusCornSquares"))
            ReadSquareList(data.bonusCornSquares);
        else if (is(u"Goals"))
            ReadGoals();
        else
            SkipElementContent(reader);
    }

    // Needs a known type and a square inside the grid. The other attributes are not interpreted;
    // they travel along in the copied element.
    void ReadBuilding()
    {
        const Attributes a(reader, false);
        const WString* type = a.Find(u"type");
        const WString* square = a.Find(u"square");
        if (type == nullptr || square == nullptr)
            return;
        LevelBuildingRecord record;
        record.type = ParseBuildingType(*type);
        record.square = ParsePoint(*square);
        // Checked before the element is copied and the record stored, so code that takes records
        // from the list can rely on a valid type and square.
        if (IsInvalidBuildingType(record.type) ||
            !IsInsideLevelGrid(record.square.x, record.square.y))
            return;
        // Still the building's own element, because nothing has been read since. Reading children
        // before this line would copy the wrong one.
        record.element = CopyElement(reader);
        data.buildings.push_back(std::move(record));
    }

    void ReadCollectable()
    {
        const Attributes a(reader, false);
        const WString* resource = a.Find(u"resourceType");
        const WString* count = a.Find(u"count");
        const WString* position = a.Find(u"position");
        if (resource == nullptr || count == nullptr || position == nullptr)
            return;
        LevelCollectableRecord record;
        record.resource = FindWord(*resource, kResourceWords);
        record.amount = WideToInt(*count);
        // FindWord gives -1 for an unknown resource. A count of 0 is accepted: wood with 0 makes a
        // record, wood with -5 does not.
        if (record.resource < 0 || record.amount < 0)
            return;
        record.position = ParsePoint(*position);
        if (const WString* id = a.Find(u"id"))
            record.id = WideToNarrow(*id);
        if (const WString* needActivate = a.Find(u"needActivate"))
            record.needActivate = ParseBool(*needActivate);
        data.collectables.push_back(std::move(record));
    }

    // Walks the attributes itself instead of using Attributes::Find, which returns a single match
    // per name.
    void ReadChest()
    {
        LevelChestRecord record;
        bool positionGiven = false;
        // In attribute order: a repeated attribute takes its last value.
        for (const XmlAttribute& attribute : reader.attributes)
        {
            const WString& name = attribute.name;
            if (name.CompareNoCase(u"questItem") == 0)
                record.questItem = ParseItemType(attribute.value);
            else if (name.CompareNoCase(u"resourcesCount") == 0)
                record.contents = ParseResourceList(attribute.value);
            else if (name.CompareNoCase(u"id") == 0)
                record.id = WideToNarrow(attribute.value);
            else if (name.CompareNoCase(u"needActivate") == 0)
                record.needActivate = ParseBool(attribute.value);
            else if (name.CompareNoCase(u"position") == 0)
            {
                record.position = ParsePoint(attribute.value);
                positionGiven = true;
            }
        }
        // A chest needs a position and something inside. A quest item alone is enough, and so are
        // resources alone; a chest with neither makes no record.
        if (!positionGiven || (record.contents.IsZero() && record.questItem == ItemType::None))
            return;
        data.chests.push_back(std::move(record));
    }

    void ReadArrivalPoint()
    {
        const Attributes a(reader, false);
        const WString* border = a.Find(u"border");
        const WString* position = a.Find(u"position");
        // The border is only checked: the arrival point is its position.
        if (border == nullptr || position == nullptr || FindWord(*border, kBorderWords) < 0)
            return;
        data.arrivalPoints.push_back(ParsePoint(*position));
    }

    void ReadPileEmitter()
    {
        const Attributes a(reader, false);
        const WString* resource = a.Find(u"resourceType");
        const WString* count = a.Find(u"count");
        const WString* position = a.Find(u"position");
        if (resource == nullptr || count == nullptr || position == nullptr)
            return;
        LevelPileEmitterRecord record;
        record.resource = FindWord(*resource, kResourceWords);
        // Only the first number of a range decides whether it is accepted.
        if (record.resource < 0 || WideToInt(*count) < 0)
            return;
        record.amount.Parse(*count);
        record.position = ParsePoint(*position);
        if (const WString* period = a.Find(u"period"))
        {
            // The flag keeps a period that was left out apart from one written as zero. The delay
            // below is handled the same way.
            record.periodGiven = true;
            record.period.Parse(*period);
        }
        if (const WString* delay = a.Find(u"delay"))
        {
            record.delayGiven = true;
            record.delay = WideToInt(*delay);
        }
        if (const WString* id = a.Find(u"id"))
            record.id = WideToNarrow(*id);
        if (const WString* needActivate = a.Find(u"needActivate"))
            record.needActivate = ParseBool(*needActivate);
        data.pileEmitters.push_back(std::move(record));
    }

    // No attribute is required, so a record is made for each wave element. Without a rotation it
    // stays 0, and positionGiven tells a written (0, 0) from a missing position.
    void ReadWave(int kind)
    {
        const Attributes a(reader, true);
        LevelWaveRecord record;
        record.kind = kind;
        if (const WString* rotation = a.Find(u"rotation"))
            record.rotation = WideToFloat(*rotation);
        if (const WString* position = a.Find(u"position"))
        {
            record.positionGiven = true;
            record.position = ParsePoint(*position);
        }
        data.waves.push_back(record);
    }

    // The attribute must be spelt "name" exactly: an element with "Name" makes no record.
    void ReadDecor()
    {
        const Attributes a(reader, true);
        const WString* name = a.Find(u"name");
        if (name == nullptr)
            return;
        // The name is stored twice, narrowed as propName and as written among the copied
        // attributes.
        data.decor.push_back({WideToNarrow(*name), CopyElement(reader)});
    }

    void ReadNpc()
    {
        const Attributes a(reader, false);
        const WString* characterClass = a.Find(u"class");
        const WString* position = a.Find(u"position");
        LevelNpcRecord record;
        // Holds unless an id attribute exists. Even an empty id replaces it.
        record.id = "Unknown";
        if (characterClass != nullptr)
        {
            record.characterClass = FindWord(*characterClass, kNpcClassWords);
            record.classText = WideToNarrow(*characterClass);
        }
        if (position != nullptr)
            record.position = ParsePoint(*position);
        if (const WString* id = a.Find(u"id"))
            record.id = WideToNarrow(*id);
        // Decided before the children are read, since both pointers lead into the attribute list
        // of the Npc element, which the reader leaves in the loop below.
        const bool accepted =
            characterClass != nullptr && position != nullptr && record.characterClass >= 0;

        // The children are read (and consumed) whether or not the class is
        // accepted: the last "script" child gives the script; other children
        // are skipped whole, so that their end does not end the character.
        const int32_t elementDepth = reader.depth;
        while (reader.Read())
        {
            if (reader.nodeType == XmlNodeEndElement && reader.depth == elementDepth)
                break;
            if (reader.nodeType != XmlNodeStartElement)
                continue;
            // ReadOwnText stops on the script's end, which lies deeper than the character's, so
            // this loop continues. The result is assigned, not appended: an empty second script
            // clears the first.
            if (reader.name.CompareNoCase(u"script") == 0)
                record.script = ReadOwnText(reader, u"");
            else
                SkipElementContent(reader);
        }
        if (accepted)
            data.npcs.push_back(std::move(record));
    }

    // Human records need a position; way points default to an empty name at
    // (0, 0), and a repeated attribute takes its last value.
    void ReadNamedPoint(std::vector<LevelNamedPoint>& list, bool positionOptional)
    {
        LevelNamedPoint point;
        bool positionGiven = false;
        for (const XmlAttribute& attribute : reader.attributes)
        {
            if (attribute.name.CompareNoCase(u"id") == 0)
                point.name = WideToNarrow(attribute.value);
            else if (attribute.name.CompareNoCase(u"position") == 0)
            {
                point.point = ParsePoint(attribute.value);
                positionGiven = true;
            }
        }
        if (positionGiven || positionOptional)
            list.push_back(std::move(point));
    }

    // Reads pairs of column and row. Several elements of the same name add to one list, since
    // squares are appended and nothing is cleared.
    void ReadSquareList(std::vector<IntPoint>& list)
    {
        const Attributes a(reader, false);
        const WString* countText = a.Find(u"count");
        // A missing count is treated as 0 and so leaves the list unread.
        const int count = countText == nullptr ? 0 : WideToInt(*countText);
        // Without a count the element's text is left to the main loop, which
        // passes over text.
        if (count <= 0)
            return;
        // Name and line number are taken now because reading the text moves the reader; the
        // warning below would otherwise describe the place where the list ends.
        const String listName = WideToNarrow(reader.name);
        const int32_t line = reader.lineNumber;
        const WString text = ReadOwnText(reader, u" ");
        const Array<WString> pieces = SplitWide(text, u" \n\r\t");
        Array<int> numbers;
        for (const WString& piece : pieces)
        {
            // Neighbouring delimiters, such as the two characters of a "\r\n" line end, can leave
            // empty pieces between them. Counted as numbers, they would spoil the comparison with
            // the count.
            if (!piece.IsEmpty())
                numbers.Add(WideToInt(piece));
        }
        // 64-bit: a count near the int limit must not overflow when doubled.
        if (static_cast<int64_t>(numbers.GetCount()) != 2 * static_cast<int64_t>(count))
        {
            LogPrintf("warning: '%s'(%d): the list '%s' gives %d squares but %d numbers; the "
                      "list is left out.\n",
                      path, line, listName, count, numbers.GetCount());
            // All or nothing: one number too few or too many shifts the pairs after it, so no part
            // of the list can be relied on.
            return;
        }
        for (int j = 0; j < count; ++j)
        {
            // With count 2, the text "4 7 5 7" gives the squares (4, 7) and (5, 7). The check
            // above guarantees that the index 2 * j + 1 exists.
            const IntPoint square(numbers[2 * j], numbers[2 * j + 1]);
            // Squares outside the grid are dropped one by one without a log line. They still
            // counted towards the expected number above.
            if (IsInsideLevelGrid(square.x, square.y))
                list.push_back(square);
        }
    }

    void ReadGoals()
    {
        // Stops at the Goals element's own end, an empty <Goals/> included,
        // so that nothing after the goals is taken for a goal.
        const int32_t elementDepth = reader.depth;
        while (reader.Read())
        {
            if (reader.nodeType == XmlNodeEndElement && reader.depth == elementDepth)
                break;
            // Takes the whole subtree, so elements inside a goal stay its children. They do not
            // pass through Dispatch, even when they carry a name it knows, such as "Building".
            if (reader.nodeType == XmlNodeStartElement)
                data.goals.push_back(ReadElementTree(reader));
        }
    }

    // Both ranges are half open: the last column is LevelWidth - 1 and the last row LevelHeight -
    // 1.
    static bool IsInsideLevelGrid(int column, int row)
    {
        return column >= 0 && row >= 0 && column < LevelGrid::LevelWidth &&
               row < LevelGrid::LevelHeight;
    }

    XmlReader& reader;
    // Used in log messages only; the reader has its own source.
    const String& path;
    LevelFileData& data;
};

} // namespace

// The first match wins, whereas ReadChest and ReadNamedPoint take the last. The pointer leads into
// this element's vector and is lost when the element goes or its attributes change.
const WString* LevelElement::FindAttribute(const char16_t* attributeName) const
{
    for (const XmlAttribute& attribute : attributes)
    {
        if (attribute.name.CompareNoCase(attributeName) == 0)
            return &attribute.value;
    }
    return nullptr;
}

// Same lifetime and same first match as FindAttribute, but "Name" and "name" are different
// attributes here.
const WString* LevelElement::FindAttributeExact(const char16_t* attributeName) const
{
    for (const XmlAttribute& attribute : attributes)
    {
        if (attribute.name == attributeName)
            return &attribute.value;
    }
    return nullptr;
}

LevelFileData ReadLevelFile(XmlReader& reader, const String& path)
{
    // Declared ahead of the TRACE pair because the return after it needs it. The balance's expert
    // time is put in before the run, so an expertTime attribute can still override it.
    LevelFileData data;
    TRACE_BEGIN
    data.settings.expertTime = Balance::DefaultExpertTime;
    LevelFileReader(reader, path, data).Run();
    TRACE_END("ReadLevelFile")
    return data;
}

LevelFileData ReadLevelFile(const String& path)
{
    // Lives for this call alone, which is enough because the records hold copies of names and
    // values, not pointers into the reader.
    XmlReader reader(path);
    return ReadLevelFile(reader, path);
}

bool IsSafeDataName(const String& name)
{
    const int length = name.GetLength();
    // An empty name counts as "no file given", which is how an empty backgroundImage is read.
    if (length == 0)
        return true;
    if (name[0] == '/')
        return false;
    int partStart = 0;
    // Runs one step past the end and treats that position as a '/', so the last part goes through
    // the same check as the others.
    for (int i = 0; i <= length; ++i)
    {
        // The cast matters where char is signed: bytes from 128 up would be negative there, fall
        // below 32 and have every non-ASCII name refused.
        const unsigned char c = i < length ? static_cast<unsigned char>(name[i]) : '/';
        if (c < 32 || c == 127 || c == '\\' || c == ':')
            return false;
        if (c != '/')
            continue;
        // A ".." part climbs out; "." and empty parts are harmless but are
        // no names the data ever uses, so they are refused as well.
        const int partLength = i - partStart;
        // "a/../b" fails at the second slash, where the part starts at 2 and is two dots long.
        // "a//b" and "a/" fail on an empty part. ".x" and "a..b" pass, since dots are refused only
        // when they make up a whole part of one or two characters.
        if (partLength == 0 || (partLength <= 2 && name[partStart] == '.' &&
                                (partLength == 1 || name[partStart + 1] == '.')))
            return false;
        partStart = i + 1;
    }
    return true;
}

String MakeLevelFilePath(const String& levelName)
{
    // IsSafeDataName accepts folders, so "sub/one" would pass it. Level files lie directly in one
    // folder, hence the extra test for a slash.
    if (levelName.Find("/") >= 0 || !IsSafeDataName(levelName))
    {
        LogPrintf("warning: the level name '%s' is no file name of the levels folder; it is "
                  "not read.\n",
                  levelName);
        return String();
    }
    return "Data/Levels/" + levelName + ".xml";
}

// Expects squares that lie inside the grid. ReadSquareList has filtered them, so there is no range
// check here; data filled in another way has to keep to the same rule.
int ApplyLevelGrid(const LevelFileData& data, LevelGrid& grid)
{
    // Counts the calls that SetRoadAt answers with true, so the result can be lower than the
    // number of squares listed. The marks set below are not part of it.
    int laid = 0;
    for (const IntPoint& at : data.roads)
        if (grid.SetRoadAt(at.x, at.y, true))
            ++laid;
    for (const IntPoint& at : data.forbiddenSquares)
        grid.SetSquareForbidden(at.x, at.y);
    for (const IntPoint& at : data.notForConstructionSquares)
        grid.SetSquareNotForConstruction(at.x, at.y);
    for (const IntPoint& at : data.bonusCornSquares)
        grid.SetSquareBonusCorn(at.x, at.y);
    return laid;
}
