/*
 * Circles glints round an ellipse, fading them in once the ring is shown and out after Hide.
 * OnShow builds the glints from the current radii, and OnUpdate then turns them and, given a
 * target, keeps the ring centred on it and sized to it. A ring that has faded out is handed to the
 * level for removal unless it is persistent. OnDraw makes each glint twinkle under the common
 * fade.
 */
#include "game/decor/SparkleRing.h"

#include "framework/core/MathUtils.h"
#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/app/resources/IngameResources.h"
#include "game/level/EffectsLevelHost.h"
#include "game/level/GameStateDump.h"

#include <cmath>

namespace
{

// The exponent of the estimate of an ellipse's perimeter,
// 4 (rx^p + ry^p)^(1/p).
constexpr float PerimeterExponent = 1.534928f;

// For a circle this comes to 2 pi r: radius 100 gives about 628.
float RingPerimeter(float radiusX, float radiusY)
{
    return 4 * std::pow(std::pow(std::fabs(radiusX), PerimeterExponent) +
                            std::pow(std::fabs(radiusY), PerimeterExponent),
                        1 / PerimeterExponent);
}

} // namespace

SparkleRing::SparkleRing(EffectsLevelHost& level, Widget* target) : level(level), target(target)
{
    SetHitTestable(false);
    if (target != nullptr)
    {
        // Dividing by 1.5 instead of 2 puts the ring outside the target: a width of 90 gives
        // radius 60, where the edge is 45 from the centre.
        radiusX = target->GetWidth() / 1.5f;
        radiusY = target->GetHeight() / 1.5f;
        SetPosition(target->GetX() + target->GetWidth() / 2,
                    target->GetY() + target->GetHeight() / 2);
    }
}

SparkleRing::SparkleRing(EffectsLevelHost& level, float width, float height)
    : level(level), radiusX(width / 2), radiusY(height / 2)
{
    SetHitTestable(false);
}

// ReadDump takes the fields back in this same order, so the two must change together. The glints
// are left out, as BuildSparkles makes them from the radii.
void SparkleRing::WriteDump(GameStateDump& dump) const
{
    dump.WriteByte(shown).WriteByte(hidden).WriteByte(persistent);
    dump.WriteInt(fade).WriteInt(radiusX).WriteInt(radiusY);
}

void SparkleRing::ReadDump(GameStateDump& dump)
{
    // Read whole before anything is taken, so a short block changes nothing.
    bool savedShown = false;
    bool savedHidden = false;
    bool savedPersistent = false;
    float savedFade = 0;
    float savedRadiusX = 0;
    float savedRadiusY = 0;
    dump.ReadByte(savedShown).ReadByte(savedHidden).ReadByte(savedPersistent);
    dump.ReadInt(savedFade).ReadInt(savedRadiusX).ReadInt(savedRadiusY);
    shown = savedShown;
    hidden = savedHidden;
    persistent = savedPersistent;
    fade = savedFade;
    radiusX = savedRadiusX;
    radiusY = savedRadiusY;
}

// Only turns the fade round; OnUpdate then needs a third of a second to take a full ring to
// nothing.
void SparkleRing::Hide()
{
    shown = false;
}

void SparkleRing::OnShow()
{
    Widget::OnShow();
    BuildSparkles();
}

void SparkleRing::BuildSparkles()
{
    shown = true;
    fade = 0;
    const float perimeter = RingPerimeter(radiusX, radiusY);
    // One glint per 5 pixels of perimeter; a ring of no size (or of radii
    // that are no numbers) has none.
    int count = 0;
    if (perimeter > 0 && std::isfinite(perimeter))
        count = static_cast<int>(Min(perimeter * 0.2f, static_cast<float>(kMaxSparkles)));
    sparkles.SetSize(count);
    // Bounds of the angular speed in radians per second, lower for larger rings: a perimeter of
    // 500 gives 0.7 to 1.0. With a perimeter of 0 they are not finite, but then no glint uses
    // them.
    const float r = 250 / perimeter + 0.0004f * perimeter;
    const float s = 400 / perimeter + 0.0004f * perimeter;
    for (int i = 0; i < count; ++i)
    {
        RingSparkle& sparkle = sparkles[i];
        sparkle = RingSparkle();
        // Added to the radii, not to the position, so each glint keeps to its own slightly
        // different ellipse.
        sparkle.offsetX = RandomFloat(-0.008f * perimeter, 0.008f * perimeter);
        sparkle.offsetY = RandomFloat(-0.008f * perimeter, 0.008f * perimeter);
        sparkle.angle = static_cast<float>(i) / static_cast<float>(count) * 6.28f;
        sparkle.rotation = RandomFloat(0, 360);
        // Faster glints are larger: 0.5 to 1.5.
        sparkle.angularSpeed = RandomFloat(r, s);
        sparkle.scale = (sparkle.angularSpeed - r) / (s - r) + 0.5f;
        sparkle.spinSpeed = RandomFloat(15, 40);
    }
    // A step of no time gives the glints their positions before the first draw and leaves the fade
    // at 0.
    OnUpdate(0);
}

void SparkleRing::OnUpdate(float dt)
{
    if (shown && fade < 1)
    {
        fade = Min(fade + 3 * dt, 1.0f);
    }
    else if (!shown)
    {
        fade -= 3 * dt;
        if (fade <= 0)
        {
            // A persistent ring stays attached at fade 0, drawing only black glints that add
            // nothing.
            fade = 0;
            if (!persistent && level.IsLevelRunning())
            {
                level.RemoveHighlight(this);
                return; // the overlay has detached this ring and deletes it later
            }
        }
    }

    // Read on every update, so the target must stay alive as long as the ring is updated. The
    // number of glints stays as built even if the target changes size.
    if (target != nullptr)
    {
        SetPosition(target->GetX() + target->GetWidth() / 2,
                    target->GetY() + target->GetHeight() / 2);
        radiusX = target->GetWidth() / 1.5f;
        radiusY = target->GetHeight() / 1.5f;
    }

    for (RingSparkle& sparkle : sparkles)
    {
        sparkle.angle += dt * sparkle.angularSpeed;
        sparkle.rotation += dt * sparkle.spinSpeed;
        // Relative to the widget's own origin, which is why the ring is positioned at the target's
        // centre and not its corner.
        sparkle.x = std::cos(sparkle.angle) * (radiusX + sparkle.offsetX);
        sparkle.y = std::sin(sparkle.angle) * (radiusY + sparkle.offsetY);
    }
}

void SparkleRing::OnDraw(Canvas* canvas)
{
    Material* image = ingameResources.Image(IngameResources::LightCompleted);
    if (canvas == nullptr || image == nullptr)
        return;
    for (const RingSparkle& sparkle : sparkles)
    {
        // The twinkle angle is taken in whole degrees; the remainder first
        // keeps a long-lived ring's angle inside an int.
        float sine = 0;
        float cosine = 0;
        SinCosDegrees(static_cast<int>(std::fmod(sparkle.rotation * 8, 360.0f)), sine, cosine);
        // The sine is mapped to 0 to 1: a sine of 0 at full fade gives 0.5 and the colour 125,
        // 118, 22.
        const float a = (sine + 1) / 2 * fade;
        const Color color(static_cast<int>(250 * a), static_cast<int>(236 * a),
                          static_cast<int>(45 * a), 255);
        CanvasStateGuard guard(canvas);
        canvas->SetBlendMode(BlendAdditive);
        canvas->ScaleAround(sparkle.scale * 0.5f, sparkle.scale * 0.5f, sparkle.x, sparkle.y);
        canvas->DrawImageRotatedCentered(image, color, sparkle.x, sparkle.y, sparkle.rotation);
    }
}

void SparkleRing::Draw(Canvas* canvas)
{
    // Stops only the drawing; OnUpdate goes on moving and fading a hidden ring.
    if (hidden)
        return;
    Widget::Draw(canvas);
}
