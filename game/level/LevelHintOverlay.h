#pragma once
// The level's hints: bobbing arrows that point a player at an entity or a
// point, sparkle rings around an entity or a free rectangle, and the short
// ripple every left click on the ground leaves. Tutorials, level scripts and
// dialogs ask for them by a place text:
//
//   arrows:     "Entity.<name>[,angle]", "Building.<name>[,angle]", "<x>,<y>[,angle]"
//   highlights: "Entity.<name>", "<x>,<y>,<w>,<h>"
//
// The overlay is a full-screen widget over the level. It swallows clicks on
// the level for the level's first second and while a level script pauses the
// game (its hit-testable flag is that pause). The arrows and ripples are
// drawn through the proxy layer, a second widget that also holds the rings,
// so that they appear at the proxy layer's place in the widget order.
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/gui/Widget.h"

#include <memory>
#include <vector>

class Canvas;
class GameStateDump;
class HintRing;
class LevelEntity;
class LevelProxyLayer;
class LevelScreen;

class LevelHintOverlay : public Widget
{
public:
    // Seconds of level time during which the overlay swallows every click.
    static constexpr float BlockSeconds = 1.0f;

    struct Arrow
    {
        String place;
        LevelEntity* entity = nullptr; // null for a fixed point
        Vector2 target;                // where the tip aims
        Vector2 current;               // where it is drawn, easing to target
        float angle = 0.0f;            // degrees
        bool shown = true;             // fading in, or out
        float alpha = 0.0f;
        float time = 0.0f; // seconds since it was made
        // Sparkles at the tail (the decor's, LevelDecorLink); a child of the
        // overlay once started.
        std::unique_ptr<Widget> sparkles;
        float pulse = 0.0f; // 0..5 s cycle of the flash
    };
    struct Ripple
    {
        float t = 0.0f; // 0..1 over half a second
        float x = 0.0f;
        float y = 0.0f;
    };

    explicit LevelHintOverlay(LevelScreen& level);
    ~LevelHintOverlay() override;
    LevelHintOverlay(const LevelHintOverlay&) = delete;
    LevelHintOverlay& operator=(const LevelHintOverlay&) = delete;

    void OnUpdate(float dt) override;
    // The entities' overlay pass is drawn by the level itself, over its
    // layers; the overlay draws nothing of its own here.
    void OnDraw(Canvas* canvas) override;
    // Drops the arrows' sparkles and every ring.
    void OnHide() override;
    // Swallowed: while hit-testable the overlay only blocks.
    void OnMouseDown(float x, float y, int button) override;
    // The arrows and the ripples (called by the proxy layer).
    virtual void DrawHints(Canvas* canvas);

    // A second arrow of an equal place (ignoring case) shows the first again.
    // A place naming no entity, or a single number, adds nothing.
    void AddArrow(const String& place);
    // The arrow fades out and stays, to be shown again by AddArrow.
    void HideArrow(const String& place);
    // A ring around a named entity or over a free rectangle, kept under its
    // place; nothing for an unknown entity or a malformed place.
    void AddHighlight(const String& place);
    // The first ring of the place fades out; it is removed at the end.
    void HideHighlight(const String& place);
    // Detaches the ring, forgets it and deletes it at the next safe point.
    void RemoveHighlight(HintRing* ring);
    void AddRipple(float x, float y);
    // The entity is going: its arrow fades out where it stands, its ring
    // forgets it and fades out.
    void ReleaseArrowOf(LevelEntity* entity);
    void ReleaseHighlightOf(LevelEntity* entity);

    // An arrow's block of the save: place, target, angle, shown, alpha, time
    // and the id of its entity (-1 for none).
    void WriteArrow(GameStateDump& dump, const Arrow& arrow) const;
    // Fills the record; the entity comes from the running restore.
    void ReadArrow(GameStateDump& dump, Arrow& arrow) const;
    void AppendArrow(Arrow arrow);

    const std::vector<Arrow>& GetArrows() const { return arrows; }
    const std::vector<HintRing*>& GetHighlights() const { return highlights; }
    const std::vector<Ripple>& GetRipples() const { return ripples; }

    // The overlay's place in the widget order, which holds its rings and
    // the level's closing fireworks.
    LevelProxyLayer* GetProxyLayer() const { return proxyLayer.get(); }

private:
    void UpdateArrows(float dt);
    void StartSparkles(Arrow& arrow);

    LevelScreen& level;
    std::vector<Arrow> arrows;
    // Owned until RemoveHighlight hands them to the widget manager; children
    // of the proxy layer while it is shown.
    std::vector<HintRing*> highlights;
    std::vector<Ripple> ripples;
    bool blockAtStart = true;
    // Goes first, before the rings it holds.
    std::unique_ptr<LevelProxyLayer> proxyLayer;
};

// The place of the hints in the widget order: draws the overlay's arrows and
// ripples and holds its rings.
class LevelProxyLayer : public Widget
{
public:
    explicit LevelProxyLayer(LevelHintOverlay& overlay);
    void OnDraw(Canvas* canvas) override;
    void OnHide() override;

private:
    LevelHintOverlay& overlay;
};
