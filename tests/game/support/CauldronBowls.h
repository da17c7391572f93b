#pragma once
// The bowls a cauldron sets round its pot: level decor of their own names,
// one for each eating place, hidden while a villager eats from it.
#include "framework/text/TextUtils.h"
#include "game/app/common/PropsLibrary.h"
#include "game/decor/DecorEntity.h"
#include "game/level/LevelScreen.h"

// The bowl of the eating place on the level, or null.
inline DecorEntity* CauldronBowl(const LevelScreen& level, int place)
{
    const String name = FormatString("Desert.Misc.CauldronBowl.0%i", place + 1);
    for (LevelEntity* entity : level.GetEntities())
        if (auto* decor = dynamic_cast<DecorEntity*>(entity);
            decor != nullptr && decor->GetProp() != nullptr && decor->GetProp()->name == name)
            return decor;
    return nullptr;
}
