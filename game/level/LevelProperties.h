#pragma once
// The level's settings as its level file gives them (name, season, roads,
// the ambient colour and water, night, the expert time, rain, the named
// points, the construction area), and the day cycle that tints the level
// over the expert time. A part of the level (LevelParts.h): the level file's
// reader, the scripts, the save and the drawing all read and set them here.
#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/IntPoint.h"
#include "framework/core/IntRect.h"
#include "framework/core/String.h"

#include <vector>

class LevelProperties
{
public:
    LevelProperties();
    LevelProperties(const LevelProperties&) = delete;
    LevelProperties& operator=(const LevelProperties&) = delete;

    void SetLevelName(const String& name) { levelName = name; }
    const String& GetLevelName() const { return levelName; }
    // 0 Fall, 1 Forest, 2 Snow, 3 Spring, 4 Tropic.
    void SetDecorSetting(int setting) { decorSetting = setting; }
    int GetDecorSetting() const { return decorSetting; }
    // The same codes; picks the roads picture.
    void SetRoadsSetting(int setting) { roadsSetting = setting; }
    int GetRoadsSetting() const { return roadsSetting; }
    // Alpha is forced to 255; marks the colour as given by the level.
    void SetAmbientColor(const Color& colour);
    const Color& GetAmbientColor() const { return ambientColor; }
    // The ambient colour brightened half-way to white.
    const Color& GetAmbientColorLight() const { return ambientColorLight; }
    bool IsAmbientColorSet() const { return ambientColorSet; }
    // Clamped to 0..1.
    void SetWaterAlpha(float alpha);
    float GetWaterAlpha() const { return waterAlpha; }
    void SetNightMode(bool on) { nightMode = on; }
    bool IsNightMode() const { return nightMode; }
    void SetExpertTime(float seconds) { expertTime = seconds; }
    float GetExpertTime() const { return expertTime; }
    void SetDoChangeDayTime(bool on) { doChangeDayTime = on; }
    bool DoesChangeDayTime() const { return doChangeDayTime; }
    // Clamped to 0..100.
    void SetRainProbability(int percent);
    int GetRainProbability() const { return rainProbability; }

    struct NamedPoint
    {
        String name;
        IntPoint point;
    };
    void AddWayPoint(const String& name, const IntPoint& point);
    void AddHumanRecord(const String& name, const IntPoint& point);
    void AddArrivalPoint(const IntPoint& point);
    // A restored level's arrival points replace those of its making.
    void ClearArrivalPoints() { arrivalPoints.clear(); }
    const std::vector<NamedPoint>& GetWayPoints() const { return wayPoints; }
    const std::vector<NamedPoint>& GetHumanRecords() const { return humanRecords; }
    const std::vector<IntPoint>& GetArrivalPoints() const { return arrivalPoints; }

    // The rectangle (column, row, width, height) new buildings must stand
    // in; a width of 0 or less allows the whole grid.
    void SetConstructionArea(const IntRect& area) { constructionArea = area; }
    const IntRect& GetConstructionArea() const { return constructionArea; }
    // The player may demolish buildings ("CanDemolishBuildings").
    void SetCanDemolishBuildings(bool can) { canDemolishBuildings = can; }
    bool CanDemolishBuildings() const { return canDemolishBuildings; }

    // The day cycle: colours (red, green, blue per phase), the cumulative end
    // of each phase in percent of the expert time, and the blend seconds at
    // the end of each phase. Lists that are empty or of different lengths
    // give one white phase (logged); the cycle starts at phase 0.
    void SetDayCycle(const Array<int>& colours, const Array<float>& lengths,
                     const Array<float>& changeTimes);
    int GetDayPhase() const { return day.phase; }
    // The phase runs down by dt and the ambient colour blends towards the
    // next phase's over the phase's last seconds; nothing while the level
    // keeps one colour.
    void UpdateDayCycle(float dt);

    // The day as the level's save keeps it: the phase, the seconds left in
    // it and the three lists, all of one length (at least 1) that the phase
    // indexes.
    struct Day
    {
        int phase = 0;
        float phaseTimer = 0.0f;
        std::vector<Color> colours;
        std::vector<float> lengths;
        std::vector<float> changeTimes;
    };
    const Day& GetDay() const { return day; }
    void RestoreDay(Day saved) { day = std::move(saved); }
    // The colours as saved, the light one included, without the day cycle's
    // start.
    void RestoreAmbientColors(const Color& colour, const Color& light, bool set);

private:
    void SetLightFromAmbient();

    String levelName;
    int decorSetting = 1;
    int roadsSetting = 1;
    Color ambientColor = Color::White();
    Color ambientColorLight = Color::White();
    bool ambientColorSet = false;
    float waterAlpha = 1.0f;
    bool nightMode = false;
    float expertTime;
    bool doChangeDayTime = true;
    int rainProbability = 0;
    std::vector<NamedPoint> wayPoints;
    std::vector<NamedPoint> humanRecords;
    std::vector<IntPoint> arrivalPoints;
    IntRect constructionArea{0, 0, 0, 0};
    bool canDemolishBuildings = true;
    Day day;
};
