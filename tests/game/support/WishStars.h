#pragma once
// The stars a villager's wish bursts in, where the player sees them: the star
// pop-ups that hang in the level's interface layer (over everything on the
// level), each where the head of its villager was when the wish came.
#include "game/app/common/Balance.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/decor/ParticleEmitter.h"
#include "game/hud/LevelHud.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelScreen.h"
#include "tests/support/WidgetSearch.h"

#include <vector>

inline std::vector<ParticleEmitter*> WishStars(LevelScreen& level)
{
    const Widget* layer = LinkOf(level.GetLevelHud()).GetWidget();
    if (layer == nullptr)
        return {};
    return FindInTree<ParticleEmitter>(layer, [](const ParticleEmitter& emitter)
                                       { return emitter.GetKind() == StarPopup; });
}

// Where a wish of the villager bursts: over its head as it stands now.
inline Vector2 WishPoint(Stovik& villager)
{
    return villager.GetPosition() + villager.GetHotspot() -
           Vector2(0.0f, Balance::HumanScale * 50.0f + 12.0f);
}

// The villager of the level whose head is nearest to the stars (null: the
// level has none).
inline Stovik* WisherOf(LevelScreen& level, const ParticleEmitter& stars)
{
    Stovik* nearest = nullptr;
    float best = 0.0f;
    for (Stovik* villager : level.GetCreatures().GetVillagers())
    {
        const float distance = (WishPoint(*villager) - stars.GetPosition()).Length();
        if (nearest == nullptr || distance < best)
        {
            nearest = villager;
            best = distance;
        }
    }
    return nearest;
}
