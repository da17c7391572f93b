#pragma once
// Flames, smoke and a blinking glow over a footprint of squares: burning
// buildings and trees, campfires, brands, the cauldron's fire and the
// enemies' torches. The particles are a fixed pool that cycles: each rises
// from a random spot of the footprint, sways, and starts again at a new spot.
// Once told to stop, every particle finishes its cycle, the glow fades, and
// the effect leaves the level by itself.
#include "framework/core/Array.h"
#include "framework/core/Vector2.h"
#include "game/level/LevelEntity.h"

class BuildingEffect : public LevelEntity
{
public:
    enum EffectKind : int
    {
        Fire = 0,
        Campfire = 1,
        SmallCampfire = 2,
        Brand = 3,
        CauldronFire = 4,
        Torch = 5,
        TreeFire = 6,
    };

    // One flame with its smoke puff. progress runs 0..1 while visible; it is
    // negative while the particle waits and 2 once it has finished.
    struct FlameParticle
    {
        float phase = 0.0f;
        float progress = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
        float spotColumn = 0.0f;
        float spotRow = 0.0f;
        float baseX = 0.0f;
        float baseY = 0.0f;
        float rotation = 0.0f;
        int column = 0;
        int row = 0;
    };

    // How visible a flame is along its cycle: it flares up over the first
    // tenth and dies over the last three tenths (shared with the fire of the
    // hidden-object scenes).
    static float Envelope(float progress);

    // The footprint in squares (fractions allowed). The level gives the
    // squares' shape on screen and may be null (every particle then starts
    // at the effect's position).
    BuildingEffect(float width, float height, int effectKind, LevelScreen* level);
    ~BuildingEffect() override;
    BuildingEffect(const BuildingEffect&) = delete;
    BuildingEffect& operator=(const BuildingEffect&) = delete;

    // Stands over the footprint whose first square is (column, row): at the
    // footprint's centre one unit lower, in front of it in the draw order.
    void PlaceOver(int column, int row, int width, int height);
    // Every particle waits one more cycle and the glow starts from nothing:
    // a fire that starts grows in instead of appearing at once.
    void AgeParticles();
    // Makes every particle afresh at a new spot.
    void ScatterParticles();
    // No new cycles; the effect leaves its level when the last particle ends.
    void StopEmitting() { emitting = false; }
    // Emits again (a fire that starts anew); finished particles start over.
    void StartEmitting();
    bool IsEmitting() const { return emitting; }
    int GetEffectKind() const { return effectKind; }
    // The pool's size, fixed by the kind and the footprint.
    int GetParticleCount() const { return particles.GetCount(); }
    // The particles still in their cycle (waiting or visible).
    int GetLiveParticleCount() const;
    const Array<FlameParticle>& GetParticles() const { return particles; }
    float GetLight() const { return light; }
    // Flames start at this map point instead of the footprint (a torch in a
    // hand); an x of 0 or less turns it off.
    void SetAnchor(const Vector2& point) { anchor = point; }
    // The pointer that owns this effect: it is cleared when the effect is
    // deleted. An effect without an owner is deleted when it leaves its level
    // by itself.
    void SetHolder(BuildingEffect** slot) { holder = slot; }

    void OnUpdate(float dt) override;
    void OnMoved() override;
    void OnAddedToLevel() override;
    void DrawEntity(Canvas* canvas) override;

private:
    void MakeParticle(FlameParticle& particle);
    void PlaceParticle(FlameParticle& particle) const;

    int effectKind;
    bool emitting = true;
    float width;
    float height;
    float riseHeight = 0.0f;
    // The screen steps of one column and one row of the grid.
    Vector2 columnStep;
    Vector2 rowStep;
    Vector2 anchor;
    Array<FlameParticle> particles;
    float lightClock = 0.0f;
    float blinkTimer = 0.1f;
    float light = 0.0f;
    float riseSpeed = 0.8f;
    float swayAmplitude = 1.5f;
    float swaySpeed = 5.0f;
    float startZoom = 0.3f;
    float endZoom = 1.0f;
    float lightScale = 1.0f;
    float lightBlinkSpeed = 3.0f;
    BuildingEffect** holder = nullptr;
};
