#pragma once
// What a building wants next: the one code with which its icon and a villager
// dropped on it learn what the building would do (GetNeededTask) and which
// OnCreatureEvent then carries out.
namespace BuildingRequest
{
enum : int
{
    None = 0,
    Cancel = 1,
    RollBack = 2,
    Food = 3,
    Theatre = 4,
    Cocktail = 5,
    Bath = 6,
    DinoRide = 7,
    Harvest = 8,
    Workers = 9,
    MoveIn = 10,
    EvictAll = 11,
    DismissOne = 12,
    Repair = 13,
    PutOutFire = 14,
    Upgrade = 15,
    Restore = 16,
    Construct = 17,
    Demolish = 18,
    TakeGold = 23,
    TakePile = 24,
    TakePile2 = 25,
    Fireworks = 28,
};
} // namespace BuildingRequest
