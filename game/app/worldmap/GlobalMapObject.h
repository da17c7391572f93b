#pragma once
// One decorative object or fog sprite of the world map, made from an "Object"
// element of the map file or by the fog of war. It lives in map coordinates
// and subtracts the map's scroll itself when it draws.
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/gui/Widget.h"

#include <cstdint>

class AnimationSequence;
class GlobalMapScreen;
class Material;
class WaveWidget;
struct IntPoint;

enum GlobalMapObjectKind : int32_t
{
    GlobalMapSeagull = 0,
    GlobalMapFlyingFish = 1,
    GlobalMapCloud = 2,
    GlobalMapTree = 3,
    GlobalMapWaterfall = 4,
    GlobalMapFogWar = 5,
    GlobalMapSunBeam = 6,
    GlobalMapCoastWave = 7,
};

class GlobalMapObject : public Widget
{
public:
    // The kind named exactly (letter case counts); -1 for any other name.
    static int32_t KindFromName(const String& name);

    // `map` is the world map the object belongs to (its scroll, width and
    // pictures). An object whose name is no kind is dead: its maker discards it.
    GlobalMapObject(GlobalMapScreen& map, const String& name, const IntPoint& position, float speed,
                    const Rect& spawnRect, float rotation, float scale);
    ~GlobalMapObject() override;

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;

    // Starts the fade of a fog sprite.
    void StartFade() { fadeTime = 0.001f; }

    Vector2 position;
    // Fog sprites: 0 still, above 0 fading (seconds since the fade began plus
    // 0.001), -1 gone.
    float fadeTime = 0;
    int32_t direction = 1;
    int32_t kind = -1;
    AnimationSequence* moveSequence = nullptr;
    AnimationSequence* shadowSequence = nullptr;
    WaveWidget* wave = nullptr; // owned
    bool movesLeft = false;
    float phase = 0;
    String name;
    float wrapWidth = 0;
    float speed = 0;
    float pause = 0;
    Rect spawnRect;
    Rect area;
    int32_t variant = 0;
    Material* image = nullptr;
    float clock = 0;
    float rotation = 0;
    float scale = 1;
    float minimumBrightness = 0;
    bool dead = false;

private:
    void DrawAnimated(Canvas* canvas, float scroll);
    void DrawFog(Canvas* canvas, float scroll);
    void DrawSunBeam(Canvas* canvas, float scroll);

    GlobalMapScreen& map;
};
