#pragma once
// How far the HUD of a level has slid out of the player's view, read from
// where it stands: its speed buttons sit at y 735 in place and 170 pixels
// lower when it is hidden.
#include "game/app/widgets/ImageButton.h"
#include "game/hud/Hud.h"

// 0 in place, 1 all the way out, the share of the slide between.
inline float HudHiddenShare(const Hud& hud)
{
    const ImageButton* first = hud.GetSpeedButton(0);
    return first != nullptr ? (first->GetY() - 735.0f) / 170.0f : -1.0f;
}
