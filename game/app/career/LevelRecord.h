#pragma once
// The record of one completed level in a player's profile: kept per career
// (and sandbox) level, found again through the level's name.
#include "framework/core/Array.h"
#include "framework/core/String.h"

#include <cstdint>

class XmlReader;
class XmlWriter;

struct LevelRecord
{
    int32_t days = 0;    // the level's day count at completion
    uint64_t scores = 0; // the level's score
    bool isExpertResult = false;
    String levelName; // the level's name in the levels list

    // A new record from the attributes of the element the reader is on,
    // appended to the list. Unknown attributes are ignored.
    static void ReadXml(XmlReader& reader, Array<LevelRecord>& records);
    // One element of that name with the four attributes.
    void WriteXml(XmlWriter& writer, const char16_t* elementName) const;
};
