#pragma once
// The main building's rockets where the player sees them: the emitters of
// white fireworks that hang in the level's widget tree while they wait, and
// in its interface layer (over everything on the level) once they go up, in
// the order the building hung them there.
#include "game/decor/ParticleEmitter.h"
#include "game/hud/LevelHud.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelScreen.h"
#include "tests/support/WidgetSearch.h"

#include <algorithm>
#include <vector>

inline std::vector<ParticleEmitter*> VillageFireworks(LevelScreen& level)
{
    auto white = [](const ParticleEmitter& emitter) { return emitter.GetKind() == FireworksWhite; };
    std::vector<ParticleEmitter*> found = FindInTree<ParticleEmitter>(&level, white);
    if (const Widget* sky = LinkOf(level.GetLevelHud()).GetWidget(); sky != &level)
        for (ParticleEmitter* rocket : FindInTree<ParticleEmitter>(sky, white))
            if (std::find(found.begin(), found.end(), rocket) == found.end())
                found.push_back(rocket);
    return found;
}
