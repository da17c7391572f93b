#pragma once
// The show a won level puts on, as the player sees it: the overlay of falling
// flowers (or only the dimming, past the expert time) and the fireworks that
// burst over the level, found in the tree of the screen the level is shown
// on. A level that is not on a screen shows nothing.
#include "framework/gui/WidgetManager.h"
#include "game/app/widgets/ImageButton.h"
#include "game/decor/FallingSpritesOverlay.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelEndScreen.h"
#include "tests/support/WidgetSearch.h"

#include <vector>

// The falling-sprites overlays on the level's screen; the show makes one.
inline std::vector<FallingSpritesOverlay*> ShownFallingSprites(const LevelScreen& level)
{
    return FindInTree<FallingSpritesOverlay>(level.GetManager());
}

// The firework emitters on the level's screen, in drawing order.
inline std::vector<ParticleEmitter*> ShownLevelEndFireworks(const LevelScreen& level)
{
    return FindInTree<ParticleEmitter>(level.GetManager(), [](const ParticleEmitter& emitter)
                                       { return emitter.GetKind() == Fireworks; });
}

// The level-end screen's Next button takes clicks: the count-up is over and
// the player may go on. False while the screen shows no Next button.
inline bool NextButtonReady(const LevelEndScreen& screen)
{
    const ImageButton* next = FindButton<ImageButton>(&screen, LevelEndScreen::kNextId);
    return next != nullptr && next->IsHitTestable();
}
