/*
 * Builds the career list from an XML file and holds the one instance that the program shares.
 * Loading walks the nodes below the root, fills a fresh description from each level element's
 * attributes and appends it only if its name passes the file-name check. Since loading appends
 * without clearing, a second load would add to the entries already there.
 */
#include "game/app/career/LevelsDescription.h"

#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/text/TextUtils.h"
#include "framework/text/XmlReader.h"
#include "game/app/common/DataFileReading.h"
#include "game/app/common/ValueParsers.h"

namespace
{
// An attribute that is absent leaves the field's default, so a level without "fireAvailable" still
// allows fire; an unknown one is ignored.
void ReadLevelAttribute(LevelDescription& level, const XmlAttribute& attribute)
{
    const WString& name = attribute.name;
    const WString& value = attribute.value;
    if (name.CompareNoCase(u"name") == 0)
        level.name = WideToNarrow(value);
    else if (name.CompareNoCase(u"unlock") == 0)
    {
        // A repeated attribute adds its pieces to those read before.
        for (WString& piece : SplitWide(value, u","))
            level.unlock.Add(std::move(piece));
    }
    else if (name.CompareNoCase(u"fireAvailable") == 0)
        level.fireAvailable = ParseBool(value);
    else if (name.CompareNoCase(u"roadAvailable") == 0)
        level.roadAvailable = ParseBool(value);
    else if (name.CompareNoCase(u"hungerAvailable") == 0)
        level.hungerAvailable = ParseBool(value);
    else if (name.CompareNoCase(u"wishesAvailable") == 0)
        level.wishesAvailable = ParseBool(value);
    else if (name.CompareNoCase(u"foodBoostAvailable") == 0)
        level.foodBoostAvailable = ParseBool(value);
    else if (name.CompareNoCase(u"mapPos") == 0)
        level.mapPos = ParsePoint(value);
    else if (name.CompareNoCase(u"nameMusic") == 0)
        level.nameMusic = WideToNarrow(value);
}
} // namespace

bool IsSafeLevelName(const String& name)
{
    if (name.IsEmpty())
        return true;
    if (name == "." || name == "..")
        return false;
    for (int i = 0; i < name.GetLength(); ++i)
    {
        // The unsigned type matters: where char is signed, byte 0xE9 would be -23 and fail the
        // test against 32, but as 233 it passes, so names with non-ASCII bytes are accepted.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

void LevelsDescription::Load(const String& path)
{
    TRACE_BEGIN
    XmlReader reader(path);
    if (EnterRootElement(reader))
    {
        while (reader.Read())
        {
            if (reader.nodeType != XmlNodeStartElement || reader.name.CompareNoCase(u"Level") != 0)
                continue;
            LevelDescription level;
            for (const XmlAttribute& attribute : reader.attributes)
                ReadLevelAttribute(level, attribute);
            // A rejected level takes no index, so those after it move up: if the second of three
            // is left out, the third becomes career level 1.
            if (IsSafeLevelName(level.name))
                careerLevels.Add(std::move(level));
            else
                LogPrintf("warning: '%s': the level name '%s' is no file name; the level is left "
                          "out.\n",
                          path, level.name);
            // Stop on the element's end, so that a "Level" that follows right
            // after it is read too.
            SkipElementContent(reader);
        }
    }
    // Set even if no root element was entered, so it tells that loading has run, not that the list
    // has entries.
    levelsLoaded = true;
    TRACE_END("LevelsDescription::Load")
}

LevelsDescription& GetLevelsDescription()
{
    // Built on the first call; later calls return the same object, so a change made through the
    // reference is seen by every caller.
    static LevelsDescription levels;
    return levels;
}
