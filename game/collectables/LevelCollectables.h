#pragma once
// The level's collectables: the piles and chests lying on the level and not
// yet taken, those the player marked that wait for a villager, and the pile
// emitters. The level owns this part; the lists do not own the entities
// (they are entities of the level), and each joins and leaves its list
// itself.
#include "framework/core/String.h"
#include "game/level/LevelSaveBlock.h"

#include <cstdint>
#include <vector>

class Collectable;
class CollectableEmitter;
class GameStateDump;
class LevelEntity;
class LevelScreen;
struct LevelFileData;

class LevelCollectables final : public LevelSaveBlock
{
public:
    explicit LevelCollectables(LevelScreen& level) : level(level) {}
    LevelCollectables(const LevelCollectables&) = delete;
    LevelCollectables& operator=(const LevelCollectables&) = delete;

    void Add(Collectable* item);
    void Remove(Collectable* item);
    const std::vector<Collectable*>& GetItems() const { return items; }
    void AddToPickUpList(Collectable* item);
    void RemoveFromPickUpList(Collectable* item);
    const std::vector<Collectable*>& GetPickUpList() const { return pickUpList; }
    void AddEmitter(CollectableEmitter* emitter);
    void RemoveEmitter(CollectableEmitter* emitter);
    const std::vector<CollectableEmitter*>& GetEmitters() const { return emitters; }
    // The script's activateItem and deactivateItem: every collectable and
    // pile emitter of that name (compared ignoring case).
    void SetActive(const String& name, bool active);
    // The entity of that id among those on the level, or null (-1 or none):
    // a restored pile finds the villager that carries it.
    LevelEntity* FindLinkById(int32_t id) const;
    void FireEvent(int32_t code, Collectable* item);

    // Lists 10 and 11 of the level save (CollectableSave.h).
    void WriteRecords(GameStateDump& out) const override;
    void WriteStates(GameStateDump& out) const override;
    std::unique_ptr<Restore> StartRestore() override;

private:
    LevelScreen& level;
    std::vector<Collectable*> items;
    std::vector<Collectable*> pickUpList;
    std::vector<CollectableEmitter*> emitters;
};

// The piles, chests and pile emitters a level file places, made from its
// records once the file's squares and buildings are on the level: every
// "CollectableResources", "ItemsChest" and "CollectableResourcesEmitter"
// record of the file, in that order; returns how many entities were added.
int AddCollectablesFromRecords(LevelScreen& level, const LevelFileData& data);
