#pragma once
// The one timed thing a building does at a time; the values of a building's
// state and the arguments of its action operations. Saved games store them.
namespace BuildingAction
{
enum : int
{
    Idle = 0,
    Construct = 1, // also restores a ruin
    Repair = 2,    // a burnt-out building
    Upgrade = 3,
    UpgradeByOwnWorkers = 4, // free, a forester hut with enough workers
    Demolish = 5,
    Explore = 6, // a hidden-object place
    OpenCave = 7,
    PutOutFire = 8,
    ServeVisitors = 9, // the idle state of the leisure buildings
    BuySavageHut = 10,
    Harvest = 11,
    WheatFieldIdle = 12,
    Regrow = 13,
    HutSecondAction = 14,
    Fireworks = 15,
    Cancel = 16,
    RollBack = 17,
    BeingRemoved = 18,
    Count = 19
};
} // namespace BuildingAction
