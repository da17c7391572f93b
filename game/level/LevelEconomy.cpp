// The level's economy: what moves its resource stock (payments, income and
// the pay day), the item bonuses of the player's quest items and the
// level-end score.
#include "game/level/LevelEconomy.h"
#include "framework/core/Log.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/TrophyTypes.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>

namespace
{

// The stock has one slot per resource id 0..6; every other id (the quest
// items a balance list or a level file may name) has none.
bool HasSlot(int id)
{
    // Guards every array indexed by resource id; without it a negative id would become a huge
    // index in the casts to size_t.
    return id >= 0 && id < LevelEconomy::SlotCount;
}

constexpr int kPeople = 6;
// A new label waits until the one before it has shown this long.
constexpr float kLabelSpacing = 0.4f;

// The item codes in the order their bonuses are applied: a later item of a
// pair (Whell after Boots, Drill after Saw, Thermos after KitchenSpoon)
// overrides the earlier one.
constexpr int kBonusItems[] = {8,  9,  10, 12, 13, 14, 15, 16, 17, 18,
                               19, 20, 21, 22, 23, 24, 28, 27, 29};

// The book, the parfume and the fireworks only set a flag and ignore the value. The calculator's
// bonus is cut to a whole number, so 2.9 counts as 2. Codes without a case change nothing.
void ApplyItem(ItemBonuses& bonuses, int item, float value)
{
    switch (item)
    {
    case ItemType::ItemBoots:
    case ItemType::ItemWhell:
        bonuses.bootsBonus = value;
        break;
    case ItemType::ItemRecipesBook:
        bonuses.recipesBookOwned = true;
        break;
    case ItemType::ItemExtinguisher:
        bonuses.extinguisherBonus = value;
        break;
    case ItemType::ItemSaw:
    case ItemType::ItemDrill:
        bonuses.sawBonus = value;
        break;
    case ItemType::ItemKitchenSpoon:
    case ItemType::ItemThermos:
        bonuses.kitchenSpoonBonus = value;
        break;
    case ItemType::ItemWineBottle:
        bonuses.wineBottleBonus = value;
        break;
    case ItemType::ItemRubberDuck:
        bonuses.rubberDuckBonus = value;
        break;
    case ItemType::ItemParfume:
        bonuses.parfumeOwned = true;
        break;
    case ItemType::ItemCalculator:
        bonuses.calculatorBonus = static_cast<int>(value);
        break;
    case ItemType::ItemFireworks:
        bonuses.fireworksOwned = true;
        break;
    case ItemType::ItemMask:
        bonuses.maskBonus = value;
        break;
    case ItemType::ItemWatch:
        bonuses.watchBonus = value;
        break;
    case ItemType::ItemGlove:
        bonuses.gloveBonus = value;
        break;
    case ItemType::ItemShovel:
        bonuses.shovelBonus = value;
        break;
    case ItemType::ItemAxe:
        bonuses.axeBonus = value;
        break;
    case ItemType::ItemGoldStatuette:
        bonuses.goldStatuetteBonus = value;
        break;
    default:
        break;
    }
}

} // namespace

// Sets the stock directly, with no pulse, sound, label or trophy progress; gains and payments that
// should show go through ChangeResources.
void LevelEconomy::SetResourceAmount(int id, int amount)
{
    if (HasSlot(id))
        resources[static_cast<size_t>(id)] = amount;
}

int LevelEconomy::GetResourceAmount(int id) const
{
    return HasSlot(id) ? resources[static_cast<size_t>(id)] : 0;
}

// Costs are negative amounts. An entry without a slot can't refuse the change. People are tested
// although ChangeResources never takes them: a cost of 3 people fails with 2 in stock, and with 5
// it passes and leaves 5.
bool LevelEconomy::CanAfford(const AmountList& change) const
{
    for (int i = 0; i < change.GetCount(); ++i)
    {
        const AmountEntry& entry = change[i];
        if (HasSlot(entry.id) && entry.amount + GetResourceAmount(entry.id) < 0)
            return false;
    }
    return true;
}

// All or nothing: false means that nothing was changed. True means the stock has changed, even if
// the sound or the labels were held back by the later tests.
bool LevelEconomy::ChangeResources(const AmountList& change, LevelEntity* source, bool fromVillager)
{
    if (!CanAfford(change))
        return false;
    bool gained = false;
    for (int i = 0; i < change.GetCount(); ++i)
    {
        const AmountEntry& entry = change[i];
        if (!HasSlot(entry.id))
        {
            LogPrintf("warning: the level's stock has no resource %i; %i of it ignored\n", entry.id,
                      entry.amount);
            continue;
        }
        // The village's people come and go through their homes, not by payments.
        if (entry.id == kPeople && entry.amount < 0)
            continue;
        const size_t slot = static_cast<size_t>(entry.id);
        SetResourceAmount(entry.id, GetResourceAmount(entry.id) + entry.amount);
        if (entry.id == ItemType::Food && !level.IsMenuLevel())
            level.GetProfiles().AddTrophyProgress(TrophyType::Food, entry.amount);
        if (entry.amount > 0)
        {
            // Restarts the countdowns that AgeCounters runs. The gain is replaced, not summed: +5
            // followed by +3 shows 3.
            resourcePulse[slot] = 0.45f;
            resourceGain[slot] = entry.amount;
            resourceGainShow[slot] = 1.6f;
            gained = true;
        }
    }

    const float levelTime = level.GetClocks().GetLevelTime();
    // Limits the income sounds to one round per half second of level time: after a gain at 10.0 s,
    // one at 10.3 s stays silent.
    if (gained && levelTime - saved.lastResourceSoundTime >= 0.5f)
    {
        saved.lastResourceSoundTime = levelTime;
        GameServices& services = level.GetServices();
        for (int i = 0; i < change.GetCount(); ++i)
        {
            if (change[i].id == ItemType::Gold)
                services.PlaySound("Sounds/GoldIncome");
            else if (change[i].id == ItemType::Wood)
                services.PlaySound("Sounds/WoodIncome");
            else if (change[i].id == ItemType::Food)
                services.PlaySound("Sounds/FoodIncome");
        }
    }

    // A change without a source shows its labels at the main building. If there is none, the cast
    // gives null and the labels are skipped.
    if (source == nullptr)
        source = dynamic_cast<LevelEntity*>(level.GetMainBuilding());
    if (source == nullptr || level.AreUpdatesBlocked())
        return true;
    const auto* building = dynamic_cast<const GridBuilding*>(source);
    const bool fromMainBuilding =
        building != nullptr && building->GetBuildingType() == BuildingType::MainBuilding;
    // Labels appear in three cases: a villager brought the goods and flying from humans is on,
    // jumping resources are on for any source, or the source is the main building and its own
    // switch is on.
    if (!((Balance::doFlyResourcesFromHuman && fromVillager) || Balance::jumpResources ||
          (fromMainBuilding && Balance::doFlyResourcesOnlyForMainBuilding)))
        return true;
    // The source's own list, so labels added in this loop count for the entries after them.
    std::vector<AmountLabel>& labels = source->GetAmountLabels();
    for (int i = 0; i < change.GetCount(); ++i)
    {
        const AmountEntry& entry = change[i];
        if (entry.amount <= 0)
            continue;
        float delay = 0.0f;
        bool waiting = false;
        for (const AmountLabel& label : labels)
        {
            if (label.age >= kLabelSpacing)
                continue;
            // Queues behind the latest label that is still fresh. With no labels yet, a change of
            // three resources gets delays of 0, 0.4 and 0.8; a lone label of age 0.1 gives 0.3.
            delay = std::max(delay, kLabelSpacing - label.age + label.delay);
            // A label of the same resource that has not begun to show takes the place of a new
            // one. The stock already holds the full amount; the waiting label keeps its old
            // number.
            if (label.resource == entry.id &&
                (label.delay > 0.0f || (label.age == 0.0f && label.delay == 0.0f)))
                waiting = true;
        }
        if (!waiting)
            labels.push_back(AmountLabel{entry.id, 0.0f, delay, entry.amount});
    }
    return true;
}

AmountList LevelEconomy::ComputeIncome() const
{
    AmountList total;
    for (const GridBuilding* building : level.GetBuildings())
        total.Add(building->GetProducedResource(), building->GetProductionAmount());
    return total;
}

// The bonuses are in place before the buildings are asked for their production amounts.
void LevelEconomy::SetUp()
{
    ApplyItemBonuses();
    income = ComputeIncome();
}

// The income is a stored sum, so it has to be refreshed here after buildings or their production
// change.
void LevelEconomy::UpdateIncome()
{
    income = ComputeIncome();
}

void LevelEconomy::PayDay()
{
    // A building's production may take it out of the list (an exhausted
    // deposit): walk a copy.
    const std::vector<GridBuilding*>& buildings = level.GetBuildings();
    const std::vector<GridBuilding*> paying = buildings;
    // The live list is searched before each call: a building that left it during an earlier
    // production is skipped without its pointer being followed.
    for (GridBuilding* building : paying)
        if (std::find(buildings.begin(), buildings.end(), building) != buildings.end())
            building->TickProduction(1.0f);
    level.GetServices().PlaySound("Sounds/GoldIncome");
}

void LevelEconomy::PayDayIfDue(float dt)
{
    // The fraction is the share of the day gone by: with a PayDayTime of 20, a frame of 0.5 adds
    // 0.025.
    saved.dayFraction += dt / static_cast<float>(Balance::PayDayTime);
    if (saved.dayFraction < 1.0f)
        return;
    PayDay();
    // Starts the new day from zero and drops any excess: 1.02 becomes 0, and one call pays at most
    // once however long dt is. During PayDay itself the day count is still the old one.
    saved.dayFraction = 0.0f;
    ++saved.dayCount;
}

// Both countdowns stop at 0. The gained amount itself is kept, so only GetResourceGainShow tells
// whether it is still to be shown.
void LevelEconomy::AgeCounters(float dt)
{
    for (size_t i = 0; i < SlotCount; ++i)
    {
        resourcePulse[i] = std::max(0.0f, resourcePulse[i] - dt);
        resourceGainShow[i] = std::max(0.0f, resourceGainShow[i] - dt);
    }
}

void LevelEconomy::ApplyItemBonuses()
{
    // Starting from defaults keeps a repeated call from leaving the bonus of an item the player no
    // longer has.
    itemBonuses = ItemBonuses();
    for (int item : kBonusItems)
        if (level.GetProfiles().HasItem(item))
            ApplyItem(itemBonuses, item, Balance::GetItemValue(item));
}

float LevelEconomy::GetResourcePulse(int id) const
{
    return HasSlot(id) ? resourcePulse[static_cast<size_t>(id)] : 0.0f;
}

int LevelEconomy::GetResourceGain(int id) const
{
    return HasSlot(id) ? resourceGain[static_cast<size_t>(id)] : 0;
}

float LevelEconomy::GetResourceGainShow(int id) const
{
    return HasSlot(id) ? resourceGainShow[static_cast<size_t>(id)] : 0.0f;
}

// Each part is cut to a whole number by itself, so the sum can be lower than if the fractions were
// added first.
void LevelEconomy::GetScoreComponents(int (&parts)[ScorePartCount]) const
{
    const int stock = GetResourceAmount(ItemType::Food) + GetResourceAmount(ItemType::Gold) +
                      GetResourceAmount(ItemType::Wood);
    parts[0] = static_cast<int>(static_cast<float>(stock) * Balance::ScoresResourcesFactor);
    int happiness = saved.leisureCount;
    for (const GridBuilding* building : level.GetBuildings())
        happiness += building->GetHappinessLevel();
    parts[1] = static_cast<int>(static_cast<float>(happiness) * Balance::ScoresHappinessFactor);
    const float expertTime = level.GetProperties().GetExpertTime(),
                playedTime = level.GetClocks().GetPlayedTime();
    // Only time left under the expert time pays: 300 expert and 240 played with a factor of 2 give
    // 120. Finishing at or after the expert time gives 0, never a penalty.
    parts[2] = expertTime > playedTime
                   ? static_cast<int>((expertTime - playedTime) * Balance::ScoresTimeBonusFactor)
                   : 0;
    parts[3] = saved.hiddenObjectScore;
    parts[4] = static_cast<int>(static_cast<float>(saved.constructionScore) *
                                Balance::ScoresConstructionsBonusFactor);
}

// Instantiated here, where LevelEconomy is a complete type.
template class LevelPartOf<LevelEconomy>;
template struct LevelPartFace<LevelEconomy, EconomyLink>;
