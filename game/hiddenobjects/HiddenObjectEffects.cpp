/*
 * Moves and draws three living decorations of a scene: a swarm of fireflies, a camp fire and a
 * snowfall. Each update returns at once while the object is paused, but drawing goes on, so the
 * picture stands still instead of vanishing. The swarm is filled once in its constructor, the fire
 * refills its fixed pool whenever it is shown, and the snowfall passes its calls on to a weather
 * overlay it owns.
 */
#include "game/hiddenobjects/HiddenObjectEffects.h"

#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/common/Balance.h"
#include "game/app/resources/IngameResources.h"
#include "game/decor/WeatherOverlay.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.1415927f;

// Drops the fraction and clamps before narrowing, so 300 becomes 255 instead of wrapping round to
// 44.
uint8_t Channel(float value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}
} // namespace

// ---- Fireflies

LightflySwarmWidget::LightflySwarmWidget(GameServices& services,
                                         const HiddenObjectDefinition* definition,
                                         HiddenObjectScreen* screen, int count, int width,
                                         int height, int speedMin, int speedMax, float glowPeriod,
                                         float glowFloor)
    : HiddenObjectSceneObject(services, definition, screen), boxWidth(std::max(1, width)),
      boxHeight(std::max(1, height)), glowFloor(glowFloor), glowPeriod(glowPeriod)
{
    // The initialisers have raised both sides to at least 1, so a width or height of 0 still gives
    // a box to wander in.
    SetSize(static_cast<float>(boxWidth), static_cast<float>(boxHeight));
    SetHitTestable(false);
    // A scene file could ask for any number: beyond the level's largest
    // swarm the screen only fills with the same glow.
    const int flyCount = std::clamp(count, 0, 200);
    for (int i = 0; i < flyCount; ++i)
    {
        Firefly fly;
        fly.heading = RandomFloat(0.0f, 2.0f * kPi);
        fly.frame = RandomInt(firefly::FrameCount);
        fly.x = RandomFloat(0.0f, static_cast<float>(boxWidth));
        fly.y = RandomFloat(0.0f, static_cast<float>(boxHeight));
        fly.targetX = RandomFloat(0.0f, static_cast<float>(boxWidth));
        fly.targetY = RandomFloat(0.0f, static_cast<float>(boxHeight));
        // Scattered starting clocks keep the flies from glowing in step.
        fly.glowClock = RandomFloat(0.0f, 100.0f);
        fly.speed = RandomFloat(static_cast<float>(speedMin), static_cast<float>(speedMax));
        flies.Add(fly);
    }
}

// Each fly turns towards a random target and moves along its heading, taking a new target once it
// is within 1 unit. Speed drives both: at speed 2 and dt 0.05 a fly turns 0.1 radians and moves 2
// units.
void LightflySwarmWidget::OnUpdate(float dt)
{
    if (IsPaused())
        return;
    for (Firefly& fly : flies)
    {
        const float d = std::hypot(fly.x - fly.targetX, fly.y - fly.targetY);
        if (d < 1.0f)
        {
            fly.targetX = RandomFloat(0.0f, static_cast<float>(boxWidth));
            fly.targetY = RandomFloat(0.0f, static_cast<float>(boxHeight));
        }
        fly.targetHeading = firefly::TargetHeading(fly.x, fly.y, fly.targetX, fly.targetY, kPi);
        // A target heading within 0.2 of a quarter turn is taken up at once instead of being
        // turned to gradually.
        if (std::fabs(fly.targetHeading - 1.57f) < 0.2f)
            fly.heading = 1.57f;
        // The step is not shortened to land on the target heading, so a fly may overshoot by up to
        // one step and swing back on the next update, which makes it weave.
        const float turn = dt * fly.speed;
        if (fly.targetHeading > fly.heading)
            fly.heading += turn;
        else if (fly.targetHeading < fly.heading)
            fly.heading -= turn;
        float s = 0.0f;
        float c = 0.0f;
        // The sine table takes whole degrees: a heading of 1.57 gives 89.95 and is cut to 89. The
        // sine is subtracted from y below because y grows downwards.
        SinCosDegrees(static_cast<int>(fly.heading * 57.2957f), s, c);
        fly.x += dt * fly.speed * c * 20.0f;
        fly.y -= dt * fly.speed * s * 20.0f;
        fly.glowClock += dt;
    }
}

void LightflySwarmWidget::OnDraw(Canvas* canvas)
{
    firefly::DrawSwarm(canvas, ingameResources.Image(IngameResources::LightBug), flies, glowPeriod,
                       glowFloor);
}

// ---- Camp fire

BuildingEffectWidget::BuildingEffectWidget(GameServices& services,
                                           const HiddenObjectDefinition* definition,
                                           HiddenObjectScreen* screen)
    : HiddenObjectSceneObject(services, definition, screen), riseHeight(Balance::FireHeight)
{
    SetHitTestable(false);
    particles.SetSize(kParticles);
}

// Leaves progress alone: the callers set it, OnShow to spread the flames and OnUpdate to carry
// over the rest of a cycle. Column and row choose a 16 by 16 cell of the fire picture.
void BuildingEffectWidget::MakeParticle(BuildingEffect::FlameParticle& p)
{
    p.phase = RandomFloat(0.0f, 2.0f * kPi);
    p.baseX = RandomFloat(-41.0f, 41.0f);
    p.baseY = RandomFloat(-70.0f, 20.0f);
    p.rotation = RandomFloat(0.0f, 360.0f);
    p.column = RandomInt(4);
    p.row = RandomInt(2);
    p.x = p.baseX;
    p.y = p.baseY;
}

void BuildingEffectWidget::OnShow()
{
    const int n = particles.GetCount();
    for (int i = 0; i < n; ++i)
    {
        MakeParticle(particles[i]);
        // Spreads the 20 flames evenly over their one-second life (0, 0.05, 0.10 and so on up to
        // 0.95), so they don't all start again together.
        particles[i].progress = static_cast<float>(i) / static_cast<float>(n);
    }
    light = 1.0f;
    emitting = true;
    lightClock = Random01() * 10.0f;
    // A step of no time lifts the flames to the height of their progress before the first draw.
    // While paused it does nothing and they stay at their base points.
    OnUpdate(0.0f);
}

void BuildingEffectWidget::OnUpdate(float dt)
{
    if (IsPaused())
        return;
    lightClock += dt;
    blinkTimer -= dt;
    if (blinkTimer <= 0.0f)
    {
        blinkTimer = Balance::FireLightBlinkInterval.GetRandom();
        // The random jump of the clock breaks up the even sine of the glow, so the light flickers
        // irregularly.
        lightClock += Random01();
    }
    for (BuildingEffect::FlameParticle& p : particles)
    {
        p.phase += 2.0f * dt;
        p.progress += dt;
        p.rotation += 50.0f * dt;
        if (p.progress >= 1.0f && emitting)
        {
            // Keeps the time beyond the end, so 1.02 restarts at 0.02 and the spacing between
            // flames survives. Only one cycle is taken off per update; a flame still above 1 after
            // a long frame is not drawn.
            const float progress = p.progress - 1.0f;
            MakeParticle(p);
            p.progress = progress;
        }
        p.x = p.baseX + 2.0f * Balance::FireMaxXOffset * std::sin(p.phase);
        // The cosine term starts near 0 and reaches about 0.46 at progress 1, so a flame rises
        // slowly at first, then faster, to about 0.275 of riseHeight.
        p.y = p.baseY - (std::cos(p.progress + 3.14f) + 1.0f) * riseHeight * 0.3f * 2.0f;
    }
    if (emitting && light < 0.8f)
        light = std::min(0.8f, light + dt);
}

void BuildingEffectWidget::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    CanvasStateGuard guard(canvas);
    canvas->SetBlendMode(BlendAdditive);
    if (Bitmap* fire = ingameResources.Image(IngameResources::Fire))
        for (const BuildingEffect::FlameParticle& p : particles)
        {
            if (p.progress < 0.0f || p.progress > 1.0f)
                continue;
            // The envelope darkens the colour while alpha stays 255: with additive blending a
            // darker flame adds less light, and that is its fade.
            const float e = BuildingEffect::Envelope(p.progress);
            // Each flame needs its own guard, or the 1.5 scalings would pile up from one flame to
            // the next.
            CanvasStateGuard particleGuard(canvas);
            canvas->ScaleAround(1.5f, 1.5f, p.x, p.y);
            canvas->DrawImagePartRotated(
                Rect(-8, -8, 16, 16),
                Rect(static_cast<float>(p.column * 16), static_cast<float>(p.row * 16), 16, 16),
                fire, Color(Channel(252.0f * e), Channel(133.0f * e), Channel(46.0f * e), 255), p.x,
                p.y, p.rotation);
        }
    Bitmap* glow = ingameResources.Image(IngameResources::FireLight);
    if (glow == nullptr)
        return;
    // With both box sides at 0.1 the scale is 0.8 * 8 = 6.4.
    const float s = (std::max(boxWidth, boxHeight) + 0.7f) * 8.0f;
    // The sine part runs from 4/6 to 1, so at full light the brightness swings between 170 and 255
    // and the glow never goes out.
    const uint8_t b = Channel((std::sin(lightClock * Balance::FireLightBlinkSpeed) + 5.0f) / 6.0f *
                              light * 255.0f);
    canvas->ScaleAround(s, s, glowAt.x, glowAt.y);
    canvas->DrawImageColored(glow, Color(b, b, b, 255),
                             glowAt.x - static_cast<float>(glow->GetWidth() / 2),
                             glowAt.y - static_cast<float>(glow->GetHeight() / 2));
}

// ---- Snowfall

HiddenObjectWeatherOverlay::HiddenObjectWeatherOverlay(GameServices& services,
                                                       const HiddenObjectDefinition* definition,
                                                       HiddenObjectScreen* screen,
                                                       LevelScreen* level, int densityPercent)
    : HiddenObjectSceneObject(services, definition, screen),
      weather(std::make_unique<WeatherOverlay>(level, false, densityPercent))
{
    // The false passed to the overlay above chooses snow instead of rain.
    SetHitTestable(false);
    SetSize(weather->GetWidth(), weather->GetHeight());
}

// Defined here because destroying the unique_ptr needs the full WeatherOverlay type, which the
// header only declares.
HiddenObjectWeatherOverlay::~HiddenObjectWeatherOverlay() = default;

void HiddenObjectWeatherOverlay::OnShow()
{
    // The overlay is held as a plain member and not added as a child widget, so showing, updating
    // and drawing must be passed on by hand.
    weather->OnShow();
}

void HiddenObjectWeatherOverlay::OnUpdate(float dt)
{
    if (IsPaused())
        return;
    weather->OnUpdate(dt);
}

void HiddenObjectWeatherOverlay::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    // The flakes are placed on the whole screen, wherever the object stands.
    CanvasStateGuard guard(canvas);
    // For an unscaled object at (300, 200) this gives (-300, -200), which moves the drawing back
    // to the screen's corner.
    const Vector2 origin = ScreenToLocal(0.0f, 0.0f);
    canvas->Translate(origin.x, origin.y);
    weather->OnDraw(canvas);
}
