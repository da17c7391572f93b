#pragma once
// The level's villagers and creatures: every walker of the level joins the
// creature list when it is added and leaves it when removed; villagers are in
// the villager list as well. The lists do not own them (they are entities of
// the level). Beside the lists the part keeps what the buildings' recruiting
// and the villagers' wishes read, the new residents of homes, the fetchers
// of piles, the crowd map of the idle walkers, the moods' statistics and the
// places villagers take at the Cauldron and in the theatre. The level owns
// this part.
#include "framework/core/Rect.h"
#include "framework/core/String.h"
// Whoever reads the villagers' list works with them: the class comes with it.
#include "game/creatures/Stovik.h"
#include "game/level/LevelSaveBlock.h"
#include "game/level/VillagerLink.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Creature;
class LevelScreen;
class PathSearch;
class SoundChannel;

class LevelCreatures final : public VillagerLink, public LevelSaveBlock
{
public:
    static constexpr int VillagerPlaceCount = 3;
    using PlaceTrio = std::array<LevelEntity*, VillagerPlaceCount>;

    explicit LevelCreatures(LevelScreen& level);
    ~LevelCreatures();
    LevelCreatures(const LevelCreatures&) = delete;
    LevelCreatures& operator=(const LevelCreatures&) = delete;

    // ---- the lists (LevelCreatures.cpp)
    void Add(Creature* creature);
    void Remove(Creature* creature);
    void Add(Stovik* villager);
    void Remove(Stovik* villager);
    const std::vector<Stovik*>& GetVillagers() const override { return villagers; }
    const std::vector<Worker*>& GetWorkers() const override { return workers; }
    void GetProfessions(std::vector<int>& professions) const override;
    bool FindCreaturePath(Array<Vector2>& path, const Vector2& from, const Vector2& to,
                          const GridBuilding* passA, const GridBuilding* passB) override;
    LevelEntity* FindVillagerNear(const Vector2& at, float radius, bool skipDragged) const override;
    void SetCreatureDropFilter(const String& typeName) override { creatureDropFilter = typeName; }
    const String& GetCreatureDropFilter() const { return creatureDropFilter; }
    // The named villagers of the level file stand at their places in front
    // of the main building: one villager per record, the first a man and the
    // second a woman. Nothing without a main building.
    void AddNamedVillagers();
    void StartCreatures() override;
    void Celebrate() override;
    void BeginStarvation() override;
    void SendOutOf(const Rect& area) override;
    // The rectangle (grid units: column, row, width, height) the level
    // script last cleared of villagers; villagers keep out of it.
    void SetKickAwayRect(const Rect& rect) { kickAwayRect = rect; }
    const Rect& GetKickAwayRect() const { return kickAwayRect; }

    // ---- villagers at work (LevelCreaturesVillagers.cpp)
    void Update(float dt) override;
    void UpdateVillagerFlags();
    bool IsSomeVillagerIdle() const override { return someVillagerIdle; }
    bool IsVillagerAtBusySite() const override { return villagerWorksAtBusySite; }
    // The per-wish delays (by WishKind) a leisure building's call raises.
    float GetWishCooldown(int wish) const;
    void AddWishCooldown(int wish, float seconds) override;
    // The level description lets villagers wish.
    void SetWishesAvailable(bool available) override { wishesAvailable = available; }
    bool AreWishesAvailable() const { return wishesAvailable; }
    void AddStoviks(int count, Building* home, bool appearAtHome) override;
    // The same, for newcomers who take the home's places from firstPlace on:
    // a caller that adds them one at a time still gets the main building's
    // man and woman as its first two.
    void AddResidents(int count, Building* home, bool appearAtHome, int firstPlace);
    void EvictResidents(Building& home) override;
    // ---- Arrivals: the one who moves into a new home before anybody new
    // is made: a homeless villager, or the villager a scripted character
    // waiting for a house turns into (converted), or null.
    Stovik* TakeArrivingVillager(bool& converted);
    // The homes of the level (capacity above 0) before the named villagers,
    // every other building after them; fresh levels only.
    void PopulateBuildings(bool homes);
    void PopulateFreshLevel() override;
    // The script's "HumansCanWish": every villager, and each one that joins
    // later, may wish or not.
    void SetCanWish(bool can) override;
    bool CanVillagersWish() const override { return villagersCanWish; }
    // Statistics of the villagers' moods.
    void AddStrikerCount(int amount) { strikerCount += amount; }
    int GetStrikerCount() const { return strikerCount; }
    void AddStrikeTime(float seconds) { totalStrikeTime += seconds; }
    float GetTotalStrikeTime() const { return totalStrikeTime; }
    // The crowd value of each square, written by the villagers' wandering.
    void ClearCrowding();
    void AddCrowding(int column, int row, float amount);

    // ---- Fetchers (LevelCreaturesFetchers.cpp)
    void ChooseFetcher(Collectable& pile) override;

    // ---- villager tasks (LevelCreaturesTasks.cpp): the places villagers
    // take, the count of villagers the player dropped somewhere useful, and
    // the human events.
    Stovik* GetEatingPlace(int index) const override;
    void SetEatingPlace(int index, Stovik* villager);
    Stovik* GetTheatreSeat(int index) const;
    void SetTheatreSeat(int index, Worker* villager) override;
    void WritePlaces(GameStateDump& out) const override;
    void ReadPlaces(GameStateDump& in) override;
    void CountVillagerDrop() { ++villagerDropCount; }
    int GetVillagerDropCount() const { return villagerDropCount; }
    void CountBuildingClick() override { ++buildingClickCount; }
    int GetBuildingClickCount() const { return buildingClickCount; }
    void FireHumanEvent(int32_t code, Stovik* villager);
    void PrepareWorkVoice() override;
    // A villager's call as it sets off to work: one plays at a time, so a
    // call while another still plays is not made (false).
    bool StartWorkVoice(const String& name);
    // Whether a villager's body at the screen point would stand on a
    // building that may not be walked on.
    bool IsBodyOnBuilding(const Vector2& point) const;

    // ---- List 3 of the level save, the villagers (LevelCreaturesSave.cpp):
    // per villager int32 gender and int32 id of the home building.
    void WriteRecords(GameStateDump& out) const override;
    void WriteStates(GameStateDump& out) const override;
    std::unique_ptr<Restore> StartRestore() override;

private:
    // A new villager about to join `villagerCount` others may earn the people
    // trophy.
    void AwardPeopleTrophy(int villagerCount);

    LevelScreen& level;
    std::vector<Creature*> creatures;
    std::vector<Stovik*> villagers;
    // The villagers' list again, in the same order, as the buildings see it.
    std::vector<Worker*> workers;
    std::unique_ptr<PathSearch> pathSearch;
    String creatureDropFilter;
    Rect kickAwayRect;
    bool villagersCanWish = true;
    bool someVillagerIdle = false;
    bool villagerWorksAtBusySite = false;
    bool wishesAvailable = true;
    std::array<float, 5> wishCooldowns{};
    int strikerCount = 0;
    float totalStrikeTime = 0.0f;
    std::vector<float> crowding;
    PlaceTrio cauldronPlaces{};
    PlaceTrio theatrePlaces{};
    int villagerDropCount = 0;
    int buildingClickCount = 0;
    std::unique_ptr<SoundChannel> workStartChannel;
};
