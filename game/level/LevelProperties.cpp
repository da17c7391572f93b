/*
 * Holds a level's settings and runs the day cycle that tints it. SetDayCycle checks three parallel
 * lists and starts phase 0, then UpdateDayCycle counts the phase down each frame and blends the
 * ambient colour towards the next phase. The lighter colour is derived from the ambient one, so
 * code that changes the ambient colour has to refresh it too. Phase lengths are percentages of the
 * expert time, which must be set before the cycle starts.
 */
#include "game/level/LevelProperties.h"

#include "framework/core/Log.h"
#include "game/app/common/Balance.h"
#include "game/level/LevelParts.h"

#include <algorithm>

LevelProperties::LevelProperties() : expertTime(Balance::DefaultExpertTime) {}

void LevelProperties::SetAmbientColor(const Color& colour)
{
    ambientColor = Color(colour, 255);
    ambientColorSet = true;
    SetLightFromAmbient();
}

// Adds half of each channel's distance to 255, in whole numbers: 100 becomes 100 + 155 / 2 = 177,
// and 255 stays 255.
void LevelProperties::SetLightFromAmbient()
{
    ambientColorLight = Color(ambientColor.red + (255 - ambientColor.red) / 2,
                              ambientColor.green + (255 - ambientColor.green) / 2,
                              ambientColor.blue + (255 - ambientColor.blue) / 2);
}

// Takes the light colour as saved instead of deriving it, and leaves the day's lists and timer
// alone.
void LevelProperties::RestoreAmbientColors(const Color& colour, const Color& light, bool set)
{
    ambientColor = colour;
    ambientColorLight = light;
    ambientColorSet = set;
}

void LevelProperties::SetWaterAlpha(float alpha)
{
    waterAlpha = std::clamp(alpha, 0.0f, 1.0f);
}

void LevelProperties::SetRainProbability(int percent)
{
    rainProbability = std::clamp(percent, 0, 100);
}

void LevelProperties::AddWayPoint(const String& name, const IntPoint& point)
{
    wayPoints.push_back(NamedPoint{name, point});
}

void LevelProperties::AddHumanRecord(const String& name, const IntPoint& point)
{
    humanRecords.push_back(NamedPoint{name, point});
}

void LevelProperties::AddArrivalPoint(const IntPoint& point)
{
    arrivalPoints.push_back(point);
}

void LevelProperties::SetDayCycle(const Array<int>& colours, const Array<float>& lengths,
                                  const Array<float>& changeTimes)
{
    day.colours.clear();
    day.lengths.clear();
    day.changeTimes.clear();
    // Three values make one phase; a remainder is dropped, so 7 values count as 2 phases.
    const int phases = colours.GetCount() / 3;
    if (phases >= 1 && lengths.GetCount() == phases && changeTimes.GetCount() == phases)
    {
        for (int i = 0; i < phases; ++i)
        {
            day.colours.push_back(Color(colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]));
            day.lengths.push_back(lengths[i]);
            day.changeTimes.push_back(changeTimes[i]);
        }
    }
    else
    {
        // The frame update reads the three lists by one phase index.
        if (colours.GetCount() != 0 || lengths.GetCount() != 0 || changeTimes.GetCount() != 0)
            LogPrintf("warning: the day cycle lists do not match (%d colour values, %d lengths, "
                      "%d change times); the day keeps one colour\n",
                      colours.GetCount(), lengths.GetCount(), changeTimes.GetCount());
        // One white phase keeps every list at length 1, so the reads of index 0 below and in the
        // frame update stay in range.
        day.colours.push_back(Color::White());
        day.lengths.push_back(100.0f);
        day.changeTimes.push_back(0.0f);
    }
    // A colour given by the level replaces that of the first phase; otherwise the first phase
    // supplies the ambient colour.
    if (ambientColorSet)
        day.colours[0] = ambientColor;
    else
        ambientColor = day.colours[0];
    day.phase = 0;
    // With an end at 40 percent and an expert time of 600 seconds, the first phase lasts 240
    // seconds.
    day.phaseTimer = day.lengths[0] / 100.0f * expertTime;
    if (doChangeDayTime)
        ambientColor = day.colours[0];
    SetLightFromAmbient();
}

void LevelProperties::UpdateDayCycle(float dt)
{
    if (!doChangeDayTime)
        return;
    const int last = static_cast<int>(day.colours.size()) - 1;
    if (last < 0)
        return;
    day.phaseTimer -= dt;
    const size_t phase = static_cast<size_t>(day.phase);
    if (day.phaseTimer <= 0.0f)
    {
        // The last phase is never left: its timer restarts with the same span, and its blend runs
        // into its own colour, which changes nothing.
        day.phase = std::min(day.phase + 1, last);
        const size_t now = static_cast<size_t>(day.phase);
        day.phaseTimer = day.lengths[now] / 100.0f * expertTime;
        // Ends are cumulative, so the previous end is taken off: with ends at 40 and 100 percent
        // of 600 seconds, the second phase lasts 600 - 240 = 360 seconds.
        if (day.phase > 0)
            day.phaseTimer -= day.lengths[now - 1] / 100.0f * expertTime;
        return;
    }
    // Blending starts once the seconds left fall to the phase's change time; a change time of 0
    // means no blend and also keeps the division below from dividing by zero.
    if (day.changeTimes[phase] >= day.phaseTimer && day.changeTimes[phase] > 0.0f)
    {
        const size_t next = static_cast<size_t>(std::min(day.phase + 1, last));
        // The share runs from 0 to nearly 1 as the timer empties: with 15 of 20 seconds left it is
        // 0.25, and a channel going from 200 to 100 stands at 175.
        const float o = 1.0f - day.phaseTimer / day.changeTimes[phase];
        const Color& cur = day.colours[phase];
        const Color& nxt = day.colours[next];
        auto blend = [o](int c, int n) { return static_cast<int>(float(c) - float(c - n) * o); };
        ambientColor = Color(blend(cur.red, nxt.red), blend(cur.green, nxt.green),
                             blend(cur.blue, nxt.blue), ambientColor.alpha);
        SetLightFromAmbient();
    }
}
