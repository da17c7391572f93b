/*
 * Runs one fire from its first flame to its last. The constructor turns the kind into rise, sway,
 * zoom and light settings and fixes the pool's size; joining a level then makes the particles
 * again, spread along the cycle. OnUpdate moves progress forward, PlaceParticle derives a position
 * from it, and DrawEntity reads the result without changing it. After StopEmitting, finished
 * particles park at progress 2, and once none is left in its cycle OnUpdate takes the effect out
 * of the level, deleting it when no holder is set.
 */
#include "game/decor/BuildingEffect.h"

#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/IngameResources.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kTwoPi = 6.2831853f;
constexpr float kRadiansToDegrees = 57.2957f;
// No footprint a level can hold needs more; a bigger one is cut here rather
// than allocating without bound.
constexpr int kMaxParticles = 1024;

float Sine(float radians)
{
    float s = 0.0f;
    float c = 0.0f;
    SinCosDegrees(static_cast<int>(radians * kRadiansToDegrees), s, c);
    return s;
}

float Cosine(float radians)
{
    float s = 0.0f;
    float c = 0.0f;
    SinCosDegrees(static_cast<int>(radians * kRadiansToDegrees), s, c);
    return c;
}

uint8_t Channel(float value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

// The first term grows with the area and the second with its inverse, so tiny footprints do not
// depend on the first alone. The negated test also catches NaN, and the cap is applied before a
// huge count could overflow the int.
int FireParticleCount(float width, float height)
{
    const float area = width * height;
    if (!(area > 0.0f))
        return static_cast<int>(Balance::FireMaxParticles2);
    const float count = area * Balance::FireMaxParticles1 + Balance::FireMaxParticles2 / area;
    return static_cast<int>(std::min(count, static_cast<float>(kMaxParticles)));
}

} // namespace

BuildingEffect::BuildingEffect(float width, float height, int effectKind, LevelScreen* level)
    : LevelEntity(EntityPlain, level), effectKind(effectKind), width(std::max(0.0f, width)),
      height(std::max(0.0f, height))
{
    SetInteractive(false);
    SetHitTestable(false);
    if (level != nullptr)
    {
        const Vector2 origin = level->GetGrid().GridToScreen(0.0f, 0.0f);
        columnStep = level->GetGrid().GridToScreen(1.0f, 0.0f) - origin;
        rowStep = level->GetGrid().GridToScreen(0.0f, 1.0f) - origin;
    }
    int count = 20;
    switch (effectKind)
    {
    case Fire:
        riseHeight = Balance::FireHeight;
        riseSpeed = Balance::FireSpeed;
        swayAmplitude = Balance::FireMaxXOffset;
        swaySpeed = Balance::FireXOffsetSpeed;
        startZoom = Balance::FireStartZoom;
        endZoom = Balance::FireEndZoom;
        lightScale = Balance::FireLightScale;
        lightBlinkSpeed = Balance::FireLightBlinkSpeed;
        count = FireParticleCount(this->width, this->height);
        break;
    case Campfire:
        riseHeight = 42.5f;
        riseSpeed = 0.5f;
        swayAmplitude = 2.0f;
        lightScale = Balance::FireLightScale;
        lightBlinkSpeed = Balance::FireLightBlinkSpeed;
        count = 20;
        break;
    case CauldronFire:
        riseHeight = 30.0f;
        swayAmplitude = 25.0f;
        // With no sway speed the phase stays as drawn at birth, so a flame keeps its own sideways
        // direction for its whole life.
        swaySpeed = 0.0f;
        count = 15;
        break;
    case TreeFire:
        riseHeight = 100.0f;
        swayAmplitude = 15.0f;
        swaySpeed = 0.0f;
        count = 20;
        break;
    default: // small campfires, brands and torches
        riseHeight = 32.0f;
        count = 7;
        break;
    }
    particles.SetSize(count);
    for (int i = 0; i < count; ++i)
    {
        MakeParticle(particles[i]);
        particles[i].progress = static_cast<float>(i) / static_cast<float>(count);
    }
}

// Clears the owner's slot only while it still points here, so an owner that has put another effect
// there keeps it. The slot is written through a raw pointer and must outlive the effect or be
// detached with SetHolder(nullptr).
BuildingEffect::~BuildingEffect()
{
    if (holder != nullptr && *holder == this)
        *holder = nullptr;
}

// A 2 by 2 footprint at (3, 4) is centred on (4, 5) and sorted at (5, 6). OnMoved sorts by the map
// position instead, and OnAddedToLevel calls it, so call this after the effect has joined its
// level.
void BuildingEffect::PlaceOver(int column, int row, int footprintWidth, int footprintHeight)
{
    if (level == nullptr)
        return;
    const Vector2 centre =
        level->GetGrid().GridToScreen(static_cast<float>(column) + footprintWidth * 0.5f,
                                      static_cast<float>(row) + footprintHeight * 0.5f);
    SetMapPosition(centre.x, centre.y + 1.0f);
    // A point just in front of the footprint's far corner draws after it.
    AddToDrawLayer(static_cast<float>(column + footprintWidth),
                   static_cast<float>(row + footprintHeight), 0, 0.0f, 0.0f);
}

// The ramps meet the plateau at 0.1 and 0.7: 0.05 gives 0.5, and 0.85 gives 0.5 again. Outside
// 0..1 the result is negative, so drawing skips such particles first.
float BuildingEffect::Envelope(float progress)
{
    if (progress >= 0.7f)
        return 1.0f - (progress - 0.7f) * 3.3333333f;
    if (progress <= 0.1f)
        return progress * 10.0f;
    return 1.0f;
}

int BuildingEffect::GetLiveParticleCount() const
{
    int live = 0;
    for (const FlameParticle& particle : particles)
        if (particle.progress < 1.0f)
            ++live;
    return live;
}

// Leaves progress alone, so the caller decides where in the cycle the new flame begins. The base
// position is fixed here; a later change of anchor, or of the map position while an anchor is set,
// takes hold when the particle is next made.
void BuildingEffect::MakeParticle(FlameParticle& particle)
{
    particle.phase = RandomFloat(0.0f, kTwoPi);
    particle.spotColumn = RandomFloat(0.0f, width);
    particle.spotRow = RandomFloat(0.0f, height);
    if (anchor.x > 0.0f)
    {
        particle.baseX = anchor.x - mapPosition.x;
        particle.baseY = anchor.y - mapPosition.y;
    }
    else
    {
        // Offsets from the footprint's centre, which is the map position.
        const Vector2 at = columnStep * (particle.spotColumn - width / 2) +
                           rowStep * (particle.spotRow - height / 2);
        particle.baseX = at.x;
        particle.baseY = at.y;
    }
    particle.rotation = RandomFloat(0.0f, 360.0f);
    particle.column = RandomInt(4);
    particle.row = RandomInt(2);
    particle.x = 0.0f;
    particle.y = 0.0f;
}

void BuildingEffect::ScatterParticles()
{
    const int count = particles.GetCount();
    for (int i = 0; i < count; ++i)
    {
        const float progress = particles[i].progress;
        MakeParticle(particles[i]);
        particles[i].progress = progress;
    }
}

// Parked particles share progress 2, so OnUpdate's wrap would bring them back in step; spacing
// them by index spreads them over the cycle again. Those still in their cycle carry on where they
// are.
void BuildingEffect::StartEmitting()
{
    if (!emitting)
    {
        const int count = particles.GetCount();
        for (int i = 0; i < count; ++i)
            if (particles[i].progress >= 1.0f)
                particles[i].progress = static_cast<float>(i) / static_cast<float>(count);
    }
    emitting = true;
}

// Call this after the effect has joined its level, since OnAddedToLevel sets progress and light
// anew. A particle at 0.35 goes to -0.65 and, at a rise speed of 0.8, waits about 0.8 seconds
// before it shows.
void BuildingEffect::AgeParticles()
{
    for (FlameParticle& particle : particles)
        particle.progress -= 1.0f;
    light = 0.0f;
}

void BuildingEffect::OnAddedToLevel()
{
    LevelEntity::OnAddedToLevel();
    const int count = particles.GetCount();
    for (int i = 0; i < count; ++i)
    {
        MakeParticle(particles[i]);
        particles[i].progress = static_cast<float>(i) / static_cast<float>(count);
    }
    // Starts above the 0.8 that OnUpdate climbs to and stays there while emitting; only a glow
    // below 0.8 is raised, and then no further than 0.8.
    light = 1.0f;
    emitting = true;
    lightClock = Random01() * 10.0f;
    OnMoved();
    // MakeParticle leaves x and y at 0, so a step of no time puts the flames in place before the
    // first draw.
    OnUpdate(0.0f);
}

void BuildingEffect::OnMoved()
{
    if (level == nullptr)
        return;
    const Vector2 grid = level->GetGrid().ScreenToGrid(mapPosition.x, mapPosition.y);
    AddToDrawLayer(grid.x, grid.y, 0, 0.0f, 0.0f);
}

void BuildingEffect::PlaceParticle(FlameParticle& p) const
{
    // Screen y grows downwards, so the rise is subtracted below. It starts slowly and speeds up:
    // near 0 at progress 0, about 0.23 of riseHeight at 0.5 and about 0.91 at 1, which lifts a
    // campfire's flame some 39 units.
    const float rise = (Cosine(p.progress + 3.14f) + 1.0f) * 2.0f * riseHeight;
    if (effectKind == CauldronFire)
    {
        // Half the phase lies between 0 and pi, so its sine scales the rise between two thirds and
        // the whole, and its cosine sends the flame left or right. The flames thus fan out, up to
        // about 25 units from the base.
        p.y = p.baseY - rise * (3.0f - Sine(p.phase / 2.0f)) / 3.0f;
        p.x = p.baseX + swayAmplitude * Sine(1.5f * p.progress) * Cosine(p.phase / 2.0f);
    }
    else
    {
        p.x = p.baseX + swayAmplitude * Sine(p.phase);
        p.y = p.baseY - rise;
    }
}

void BuildingEffect::OnUpdate(float dt)
{
    lightClock += dt;
    blinkTimer -= dt;
    if (blinkTimer <= 0.0f)
    {
        blinkTimer = Balance::FireLightBlinkInterval.GetRandom();
        lightClock += Random01();
    }
    bool allFinished = true;
    for (FlameParticle& p : particles)
    {
        p.phase += dt * swaySpeed;
        p.progress += dt * riseSpeed;
        p.rotation += 50.0f * dt;
        if (p.progress >= 0.0f)
        {
            if (p.progress >= 1.0f)
            {
                if (emitting)
                {
                    // The overshoot carries over, 1.03 becoming 0.03, so the spacing within the
                    // pool does not depend on the frame rate.
                    const float progress = p.progress - 1.0f;
                    MakeParticle(p);
                    p.progress = progress;
                }
                else
                    p.progress = 2.0f;
            }
            PlaceParticle(p);
        }
        if (p.progress < 1.0f)
            allFinished = false;
    }
    if (emitting && light < 0.8f)
        light = std::min(0.8f, light + dt);
    else if (!emitting && light > 0.0f)
        light = std::max(0.0f, light - dt);
    // The parent test keeps an effect outside a level from being removed. This has to stay the
    // last step, because the removal may delete this object.
    if (!emitting && allFinished && GetParent() != nullptr && level != nullptr)
    {
        // An effect nobody keeps has nobody else to delete it.
        level->RemoveEntity(this, holder == nullptr);
    }
}

void BuildingEffect::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    const Color ambient =
        level != nullptr ? level->GetProperties().GetAmbientColor() : Color::White();
    // The sine term swings between two thirds and one, so at a light of 0.8 the value runs from
    // 136 to 204 and the blink alone does not go dark.
    const int b =
        static_cast<int>((std::sin(lightClock * lightBlinkSpeed) + 5.0f) / 6.0f * light * 255.0f);
    float yShift = 0.0f;
    if (effectKind == Brand || effectKind == Torch)
        yShift = -41.0f;
    else if (effectKind == TreeFire)
        yShift = -20.0f;

    if (effectKind == SmallCampfire && level != nullptr)
        if (Bitmap* highlight = level->GetServices().GetImage("Levels/menu/Background_highlight"))
        {
            const Vector2 at = ScreenToLocal(409.0f, 18.0f);
            canvas->DrawImageColored(
                highlight, Color(ambient.red, ambient.green, ambient.blue, Channel(b)), at.x, at.y);
        }

    auto drawn = [](const FlameParticle& p) { return p.progress >= 0.0f && p.progress <= 1.0f; };

    if (effectKind != CauldronFire)
        if (Bitmap* smoke = ingameResources.Image(IngameResources::Smoke))
            for (const FlameParticle& p : particles)
            {
                if (!drawn(p))
                    continue;
                const float e = Envelope(p.progress);
                const bool big = effectKind == Fire || effectKind == TreeFire;
                const float y = big ? (p.y - p.baseY) * 2.0f + p.baseY - 10.0f
                                    : (p.y - p.baseY) * 1.3f + p.baseY - 10.0f + yShift;
                const float alpha = big ? e * 255.0f / 3.0f : e * 255.0f / 10.0f;
                canvas->DrawImagePartRotated(
                    Rect(-16, -16, 32, 32),
                    Rect(static_cast<float>(p.column * 32), static_cast<float>(p.row * 32), 32, 32),
                    smoke, Color(ambient.red, ambient.green, ambient.blue, Channel(alpha)), p.x, y,
                    p.rotation);
            }

    CanvasStateGuard guard(canvas);
    canvas->SetBlendMode(BlendAdditive);
    if (Bitmap* fire = ingameResources.Image(IngameResources::Fire))
        for (const FlameParticle& p : particles)
        {
            if (!drawn(p))
                continue;
            const float e = Envelope(p.progress);
            // In additive blending black adds nothing, so the flame fades through its colour while
            // alpha stays at 255.
            const Color colour(Channel(252.0f * e), Channel(133.0f * e), Channel(46.0f * e), 255);
            // Without its own guard the zoom of one flame would multiply into the next.
            CanvasStateGuard particleGuard(canvas);
            if (effectKind == Fire || effectKind == CauldronFire)
            {
                // Despite the names, endZoom applies at progress 0 and startZoom at 1: from 1.0 to
                // 0.3 by default, with 0.65 halfway.
                const float zoom = startZoom + (1.0f - p.progress) * (endZoom - startZoom);
                canvas->ScaleAround(zoom, zoom, p.x, p.y + 8.0f + yShift / 2.0f);
            }
            canvas->DrawImagePartRotated(
                Rect(-8, -8, 16, 16),
                Rect(static_cast<float>(p.column * 16), static_cast<float>(p.row * 16), 16, 16),
                fire, colour, p.x, p.y + yShift, p.rotation);
        }
    if (effectKind == SmallCampfire || effectKind == Torch)
        return;
    Bitmap* glow = ingameResources.Image(IngameResources::FireLight);
    if (glow == nullptr)
        return;
    float s = lightScale * (std::max(width, height) + 0.6f) * 4.0f;
    if (effectKind == Brand)
    {
        s /= 1.4f;
        yShift += 22.0f;
    }
    canvas->ScaleAround(s, s, hotspot.x, hotspot.y);
    const uint8_t grey = Channel(static_cast<float>(b));
    canvas->DrawImageColored(glow, Color(grey, grey, grey, 255),
                             hotspot.x - static_cast<float>(glow->GetWidth() / 2),
                             hotspot.y - static_cast<float>(glow->GetHeight() / 2) - 4.0f + yShift);
}
