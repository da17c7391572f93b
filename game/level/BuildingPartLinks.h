#pragma once
// What the level's core asks of its parts in game/buildings/, which stand
// above it (LevelParts.h): the buildings themselves, the random fires and the
// main menu's village.
#include "game/level/LevelParts.h"

class Building;
class LevelBuildings;
class LevelFires;
class LevelMenuVillage;
class String;

class BuildingsLink
{
public:
    // The entity name and the BuildingType code of a building, by which event
    // conditions and dialog lines name it.
    virtual const String& GetName(const Building& building) const = 0;
    virtual int GetType(const Building& building) const = 0;
    // Finds each building's service spots again, once the grid's walkable
    // areas are labelled anew.
    virtual void ComputeServiceSpots() = 0;

protected:
    ~BuildingsLink() = default;
};

class RandomFiresLink
{
public:
    // Fires may burn buildings out on this level (the levels list says).
    virtual void SetFireAvailable(bool available) = 0;
    // Each frame of played time: a fire may break out when its time is up.
    virtual void Update(float dt) = 0;
    // Seconds of played time until a random fire breaks out, as the level's
    // save keeps them (0 until the clocks first run).
    virtual float GetNextRandomFire() const = 0;
    virtual void RestoreNextRandomFire(float seconds) = 0;
    // The level is won: what each building runs ends at once and every fire
    // the stock can pay to put out is put out.
    virtual void FinishBuildingsForLevelEnd() = 0;

protected:
    ~RandomFiresLink() = default;
};

class MenuVillageLink
{
public:
    // Builds the menu level's village up to the player's career before its
    // people start; a restored village keeps the places its decor took.
    virtual void SetUp(bool restored) = 0;

protected:
    ~MenuVillageLink() = default;
};

// The links of their parts (LevelParts.h), made beside the parts' classes.
template <>
struct LinkOfPart<LevelBuildings>
{
    using Type = BuildingsLink;
};
extern template struct LevelPartFace<LevelBuildings, BuildingsLink>;
template <>
struct LinkOfPart<LevelFires>
{
    using Type = RandomFiresLink;
};
extern template struct LevelPartFace<LevelFires, RandomFiresLink>;
template <>
struct LinkOfPart<LevelMenuVillage>
{
    using Type = MenuVillageLink;
};
extern template struct LevelPartFace<LevelMenuVillage, MenuVillageLink>;
