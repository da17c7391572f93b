#pragma once
// The living parts of a scene's pictures, each a scene object that hangs
// under the special object naming it: fireflies wandering in their box
// ("CrashPlane.LightFly"), a camp fire ("CrashPlane.CampFire") and a
// snowfall over the whole scene ("Ship.Snowfall"). They follow the level's
// own swarms, flames and weather, so the scenes and the levels look alike.
#include "framework/core/Array.h"
#include "framework/core/Vector2.h"
#include "game/decor/BuildingEffect.h"
#include "game/decor/Firefly.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"

#include <memory>

class WeatherOverlay;

class LightflySwarmWidget final : public HiddenObjectSceneObject
{
public:
    // The flies wander in a box of width x height from the widget's corner.
    LightflySwarmWidget(GameServices& services, const HiddenObjectDefinition* definition,
                        HiddenObjectScreen* screen, int count, int width, int height, int speedMin,
                        int speedMax, float glowPeriod, float glowFloor);

    const Array<Firefly>& GetFlies() const { return flies; }

    // The swarm has no picture of its own.
    void OnShow() override {}
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;

private:
    int boxWidth;
    int boxHeight;
    float glowFloor;
    float glowPeriod;
    Array<Firefly> flies;
};

class BuildingEffectWidget final : public HiddenObjectSceneObject
{
public:
    static constexpr int kParticles = 20;

    BuildingEffectWidget(GameServices& services, const HiddenObjectDefinition* definition,
                         HiddenObjectScreen* screen);

    const Array<BuildingEffect::FlameParticle>& GetParticles() const { return particles; }
    float GetLight() const { return light; }

    // Every flame starts afresh at each visit.
    void OnShow() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;

private:
    void MakeParticle(BuildingEffect::FlameParticle& particle);

    bool emitting = true;
    float boxWidth = 0.1f;
    float boxHeight = 0.1f;
    float riseHeight;
    Array<BuildingEffect::FlameParticle> particles;
    float lightClock = 0.0f;
    float blinkTimer = 0.1f;
    float light = 0.0f;
    Vector2 glowAt;
};

class HiddenObjectWeatherOverlay final : public HiddenObjectSceneObject
{
public:
    // Snow over the whole screen, as thick as the percentage says; the level
    // is the one the scene belongs to (null: none).
    HiddenObjectWeatherOverlay(GameServices& services, const HiddenObjectDefinition* definition,
                               HiddenObjectScreen* screen, LevelScreen* level, int densityPercent);
    ~HiddenObjectWeatherOverlay() override;

    const WeatherOverlay& GetWeather() const { return *weather; }

    void OnShow() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;

private:
    std::unique_ptr<WeatherOverlay> weather;
};
