#pragma once
// The bowls a cauldron sets round its pot: level decor of their own names,
// one for each eating place, hidden while a villager eats from it; and the
// place a villager holds there.
#include "framework/text/TextUtils.h"
#include "game/app/common/PropsLibrary.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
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

// The eating place the villager holds at the cauldron, where it walks to eat
// and whose bowl it takes (-1: none).
inline int EatingPlaceOf(const LevelScreen& level, const Stovik* villager)
{
    for (int place = 0; place < LevelCreatures::VillagerPlaceCount; ++place)
        if (level.GetCreatures().GetEatingPlace(place) == villager)
            return place;
    return -1;
}
