#pragma once
// Doubles for the effect tests: a running level whose tick list the test
// steps with its own clock, a device that records every quad with the blend
// mode it was drawn in, and particle pictures of known sizes put into the
// game's resource records for the test's lifetime.
#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/resources/CommonResources.h"
#include "game/app/resources/IngameResources.h"
#include "game/app/resources/ResourceGroups.h"
#include "game/level/EffectsLevelHost.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace effects_test
{

// A picture of the size, with no pixels.
inline std::unique_ptr<Bitmap> MakeBitmap(int width, int height)
{
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    return bitmap;
}

// A quad as drawn: its corners' box, its texture, colour and blend mode.
struct BlendQuad
{
    Material* texture = nullptr;
    CanvasQuad quad;
    int blend = BlendAlpha;

    float Left() const { return std::min({quad.x[0], quad.x[1], quad.x[2], quad.x[3]}); }
    float Top() const { return std::min({quad.y[0], quad.y[1], quad.y[2], quad.y[3]}); }
    float Right() const { return std::max({quad.x[0], quad.x[1], quad.x[2], quad.x[3]}); }
    float Bottom() const { return std::max({quad.y[0], quad.y[1], quad.y[2], quad.y[3]}); }
    float CentreX() const { return (Left() + Right()) / 2; }
    float CentreY() const { return (Top() + Bottom()) / 2; }
    // The length of the top edge (the drawn width, whatever the rotation).
    float EdgeWidth() const
    {
        const float dx = quad.x[3] - quad.x[0];
        const float dy = quad.y[3] - quad.y[0];
        return std::sqrt(dx * dx + dy * dy);
    }
    Color GetColor() const { return quad.color; }
};

class BlendRecorder : public GraphicsInterface
{
public:
    void SetBlendMode(int mode) override { blend = mode; }
    void DrawQuads(Material* texture, int count, const CanvasQuad* list) override
    {
        for (int i = 0; i < count; ++i)
            quads.push_back({texture, list[i], blend});
    }
    std::vector<BlendQuad> With(const Material* texture) const
    {
        std::vector<BlendQuad> out;
        for (const BlendQuad& q : quads)
            if (q.texture == texture)
                out.push_back(q);
        return out;
    }
    int blend = BlendAlpha;
    std::vector<BlendQuad> quads;
};

// A real canvas over the recorder; each Draw forgets the quads before.
struct DrawRig
{
    BlendRecorder device;
    Canvas canvas{&device, 1024, 768};

    template <class Drawable>
    const std::vector<BlendQuad>& Draw(Drawable& drawable)
    {
        device.quads.clear();
        drawable.Draw(&canvas);
        canvas.Finish();
        return device.quads;
    }
};

// The running level the effects are made with: its tick list, pause and block flags, the hint
// overlay and HUD calls it received, and building footprints by widget.
class FakeLevel : public EffectsLevelHost
{
public:
    bool IsLevelRunning() override { return running; }
    void AddTickListener(LevelTickListener* listener) override { listeners.push_back(listener); }
    void RemoveTickListener(LevelTickListener* listener) override
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    bool IsGamePaused() override { return paused; }
    bool AreUpdatesBlocked() override { return blocked; }
    void RemoveHighlight(HintRing* ring) override { removedHighlights.push_back(ring); }
    void RemoveFlyingIcon(SparkleBurst* icon) override { removedIcons.push_back(icon); }
    bool GetBuildingFootprintRect(const Widget* widget, Rect* rect) override
    {
        auto it = footprints.find(widget);
        if (it == footprints.end())
            return false;
        *rect = it->second;
        return true;
    }

    // One level tick of every listener (a copy: a listener may leave during
    // its tick).
    void Tick(float dt)
    {
        const std::vector<LevelTickListener*> now = listeners;
        for (LevelTickListener* listener : now)
            listener->Tick(dt);
    }
    bool IsListening(const LevelTickListener* listener) const
    {
        return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    bool running = true;
    bool paused = false;
    bool blocked = false;
    std::vector<LevelTickListener*> listeners;
    std::vector<HintRing*> removedHighlights;
    std::vector<SparkleBurst*> removedIcons;
    std::map<const Widget*, Rect> footprints;
};

// The pictures the effects read from the resource records, each of its own
// size so that a drawn quad tells which one it is. The records are emptied
// again when the test ends.
struct EffectImages
{
    std::unique_ptr<Bitmap> starHappy = MakeBitmap(16, 16);
    std::unique_ptr<Bitmap> enemyStrike = MakeBitmap(20, 20);
    std::unique_ptr<Bitmap> happiness2 = MakeBitmap(24, 24);
    std::unique_ptr<Bitmap> lightFireWork = MakeBitmap(28, 28);
    std::unique_ptr<Bitmap> lightCompleted2 = MakeBitmap(32, 32);
    std::unique_ptr<Bitmap> lightGoalComplete = MakeBitmap(36, 36);
    std::unique_ptr<Bitmap> constructSmoke0 = MakeBitmap(40, 40);
    std::unique_ptr<Bitmap> goalButton = MakeBitmap(120, 80);
    std::unique_ptr<Bitmap> flowers = MakeBitmap(240, 120);
    std::unique_ptr<Bitmap> itemStars = MakeBitmap(64, 16);
    std::unique_ptr<Bitmap> flashImage = MakeBitmap(50, 50);
    std::unique_ptr<Animation> flash = std::make_unique<Animation>();

    explicit EffectImages(int flashFrames = 6)
    {
        humanResources.slots[HumanResources::HumanStarHappy] = starHappy.get();
        humanResources.slots[HumanResources::EnemyStrike] = enemyStrike.get();
        ingameResources.slots[IngameResources::Happiness2] = happiness2.get();
        ingameResources.slots[IngameResources::LightFireWork] = lightFireWork.get();
        ingameResources.slots[IngameResources::LightCompleted] = lightCompleted2.get();
        ingameResources.slots[IngameResources::LightGoalComplete] = lightGoalComplete.get();
        ingameResources.slots[IngameResources::ConstructSmoke] = constructSmoke0.get();
        ingameResources.slots[IngameResources::LevelCompleteFlash] = flash.get();
        hudResources.slots[HudResources::GoalButton] = goalButton.get();
        levelEndScreenResources.slots[LevelEndScreenResources::Flowers] = flowers.get();
        commonResources.images[CommonResources::ImageItemStars] = itemStars.get();
        SetFlashFrames(flashFrames);
    }
    ~EffectImages()
    {
        humanResources.Clear();
        ingameResources.Clear();
        hudResources.Clear();
        levelEndScreenResources.Clear();
        commonResources.images[CommonResources::ImageItemStars] = nullptr;
        for (AnimationSequence* sequence : flash->sequences)
            delete sequence;
        flash->sequences.RemoveAll();
    }

    // The flash's "Default" sequence with `count` frames; frame i is the
    // source rectangle (i, 0, 10, 12) drawn at offset (-5, -6).
    void SetFlashFrames(int count)
    {
        for (AnimationSequence* sequence : flash->sequences)
            delete sequence;
        flash->sequences.RemoveAll();
        auto* sequence = new AnimationSequence();
        sequence->name = "Default";
        for (int i = 0; i < count; ++i)
        {
            AnimationFrame frame;
            frame.image = flashImage.get();
            frame.rectangle = IntRect(i, 0, 10, 12);
            frame.offset = Vector2(-5, -6);
            sequence->frames.Add(frame);
        }
        flash->sequences.Add(sequence);
    }
};

} // namespace effects_test
