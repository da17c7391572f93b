// What the buildings, collectables and the level ask of a villager, its work
// search and its walking speed.
//
// Placeholders until the services land: the villager keeps its outfit and
// walks at its own speed.
#include "game/creatures/Stovik.h"

void Stovik::SelectOutfit() {}

float Stovik::GetMoveSpeed()
{
    return Creature::GetMoveSpeed();
}

float Stovik::GetSpeedFactor()
{
    return Creature::GetSpeedFactor();
}
