// A level made from its file.
#include "game/level/LevelLoading.h"

#include "framework/core/FileHelpers.h"
#include "framework/core/Log.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/GameServices.h"
#include "game/level/BuildingPartLinks.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelGoalsLink.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/VillagerLink.h"

namespace
{

// The ambient loops of the sea, the river and the waterfall.
constexpr int kSeaLoop = 13;
constexpr int kRiverLoop = 14;
constexpr int kWaterfallLoop = 11;

// Makes one call per count, so a setting of 3 switches the loop on three times in a row; zero or a
// negative count leaves the loop untouched.
void RaiseLoop(LevelScreen& level, int loop, int times)
{
    for (int i = 0; i < times; ++i)
        level.GetSound().ChangeAmbientSound(loop, true);
}

} // namespace

// Everything set here comes from the start record rather than the level file, so the level already
// has its name, menu flag, fire and wish switches and music when ApplyLevelFile runs on it.
std::unique_ptr<LevelScreen> MakeLevelForStart(const LevelLinks& links, const LevelStart& start)
{
    auto level = std::make_unique<LevelScreen>(links);
    level->GetProperties().SetLevelName(start.name);
    level->SetMenuLevel(start.menu);
    // Fires and creatures are known here only as declared classes, so their switches are reached
    // through the interface LinkOf picks for each part.
    LinkOf(level->GetFires()).SetFireAvailable(start.fireAvailable);
    LinkOf(level->GetCreatures()).SetWishesAvailable(start.wishesAvailable);
    level->GetSound().SetMusicName(start.music);
    level->SetRect(Rect(0, 0, 1024, 768));
    return level;
}

void ApplyLevelFile(const LevelFileData& data, LevelScreen& level)
{
    const LevelSettings& s = data.settings;
    // An empty name means the file gives no background, and then no load is asked for.
    if (!s.backgroundImage.IsEmpty())
        level.GetSound().LoadBackgroundImages(s.backgroundImage);
    level.GetProperties().SetDecorSetting(s.decorSetting);
    level.GetProperties().SetRoadsSetting(s.roadsSetting);
    RaiseLoop(level, kSeaLoop, s.soundSea);
    RaiseLoop(level, kRiverLoop, s.soundRiver);
    RaiseLoop(level, kWaterfallLoop, s.soundWaterfall);
    level.GetSound().SetBackgroundCalls(s.seagullSound, s.forestSound, s.birdSound);
    // SetAmbientColor also marks the colour as given, and SetDayCycle puts a given colour over
    // that of its first phase. Passing on a colour the file never set would therefore displace the
    // cycle's own opening colour.
    if (s.ambientColorSet)
        level.GetProperties().SetAmbientColor(s.ambientColor);
    level.GetProperties().SetWaterAlpha(s.waterAlpha);
    level.GetProperties().SetNightMode(s.nightMode);
    level.GetProperties().SetExpertTime(s.expertTime);
    level.GetProperties().SetDoChangeDayTime(s.doChangeDayTime);
    level.GetProperties().SetRainProbability(s.rainProbability);
    // Writes each stock slot, so a level starts with exactly the amounts in the settings record,
    // whatever the economy held before.
    for (int id = 0; id < LevelSettings::StockSlots; ++id)
        level.GetEconomy().SetResourceAmount(id, s.initialResources[id]);

    ApplyLevelGrid(data, level.GetGrid());
    for (const LevelNamedPoint& point : data.wayPoints)
        level.GetProperties().AddWayPoint(point.name, point.point);
    for (const LevelNamedPoint& point : data.humanRecords)
        level.GetProperties().AddHumanRecord(point.name, point.point);
    for (const IntPoint& point : data.arrivalPoints)
        level.GetProperties().AddArrivalPoint(point);
    // The entities (buildings, piles, chests, waves, decor, characters and
    // enemy spawners) are made by the maker CreateLevelFromXml is given, which
    // knows their classes.

    LinkOf(level.GetGoals()).AddFromRecords(data);
}

// The name, the file and its content are checked before a level is made, so each null return
// leaves nothing to undo. After that the order matters: settings and grid first, then the entities
// that stand on them, then attaching, and the set-up last.
std::unique_ptr<LevelScreen> CreateLevelFromXml(const LevelLinks& links, const LevelStart& start,
                                                const LevelEntityMaker& makeEntities)
{
    const String path = MakeLevelFilePath(start.name);
    if (path.IsEmpty())
        return nullptr; // the name was refused (logged)
    if (!FileExists(path))
    {
        LogPrintf("error: level '%s' cannot start: its file '%s' is missing\n", start.name, path);
        return nullptr;
    }
    const LevelFileData data = ReadLevelFile(path);
    // A root of another name was logged by the reader; what it holds is
    // still the level. A file without any element is none.
    if (!data.settings.anyElement)
    {
        LogPrintf("error: level '%s' cannot start: '%s' holds no level (no element)\n", start.name,
                  path);
        return nullptr;
    }
    std::unique_ptr<LevelScreen> level = MakeLevelForStart(links, start);
    ApplyLevelFile(data, *level);
    if (makeEntities)
        makeEntities(data, *level);
    // The manager gets a plain pointer while the returned unique_ptr keeps ownership. Without a
    // manager the level is still set up and returned, only unattached.
    if (WidgetManager* manager = links.services.GetWidgets())
        manager->AddChild(level.get());
    level->SetUpAfterLoad();
    return level;
}
