/*
 * Runs a small particle system of flames or smoke over a building's footprint. Each update goes
 * through Run, which ages and moves the living particles, drops the dead ones and then emits new
 * ones at a steady rate; drawing derives size and colour from a particle's age alone. Particle
 * positions are offsets from the footprint's centre, which PlaceOver makes the effect's map
 * position. When emitting is off, the particles already there live out their time.
 */
#include "game/buildings/BuildingEffect.h"

#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/resources/IngameResources.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

bool IsFlame(int kind)
{
    return kind == BuildingEffect::Fire || kind == BuildingEffect::TreeFire;
}

// Particles per second and square of the footprint, and at least this many
// per second for the smallest effects.
constexpr float kFlamesPerSquare = 14.0f;
// The whole rate for smoke, whatever the size of the footprint.
constexpr float kPuffsPerSecond = 4.0f;
// The simulation step of AgeParticles.
constexpr float kAgeStep = 0.05f;
// Beyond this many living particles nothing more is emitted.
constexpr int kMaxParticles = 400;

} // namespace

BuildingEffect::BuildingEffect(float width, float height, int effectKind, LevelScreen* level)
    : LevelEntity(EntityPlain, level), effectKind(effectKind), width(std::max(0.0f, width)),
      height(std::max(0.0f, height))
{
    SetInteractive(false);
    SetHitTestable(false);
    if (level != nullptr)
    {
        // Subtracting the projected origin leaves the pure screen offset of one column and one
        // row, which Emit uses to spread particles over the footprint.
        const Vector2 origin = level->GridToScreen(0.0f, 0.0f);
        columnStep = level->GridToScreen(1.0f, 0.0f) - origin;
        rowStep = level->GridToScreen(0.0f, 1.0f) - origin;
    }
}

// Clears the holder's pointer only if it still names this effect, so one that has since been
// pointed at another effect is left alone.
BuildingEffect::~BuildingEffect()
{
    if (holder != nullptr && *holder == this)
        *holder = nullptr;
}

void BuildingEffect::PlaceOver(int column, int row, int footprintWidth, int footprintHeight)
{
    if (level == nullptr)
        return;
    const Vector2 centre = level->GridToScreen(static_cast<float>(column) + footprintWidth * 0.5f,
                                               static_cast<float>(row) + footprintHeight * 0.5f);
    SetMapPosition(centre.x, centre.y + 1.0f);
    // A point just in front of the footprint's far corner draws after it.
    AddToDrawLayer(static_cast<float>(column + footprintWidth),
                   static_cast<float>(row + footprintHeight), 0, 0.0f, 0.0f);
}

// Simulates about a second ahead in small steps, so that the effect can appear already burning. It
// emits only if emitting is set.
void BuildingEffect::AgeParticles()
{
    for (float t = 0.0f; t < 1.0f; t += kAgeStep)
        Run(kAgeStep);
}

void BuildingEffect::OnUpdate(float dt)
{
    // The cap keeps a long frame from releasing a large batch of particles at once.
    if (dt > 0.0f)
        Run(std::min(dt, 0.5f));
}

void BuildingEffect::Emit()
{
    Spark spark;
    // Anywhere over the footprint's rhombus.
    const float u = RandomFloat(-0.5f, 0.5f) * width;
    const float v = RandomFloat(-0.5f, 0.5f) * height;
    spark.at = columnStep * u + rowStep * v;
    if (IsFlame(effectKind))
    {
        // Negative y is upwards; a flame climbs at most 77 units in its life.
        spark.velocity = Vector2(RandomFloat(-8.0f, 8.0f), RandomFloat(-70.0f, -40.0f));
        spark.life = RandomFloat(0.6f, 1.1f);
        spark.size = RandomFloat(14.0f, 24.0f);
    }
    else
    {
        spark.velocity = Vector2(RandomFloat(-5.0f, 5.0f), RandomFloat(-30.0f, -18.0f));
        spark.life = RandomFloat(1.5f, 2.5f);
        spark.size = RandomFloat(10.0f, 16.0f);
    }
    particles.Add(spark);
}

void BuildingEffect::Run(float dt)
{
    for (int i = 0; i < particles.GetCount();)
    {
        Spark& spark = particles[i];
        spark.age += dt;
        if (spark.age >= spark.life)
        {
            // The last particle fills the gap, and i stays put so that the moved one is aged in
            // this step too.
            particles[i] = particles.Last();
            particles.SetSize(particles.GetCount() - 1);
            continue;
        }
        spark.at = spark.at + spark.velocity * dt;
        ++i;
    }
    if (!emitting)
        return;
    const float rate =
        IsFlame(effectKind) ? std::max(kFlamesPerSquare * width * height, 6.0f) : kPuffsPerSecond;
    // Carries the fraction over between steps. A fire on 2 by 2 squares has a rate of 56, so a
    // step of 0.05 adds 2.8: two flames now, 0.8 kept.
    emitClock += dt * rate;
    while (emitClock >= 1.0f)
    {
        // Counts down even at the particle limit, so no backlog bursts out once there is room
        // again.
        emitClock -= 1.0f;
        if (particles.GetCount() < kMaxParticles)
            Emit();
    }
}

void BuildingEffect::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || particles.IsEmpty())
        return;
    const bool flame = IsFlame(effectKind);
    Bitmap* image = ingameResources.Image(flame ? IngameResources::Fire : IngameResources::Smoke);
    const int blend = canvas->GetBlendMode();
    if (flame)
        canvas->SetBlendMode(BlendAdditive);
    for (const Spark& spark : particles)
    {
        // Stays below 1, since Run removes particles that reach their life. At 0.5 a flame of size
        // 20 is drawn at 14 with alpha 127, a puff of size 16 at 24 with alpha 76.
        const float t = spark.age / spark.life;
        // Flames shrink and fade as they rise; smoke grows as it fades.
        const float size = flame ? spark.size * (1.0f - 0.6f * t) : spark.size * (1.0f + t);
        const int alpha = static_cast<int>(255.0f * (1.0f - t) * (flame ? 1.0f : 0.6f));
        const Color colour = flame ? Color(255, static_cast<int>(200.0f - 120.0f * t), 60, alpha)
                                   : Color(200, 200, 200, alpha);
        const float x = spark.at.x - size * 0.5f;
        const float y = spark.at.y - size * 0.5f;
        if (image != nullptr)
            canvas->DrawImageStretched(image, colour, x, y, size, size);
    }
    // Puts back the caller's blend mode, so additive drawing does not spread to what is drawn
    // next.
    canvas->SetBlendMode(blend);
}
