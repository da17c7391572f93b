#pragma once
// The level's economy: the resource stock, which the level file fills and
// the goals read, and what moves it (payments, the income of the buildings
// and the pay day), the item table of the player's quest items, the parts of
// the level-end score, the main building's extra places, the upgrade limit,
// and the HUD's counter animations.
#include "framework/core/AmountList.h"
#include "game/level/EconomyLink.h"
#include "game/level/LevelResources.h"

#include <array>

class LevelEntity;
class LevelScreen;

class LevelEconomy final : public EconomyLink
{
public:
    static constexpr int SlotCount = 7;
    // The five parts of the level-end score: resources, happiness, time,
    // hidden-object score and constructions.
    static constexpr int ScorePartCount = 5;

    explicit LevelEconomy(LevelScreen& level) : level(level) {}
    LevelEconomy(const LevelEconomy&) = delete;
    LevelEconomy& operator=(const LevelEconomy&) = delete;

    // The stock slot of a resource id 0..6; other ids name no slot and are
    // ignored (read as 0).
    void SetResourceAmount(int id, int amount);
    int GetResourceAmount(int id) const;
    // Every entry of id 0..6 leaves its slot at 0 or above. Entries of other
    // ids (items) have no slot: they neither block nor change anything.
    bool CanAfford(const AmountList& change) const;
    // Applies the change when it is affordable (false, nothing changed, when
    // it is not). A loss of people is not applied. Gains pulse the HUD's
    // counters, play the income sound at most every 0.5 s of level time and,
    // where the balance asks for it, float the amounts over the source (the
    // main building when null) while the level is not blocked.
    bool ChangeResources(const AmountList& change, LevelEntity* source = nullptr,
                         bool fromVillager = false);
    // What every building would add at the next pay day; the frame keeps it
    // up to date.
    const AmountList& GetIncome() const { return income; }
    // Every building produces once.
    void PayDay();
    float GetDayFraction() const { return saved.dayFraction; }
    int GetDayCount() const { return saved.dayCount; }
    // The item table from the current profile's quest items, from neutral.
    void ApplyItemBonuses();
    const ItemBonuses& GetItemBonuses() const { return itemBonuses; }
    // The HUD's counter animations per resource id 0..6 (0 for other ids).
    float GetResourcePulse(int id) const;
    int GetResourceGain(int id) const;
    float GetResourceGainShow(int id) const;
    void AddConstructionScore(int points) { saved.constructionScore += points; }
    // Every period a villager is happy counts once towards the happiness
    // score: a period held back by hunger, a strike, a fire or homelessness
    // is taken off while it waits and counted again when it comes back or
    // runs out waiting. The count goes with the level's save, so a restored
    // level counts on from where it stood.
    void AddLeisureCount(int amount) { saved.leisureCount += amount; }
    // Set while the main building's fireworks run: every other building works
    // faster.
    void SetFireworksOn(bool on) { fireworksOn = on; }
    bool IsFireworksOn() const { return fireworksOn; }
    // Places the main building houses beyond its own record.
    void SetExtraMainBuildingCapacity(int places) { saved.extraMainBuildingCapacity = places; }
    int GetExtraMainBuildingCapacity() const { return saved.extraMainBuildingCapacity; }
    // The highest upgrade level the level allows; negative: no limit.
    void SetMaxUpgradeLevel(int upgradeLevel) { saved.maxUpgradeLevel = upgradeLevel; }
    int GetMaxUpgradeLevel() const { return saved.maxUpgradeLevel; }
    void GetScoreComponents(int (&parts)[ScorePartCount]) const;

    // EconomyLink.
    void SetUp() override;
    void UpdateIncome() override;
    void PayDayIfDue(float dt) override;
    void AgeCounters(float dt) override;
    SavedValues& Saved() override { return saved; }

private:
    AmountList ComputeIncome() const;

    LevelScreen& level;
    std::array<int, SlotCount> resources{};
    SavedValues saved;
    AmountList income;
    ItemBonuses itemBonuses;
    bool fireworksOn = false;
    std::array<float, SlotCount> resourcePulse{};
    std::array<int, SlotCount> resourceGain{};
    std::array<float, SlotCount> resourceGainShow{};
};
