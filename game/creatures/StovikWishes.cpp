// The villager's timed effects and wishes.
//
// Placeholders until the wishes land: effects count down as on every
// creature, and no wish starts.
#include "game/creatures/Stovik.h"

void Stovik::StartTimer(int32_t kind)
{
    Creature::StartTimer(kind);
}

void Stovik::StopTimer(int32_t kind, int32_t expired, bool quiet)
{
    Creature::StopTimer(kind, expired, quiet);
}

void Stovik::TickTimers(float dt)
{
    Creature::TickTimers(dt);
}

void Stovik::SetWish(WishKind wish)
{
    (void)wish;
}

void Stovik::SetCanWish(bool on)
{
    canWish = on;
}
