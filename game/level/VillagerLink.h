#pragma once
// What the level's core and the entities below the villagers (buildings,
// piles, decor) ask of the level's villagers and creatures, a part that
// stands above them (LevelParts.h).
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "game/level/LevelParts.h"

#include <vector>

class Building;
class Collectable;
class GameStateDump;
class GridBuilding;
class LevelCreatures;
class LevelEntity;
class Stovik;
class Worker;
struct Rect;

class VillagerLink
{
public:
    // The villagers of the level, in the order they joined it.
    virtual const std::vector<Stovik*>& GetVillagers() const = 0;
    // The same villagers as the buildings see them.
    virtual const std::vector<Worker*>& GetWorkers() const = 0;
    // The profession (the outfit) of each villager, in the same order.
    virtual void GetProfessions(std::vector<int>& professions) const = 0;
    // A walker's path from one screen point to another, goal first; the
    // walk may cross `passA` at its start and `passB` at its goal.
    virtual bool FindCreaturePath(Array<Vector2>& path, const Vector2& from, const Vector2& to,
                                  const GridBuilding* passA, const GridBuilding* passB) = 0;
    // The first villager, in the level's order, whose map position lies
    // closer than `radius` to `at`; with skipDragged one the player drags is
    // passed over. Null when there is none (the decor shies from villagers).
    virtual LevelEntity* FindVillagerNear(const Vector2& at, float radius,
                                          bool skipDragged) const = 0;

    // Once per frame while the script does not pause the game: the wishes'
    // delays run down and the villagers' flags below are recomputed.
    virtual void Update(float dt) = 0;
    // Some villager is free (idle or talking), and some builder works at a
    // site that has others.
    virtual bool IsSomeVillagerIdle() const = 0;
    virtual bool IsVillagerAtBusySite() const = 0;
    // Raises the delay of a wish (by WishKind) a leisure building's call
    // answers.
    virtual void AddWishCooldown(int wish, float seconds) = 0;

    // New residents for a home: homeless villagers first, then new ones, who
    // stand in front of the home (appearAtHome) or walk in from an arrival
    // point.
    virtual void AddStoviks(int count, Building* home, bool appearAtHome) = 0;
    // The home is lost: its residents become homeless, first in line for the
    // next home.
    virtual void EvictResidents(Building& home) = 0;
    // A fresh level's people: the homes are filled first, the villagers the
    // level file names are the main building's people, every other building
    // is filled after them.
    virtual void PopulateFreshLevel() = 0;
    // Once after the level is set up (fresh or restored): every creature
    // starts.
    virtual void StartCreatures() = 0;

    // Sends the villager that fetches a marked pile; with none free the pile
    // waits in the pick-up list.
    virtual void ChooseFetcher(Collectable& pile) = 0;

    // The places villagers take at the Cauldron and in the theatre (each
    // empty or holding one villager); an index outside 0..2 names none.
    virtual Worker* GetEatingPlace(int index) const = 0;
    virtual void SetTheatreSeat(int index, Worker* villager) = 0;
    // The places' block of the level save's tail: the cauldron's three, then
    // the theatre's, each the id of its villager or -1. Reading names only
    // villagers of the running restore.
    virtual void WritePlaces(GameStateDump& out) const = 0;
    virtual void ReadPlaces(GameStateDump& in) = 0;
    // A click on a building the building answered with a request.
    virtual void CountBuildingClick() = 0;

    // The level is won: every villager celebrates.
    virtual void Celebrate() = 0;
    // The script's "BeginStarvation": every villager not housed in the main
    // building starts to strike.
    virtual void BeginStarvation() = 0;
    // Every visible villager standing in the rectangle (grid units) walks out
    // of it, except one carrying goods, which is not interrupted.
    virtual void SendOutOf(const Rect& area) = 0;
    // Lets every villager wish or not, and those that join later; the level
    // save keeps the switch.
    virtual void SetCanWish(bool can) = 0;
    virtual bool CanVillagersWish() const = 0;
    // Whether the level's entry in the levels list lets the wish period
    // start wishes at all.
    virtual void SetWishesAvailable(bool available) = 0;
    // The only building type name villagers may be dropped on; empty allows
    // every building.
    virtual void SetCreatureDropFilter(const String& typeName) = 0;
    // The voice of a villager setting off to work is ready to play.
    virtual void PrepareWorkVoice() = 0;

protected:
    ~VillagerLink() = default;
};

// The link of its part (LevelParts.h), made beside the part's class.
template <>
struct LinkOfPart<LevelCreatures>
{
    using Type = VillagerLink;
};
extern template struct LevelPartFace<LevelCreatures, VillagerLink>;

// `carrier` was sent for `pile` and is let go: it loses its target; with
// sendAway it also gives up the walk and looks for its next job.
void ReleaseFetcher(LevelEntity* carrier, Collectable* pile, bool sendAway);
