#pragma once
// The level's decor: its weather, the effects the level's hints show, and its
// block of the level save (the still,
// flying and moving decor, the firefly and butterfly swarms and the waves).
// The level owns this part; the decor are entities of the level. Beside it,
// the decor a level file places: its "Decor" elements, each made into what
// its prop is (a still or animated decor, moving animals, flyers crossing
// the level, a swarm or a waterfall's spray), and its "SeaWave" and
// "CoastWave" elements.
#include "framework/core/String.h"
#include "game/level/LevelDecorLink.h"
#include "game/level/LevelSaveBlock.h"

#include <memory>

class GameStateDump;
class LevelScreen;
class PropsLibrary;
class WeatherOverlay;
struct LevelDecorRecord;
struct LevelFileData;

class LevelDecor final : public LevelSaveBlock, public LevelDecorLink
{
public:
    explicit LevelDecor(LevelScreen& level);
    ~LevelDecor();
    LevelDecor(const LevelDecor&) = delete;
    LevelDecor& operator=(const LevelDecor&) = delete;

    // The rain or snow over the level, or null.
    WeatherOverlay* GetWeather() const { return weather.get(); }

    // LevelDecorLink.
    void SetUpWeather() override;
    void AttachWeather() override;
    void DetachWeather() override;
    void SetPrecipitations(bool on) override;
    std::unique_ptr<Widget> MakeHintSparkles(Widget* parent, const Vector2& at) override;
    std::unique_ptr<HintRing> MakeHintRing(Widget* target) override;
    std::unique_ptr<HintRing> MakeHintRing(float width, float height) override;

    // Lists 12 to 17 of the level save (DecorSaveBlock.h).
    void WriteRecords(GameStateDump& out) const override;
    void WriteStates(GameStateDump& out) const override;
    std::unique_ptr<Restore> StartRestore() override;

private:
    void MakeWeather();

    LevelScreen& level;
    std::unique_ptr<WeatherOverlay> weather;
};

// Every decor and wave record of the file, in that order; returns how many
// entities were added. A decor naming a prop the library lacks is logged
// with the level file's path and makes nothing.
int AddDecorFromRecords(LevelScreen& level, const LevelFileData& data, const PropsLibrary& props,
                        const String& levelFile);

// One "Decor" record; returns how many entities it added.
int AddDecorFromRecord(LevelScreen& level, const LevelDecorRecord& record,
                       const PropsLibrary& props, const String& levelFile);
