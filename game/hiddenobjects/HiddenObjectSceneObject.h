#pragma once
// One picture element of a hidden-object scene: a widget on the scene's
// screen that shows one catalogue entry at its place. It knows what a click
// on it means (its kind), what finding it pays, answers the screen's
// pixel-exact hit test from its picture's alpha, plays the found animation
// (a pulse, a flight to its panel slot or to the resource bar, a burst of
// stars) and the hint highlight, and draws the named ambient effects of the
// scenes' decorative pictures (glows, balloons, clouds, swings, ropes, the
// parachute, the sun beam). The screen owns its scene objects.
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "framework/core/IntPoint.h"
#include "framework/core/Vector2.h"
#include "framework/gui/Widget.h"
#include "game/decor/DistortionGrid.h"
#include "game/hiddenobjects/HiddenObjectCatalogue.h"

#include <cstdint>
#include <memory>
#include <vector>

class Bitmap;
class GameServices;
class HiddenObjectScreen;
struct ImageData;

// The alpha of a picture, one byte a pixel in rows of the picture's width.
class HiddenObjectHitMask
{
public:
    // Pictures with an alpha channel keep it; pictures without one are
    // opaque everywhere.
    void Take(const ImageData& image);
    // Column and row from the picture's top-left corner. The index runs on
    // past a row's end into the next row, and a point past the last pixel
    // misses.
    bool Hits(int column, int row) const;
    bool IsEmpty() const { return alpha.empty(); }
    int GetWidth() const { return width; }

    // Alpha of this value or more is a hit.
    static constexpr int kHitAlpha = 50;

private:
    int width = 0;
    std::vector<uint8_t> alpha;
};

// The glows of the scenes blink in turn, the first shown lit; a game that
// starts (its catalogue read) starts the turn afresh.
void ResetGlowBlinkPhase();

class HiddenObjectSceneObject : public Widget
{
public:
    // One star of the found burst.
    struct BurstParticle
    {
        float x = 0.0f, y = 0.0f;
        int spin = 1;
        float rotation = 0.0f;
        float life = 0.7f;
        float age = 0.0f;
        float alpha = 0.0f;
        float maxAlpha = 1.0f;
        float speed = 0.0f;
        float scale = 0.3f;
        float direction = 0.0f;
    };

    static constexpr int kBurstCount = 70;
    static constexpr float kBurstLife = 0.7f;
    static constexpr float kHighlightSeconds = 3.0f;

    // `screen` may be null (the object then never pauses and reports to
    // nobody).
    HiddenObjectSceneObject(GameServices& services, const HiddenObjectDefinition* definition,
                            HiddenObjectScreen* screen);
    ~HiddenObjectSceneObject() override;

    String GetName() const { return definition->name; }

    // The screen's test: the point in the screen's coordinates.
    bool HitTestMask(float x, float y) const;
    void StartHighlight() { highlightTime = kHighlightSeconds; }
    void StartFoundAnimation(bool byHint);

    void OnShow() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnMouseDown(float, float, int) override {}

    // Scene file settings.
    int kind = HiddenObjectInterface;
    AmountList values;
    IntPoint position;
    int packId = 0;
    int count = 0, width = 0, height = 0, speedMin = 0, speedMax = 0, lightSpeed = 0, alpha = 0;
    int sunAngle = 0, sunAlphaMax = 0, sunAlphaSpeed = 0, sunAngleOffset = 0, sunAngleSpeed = 0;

    // Play state the screen reads and sets.
    bool hintUsed = false;
    bool found = false;
    float foundTime = 0.0f;
    float swingAmplitude = 0.0f;

    float GetHighlightTime() const { return highlightTime; }
    Bitmap* GetImage() const { return image; }
    // The picture the panel and the found state show.
    Bitmap* GetInterfaceImage() const { return interfaceImage; }
    // Where the flight of a found object ends.
    Vector2 GetFlightTarget() const;
    // The flight's bend point for a flight from `start` to `target`.
    static Vector2 FlightControlPoint(const Vector2& start, const Vector2& target, float height);

protected:
    // The screen is paused (a menu over it): nothing moves.
    bool IsPaused() const;

private:
    float PulseScale(bool withNames) const;
    void StartBurst();
    void UpdateBurst(float dt);
    void DrawSpecial(Canvas* canvas, Bitmap* drawn, Color colour);
    void DrawBurst(Canvas* canvas);
    void PlaceOnFlight();
    void FinishFlight();

    GameServices& services;
    const HiddenObjectDefinition* definition;
    HiddenObjectScreen* screen;

    Bitmap* image = nullptr;
    Bitmap* interfaceImage = nullptr;
    bool interfaceImageOwned = false;
    HiddenObjectHitMask mask;
    Vector2 centre;
    float highlightTime = 0.0f;
    Vector2 homePosition;
    float clock = 0.0f;
    float sunClock = 0.0f;
    float glowCycle = 0.0f;
    bool burstActive = false;
    float burstElapsed = 0.0f;
    float burstRadius = 30.0f;
    std::vector<BurstParticle> burst;
    float blinkTimer = 0.0f;
    int balloonPhase = 0;
    bool glowBlinkOn = false;
    bool balloonCircles = false;
    float cloudOffset = 0.0f;
    float cloudSpeed = 0.0f;
    float glowPulse = 0.0f;
    bool flightSoundPlayed = false;
    DistortionGrid parachuteGrid;
    DistortionGrid ropeGrid;
    // The living part a special object's name asks for (fireflies, a fire,
    // snow), hung under it at the first show; null for every other object.
    std::unique_ptr<HiddenObjectSceneObject> effect;
};
