#pragma once
// The rain or snow of a level: a full-screen widget over the level and under
// its HUD, with a fixed pool of drops or flakes. Showers come and go at
// random (the gaps between them shrink as the density grows), rain raises
// the level's rain loop while it falls, thunders now and then and splashes
// on the ground during heavy rain. Started by hand it rains without pause
// until stopped.
#include "framework/core/Color.h"
#include "framework/core/Matrix3.h"
#include "framework/gui/Widget.h"
#include "game/decor/SplashRuns.h"

#include <array>

class Bitmap;
class LevelScreen;

class WeatherOverlay : public Widget
{
public:
    static constexpr int DropCount = 200;
    static constexpr int SplashCount = 1000;
    // The level's ambient loop of the rain.
    static constexpr int RainLoop = 12;

    struct WeatherDrop
    {
        float x = 0.0f;
        float y = 0.0f;
        float depth = 0.0f; // 0 near .. 0.5 far: smaller and slower
        float endY = 0.0f;  // the drop ends when it passes this line
        float phase = 0.0f; // radians, the flake's sway
        bool active = false;
    };
    struct RainSplash
    {
        bool active = false;
        int x = 0;
        int y = 0;
        float life = 0.5f;
        float age = 0.0f;
        float countdown = 0.0f; // seconds until it may start again
        int dropletCount = 0;
        std::array<Vector2, 3> dropletAt{};
        std::array<Vector2, 3> dropletVelocity{};
    };

    // densityPercent 0..100 sets how often showers come.
    WeatherOverlay(LevelScreen* level, bool isRain, int densityPercent);
    ~WeatherOverlay() override;
    WeatherOverlay(const WeatherOverlay&) = delete;
    WeatherOverlay& operator=(const WeatherOverlay&) = delete;

    // The level script's switch: Start rains (or snows) from the next frame
    // and without pause; Stop ends the shower now (the drops in the air
    // finish their fall) and lets showers come and go again by themselves.
    void Start();
    void Stop();

    // Sets the pool up afresh (done when the overlay is shown).
    void Begin();

    bool IsRain() const { return isRain; }
    float GetDensity() const { return density; }
    bool IsFalling() const { return falling; }
    float GetNextShower() const { return nextShower; }
    int GetActiveDropCount() const;
    int GetActiveSplashCount() const;
    const std::array<WeatherDrop, DropCount>& GetDrops() const { return drops; }

    void OnShow() override;
    void OnHide() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;

private:
    void StartShower();
    void EndShower();
    void RainSound(bool on);
    void UpdateSplashes(float dt, int activeDrops);
    void StartSplash(RainSplash& splash);
    bool MaskAccepts(int x, int y) const;
    void DrawSplashes(Canvas* canvas, Bitmap* ring, Color ambient);
    // The active splashes from splashes[first] up to splashes[end]: their
    // droplets, then their rings.
    void DrawSplashRun(Canvas* canvas, const Matrix3& given, Bitmap* ring, Color ambient,
                       size_t first, size_t end);

    bool forced = false;
    LevelScreen* level;
    std::array<WeatherDrop, DropCount> drops{};
    bool falling = false;
    float nextShower = 0.0f;
    float showerLength = 0.0f;
    float wind = 0.0f;
    bool isRain;
    float density;
    std::array<float, 5> lanes{-6.0f, -3.0f, 0.0f, 3.0f, 6.0f};
    int lane = 2;
    float thunderTimer;
    std::array<RainSplash, SplashCount> splashes{};
    // The rain loop is raised by this overlay; it is lowered exactly once.
    bool soundRaised = false;
    SplashRuns splashRuns;
};
