#pragma once
// Particles over a building's footprint: the flames of a burning building or
// tree, the smoke of a Brand or a Mine, the steam of a Cauldron. The effect is
// an entity of the level, drawn in front of the footprint it stands on; it
// emits until told to stop and lets its particles die out afterwards.
#include "framework/core/Array.h"
#include "framework/core/Vector2.h"
#include "game/level/LevelEntity.h"

class BuildingEffect : public LevelEntity
{
public:
    enum EffectKind : int
    {
        Fire = 0,
        Smoke = 3,
        Steam = 4,
        TreeFire = 6,
    };

    // The footprint size in squares (fractions allowed); the level gives
    // the squares' shape on screen and may be null (no spread then).
    BuildingEffect(float width, float height, int effectKind, LevelScreen* level);
    ~BuildingEffect() override;
    BuildingEffect(const BuildingEffect&) = delete;
    BuildingEffect& operator=(const BuildingEffect&) = delete;

    // Stands over the footprint whose first square is (column, row): at the
    // footprint's centre one unit lower, in front of it in the draw order.
    void PlaceOver(int column, int row, int width, int height);
    // Runs the effect one second on, so that a fire shown now looks as if it
    // had been burning already.
    void AgeParticles();
    // No new particles; the living ones run out.
    void StopEmitting() { emitting = false; }
    // Emits again (a fire that starts anew on the same building).
    void StartEmitting() { emitting = true; }
    bool IsEmitting() const { return emitting; }
    int GetEffectKind() const { return effectKind; }
    int GetParticleCount() const { return particles.GetCount(); }
    // The pointer that holds this effect is cleared when it is deleted, so
    // that whoever kept it never reaches a deleted effect.
    void SetHolder(BuildingEffect** slot) { holder = slot; }

    void OnUpdate(float dt) override;
    void DrawEntity(Canvas* canvas) override;

private:
    struct Spark
    {
        Vector2 at; // from the effect's map position
        Vector2 velocity;
        float age = 0.0f;
        float life = 1.0f;
        float size = 16.0f;
    };

    void Run(float dt);
    void Emit();

    int effectKind;
    float width;
    float height;
    // The screen steps of one column and one row of the grid.
    Vector2 columnStep;
    Vector2 rowStep;
    bool emitting = true;
    float emitClock = 0.0f;
    Array<Spark> particles;
    BuildingEffect** holder = nullptr;
};
