#pragma once
// A ring of glints orbiting a widget or a free centre. The level's hint
// overlay puts one around an entity a level script points out; the world map
// keeps a free one around its newest pin. It fades in at 3 per second once
// attached and out at 3 per second once hidden; a faded-out hint ring asks
// the overlay to drop it.
//
// The ring's widget position is its centre. With a target the ring follows
// and resizes with it every frame, so a target must not be deleted while a
// ring still points at it.
#include "framework/core/Array.h"
#include "game/level/HintRing.h"

class EffectsLevelHost;
class GameStateDump;
class Material;

struct RingSparkle
{
    float offsetX = 0, offsetY = 0; // radius offsets
    float x = 0, y = 0;             // relative to the ring's centre
    float angle = 0;                // radians
    float angularSpeed = 0;         // radians per second
    float scale = 0;
    float rotation = 0;  // degrees
    float spinSpeed = 0; // degrees per second
};

class SparkleRing : public HintRing
{
public:
    // The ring that a glint count is never let past: radii restored from a
    // save are not trusted with an allocation of any size.
    static constexpr int kMaxSparkles = 2000;

    // The level outlives the ring.
    // Around a target: radii = its size / 1.5, centred on it.
    SparkleRing(EffectsLevelHost& level, Widget* target);
    // A free ring: radii = half the size; the owner positions it.
    SparkleRing(EffectsLevelHost& level, float width, float height);

    // Clears shown: the ring fades out (and stays a child of its parent).
    void Hide() override;

    void OnShow() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    // Nothing while `hidden` is set (the owner then draws the ring itself
    // through OnDraw); otherwise as every widget.
    void Draw(Canvas* canvas) override;

    // While set the tree's draw of the ring and its children does nothing
    // (it still updates); the owner draws it itself.
    bool hidden = false;
    // While set the ring is not removed when it has faded out.
    bool persistent = false;

    Widget* GetTarget() const override { return target; }
    // The target is going away: the ring stays where it is.
    void ForgetTarget() override { target = nullptr; }
    bool IsShown() const { return shown; }
    float GetFade() const { return fade; }
    float GetRadiusX() const { return radiusX; }
    float GetRadiusY() const { return radiusY; }

    // The ring's block of the level's save: shown, hidden and persistent as
    // one byte each, then fade, radiusX and radiusY as floats (15 bytes). The
    // glints are not saved; they are built anew when the ring is attached.
    void WriteDump(GameStateDump& dump) const override;
    // Throws the dump's read error on a short block and then leaves the ring
    // as it was.
    void ReadDump(GameStateDump& dump) override;
    const Array<RingSparkle>& GetSparkles() const { return sparkles; }

private:
    void BuildSparkles();

    EffectsLevelHost& level;
    Widget* target = nullptr;
    bool shown = false;
    float radiusX = 0, radiusY = 0;
    float fade = 0;
    Array<RingSparkle> sparkles{32};
};
