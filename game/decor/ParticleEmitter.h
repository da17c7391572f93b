#pragma once
// The game's one general particle effect. A caller makes it with a preset
// number and optionally an owner widget, adds it to the widget tree where the
// effect is to appear and calls Start; the preset fixes everything else (how
// many particles, how they leave the origin, live, move, fade, scale, spin
// and are coloured, which image they show, whether the burst repeats).
//
// It runs on the running level's clock: attached to the tree it registers in
// the level's tick list, detached it leaves it, so it moves at game speed and
// only while a level runs. The widget tree draws it.
//
// With an owner, particles are kept in the owner's parent coordinates and
// drawn minus the owner's current position, inside an emitter that moves with
// the owner: what was emitted stays where it was emitted while the owner
// walks on.
#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/Vector2.h"
#include "framework/gui/Widget.h"
#include "game/level/EffectsLevelHost.h"

#include <cstdint>

class AnimationSequence;
class Material;

enum ParticlePreset : int
{
    ItemSparkle = 0,
    StarPopup = 1,
    BuildingRing = 2,
    VillagerSmile = 3,
    Fireworks = 4,
    EnemyStars = 5,
    HintGlow = 6,
    TowerStrike = 7,
    GoalSwirl = 8,
    PlacementSwirl = 9,
    BigBurst = 10,
    PlacementRise = 11,
    LevelEndSwirl = 12,
    PlacementSparkle = 13,
    HiddenObjectSmoke = 14,
    GoalGlow = 15,
    FireworksWhite = 16,
    ParticlePresetCount = 17,
};

struct Particle
{
    float x = 0, y = 0;
    float rotationSpeed = 0;
    int32_t spin = 1; // +1 or -1
    float angle = 0;  // degrees, the emission angle
    float rotation = 0;
    float life = 0;
    float age = 0; // negative: not yet born
    float alpha = 0;
    float speed = 0;
    float initialSpeed = 0;
    float startX = 0, startY = 0;
    float initialScale = 0, scale = 0;
    Vector2 direction; // unit length; (0, 1) moves up the screen
    Vector2 gravity;
    Color color = Color::White();
};

struct ParticleTrail
{
    float x = 0, y = 0;
    float rotation = 0;
    float alpha = 0;
    float scale = 0;
    float life = 0;
    Vector2 direction;
};

// The settings of the current burst; Start fills them from the preset.
struct ParticleSystem
{
    float clock = 0; // seconds into the burst; negative while it waits to begin
    float duration = 0;
    float life = 0;
    int32_t count = 0;
    float originX = 0, originY = 0;
    float speed = 0, speedJitter = 0;
    float midSpeed = 0, midSpeedTime = 0, endSpeed = 0;
    float swirl = 0;
    float rotationSpeed = 0;
    float scale = 0, scaleJitter = 0, endScale = 0;
    float startAlpha = 0, endAlpha = 0;
    float midAlphaTime = 0, midAlpha = 0;
    Color color = Color::White();
    float colorJitter = 0;
    Material* texture = nullptr;
    bool active = false;
    bool looping = false;
    bool additive = false;
    Vector2 gravity;
    float twinkle = 0;
};

class GameServices;

class ParticleEmitter : public Widget, public LevelTickListener
{
public:
    // A repeat count above this repeats for ever.
    static constexpr int32_t kRepeatForever = 50;

    // Does not start; the owner is not owned and must outlive the emitter, as
    // must the level.
    ParticleEmitter(GameServices& services, EffectsLevelHost& level, int32_t kind,
                    Widget* owner = nullptr);
    // Leaves the level's tick list if it is still registered, so that no
    // dangling listener is left behind by an emitter deleted while attached.
    ~ParticleEmitter() override;

    // (Re)starts from scratch with the preset's settings and new particles.
    void Start();
    // These three act only while active.
    void SetRepeat(int32_t count, float pause);
    void SetColor(Color color);
    void SetElapsed(float seconds);
    bool IsActive() const { return system.active; }

    void Tick(float dt) override;
    // Draws the particles. It takes the widget's own draw walk too: an emitter
    // has no children, so the walk would only have called OnDraw.
    void Draw(Canvas* canvas) override;
    void OnDraw(Canvas* canvas) override { Draw(canvas); }
    void OnShow() override;
    void OnHide() override;

    int32_t GetKind() const { return kind; }
    Widget* GetOwner() const { return owner; }
    const ParticleSystem& GetSystem() const { return system; }
    const Array<Particle>& GetParticles() const { return particles; }
    const Array<ParticleTrail>& GetTrails() const { return trails; }
    int32_t GetRepeatCount() const { return repeatCount; }
    float GetPause() const { return pause; }
    bool IsWaiting() const { return waiting; }
    bool IsRegistered() const { return registeredWith != nullptr; }

private:
    void ApplyPreset();
    void CreateParticles();
    void AdjustParticles();
    void AimSmile(Particle& particle);
    void UpdateParticles(float dt, float progress);
    void UpdateTrails(float dt);
    void PlaceNextFirework();
    bool IsFireworks() const;
    void DrawFlash(Canvas* canvas);

    GameServices& services;
    EffectsLevelHost& level;
    Widget* owner = nullptr;
    int32_t kind = 0;
    ParticleSystem system;
    Array<Particle> particles{32};
    int32_t repeatCount = 0;
    float pause = 0;
    bool waiting = false;
    float ringRadius = 0;
    Array<ParticleTrail> trails{32};
    float trailLife = 0;
    float trailInterval = 0.09f;
    float trailClock = 0;
    AnimationSequence* flashSequence = nullptr;
    int32_t trailMode = 0;
    // The tick list the emitter joined while attached, so that it leaves the
    // same one.
    EffectsLevelHost* registeredWith = nullptr;
};
