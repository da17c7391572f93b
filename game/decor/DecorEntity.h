#pragma once
// A prop placed on a level: a still picture or a looping animation, turned
// and scaled, lit by the level's ambient colour, with a light picture on
// night levels. The level script fades it in and out. Some props bring their
// own life: the sun beams sway and pulse, the rainbow pulses, the big tree
// waves its leaves, and campfires burn.
#include "game/level/LevelEntity.h"

#include <cstdint>

class AnimationSequence;
class Bitmap;
class BuildingEffect;
struct LevelSquare;
struct PropDefinition;

class DecorEntity : public LevelEntity
{
public:
    // The prop is not owned; it lives as long as the props library.
    explicit DecorEntity(const PropDefinition* prop);
    ~DecorEntity() override;
    DecorEntity(const DecorEntity&) = delete;
    DecorEntity& operator=(const DecorEntity&) = delete;

    void SetRotation(float degrees) { rotation = degrees; }
    void SetScale(float factor) { scale = factor; }
    float GetRotation() const { return rotation; }
    float GetScale() const { return scale; }
    const PropDefinition* GetProp() const { return prop; }

    // Seconds above 0 fade over that time; otherwise at once.
    void FadeIn(float seconds);
    void FadeOut(float seconds);
    bool IsShown() const { return shown; }

    // Runs the animation clock on (wrapping) and takes the frame's bounds as
    // the widget's size and hotspot.
    void AdvanceAnimation(float dt);

    // The colour the picture is drawn in at this moment: ambient (or white),
    // the pulse of the shining effects and the fade.
    Color GetDrawColor() const;
    float GetAnimationClock() const { return animClock; }
    // The square the decor stood on when it was last laid (OnMoved).
    const LevelSquare* GetSquare() const { return square; }
    // Decor a building places for itself: the level's save skips it, and
    // the building places it again when it is restored.
    void SetNotSaved(bool value) { notSaved = value; }
    bool IsNotSaved() const { return notSaved; }

    void OnUpdate(float dt) override;
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;
    void OnMoved() override;
    void DrawEntity(Canvas* canvas) override;
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;

private:
    void DrawLeaves(Canvas* canvas, const Color& ambient);
    void ReleaseCampfire();

    float rotation = 0.0f;
    float scale = 1.0f;
    LevelSquare* square = nullptr;
    const PropDefinition* prop;
    Bitmap* image = nullptr;
    Bitmap* lightImage = nullptr;
    AnimationSequence* sequence = nullptr;
    float animClock = 0.0f;
    int sunBeamMinAlpha = 50;
    int rainbowMinAlpha = 50;
    bool shown = true;
    bool notSaved = false;
    float fadeSpeed = 1.0f;
    float fadeAlpha = 1.0f;
    float clock = 0.0f;
    float animSpeed = 1.0f;
    // The campfire props' flames, owned here: made when the decor joins the
    // level, gone when it leaves.
    BuildingEffect* campfire = nullptr;
};
