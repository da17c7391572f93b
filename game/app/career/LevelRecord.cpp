/*
 * Stores one level record as a single XML element and reads it back, with the same four attribute
 * names on both sides, so the two methods must change together.
 */
#include "game/app/career/LevelRecord.h"

#include "framework/core/Format.h"
#include "framework/core/TextConversion.h"
#include "framework/text/XmlReader.h"
#include "framework/text/XmlWriter.h"

void LevelRecord::ReadXml(XmlReader& reader, Array<LevelRecord>& records)
{
    LevelRecord record;
    // Names match in any case; a repeated attribute overwrites the earlier value, and an absent
    // one keeps the field's default.
    for (const XmlAttribute& attribute : reader.attributes)
    {
        const WString& name = attribute.name;
        if (name.CompareNoCase(u"levelName") == 0)
            record.levelName = WideToNarrow(attribute.value);
        else if (name.CompareNoCase(u"days") == 0)
            record.days = WideToInt(attribute.value);
        else if (name.CompareNoCase(u"scores") == 0)
            record.scores = WideToUInt64(attribute.value);
        else if (name.CompareNoCase(u"isExpertResult") == 0)
            record.isExpertResult = attribute.value.CompareNoCase(u"true") == 0;
    }
    // Added even when no attribute was recognised: such an element yields a record with zero days,
    // zero scores and an empty name.
    records.Add(std::move(record));
}

void LevelRecord::WriteXml(XmlWriter& writer, const char16_t* elementName) const
{
    writer.WriteStartElement(elementName);
    writer.WriteAttribute(u"levelName", NarrowToWide(levelName));
    writer.WriteAttribute(u"days", Format(u"%i", days));
    // Scores are unsigned here, so a negative sum widened with its sign is written as a huge
    // number: -1 becomes 18446744073709551615.
    writer.WriteAttribute(u"scores", Format(u"%I64u", scores));
    writer.WriteAttribute(u"isExpertResult", isExpertResult ? u"true" : u"false");
    writer.WriteEndElement();
}
