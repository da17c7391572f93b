#pragma once
// A ring the level's hints put around an entity or over a free rectangle
// (LevelHintOverlay::AddHighlight). The rings are effects of the decor, which
// stands above the level: the level's decor makes them (LevelDecorLink), and
// the hint overlay keeps, saves and drops them through this class.
#include "framework/core/String.h"
#include "framework/gui/Widget.h"

class GameStateDump;

class HintRing : public Widget
{
public:
    // Set by the owner: the hint overlay keeps the highlight's place text here.
    String name;

    // The ring fades out (and stays a child of its parent).
    virtual void Hide() = 0;
    // The widget the ring follows, or null for a free ring.
    virtual Widget* GetTarget() const = 0;
    // The target is going away: the ring stays where it is.
    virtual void ForgetTarget() = 0;
    // The ring's block of the level's save; reading a short block throws the
    // dump's read error and leaves the ring as it was.
    virtual void WriteDump(GameStateDump& dump) const = 0;
    virtual void ReadDump(GameStateDump& dump) = 0;
};
