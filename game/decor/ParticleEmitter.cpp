/*
 * Plays one particle effect, chosen by kind from a table of presets, as a widget that the level
 * ticks while it is shown. Start clears the state, copies the preset, creates the particles and
 * adjusts them for the kind. Tick then advances the burst clock, moves the particles and trails,
 * and on repeats calls Start again with a pause before the next burst. The active and waiting
 * flags and the clock, which is negative during a pause, decide what Tick moves and what Draw
 * shows.
 */
#include "game/decor/ParticleEmitter.h"

#include "framework/core/MathUtils.h"
#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/IngameResources.h"

#include <cmath>

namespace
{

constexpr float Pi = 3.14159265f;

// Where a preset's particle image lives.
enum class ImageSlot
{
    HumanStarHappy,
    Happiness2,
    LightFireWork,
    EnemyStrike,
    LightGoalComplete,
    ConstructSmoke0,
    LightCompleted2,
};

// One row per preset: timing, motion and look. Extras that the table does
// not hold (directions, start points, swirl, gravity, trails) are set by
// Start per kind.
struct PresetRow
{
    // Rows are picked by the value of kind, so their order must match the preset constants.
    // Duration is the length of the burst and life that of one particle, both in seconds. A
    // midSpeed or midAlpha of 0 means there is no middle value, and the particle blends straight
    // from start to end.
    int32_t count;
    float duration;
    float life;
    float speed, speedJitter, midSpeed, midSpeedTime, endSpeed;
    float rotationSpeed;
    float scale, scaleJitter, endScale;
    float startAlpha, midAlpha, midAlphaTime, endAlpha;
    Color color;
    bool additive;
    ImageSlot image;
};

const Color Gold(250, 236, 45);
const Color Pale(250, 250, 100);
const Color White(255, 255, 255);

// clang-format off
const PresetRow Presets[ParticlePresetCount] = {
    // count dur  life  speed  jit  mid  midT  end  rot   scale jit  end    alpha start mid midT end   colour  add   image
    {25,  1.0f, 1.0f,  75, 7.5f, 0, 0, 0,     30, 0.2f, 0.1f, 0.1f,   255, 0, 0, 255,    Gold,  true,  ImageSlot::HumanStarHappy},
    {30,  0.5f, 0.5f, 150, 7.5f, 0, 0, 0,     30, 0.2f, 0.1f, 0.1f,   255, 0, 0, 155,    Gold,  true,  ImageSlot::HumanStarHappy},
    {70,  1.2f, 1.2f,  85,  20,  0, 0, 0,     30, 0.2f, 0.1f, 0.1f,   255, 0, 0, 255,    Gold,  true,  ImageSlot::HumanStarHappy},
    {10,  5.0f, 1.0f,  70,   0,  0, 0, 70,    20, 1.0f, 0.0f, 1.0f,   255, 0, 0, 255,    White, false, ImageSlot::Happiness2},
    {30,  5.0f, 2.0f, 300, 100, 100, 0.3f, 0, 0, 0.7f, 0.0f, 0.7f,   127.5f, 0, 0, 127.5f, White, true, ImageSlot::LightFireWork},
    {10,  0.3f, 0.3f,  80,  80,  0, 0, 0,     30, 0.2f, 0.0f, 0.1f,   255, 0, 0, 55,     Gold,  true,  ImageSlot::HumanStarHappy},
    {50,  1.0f, 1.0f,  25,  10,  0, 0, 0,     30, 0.3f, 0.1f, 0.1f,   255, 0, 0, 0,      Gold,  true,  ImageSlot::HumanStarHappy},
    {30,  0.5f, 0.5f,  55,  35,  0, 0, 0,     30, 0.2f, 0.0f, 0.4f,   255, 0, 0, 0,      White, true,  ImageSlot::EnemyStrike},
    {35,  1.0f, 1.0f,  85,  20,  0, 0, 0,     30, 0.3f, 0.1f, 0.1f,   255, 0, 0, 255,    Gold,  true,  ImageSlot::LightGoalComplete},
    {30, 0.75f, 0.75f, 80,  15,  0, 0, 0,     30, 0.3f, 0.1f, 0.1f,   0, 0, 0, 255,      Gold,  true,  ImageSlot::HumanStarHappy},
    {150, 2.0f, 2.0f,  70,  10,  0, 0, 0,     30, 0.6f, 0.1f, 0.1f,   255, 0, 0, 255,    Gold,  true,  ImageSlot::EnemyStrike},
    {10,  5.0f, 3.0f,  10,   2,  0, 0, 0,     30, 0.2f, 0.0f, 0.2f,   0, 50, 0.5f, 0,    White, true,  ImageSlot::EnemyStrike},
    {35,  1.0f, 1.0f, 100,  25,  0, 0, 0,     30, 0.35f, 0.1f, 0.15f, 255, 0, 0, 0,      Pale,  true,  ImageSlot::HumanStarHappy},
    {15, 0.75f, 0.75f, 50,  15,  0, 0, 0,     30, 0.3f, 0.1f, 0.1f,   0, 0, 0, 255,      Gold,  true,  ImageSlot::HumanStarHappy},
    {10,  2.0f, 2.0f,  25,   0,  0, 0, 0,     30, 0.2f, 0.0f, 0.2f,   0, 150, 0.5f, 0,   White, false, ImageSlot::ConstructSmoke0},
    {100, 1.25f, 1.25f, 0,   0,  0, 0, 5,     30, 0.15f, 0.05f, 0.05f, 0, 255, 0.5f, 0,  Pale,  true,  ImageSlot::LightGoalComplete},
    {30,  5.0f, 2.0f, 300, 100, 100, 0.3f, 0, 0, 0.7f, 0.0f, 0.7f,   127.5f, 0, 0, 127.5f, White, true, ImageSlot::LightCompleted2},
};
// clang-format on

Material* PresetImage(ImageSlot slot)
{
    // Looked up on each Start through ApplyPreset, so the table needs no picture pointers of its
    // own. A slot outside the list yields null, and Draw then leaves the particles out.
    switch (slot)
    {
    case ImageSlot::HumanStarHappy:
        return humanResources.Image(HumanResources::HumanStarHappy);
    case ImageSlot::Happiness2:
        return ingameResources.Image(IngameResources::Happiness2);
    case ImageSlot::LightFireWork:
        return ingameResources.Image(IngameResources::LightFireWork);
    case ImageSlot::EnemyStrike:
        return humanResources.Image(HumanResources::EnemyStrike);
    case ImageSlot::LightGoalComplete:
        return ingameResources.Image(IngameResources::LightGoalComplete);
    case ImageSlot::ConstructSmoke0:
        return ingameResources.Image(IngameResources::ConstructSmoke);
    case ImageSlot::LightCompleted2:
        return ingameResources.Image(IngameResources::LightCompleted);
    }
    return nullptr;
}

Vector2 DirectionOfWholeDegrees(float degrees)
{
    float sine = 0;
    float cosine = 0;
    // Fractions of a degree are cut off before the lookup: 80.9 is treated as 80. The result has y
    // pointing up, opposite to the screen.
    SinCosDegrees(static_cast<int>(degrees), sine, cosine);
    return Vector2(cosine, sine);
}

int ToByte(float value)
{
    // Written as a negated comparison so that NaN also ends up as 0; converting NaN to int would
    // be undefined.
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255 : static_cast<int>(value);
}

// Additive pictures are scaled by their alpha instead of using the alpha
// byte: the blend adds the source colour without weighting it.
Color DrawColor(Color color, float alpha, bool additive)
{
    if (additive)
    {
        // At alpha 127.5 a white particle is drawn as 127, 127, 127 with a full alpha byte.
        const float a = Clamp(alpha, 0.0f, 255.0f);
        return Color(static_cast<int>(color.red * a / 255.0f),
                     static_cast<int>(color.green * a / 255.0f),
                     static_cast<int>(color.blue * a / 255.0f), 255);
    }
    return Color(color, ToByte(alpha));
}

} // namespace

ParticleEmitter::ParticleEmitter(GameServices& services, EffectsLevelHost& level, int32_t kind,
                                 Widget* owner)
    : services(services), level(level), owner(owner), kind(kind)
{
    // Clicks pass through the effect to what lies beneath it.
    SetHitTestable(false);
}

ParticleEmitter::~ParticleEmitter()
{
    // The level must not go on ticking an emitter that is gone, even if it is destroyed while
    // still shown.
    if (registeredWith != nullptr)
        registeredWith->RemoveTickListener(this);
}

bool ParticleEmitter::IsFireworks() const
{
    return kind == Fireworks || kind == FireworksWhite;
}

// Also called by Tick for every repeat, so whatever an earlier burst changed has to be reset here.
// The order of the three calls at the end matters: the particles are built from the preset's
// values, and the adjustments overwrite fields that CreateParticles has filled in. The waiting
// flag is left alone, since Tick sets it before calling.
void ParticleEmitter::Start()
{
    system.active = true;
    system.clock = 0;
    trails.RemoveAll();
    system.originX = 0;
    system.originY = 0;
    system.speedJitter = 0;
    system.midSpeed = 0;
    system.swirl = 0;
    system.scaleJitter = 0;
    system.midAlpha = 0;
    system.midAlphaTime = 0;
    system.colorJitter = 0;
    system.gravity = Vector2();
    system.twinkle = 0;
    ringRadius = 0;
    trailLife = 0;
    if (owner != nullptr)
    {
        // The origin is the owner's position at this moment; it does not follow the owner
        // afterwards.
        system.originX = owner->GetX();
        system.originY = owner->GetY();
    }
    ApplyPreset();
    CreateParticles();
    AdjustParticles();
}

void ParticleEmitter::ApplyPreset()
{
    // An unknown kind gets the first preset rather than reading past the table.
    const PresetRow& row = Presets[kind >= 0 && kind < ParticlePresetCount ? kind : 0];
    system.count = row.count;
    system.duration = row.duration;
    system.life = row.life;
    system.speed = row.speed;
    system.speedJitter = row.speedJitter;
    system.midSpeed = row.midSpeed;
    system.midSpeedTime = row.midSpeedTime;
    system.endSpeed = row.endSpeed;
    system.rotationSpeed = row.rotationSpeed;
    system.scale = row.scale;
    system.scaleJitter = row.scaleJitter;
    system.endScale = row.endScale;
    system.startAlpha = row.startAlpha;
    system.midAlpha = row.midAlpha;
    system.midAlphaTime = row.midAlphaTime;
    system.endAlpha = row.endAlpha;
    system.color = row.color;
    system.additive = row.additive;
    system.texture = PresetImage(row.image);
    system.looping = false;

    switch (kind)
    {
    case ItemSparkle:
    case StarPopup:
        system.colorJitter = 30;
        break;
    case BuildingRing:
    {
        Rect footprint;
        if (owner != nullptr && level.GetBuildingFootprintRect(owner, &footprint))
            ringRadius = Min(footprint.w, footprint.h) / 2;
        // The ring fits the shorter side: a footprint of 120 by 80 gives a radius of 40. Without
        // an owner or a footprint the radius stays 0 and the particles start at the origin.
        break;
    }
    case VillagerSmile:
    {
        // A count from the balance file is not trusted with any size.
        const float frequency = Balance::HumanSmileFrequency;
        // A frequency of 5000 becomes 1000 particles and 7.9 becomes 7; zero, negative and NaN
        // values give none.
        system.count = frequency > 0 ? static_cast<int32_t>(Min(frequency, 1000.0f)) : 0;
        system.duration = Balance::HumanSmileEffectTime;
        system.life = Balance::HumanSmileParticleTime;
        system.speed = Balance::HumanSmileSpeed;
        system.endSpeed = Balance::HumanSmileSpeed;
        break;
    }
    case Fireworks:
    case FireworksWhite:
        // Directions have y pointing up, so a negative gravity bends the flight down and a
        // positive one, as in the looping presets below, bends it up.
        system.gravity = Vector2(0, -1);
        // The burst is held back for a tenth of a second, while DrawFlash already shows the start
        // of the flash. On a repeat, Tick replaces this value with the random pause.
        system.clock = -0.1f;
        waiting = true;
        // The trail mode picks the branch in UpdateTrails: 2 sinks and fades, 1 jitters and
        // shrinks.
        trailMode = kind == Fireworks ? 2 : 1;
        trailLife = 1;
        trailInterval = 0.03f;
        // Cleared first, so that a missing animation leaves no flash rather than an old sequence.
        flashSequence = nullptr;
        if (Animation* flash = ingameResources.Anim(IngameResources::LevelCompleteFlash))
            flashSequence = flash->FindSequence("Default", false);
        break;
    case EnemyStars:
        system.gravity = Vector2(0, -5);
        break;
    case TowerStrike:
        system.gravity = Vector2(0, 1);
        break;
    case GoalSwirl:
    case PlacementSwirl:
    case LevelEndSwirl:
    case PlacementSparkle:
        system.swirl = 50;
        break;
    case PlacementRise:
        system.looping = true;
        system.gravity = Vector2(0, 2);
        break;
    case HiddenObjectSmoke:
        system.looping = true;
        system.gravity = Vector2(0, 3);
        break;
    case GoalGlow:
        system.twinkle = 10;
        break;
    default:
        break;
    }
}

void ParticleEmitter::CreateParticles()
{
    // The array is reused by repeated bursts, so the values of the last one are overwritten below.
    particles.SetSize(system.count);
    for (int i = 0; i < system.count; ++i)
    {
        Particle& p = particles[i];
        p.angle = static_cast<float>(RandomInt(360));
        const float radians = DegToRad(p.angle);
        // With a ringRadius of 0 this is the origin itself. The sine is subtracted because screen
        // y grows downwards.
        p.startX = system.originX + std::cos(radians) * ringRadius;
        p.startY = system.originY - std::sin(radians) * ringRadius;
        p.rotation = static_cast<float>(RandomInt(360));
        p.age = 0;
        p.life = system.life;
        p.x = p.startX;
        p.y = p.startY;
        p.rotationSpeed = system.rotationSpeed;
        p.initialSpeed = system.speed + RandomFloat(-1, 1) * system.speedJitter;
        p.speed = p.initialSpeed;
        p.initialScale = system.scale + RandomFloat(-1, 1) * system.scaleJitter;
        p.scale = p.initialScale;
        p.spin = RandomInt(2) == 1 ? 1 : -1;
        p.direction = DirectionOfWholeDegrees(p.angle);
        p.gravity = system.gravity;
        // One offset for the three channels makes a particle lighter or darker without shifting
        // its hue much.
        const int offset = static_cast<int>(RandomFloat(-system.colorJitter, system.colorJitter));
        p.color = Color(system.color.red + offset, system.color.green + offset,
                        system.color.blue + offset, 255);
        p.alpha = system.startAlpha;
    }
}

// Puts a smile at a random spot within 10 units of a centre taken from the owner's position and
// the emitter's own width. With a width of 40 and the owner at x 100 the centre is 132, so the
// smile starts between 122 and 142. Tick calls this again as long as the smile is unborn.
void ParticleEmitter::AimSmile(Particle& p)
{
    const float ownerX = owner != nullptr ? owner->GetX() : 0.0f;
    const float ownerY = owner != nullptr ? owner->GetY() : 0.0f;
    const float c = GetWidth() / 2 + ownerX + 12;
    p.startX = RandomFloat(c - 10, c + 10);
    p.startY = ownerY + 3;
    p.x = p.startX;
    p.y = p.startY;
}

void ParticleEmitter::AdjustParticles()
{
    // CreateParticles has sized the array to this count, so it must run first.
    const int count = system.count;
    for (int i = 0; i < count; ++i)
    {
        Particle& p = particles[i];
        // Start points relative to the origin (as 5 and 7) or to the
        // emitter's own position (the others), per preset.
        auto startAt = [&p](float x, float y)
        {
            p.startX = x;
            p.startY = y;
            p.x = x;
            p.y = y;
        };
        switch (kind)
        {
        case ItemSparkle:
        case StarPopup:
            // Evenly spaced directions with some scatter: of 30 particles, number 5 heads for 60
            // degrees, give or take 10.
            p.angle =
                360.0f * static_cast<float>(i) / static_cast<float>(count) + RandomFloat(-10, 10);
            p.direction = DirectionOfWholeDegrees(p.angle);
            break;
        case VillagerSmile:
            p.angle = RandomFloat(80, 100);
            p.direction = DirectionOfWholeDegrees(p.angle);
            AimSmile(p);
            p.rotation = 0;
            // A negative age delays the birth, spreading the smiles over five seconds: number 4 of
            // 10 starts at -2 and appears two seconds later.
            p.age = -5.0f * static_cast<float>(i) / static_cast<float>(count);
            break;
        case EnemyStars:
        case TowerStrike:
        {
            const float a = DegToRad(p.angle);
            // The particle starts 10 units out along the angle CreateParticles gave it, so it
            // keeps flying away from the origin.
            startAt(system.originX + 10 * std::cos(a), system.originY - 10 * std::sin(a));
            break;
        }
        case HintGlow:
        {
            p.angle = RandomFloat(0, 360);
            const float a = DegToRad(p.angle);
            // The start points form an ellipse, 53 units to each side and 40 up and down.
            startAt(53 * std::cos(a), -40 * std::sin(a));
            p.direction = Vector2(std::cos(a), std::sin(a));
            break;
        }
        case PlacementRise:
            p.angle = 90;
            p.direction = Vector2(0, 1);
            startAt(RandomFloat(-10, 10), 10);
            // Later particles tend to wait longer: number 5 is born after 0.5 to 1.5 seconds.
            p.age = -static_cast<float>(i) * RandomFloat(0.1f, 0.3f);
            break;
        case LevelEndSwirl:
        {
            p.angle =
                360.0f * static_cast<float>(i) / static_cast<float>(count) + RandomFloat(-10, 10);
            p.direction = DirectionOfWholeDegrees(p.angle);
            const float r = RandomFloat(20, 35);
            const float a = DegToRad(p.angle);
            startAt(r * std::cos(a), -r * std::sin(a));
            break;
        }
        case PlacementSparkle:
        {
            const float a = DegToRad(p.angle);
            startAt(5 * std::cos(a), -5 * std::sin(a));
            break;
        }
        case HiddenObjectSmoke:
        {
            // Angles below 180 degrees cover the upper half circle, so the smoke leaves upwards.
            p.angle = static_cast<float>(RandomInt(180));
            const float a = DegToRad(p.angle);
            startAt(5 * std::cos(a), -5 * std::sin(a));
            p.direction = Vector2(std::cos(a), std::sin(a));
            break;
        }
        case GoalGlow:
        {
            const Bitmap* button = hudResources.Image(HudResources::GoalButton);
            const float w = button != nullptr ? static_cast<float>(button->GetWidth()) : 0.0f;
            const float h = button != nullptr ? static_cast<float>(button->GetHeight()) : 0.0f;
            // The glow starts within the button's picture. One of 80 by 60 gives x from -30 to 30
            // and y from -30 to 20.
            const float x = RandomFloat(-w / 2 + 10, w / 2 - 10);
            const float y = RandomFloat(-h / 2, h / 2 - 10);
            startAt(x, y);
            break;
        }
        default:
            break;
        }
    }
}

void ParticleEmitter::SetRepeat(int32_t count, float seconds)
{
    // Ignored before Start, so the repeat has to be set on a running effect.
    if (!system.active)
        return;
    repeatCount = count;
    pause = seconds;
}

void ParticleEmitter::SetColor(Color color)
{
    // Reaches the trails and the flash, which read this colour when drawn; the particles keep the
    // copy they got in CreateParticles. The next Start puts the preset's colour back.
    if (system.active)
        system.color = color;
}

void ParticleEmitter::SetElapsed(float seconds)
{
    // A negative value delays the effect: Tick moves no particles until the clock has passed zero.
    if (system.active)
        system.clock = seconds;
}

void ParticleEmitter::OnShow()
{
    Widget::OnShow();
    // The level is remembered as soon as the listener is added, so repeated calls register once
    // and OnHide and the destructor know whether there is something to undo. A hidden emitter gets
    // no ticks and its clock stands still.
    if (registeredWith == nullptr && level.IsLevelRunning())
    {
        level.AddTickListener(this);
        registeredWith = &level;
    }
}

void ParticleEmitter::OnHide()
{
    Widget::OnHide();
    if (registeredWith != nullptr)
    {
        registeredWith->RemoveTickListener(this);
        registeredWith = nullptr;
    }
}

void ParticleEmitter::PlaceNextFirework()
{
    // Each channel gets 100 to 249, then one is cleared, and in one case of three a second pick is
    // cleared too. The picks may coincide, but at least one channel stays lit.
    int rgb[3];
    for (int& c : rgb)
        c = RandomInt(150) + 100;
    rgb[RandomInt(3)] = 0;
    if (RandomInt(3) == 0)
        rgb[RandomInt(3)] = 0;
    system.color = Color(rgb[0], rgb[1], rgb[2], 255);
    // Keeps a margin of 100 around the upper two thirds of the screen: at 1024 by 768, x runs from
    // 100 to 923 and y from 100 to 411. The screen must be more than 200 wide and its two thirds
    // more than 200 high for the ranges to be positive.
    const int x = RandomInt(services.GetScreenWidth() - 200) + 100;
    const int y = RandomInt(services.GetScreenHeight() * 2 / 3 - 200) + 100;
    SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void ParticleEmitter::Tick(float dt)
{
    if (system.active && kind == VillagerSmile && owner != nullptr)
    {
        // The smiles not yet born follow the villager.
        for (int i = 0; i < particles.GetCount(); ++i)
            if (particles[i].age < 0)
                AimSmile(particles[i]);
    }

    if (system.active && !waiting)
    {
        system.clock += dt;
        trailClock += dt;
        // A burst without a duration counts as finished on its first tick.
        const float progress = system.duration > 0 ? system.clock / system.duration : 2.0f;
        if (progress > 1)
        {
            // As long as the count stays at or below kRepeatForever, it simply runs down: 2 goes
            // to 1, 0 and -1, which makes three bursts in all.
            --repeatCount;
            if (repeatCount > kRepeatForever)
                repeatCount = 100;
            if (repeatCount < 0)
            {
                system.active = false;
            }
            else
            {
                waiting = true;
                Start();
                // Has to follow Start, which sets the clock itself. A pause of 4 gives a wait of 2
                // to 4 seconds.
                system.clock = -RandomFloat(pause / 2, pause);
                // Also after Start, because ApplyPreset would overwrite the new colour.
                if (IsFireworks())
                    PlaceNextFirework();
            }
        }
        else if (system.clock > 0)
        {
            UpdateParticles(dt, progress);
        }
    }
    else if (system.active && waiting)
    {
        system.clock += dt;
        if (system.clock > 0)
        {
            // The time by which the wait overran is dropped, so each burst begins at exactly zero.
            system.clock = 0;
            waiting = false;
            if (IsFireworks())
                services.PlaySound("Sounds/fireworkExplode");
        }
    }

    // Reset after the particles have been updated, so that each living one sees the elapsed
    // interval and leaves a trail in the same tick. At 60 ticks a second and an interval of 0.03
    // that is every second tick.
    if (trailClock > trailInterval)
        trailClock = 0;
    // Runs even when the effect is no longer active, so the trails of the last burst can die out.
    UpdateTrails(dt);
}

void ParticleEmitter::UpdateParticles(float dt, float progress)
{
    const bool fadesAtEnd = kind == VillagerSmile || kind == PlacementRise ||
                            kind == PlacementSparkle || kind == GoalGlow;
    for (int i = 0; i < particles.GetCount(); ++i)
    {
        Particle& p = particles[i];
        p.age += dt;
        // The share of its life a particle has used. It is negative before birth, and a life of 0
        // counts as over.
        const float t = p.life > 0 ? p.age / p.life : 2.0f;
        if (t > 0 && t < 1)
        {
            // With speed 300, midSpeed 100 at 0.3 seconds, endSpeed 0 and a life of 2, a particle
            // has slowed to 270 at the switch and goes on from 85.
            if (system.midSpeed > 0)
            {
                // The switch is made by the burst clock, the blend by the
                // particle's own life fraction in both halves.
                if (system.clock <= system.midSpeedTime)
                    p.speed = p.initialSpeed + t * (system.midSpeed - p.initialSpeed);
                else
                    p.speed = system.midSpeed + t * (system.endSpeed - system.midSpeed);
            }
            else
            {
                p.speed = p.initialSpeed + t * (system.endSpeed - p.initialSpeed);
            }

            p.direction += p.gravity * dt;
            // Gravity turns the direction without changing the pace: the length is brought back to
            // 1 and the speed comes from the blend above.
            p.direction.Normalize();

            Vector2 side;
            if (system.swirl != 0)
            {
                // The position seen from the emitter's zero point, with y turned upwards. Its
                // perpendicular pushes the particle clockwise: one straight above the centre is
                // driven to the right.
                Vector2 r(p.x, -p.y);
                r.Normalize();
                side = Vector2(r.y, -r.x) * system.swirl;
            }
            const Vector2 velocity = p.direction * p.speed + side;
            p.x += velocity.x * dt;
            p.y -= velocity.y * dt;

            p.scale = p.initialScale + t * (system.endScale - p.initialScale);
            p.rotation += dt * static_cast<float>(p.spin) * p.rotationSpeed;

            // With both ends at 0, midAlpha 150 and midAlphaTime 0.5, the two halves meet at 75,
            // which is the brightest the particle gets.
            if (system.midAlpha > 0)
            {
                // t is not rescaled inside either half.
                if (t <= system.midAlphaTime)
                    p.alpha = system.startAlpha + t * (system.midAlpha - system.startAlpha);
                else
                    p.alpha = system.midAlpha + t * (system.endAlpha - system.midAlpha);
            }
            else
            {
                p.alpha = system.startAlpha + t * (system.endAlpha - system.startAlpha);
            }
            // The factor swings between 0 and 1; adding the index shifts the phase, so
            // neighbouring particles do not blink together.
            if (system.twinkle > 0)
                p.alpha *=
                    1 - (std::cos(progress * system.twinkle + static_cast<float>(i)) + 1) / 2;
            // Fades out over the last 15 percent of life: at t 0.925 half the alpha is left. Alpha
            // is computed anew on each tick, so these factors do not pile up.
            if (t > 0.85f)
                p.alpha *= 1 - (t - 0.85f) / 0.15f;
            // For kinds whose particles may still be alive when the burst ends; without it they
            // would vanish abruptly.
            if (progress > 0.95f && fadesAtEnd)
                p.alpha *= 1 - (progress - 0.95f) / 0.05f;

            if (trailLife > 0 && trailClock > trailInterval)
            {
                ParticleTrail trail;
                trail.x = p.x;
                trail.y = p.y;
                trail.rotation = p.rotation;
                trail.alpha = p.alpha;
                trail.scale = p.scale / 2;
                trail.life = trailLife;
                trail.direction = p.direction;
                trails.Add(trail);
            }
        }
        else if (system.looping && t > 1)
        {
            // Reborn at its start point with no new delay. The direction is not reset, so it stays
            // as gravity has bent it.
            p.age = 0;
            p.x = p.startX;
            p.y = p.startY;
        }
    }
}

void ParticleEmitter::UpdateTrails(float dt)
{
    for (int i = 0; i < trails.GetCount(); ++i)
    {
        ParticleTrail& trail = trails[i];
        trail.life -= dt;
        if (trail.life < 0)
        {
            // The last trail takes this place; it is next updated in the
            // following frame.
            trails[i] = trails[trails.GetCount() - 1];
            trails.SetSize(trails.GetCount() - 1);
            continue;
        }
        if (!IsFireworks())
            continue;
        if (trailMode == 1)
        {
            // The trail jitters in place and shrinks by 0.5 a second: one left at scale 0.35 is
            // down to nothing after 0.7 seconds.
            trail.x += RandomFloat(-1, 1);
            trail.y += RandomFloat(-1, 1);
            trail.alpha = (std::cos(2 * Pi * dt) + 1) / 2 * 255;
            trail.scale = Max(trail.scale - 0.5f * dt, 0.0f);
        }
        else if (trailMode == 2)
        {
            // Sinks by 20 units a second and fades in step with the life it has left.
            trail.y += 20 * dt;
            trail.alpha = trailLife > 0 ? Max(trail.life / trailLife * 255, 0.0f) : 0.0f;
        }
    }
}

void ParticleEmitter::Draw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    const float ownerX = owner != nullptr ? owner->GetX() : 0.0f;
    const float ownerY = owner != nullptr ? owner->GetY() : 0.0f;
    auto drawOne = [&](float x, float y, float scale, float rotation, Color color, float alpha)
    {
        if (system.texture == nullptr)
            return;
        CanvasStateGuard guard(canvas);
        if (system.additive)
            canvas->SetBlendMode(BlendAdditive);
        // The owner's current position is taken off, not the one stored by Start, so a particle
        // that stands still shifts against the owner's movement in local coordinates.
        const float px = x - ownerX;
        const float py = y - ownerY;
        // The scaling changes the canvas, so the guard above has to restore it before the next
        // picture.
        canvas->ScaleAround(scale, scale, px, py);
        canvas->DrawImageRotatedCentered(system.texture, DrawColor(color, alpha, system.additive),
                                         px, py, rotation);
    };

    // Particles are hidden during a pause, when a repeat has already created them at their start
    // points. Trails and flash are drawn regardless of the waiting flag.
    if (system.active && !waiting)
    {
        for (int i = 0; i < particles.GetCount(); ++i)
        {
            const Particle& p = particles[i];
            if (p.age > 0 && p.age < p.life)
                drawOne(p.x, p.y, p.scale, p.rotation, p.color, p.alpha);
        }
    }
    for (int i = 0; i < trails.GetCount(); ++i)
    {
        const ParticleTrail& trail = trails[i];
        drawOne(trail.x, trail.y, trail.scale, trail.rotation, system.color, trail.alpha);
    }
    if (IsFireworks())
        DrawFlash(canvas);
}

void ParticleEmitter::DrawFlash(Canvas* canvas)
{
    // The flash lasts 0.6 seconds, from a tenth before the burst to half a second into it. In a
    // longer pause it stays hidden until the last tenth.
    if (!system.active || system.clock < -0.1f || system.clock >= 0.5f)
        return;
    // The frame index starts at 2, so a sequence of fewer than three frames
    // (or none found) has no flash to show.
    if (flashSequence == nullptr)
        return;
    const int n = flashSequence->frames.GetCount();
    if (n < 3)
        return;
    // Spreads the frames from 2 to the last over those 0.6 seconds: with 13 frames, clock 0.2 is
    // half way and gives frame 7.
    int index = static_cast<int>(2 + static_cast<float>(n - 2) * (system.clock + 0.1f) / 0.6f);
    index = Clamp(index, 0, n - 1);
    const AnimationFrame& frame = flashSequence->frames[index];
    if (frame.image == nullptr)
        return;
    CanvasStateGuard guard(canvas);
    canvas->SetBlendMode(BlendAdditive);
    // Three times the size, around the emitter's own position, which PlaceNextFirework has moved
    // for repeated bursts.
    canvas->ScaleAround(3, 3, 0, 0);
    const IntRect& source = frame.rectangle;
    const Color color(static_cast<int>(system.color.red * 0.75f),
                      static_cast<int>(system.color.green * 0.75f),
                      static_cast<int>(system.color.blue * 0.75f), 255);
    canvas->DrawImagePartColored(Rect(static_cast<float>(source.x), static_cast<float>(source.y),
                                      static_cast<float>(source.w), static_cast<float>(source.h)),
                                 Rect(frame.offset.x, frame.offset.y, static_cast<float>(source.w),
                                      static_cast<float>(source.h)),
                                 frame.image, color);
}
