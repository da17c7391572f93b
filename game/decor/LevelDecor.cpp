/*
 * Turns the records read from a level file into entities and hands them to the level.
 * AddDecorFromRecords goes through the decor first and the waves second; a decor record's prop is
 * looked up by name, and its placement is read from the element's attributes, with defaults for
 * absent ones. Decor and waves alike get their position before they are added, and the number of
 * added entities is returned to the caller.
 */
#include "game/decor/LevelDecor.h"

#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "game/app/common/PropsLibrary.h"
#include "game/app/common/ValueParsers.h"
#include "game/decor/DecorEntity.h"
#include "game/decor/Wave.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"

#include <cmath>

namespace
{

Vector2 PointOf(const IntPoint& point)
{
    return Vector2(static_cast<float>(point.x), static_cast<float>(point.y));
}

// A number attribute of the element; a value that is not a finite number
// keeps the default.
float FloatAttribute(const LevelElement& element, const char16_t* name, float fallback)
{
    const WString* text = element.FindAttributeExact(name);
    if (text == nullptr)
        return fallback;
    const float value = WideToFloat(*text);
    return std::isfinite(value) ? value : fallback;
}

Vector2 PositionAttribute(const LevelElement& element)
{
    const WString* text = element.FindAttributeExact(u"position");
    return text != nullptr ? PointOf(ParsePoint(*text)) : Vector2();
}

int AddStillDecor(LevelScreen& level, const LevelElement& element, const PropDefinition& prop)
{
    auto* decor = new DecorEntity(&prop);
    // The name is optional: without an id the entity keeps the one it was built with.
    if (const WString* id = element.FindAttributeExact(u"id"))
        decor->SetName(WideToNarrow(*id));
    decor->SetRotation(FloatAttribute(element, u"rotation", 0.0f));
    decor->SetScale(FloatAttribute(element, u"scale", 1.0f));
    decor->SetMapPosition(PositionAttribute(element));
    level.AddEntity(decor);
    return 1;
}

} // namespace

int AddDecorFromRecord(LevelScreen& level, const LevelDecorRecord& record,
                       const PropsLibrary& props, const String& levelFile)
{
    const PropDefinition* prop = props.Find(record.propName);
    if (prop == nullptr)
    {
        // A missing prop costs one record and no more: the zero keeps the caller's sum right and
        // its loop goes on.
        LogPrintf("warning: '%s': Referenced decor '%s' not found.\n", levelFile, record.propName);
        return 0;
    }
    // ---- moving, flying and swarming props
    return AddStillDecor(level, record.element, *prop);
}

int AddDecorFromRecords(LevelScreen& level, const LevelFileData& data, const PropsLibrary& props,
                        const String& levelFile)
{
    int added = 0;
    for (const LevelDecorRecord& record : data.decor)
        added += AddDecorFromRecord(level, record, props, levelFile);
    for (const LevelWaveRecord& record : data.waves)
    {
        // As with the decor's attributes, a rotation that is not finite becomes 0, because a NaN
        // would spread into whatever is computed from the angle.
        auto* wave = new Wave(std::isfinite(record.rotation) ? record.rotation : 0.0f, record.kind);
        wave->SetMapPosition(PointOf(record.position));
        level.AddEntity(wave);
        ++added;
    }
    return added;
}
