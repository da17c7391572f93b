// The dust over a building: a burst when its work is done, and the looping
// dust that rises while villagers build, upgrade or tear it down. Each
// particle rises and fades on its own clock; the cloud fades as a whole.
#include "game/buildings/Building.h"

#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/app/common/GameServices.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

constexpr float kPi = 3.14159265358979f;

// One row of settings per kind of dust, indexed by dustKind. Since that index is -1 while no dust
// runs, a row may be looked up only when dustRunning is set or a valid kind has just been stored.
struct DustKind
{
    int count;
    float fadeTime;
    float sizeBase;
    // Bounds the sideways drift of burst particles; their picture turns at a fixed rate set in
    // UpdateDust.
    float spin;
    float speedBase;
    bool looping;
};

// 0: the burst when work is done; 1: the dust of work under way.
constexpr DustKind kDustKinds[2] = {{80, 2.0f, 35.0f, 15.0f, 0.5f, false},
                                    {15, 25.0f, 7.0f, 15.0f, 1.0f, true}};

} // namespace

// Replaces whatever dust is there with a full set of new particles. Any kind other than 0 or 1
// stops the dust, which is how UpdateDust ends a cloud with -1.
void Building::StartDust(int kind)
{
    dustParticles.RemoveAll();
    if (kind != 0 && kind != 1)
    {
        dustRunning = false;
        dustKind = -1;
        return;
    }
    // Must be set before the loop, because BornDustParticle picks its settings by dustKind.
    dustKind = kind;
    dustElapsed = 0.0f;
    dustRunning = true;
    for (int i = 0; i < kDustKinds[kind].count; ++i)
    {
        DustParticle particle;
        BornDustParticle(particle);
        dustParticles.Add(particle);
    }
}

// Fills a particle for the current kind, both at the start and when a looping one is reborn.
// Positions are measured within the building's rect, with y growing downwards.
void Building::BornDustParticle(DustParticle& particle)
{
    const DustKind& kind = kDustKinds[dustKind];
    const float w = rect.w;
    const float h = rect.h;
    // Clears the previous life's values first, so a reborn particle does not keep its old age.
    particle = DustParticle();
    particle.x = RandomFloat(0.1f * w, 0.9f * w);
    if (dustKind == 0)
    {
        // With h at 100 the burst starts between y 10 and y 90.
        particle.y = h - RandomFloat(0.0f, 0.8f * h) - 10.0f;
        particle.life = RandomFloat(0.0f, 2.0f);
        particle.spin = RandomFloat(-kind.spin, kind.spin);
        particle.angle = RandomFloat(0.0f, 100.0f);
    }
    else
    {
        particle.y = RandomFloat(h / 2.0f, h);
        particle.life = RandomFloat(1.0f, 4.0f);
        particle.frame = RandomInt(3);
    }
    particle.size = kind.sizeBase * RandomFloat(0.5f, 1.5f);
    particle.speed = kind.speedBase + RandomFloat(-0.2f, 0.2f);
    particle.side = RandomInt(2) == 0 ? -1.0f : 1.0f;
}

// Starts work dust when needed, then ages the cloud and its particles. Villagers matter only for
// the start: once running, the cloud goes on here until its fade time is over, and a running burst
// holds back the work dust.
void Building::UpdateDust(float dt)
{
    // Villagers at work raise dust while none runs.
    const int inside = CountCreaturesInside(false);
    const bool garbageWork = type == BuildingType::GarbageBase &&
                             kindType != BuildingType::RiverJam &&
                             state == BuildingAction::Demolish && inside > 0;
    const bool buildWork =
        type != BuildingType::WheatFieldBase &&
        (state == BuildingAction::Construct || state == BuildingAction::Upgrade ||
         state == BuildingAction::Demolish) &&
        inside > 0;
    if (!dustRunning && (garbageWork || buildWork))
        StartDust(1);
    if (!dustRunning)
        return;

    const DustKind& kind = kDustKinds[dustKind];
    dustElapsed += dt;
    // Work dust also ends here after 25 seconds, and a later update starts it afresh if work is
    // still going on.
    if (dustElapsed / kind.fadeTime > 1.0f)
    {
        StartDust(-1);
        return;
    }
    // Work dust slows with the building's progress, the burst with its own clock. A fade of 0.65
    // gives a speed factor of 0.55.
    const float fade = dustKind == 1 ? progress : dustElapsed / kind.fadeTime;
    // The rise slows to a tenth as the cloud fades.
    const float slow = fade <= 0.3f ? 1.0f : 1.0f - 0.9f * std::min(1.0f, (fade - 0.3f) / 0.7f);
    for (int i = 0; i < dustParticles.GetCount(); ++i)
    {
        DustParticle& particle = dustParticles[i];
        particle.age += dt;
        // A burst particle past its life stays in the list unmoved and is skipped when drawing; a
        // looping one is born again at once.
        if (particle.age < particle.life)
        {
            particle.y -= dt * particle.size * particle.speed * slow;
            if (dustKind == 0)
            {
                particle.x += particle.spin * dt * particle.side;
                particle.angle += 15.0f * dt;
            }
        }
        else if (kind.looping)
            BornDustParticle(particle);
    }
}

// Gives the particle's opacity from 0 to 1. The life check also keeps the division by life below
// from dividing by zero.
float Building::DustAlpha(const DustParticle& particle) const
{
    if (!dustRunning || particle.life <= 0.0f || particle.age >= particle.life)
        return 0.0f;
    const DustKind& kind = kDustKinds[dustKind];
    float a = 0.0f;
    if (dustKind == 1)
    {
        // A bell over the particle's own life, faded out with the work.
        a = 0.5f * std::sin(kPi * particle.age / particle.life);
        // At progress 0.9 this halves the bell, so its peak drops from 0.5 to 0.25.
        if (type != BuildingType::GarbageBase && progress > 0.8f)
            a *= std::max(0.0f, (1.0f - progress) / 0.2f);
        if (state == BuildingAction::BeingRemoved)
            a *= std::max(0.0f, 1.0f - fadeOutTime / 3.0f);
    }
    else
    {
        // The angle also makes the burst shimmer between 0.75 and 1, while the whole cloud fades
        // evenly to nothing.
        const float fade = dustElapsed / kind.fadeTime;
        a = (0.75f + 0.25f * std::sin(particle.angle * kPi / 180.0f)) * (1.0f - fade);
    }
    // A roll-back runs progress down to zero, so the dust goes with its last fifth: at 0.1 it is
    // half as strong.
    if (state == BuildingAction::RollBack && progress < 0.2f)
        a *= std::max(0.0f, progress) / 0.2f;
    return std::clamp(a, 0.0f, 1.0f);
}

void Building::DrawDust(Canvas* canvas, Color base)
{
    if (!dustRunning || level == nullptr)
        return;
    GameServices& services = level->GetServices();
    const char* smoke = type == BuildingType::GarbageBase ? "Images/Particles/WorkSmoke"
                                                          : "Images/Particles/ConstructSmoke";
    Bitmap* pictures[3] = {};
    for (int n = 0; n < 3; ++n)
        pictures[n] = services.GetImage((std::string(smoke) + std::to_string(n)).c_str());
    for (int i = 0; i < dustParticles.GetCount(); ++i)
    {
        const DustParticle& particle = dustParticles[i];
        if (particle.age >= particle.life)
            continue;
        Bitmap* picture = pictures[dustKind == 1 ? particle.frame : 0];
        if (picture == nullptr || picture->GetWidth() <= 0)
            continue;
        const float b = DustAlpha(particle) * std::clamp(alpha, 0.0f, 1.0f);
        // The burst fades by darkening its colour at full alpha: b at 0.5 gives 90, 72, 25. Work
        // dust instead keeps the base colour and scales its alpha.
        Color colour(static_cast<uint8_t>(181.0f * b), static_cast<uint8_t>(144.0f * b),
                     static_cast<uint8_t>(51.0f * b), 255);
        if (dustKind == 1)
            colour = Color(base, static_cast<uint8_t>(static_cast<float>(base.alpha) * b));
        // Restores the canvas after each particle; otherwise the scales would multiply from one to
        // the next.
        CanvasStateGuard guard(canvas);
        // Scales the picture to the particle's size in width: a size of 35 with a picture 70 wide
        // gives 0.5. Scaling around the particle's own point keeps it in place.
        const float s = particle.size / static_cast<float>(picture->GetWidth());
        canvas->ScaleAround(s, s, particle.x, particle.y);
        canvas->DrawImageRotatedCentered(picture, colour, particle.x, particle.y, particle.angle);
    }
}
