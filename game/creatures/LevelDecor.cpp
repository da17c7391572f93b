/*
 * Turns the decor and wave records of a level file into entities on the level, and keeps the
 * level's one weather overlay. AddDecorFromRecords hands each decor record to AddDecorFromRecord,
 * which looks up the prop and picks a maker for swarms, roaming animals, flyers or still decor;
 * the makers report how many entities they added. The overlay is made on demand, and attaching or
 * detaching moves it in and out of the widget tree without destroying it. Hint effects are built
 * here but belong to the caller, and saving is passed on to the decorsave functions.
 */
#include "game/creatures/LevelDecor.h"

#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/PropsLibrary.h"
#include "game/app/common/ValueParsers.h"
#include "game/creatures/DecorSaveBlock.h"
#include "game/creatures/FlyingDecor.h"
#include "game/creatures/MovingDecor.h"
#include "game/decor/ButterflySwarm.h"
#include "game/decor/DecorEntity.h"
#include "game/decor/LightflySwarm.h"
#include "game/decor/ParticleEmitter.h"
#include "game/decor/SparkleRing.h"
#include "game/decor/WaterfallSpray.h"
#include "game/decor/Wave.h"
#include "game/decor/WeatherOverlay.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// The decor setting of snowy levels.
constexpr int kSnowSetting = 2;
// The most that a single element may ask for; several elements together can exceed it.
constexpr int kMostFlyers = 50;
constexpr int kMostAnimals = 100;
constexpr int kMostSwarmers = 1000;
// A swarm's box larger than this many pixels on a side is cut to it.
constexpr int kMostSwarmRadius = 4096;
// The particle preset of a hint arrow's sparkles.
constexpr int kHintSparklePreset = 0;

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

// Without a position attribute the default point is used, so the decor is still made.
Vector2 PositionAttribute(const LevelElement& element)
{
    const WString* text = element.FindAttributeExact(u"position");
    return text != nullptr ? PointOf(ParsePoint(*text)) : Vector2();
}

// Whole-number attributes; "count" is bounded so that a damaged file cannot
// fill the level with entities (logged when cut).
int IntAttribute(const LevelElement& element, const char16_t* name, int fallback)
{
    const WString* text = element.FindAttributeExact(name);
    return text != nullptr ? WideToInt(*text) : fallback;
}

// A count above the limit is cut to it and a negative one becomes 0: for flyers, 120 gives 50 and
// a line in the log, while -3 gives none without a word.
int CountAttribute(const LevelElement& element, int fallback, int most, const String& levelFile,
                   const String& prop)
{
    const int count = IntAttribute(element, u"count", fallback);
    if (count > most)
    {
        LogPrintf("warning: '%s': decor '%s' asks for %i; %i are made\n", levelFile, prop, count,
                  most);
        return most;
    }
    return std::max(0, count);
}

int AddFlyers(LevelScreen& level, const LevelElement& element, const PropDefinition& prop,
              const String& levelFile)
{
    const int count = CountAttribute(element, 1, kMostFlyers, levelFile, prop.name);
    const float scale = FloatAttribute(element, u"scale", 1.0f);
    const Vector2 home = PositionAttribute(element);
    for (int i = 0; i < count; ++i)
    {
        auto* flyer = new FlyingDecor(&prop);
        flyer->SetScale(scale);
        flyer->SetHome(home);
        level.AddEntity(flyer);
        // Wandering starts only once the flyer has its home and is on the level.
        flyer->StartWandering();
    }
    return count;
}

int AddAnimals(LevelScreen& level, const LevelElement& element, const PropDefinition& prop,
               const String& levelFile)
{
    const int count = CountAttribute(element, 1, kMostAnimals, levelFile, prop.name);
    const Vector2 centre = PositionAttribute(element);
    const int rx = IntAttribute(element, u"radiusX", 0);
    const int ry = IntAttribute(element, u"radiusY", 0);
    int added = 0;
    for (int i = 0; i < count; ++i)
    {
        auto* animal = new MovingDecor(&prop);
        // The animal joins the level before it looks for a spot. If it has no level afterwards, it
        // was taken off again, and since the others would share the same area the loop ends there.
        level.AddEntity(animal);
        animal->SetRoamArea(centre.x, centre.y, rx, ry);
        animal->PlaceAtRandomSpot();
        // An area without free ground takes no animal at all.
        if (animal->GetLevel() == nullptr)
            break;
        ++added;
    }
    // Counts only the animals that stayed, which may be fewer than the element asked for.
    return added;
}

// A swarm is one entity however many members it has, so the result is 1 even for a count of 0. The
// count goes to the swarm's constructor instead.
int AddSwarm(LevelScreen& level, const LevelElement& element, const PropDefinition& prop,
             const String& levelFile)
{
    const int count = CountAttribute(element, 5, kMostSwarmers, levelFile, prop.name);
    // Radii are forced into 0 to 4096: 5000 becomes 4096 and -3 becomes 0.
    const int rx = std::clamp(IntAttribute(element, u"radiusX", 40), 0, kMostSwarmRadius);
    const int ry = std::clamp(IntAttribute(element, u"radiusY", 40), 0, kMostSwarmRadius);
    const int speedMin = IntAttribute(element, u"speedmin", 50);
    const int speedMax = IntAttribute(element, u"speedmax", 50);
    LevelEntity* swarm = nullptr;
    // The kind depends on a piece of the prop's name, matched anywhere in it and with exact case.
    // Names with neither piece become lightflies, and the waterfall takes no speeds.
    if (std::strstr(prop.name.c_str(), ".Butterfly") != nullptr)
        swarm = new ButterflySwarm(count, rx, ry, speedMin, speedMax, prop.lightspeed, prop.alfa,
                                   &prop, true);
    else if (std::strstr(prop.name.c_str(), ".Waterfall") != nullptr)
        swarm = new WaterfallSpray(count, static_cast<float>(rx), static_cast<float>(ry));
    else
        swarm = new LightflySwarm(count, rx, ry, speedMin, speedMax, prop.lightspeed, prop.alfa);
    swarm->SetMapPosition(PositionAttribute(element));
    level.AddEntity(swarm);
    return 1;
}

int AddStillDecor(LevelScreen& level, const LevelElement& element, const PropDefinition& prop)
{
    auto* decor = new DecorEntity(&prop);
    // The optional id becomes the entity's name, set before it joins the level.
    if (const WString* id = element.FindAttributeExact(u"id"))
        decor->SetName(WideToNarrow(*id));
    decor->SetRotation(FloatAttribute(element, u"rotation", 0.0f));
    decor->SetScale(FloatAttribute(element, u"scale", 1.0f));
    decor->SetMapPosition(PositionAttribute(element));
    level.AddEntity(decor);
    return 1;
}

} // namespace

// Explicit instantiation compiles the members of these templates for LevelDecor into this unit,
// which needs their definitions visible here.
template class LevelPartOf<LevelDecor>;
template struct LevelPartFace<LevelDecor, LevelDecorLink>;
template struct LevelPartFace<LevelDecor, LevelSaveBlock>;

LevelDecor::LevelDecor(LevelScreen& level) : level(level) {}

// Defaulted here rather than in the header because deleting the overlay through its unique_ptr
// needs the complete WeatherOverlay type.
LevelDecor::~LevelDecor() = default;

// The second argument is true for all decor settings except the snowy one. The overlay is attached
// at once if the level already has a widget manager.
void LevelDecor::MakeWeather()
{
    weather = std::make_unique<WeatherOverlay>(
        &level, level.GetProperties().GetDecorSetting() != kSnowSetting,
        level.GetProperties().GetRainProbability());
    AttachWeather();
}

// Does nothing once an overlay exists, so it can be called again. A level with no chance of rain
// gets its overlay only if SetPrecipitations asks for one.
void LevelDecor::SetUpWeather()
{
    if (weather == nullptr && level.GetProperties().GetRainProbability() > 0)
        MakeWeather();
}

// Can be called repeatedly: the overlay is added only if the manager is not yet its parent, and
// its place is then put right again. Without a manager it stays unattached until a later call.
void LevelDecor::AttachWeather()
{
    WidgetManager* manager = level.GetManager();
    if (weather == nullptr || manager == nullptr)
        return;
    if (weather->GetParent() != manager)
        manager->AddChild(weather.get());
    Widget* hud = LinkOf(level.GetLevelHud()).GetWidget();
    // Moving one child before another makes sense only among siblings, so the order is left alone
    // while the hud hangs elsewhere.
    if (hud != nullptr && hud->GetParent() == manager)
        manager->MoveChildBefore(weather.get(), hud);
}

// Takes the overlay out of the widget tree but keeps the object, so AttachWeather can put the same
// one back.
void LevelDecor::DetachWeather()
{
    if (weather != nullptr && weather->GetParent() != nullptr)
        weather->GetParent()->RemoveChild(weather.get());
}

// Switching on makes the overlay if needed, even where the chance of rain is zero; switching off
// never makes one.
void LevelDecor::SetPrecipitations(bool on)
{
    if (on && weather == nullptr)
        MakeWeather();
    if (weather == nullptr)
        return;
    if (on)
        weather->Start();
    else
        weather->Stop();
}

// ---- the hints' effects

std::unique_ptr<Widget> LevelDecor::MakeHintSparkles(Widget* parent, const Vector2& at)
{
    auto sparkles = std::make_unique<ParticleEmitter>(level.GetServices(), level.GetEffects(),
                                                      kHintSparklePreset);
    // With no parent the emitter is returned neither placed nor started, and both are left to the
    // caller.
    if (parent == nullptr)
        return sparkles;
    sparkles->SetPosition(at.x, at.y);
    // The parent gets only a plain pointer while the caller receives the ownership, so the caller
    // must hold the result for as long as the sparkles should show.
    parent->AddChild(sparkles.get());
    sparkles->Start();
    return sparkles;
}

// This ring is built for a widget, while the other overload takes a fixed width and height. Both
// are returned as HintRing, so callers need not know SparkleRing.
std::unique_ptr<HintRing> LevelDecor::MakeHintRing(Widget* target)
{
    return std::make_unique<SparkleRing>(level.GetEffects(), target);
}

std::unique_ptr<HintRing> LevelDecor::MakeHintRing(float width, float height)
{
    return std::make_unique<SparkleRing>(level.GetEffects(), width, height);
}

void LevelDecor::WriteRecords(GameStateDump& out) const
{
    decorsave::WriteRecords(level, out);
}

void LevelDecor::WriteStates(GameStateDump& out) const
{
    decorsave::WriteStates(level, out);
}

// The restore also gets the shared props library, as saved decor has to be matched to its prop
// definitions again.
std::unique_ptr<LevelSaveBlock::Restore> LevelDecor::StartRestore()
{
    return std::make_unique<decorsave::Restore>(level, GetPropsLibrary());
}

// Returns how many entities were added, 0 for a prop the library does not know, so one bad name
// does not stop the level from loading.
int AddDecorFromRecord(LevelScreen& level, const LevelDecorRecord& record,
                       const PropsLibrary& props, const String& levelFile)
{
    const PropDefinition* prop = props.Find(record.propName);
    if (prop == nullptr)
    {
        LogPrintf("warning: '%s': Referenced decor '%s' not found.\n", levelFile, record.propName);
        return 0;
    }
    // The order of the tests decides: the lightfly type, in upper or lower case, wins over both
    // flags, and a prop that is both moving and flying becomes a roaming animal.
    if (prop->type.CompareNoCase(u"lightfly") == 0)
        return AddSwarm(level, record.element, *prop, levelFile);
    if (prop->moving)
        return AddAnimals(level, record.element, *prop, levelFile);
    if (prop->flying)
        return AddFlyers(level, record.element, *prop, levelFile);
    return AddStillDecor(level, record.element, *prop);
}

// Adds all decor first and then the waves, and returns the total of entities: a record of 3
// flyers, a swarm of 20 and 2 waves give 3 + 1 + 2 = 6.
int AddDecorFromRecords(LevelScreen& level, const LevelFileData& data, const PropsLibrary& props,
                        const String& levelFile)
{
    int added = 0;
    for (const LevelDecorRecord& record : data.decor)
        added += AddDecorFromRecord(level, record, props, levelFile);
    for (const LevelWaveRecord& record : data.waves)
    {
        // A rotation that is not a finite number is replaced by 0, so the wave is kept.
        auto* wave = new Wave(std::isfinite(record.rotation) ? record.rotation : 0.0f, record.kind);
        wave->SetMapPosition(PointOf(record.position));
        level.AddEntity(wave);
        ++added;
    }
    return added;
}
