// The villager's timed effects and wishes: hunger that turns into a strike,
// fire panic, homelessness, the happy moods that speed it up, the five wishes
// with their delays, and the wish check that starts a new wish when the wish
// period runs out.
#include "framework/core/Random.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/TrophyTypes.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingRequest.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"

#include <vector>

namespace
{

// Third argument of TimedEffect. Fire panic, strike and homelessness are added with kBlocks, the
// other effects with kFree; the blocking value is the zero, so it must not be read as a true/false
// "blocks" flag.
constexpr uint8_t kBlocks = 0;
constexpr uint8_t kFree = 1;
constexpr float kWishDelaySeconds = 5.0f;
constexpr float kHomelessSeconds = 30.0f;
constexpr int32_t kWishWasMet = 0;

// Relies on the five wish kinds being consecutive, with theatre first and food last. DropWishes
// and RunWishCheck loop over the same range, so a new wish kind has to be placed inside it.
bool IsWish(int32_t kind)
{
    return kind >= EffectTheatreWish && kind <= EffectFoodWish;
}

bool IsHappyKind(int32_t kind)
{
    return kind == EffectHappy || kind == EffectDecorHappy || kind == EffectDecorVeryHappy;
}

// The wish of an effect kind 4..8, and back.
WishKind WishOfEffect(int32_t kind)
{
    // A kind outside the range would come back as WishFood, which is why StopTimer calls this only
    // after IsWish has let the kind through.
    switch (kind)
    {
    case EffectTheatreWish:
        return WishTheatre;
    case EffectBathWish:
        return WishBath;
    case EffectCocktailWish:
        return WishCocktail;
    case EffectDinoWish:
        return WishDino;
    default:
        return WishFood;
    }
}

// An unknown wish falls into the food case, so SetWish checks the range first, and RunWishCheck
// passes only a wish taken from its own candidate list.
int32_t EffectOfWish(int wish)
{
    switch (wish)
    {
    case WishTheatre:
        return EffectTheatreWish;
    case WishBath:
        return EffectBathWish;
    case WishCocktail:
        return EffectCocktailWish;
    case WishDino:
        return EffectDinoWish;
    default:
        return EffectFoodWish;
    }
}

int BuildingOfWish(int wish)
{
    switch (wish)
    {
    case WishTheatre:
        return BuildingType::Theatre;
    case WishBath:
        return BuildingType::BathHouse;
    case WishCocktail:
        return BuildingType::CocktailLounge;
    case WishDino:
        return BuildingType::DragonNest;
    default:
        return BuildingType::Cauldron;
    }
}

// The trophy a met wish counts towards; -1 for none.
int TrophyOfWish(int32_t kind)
{
    switch (kind)
    {
    case EffectCocktailWish:
        return TrophyType::Bar;
    case EffectBathWish:
        return TrophyType::Bath;
    case EffectTheatreWish:
        return TrophyType::Theatre;
    case EffectDinoWish:
        return TrophyType::Dino;
    default:
        return -1;
    }
}

// Expects one of the three happy kinds, since anything else gets the very happy factor. StartTimer
// multiplies by the result and StopTimer by its inverse, so both must see the same value for the
// speed to return to where it was.
float HappyFactor(int32_t kind)
{
    if (kind == EffectHappy)
        return Balance::HappyPeopleProductivity;
    if (kind == EffectDecorHappy)
        return Balance::ConstructionHappy1Productivity;
    return Balance::ConstructionHappy2Productivity;
}

// A leisure building of that type stands ready to serve on the level.
bool LevelServesWish(LevelScreen& level, int wish)
{
    // The first match is enough. Entries of the building list that are not a Building fail the
    // cast and are passed over.
    const int type = BuildingOfWish(wish);
    for (GridBuilding* listed : level.GetBuildings())
    {
        auto* building = dynamic_cast<Building*>(listed);
        if (building != nullptr && building->GetBuildingType() == type && !building->IsBurning() &&
            !building->IsBurnOut() && !building->IsConstructionRequired() &&
            building->IsOperational() && !building->IsOffMap())
            return true;
    }
    return false;
}

} // namespace

// ---- moods held back

void Stovik::ScaleSpeed(float factor, bool alsoMove)
{
    // Factors are multiplied in and later undone by their inverse, so overlapping effects can end
    // in any order. A productivity of 1.0 scaled by 0.5 becomes 0.5, and the later 1 / 0.5 = 2
    // brings back 1.0. The start and the stop of an effect must agree on alsoMove, or moveSpeed
    // stays changed.
    if (factor == 0.0f)
        return;
    productivity *= factor;
    if (alsoMove)
        moveSpeed *= factor;
}

// The stop is quiet, so a dropped wish counts neither as met nor as run out: no trophy, no happy
// mood, no hunger. Each one dropped still redraws wishTimer.
void Stovik::DropWishes()
{
    for (int32_t kind = EffectTheatreWish; kind <= EffectFoodWish; ++kind)
        if (HasTimedEffect(kind))
            StopTimer(kind, 0, true);
}

void Stovik::DeferHappyEffects()
{
    // The kinds are gathered first because StopTimer removes entries from timedEffects, which must
    // not happen while the loop walks that array.
    std::vector<int32_t> kinds;
    for (const TimedEffect& effect : timedEffects)
        if (IsHappyKind(effect.kind))
        {
            // The copy keeps the remaining time, so a mood with 12 seconds left resumes with 12
            // when it is restored.
            pendingEffects.Add(effect);
            kinds.push_back(effect.kind);
            // Starting the mood counted it once. That count is taken back here and given again
            // when the mood restarts or when it runs out while waiting, so a deferral leaves one
            // count per mood in the end.
            if (effect.kind == EffectHappy && level != nullptr)
                level->GetEconomy().AddLeisureCount(-1);
        }
    for (int32_t kind : kinds)
        StopTimer(kind, 0, true);
}

void Stovik::RestoreDeferredEffects()
{
    // Works on a copy with the member already emptied, because StartTimer may itself add to
    // pendingEffects if a holding effect is still active.
    const Array<TimedEffect> waiting = pendingEffects;
    pendingEffects.RemoveAll();
    for (int i = waiting.GetCount() - 1; i >= 0; --i)
    {
        const TimedEffect& entry = waiting[i];
        // A mood of this kind is already running, so the waiting one is dropped; otherwise its
        // speed factor would be applied twice.
        if (HasTimedEffect(entry.kind))
            continue;
        StartTimer(entry.kind);
        // StartTimer gives a full fresh time, which is replaced here by what was left. The check
        // on the last entry makes sure that the mood really started and was not put back among the
        // pending ones.
        if (!timedEffects.IsEmpty() && timedEffects.Last().kind == entry.kind)
            timedEffects.Last().time = entry.time;
    }
}

// ---- starting and stopping

void Stovik::StartTimer(int32_t kind)
{
    if (kind < EffectFirstKind || kind > EffectLastKind)
        return;
    // While one of these four is active, a new happy mood goes to pendingEffects without touching
    // speed or the leisure count. RestoreDeferredEffects applies both later.
    const bool heldBack = HasTimedEffect(EffectFirePanic) || HasTimedEffect(EffectHomeless) ||
                          HasTimedEffect(EffectHunger) || HasTimedEffect(EffectStrike);
    switch (kind)
    {
    case EffectFirePanic:
        // Homelessness and strike take precedence over panic. Hunger does not prevent it, so a
        // villager can be hungry and panicking at once.
        if (HasTimedEffect(EffectHomeless) || HasTimedEffect(EffectStrike))
            return;
        DropWishes();
        DeferHappyEffects();
        timedEffects.Add(TimedEffect(kind, -1.0f, kBlocks));
        SetTask(StovikTask::FirePanic, nullptr);
        return;
    case EffectHunger:
    {
        if (HasTimedEffect(EffectHomeless))
            return;
        DropWishes();
        DeferHappyEffects();
        // The time is the grace period before the strike: when it runs out, StopTimer starts
        // EffectStrike, while a villager fed earlier only gets its speed back.
        timedEffects.Add(TimedEffect(kind, Balance::HungryToStrikeTime, kFree));
        ScaleSpeed(Balance::HungryPeopleProductivity, true);
        // An idle walker stops and stands hungry.
        if (GetCurrentTask() == StovikTask::Idle && !commands.IsEmpty())
        {
            // The endless wait is pushed above the walk instead of replacing the whole command
            // stack, and ProcessCommand then acts on the new top.
            if (GetCurrentAction() == CreatureAction::Walk)
            {
                PushCommand(CreatureCommand(StovikTask::Idle, nullptr, false, CreatureAction::Wait,
                                            -1.0f, 0, false, 0.0f, 0.0f));
                ProcessCommand();
            }
            else if (GetCurrentAction() == CreatureAction::Wait)
                ProcessCommand();
        }
        return;
    }
    case EffectStrike:
        DropWishes();
        DeferHappyEffects();
        if (level != nullptr)
            level->GetCreatures().AddStrikerCount(1);
        timedEffects.Add(TimedEffect(kind, -1.0f, kBlocks));
        SetTask(StovikTask::Strike, nullptr);
        return;
    case EffectTheatreWishDelay:
    case EffectBathWishDelay:
    case EffectCocktailWishDelay:
    case EffectDinoWishDelay:
    case EffectFoodWishDelay:
        timedEffects.Add(TimedEffect(kind, kWishDelaySeconds, kFree));
        return;
    case EffectTheatreWishRequest:
    case EffectBathWishRequest:
    case EffectCocktailWishRequest:
    case EffectDinoWishRequest:
    case EffectFoodWishRequest:
    {
        // A wish without time limit.
        const int32_t wish = kind - (EffectTheatreWishRequest - EffectTheatreWish);
        // A new wish goes through the normal start below, with its stars and sound, and only then
        // loses its limit. A wish already running just has its limit removed.
        if (!HasTimedEffect(wish))
            StartTimer(wish);
        if (TimedEffect* entry = FindTimedEffect(wish))
            entry->time = -1.0f;
        wishDuration = -1.0f;
        return;
    }
    case EffectHomeless:
        DropWishes();
        // The stops are quiet so that hunger does not turn into a strike and no task is resumed on
        // the way to the protest.
        for (int32_t stop : {EffectFirePanic, EffectHunger, EffectStrike})
            if (HasTimedEffect(stop))
                StopTimer(stop, 0, true);
        // Has to come after the loop: stopping the last holding effect restores the deferred
        // moods, and they must be put away again before homelessness begins.
        DeferHappyEffects();
        timedEffects.Add(TimedEffect(kind, kHomelessSeconds, kBlocks));
        SetTask(StovikTask::HomelessProtest, nullptr);
        return;
    case EffectHappy:
    case EffectDecorHappy:
    case EffectDecorVeryHappy:
    {
        // Only the mood from a met wish wears off. The two decor moods get -1 and stay until they
        // are stopped.
        const float time = kind == EffectHappy ? Balance::HumanHappyDisappearTime : -1.0f;
        if (heldBack)
        {
            pendingEffects.Add(TimedEffect(kind, time, kFree));
            return;
        }
        timedEffects.Add(TimedEffect(kind, time, kFree));
        ScaleSpeed(HappyFactor(kind), kind == EffectHappy || Balance::decorHappinessSpeedUpHuman);
        if (kind == EffectHappy && level != nullptr)
            level->GetEconomy().AddLeisureCount(1);
        return;
    }
    case EffectSeekWork:
        timedEffects.Add(TimedEffect(kind, Balance::HumanFindingWorkTimeAfterDrag, kFree));
        return;
    default:
        break;
    }

    // The wishes.
    float time = Balance::HumanWishDisappearDelay.GetRandom();
    // A villager living in the main building waits for food without limit, so its food wish does
    // not end in hunger.
    if (kind == EffectFoodWish && home != nullptr &&
        home->GetBuildingType() == BuildingType::MainBuilding)
        time = -1.0f;
    // Done before the task is read below, so the test for the stars sees Idle and not GoHome.
    if (GetCurrentTask() == StovikTask::GoHome)
        SetTask(StovikTask::Idle, nullptr);
    // A villager carrying a pile or fleeing, or one whose head already holds
    // a bubble, gets its wish without the stars.
    const int32_t task = GetCurrentTask();
    if (task != StovikTask::Fetch && task != StovikTask::Flee && bubble == StovikIcon::None)
        StartWishEmitter();
    timedEffects.Add(TimedEffect(kind, time, kFree));
    wishDuration = time;
    if (level != nullptr)
        level->GetServices().PlaySound("Sounds/ShowWant");
}

void Stovik::StartWishEmitter()
{
    if (level == nullptr)
        return;
    // The stars live with the level's effects over the HUD, as the
    // buildings' and the raiders' do, not in the villager: they burst where
    // the head was and stay there while the villager walks on, and they draw
    // over the buildings in front of it. One emitter serves every wish; its
    // burst of half a second ends by itself. On a level without a HUD (the
    // menu's village) the burst is started all the same, unseen: a wish
    // takes the same share of the game's one random sequence everywhere.
    if (wishEmitter == nullptr)
        wishEmitter = std::make_unique<ParticleEmitter>(level->GetServices(), level->GetEffects(),
                                                        ParticlePreset::StarPopup);
    Widget* layer = LinkOf(level->GetLevelHud()).GetWidget();
    // The parent test attaches the emitter once, although this method runs for many wishes.
    if (layer != nullptr && wishEmitter->GetParent() == nullptr)
        layer->AddChild(wishEmitter.get());
    const Rect& box = GetRect();
    // The offset grows with the villager's scale, plus a fixed 12. At a HumanScale of 1.0 the
    // stars appear 50 + 12 = 62 above the hotspot, at 0.5 they appear 37 above it.
    wishEmitter->SetPosition(box.x + hotspot.x,
                             box.y + hotspot.y - Balance::HumanScale * 50.0f - 12.0f);
    wishEmitter->Start();
}

// Ends an effect and applies what follows from it. A nonzero expired means the time ran out, zero
// means it was ended early, which for a wish means it was met. With quiet set, a wish has no
// consequence beyond the new wishTimer.
void Stovik::StopTimer(int32_t kind, int32_t expired, bool quiet)
{
    // Makes a stop of an absent effect harmless; SetWish relies on it when it stops all five
    // wishes unasked.
    if (!HasTimedEffect(kind))
        return;
    RemoveEffectCommands(kind);
    // The entry is removed before the switch, because the cases below ask HasTimedEffect and may
    // restore moods. Were a holding effect still listed, StartTimer would send those moods
    // straight back to pendingEffects.
    for (int i = 0; i < timedEffects.GetCount(); ++i)
        if (timedEffects[i].kind == kind)
        {
            timedEffects.RemoveAt(i);
            break;
        }
    const bool ranOut = expired != 0;
    switch (kind)
    {
    case EffectFirePanic:
        // Moods come back only when the last of the four holding effects has gone. The hunger,
        // strike and homeless cases make the same test for the other three.
        if (!HasTimedEffect(EffectHomeless) && !HasTimedEffect(EffectHunger) &&
            !HasTimedEffect(EffectStrike))
            RestoreDeferredEffects();
        if (!quiet)
            SetTask(ranOut ? StovikTask::Idle : StovikTask::Resume, nullptr);
        return;
    case EffectHunger:
        ScaleSpeed(1.0f / Balance::HungryPeopleProductivity, true);
        // Hunger that ran out passes directly into the strike, so the deferred moods stay put away
        // until that ends.
        if (ranOut && !quiet)
            StartTimer(EffectStrike);
        else if (!HasTimedEffect(EffectFirePanic) && !HasTimedEffect(EffectHomeless) &&
                 !HasTimedEffect(EffectStrike))
            RestoreDeferredEffects();
        return;
    case EffectStrike:
        if (!HasTimedEffect(EffectFirePanic) && !HasTimedEffect(EffectHomeless) &&
            !HasTimedEffect(EffectHunger))
            RestoreDeferredEffects();
        if (!quiet)
            SetTask(StovikTask::Resume, nullptr);
        return;
    case EffectTheatreWishDelay:
    case EffectBathWishDelay:
    case EffectCocktailWishDelay:
    case EffectDinoWishDelay:
    case EffectFoodWishDelay:
        // SetCanWish does not remove a delay that is already running, so the permission is checked
        // again here before the delay becomes a wish.
        if (canWish)
            StartTimer(kind - (EffectTheatreWishDelay - EffectTheatreWish));
        return;
    case EffectHomeless:
        // Homelessness is put back without a limit, so the villager still counts as homeless and
        // blocked while it walks away.
        if (ranOut)
        {
            // Nobody took the villager in: it leaves the level.
            timedEffects.Add(TimedEffect(kind, -1.0f, kBlocks));
            SetTask(StovikTask::LeaveLevel, nullptr);
            return;
        }
        if (!HasTimedEffect(EffectFirePanic) && !HasTimedEffect(EffectStrike) &&
            !HasTimedEffect(EffectHunger))
            RestoreDeferredEffects();
        SetTask(StovikTask::Resume, nullptr);
        return;
    case EffectHappy:
    case EffectDecorHappy:
    case EffectDecorVeryHappy:
        ScaleSpeed(1.0f / HappyFactor(kind),
                   kind == EffectHappy || Balance::decorHappinessSpeedUpHuman);
        // A full new wish period starts when the mood ends, so the next wish does not follow at
        // once.
        if (kind == EffectHappy)
            wishTimer = Balance::HumanWishAppearDelay.GetRandom();
        return;
    case EffectSeekWork:
        // TickTimers ends this effect with expired 0 once the villager has another task, so
        // FindWork runs only for one that stayed idle for the whole time.
        if (ranOut && GetCurrentTask() == StovikTask::Idle)
            FindWork();
        return;
    default:
        break;
    }
    if (!IsWish(kind))
        return;

    wishTimer = Balance::HumanWishAppearDelay.GetRandom();
    if (quiet)
        return;
    // Unmet wishes other than food simply disappear.
    if (ranOut)
    {
        // An unmet food wish makes the villager hungry.
        if (kind == EffectFoodWish)
            StartTimer(EffectHunger);
        return;
    }
    lastWishMet = WishOfEffect(kind);
    if (level == nullptr)
        return;
    const int trophy = TrophyOfWish(kind);
    if (!level->IsMenuLevel() && trophy >= 0)
        level->GetProfiles().AddTrophyProgress(trophy, 1);
    level->GetEventListeners().FireHumanEvent(kWishWasMet, this);
    // A met food wish brings the happy mood only when the recipe book is owned; the other four
    // wishes always reach this start.
    if (kind != EffectFoodWish || level->GetEconomy().GetItemBonuses().recipesBookOwned)
    {
        StartTimer(EffectHappy);
        level->GetServices().PlaySound("Sounds/ShowHappy");
    }
}

// ---- the frame

void Stovik::TickTimers(float dt)
{
    Creature::TickTimers(dt);
    if (level == nullptr || LinkOf(level->GetFlow()).IsGamePaused())
        return;

    // Runs backwards because finished entries are removed on the way.
    for (int i = pendingEffects.GetCount() - 1; i >= 0; --i)
    {
        TimedEffect& entry = pendingEffects[i];
        // Moods without a limit carry -1 and wait here for as long as the holding effect lasts.
        if (entry.time <= 0.0f)
            continue;
        entry.time -= dt;
        if (entry.time <= 0.0f)
        {
            // The mood ends without ever being restarted, so the count that DeferHappyEffects took
            // back, or that StartTimer never gave, is added now.
            if (entry.kind == EffectHappy)
                level->GetEconomy().AddLeisureCount(1);
            pendingEffects.RemoveAt(i);
        }
    }

    const int32_t task = GetCurrentTask();
    if (HasTimedEffect(EffectSeekWork) && task != StovikTask::Idle && task != StovikTask::Talk)
        StopTimer(EffectSeekWork, 0, false);
    if (HasTimedEffect(EffectStrike))
        level->GetCreatures().AddStrikeTime(dt);

    // A wish being served does not run down.
    Building* served = leisureBuilding;
    // Without a leisure building, the target of the top command counts as the one serving, if it
    // is a Building.
    if (served == nullptr && !commands.IsEmpty())
        served = dynamic_cast<Building*>(commands.Last().target);
    if (served != nullptr && served->IsOperational())
    {
        const int type = served->GetBuildingType();
        for (int32_t kind : {EffectTheatreWish, EffectBathWish, EffectCocktailWish, EffectDinoWish,
                             EffectFoodWish})
        {
            TimedEffect* wish = FindTimedEffect(kind);
            // A dragon ride is recognised by the task, so the dino wish is held even if the served
            // building's type does not map to it.
            const bool serves = Building::ServedWishEffect(type) == kind ||
                                (kind == EffectDinoWish && task == StovikTask::RideDragon);
            if (wish != nullptr && serves && wish->time > 0.0f)
            {
                // Adding dt gives back what the countdown takes in the frame: with dt 0.1, a wish
                // at 11.9 returns to 12.0. Wishes without a limit are left out, since adding to -1
                // would eventually make them positive.
                wish->time += dt;
                break;
            }
        }
    }
    if (TimedEffect* hunger = FindTimedEffect(EffectHunger))
    {
        const bool eating = served != nullptr && served->IsOperational() &&
                            served->GetBuildingType() == BuildingType::Cauldron;
        // Hunger also stands still while a dialog is open, so a villager does not go on strike
        // behind it.
        if (eating || level->GetDialogs().IsActive())
            hunger->time += dt;
    }

    if (!level->GetEventListeners().IsBeforeFirstEntityEvent())
        wishTimer -= dt;
    if (wishTimer > 0.0f)
        return;
    if (!level->IsMenuLevel())
    {
        if (level->GetCreatures().AreWishesAvailable())
            RunWishCheck();
        // Redrawn whether or not a wish came of it, so a failed check costs a whole new period and
        // is not repeated in the next frame.
        wishTimer = Balance::HumanWishAppearDelay.GetRandom();
        return;
    }
    // On the menu village the cauldron calls the idle and the working over.
    wishTimer = Balance::HumanWishAppearDelay.GetRandom();
    if (task == StovikTask::Idle || task == StovikTask::Work)
        if (auto* kettle = dynamic_cast<Building*>(level->FindEntityByNonEmptyName("kotelok")))
            kettle->OnCreatureEvent(BuildingRequest::Food, this);
}

// Decides in stages: whether the villager may wish, whether the chance comes up, which wish is
// drawn by weight, and whether it starts now or after a delay. Leaving at any stage means no wish
// for this period.
void Stovik::RunWishCheck()
{
    if (level == nullptr || !canWish || HasBlockingEffect() || HasTimedEffect(EffectHunger))
        return;
    for (int32_t kind = EffectTheatreWish; kind <= EffectFoodWish; ++kind)
        if (HasTimedEffect(kind))
            return;
    const int32_t task = GetCurrentTask();
    // With this setting, only idle and talking villagers count as jobless.
    if (Balance::onlyJoblessHaveWishes && task != StovikTask::Idle && task != StovikTask::Talk)
        return;
    const bool atWork = task == StovikTask::Work || task == StovikTask::Build;
    const float chance =
        atWork ? Balance::WorkedHumanWishAppearChance : Balance::JoblessHumanWishAppearChance;
    if (!(Random01() < chance))
        return;

    std::vector<int> candidates;
    for (int wish : {WishFood, WishTheatre, WishCocktail, WishBath, WishDino})
        if (!Balance::wishesRequireBuilding || LevelServesWish(*level, wish))
            candidates.push_back(wish);
    // Enemies keep villagers from wishing for a dragon ride once enemies
    // walk the level; there are none yet.

    // A missing weight counts as 0.
    auto weightOf = [this](int wish)
    {
        const Array<float>& weights = Balance::HumanWishPriority;
        float weight = wish < weights.GetCount() ? weights[wish] : 0.0f;
        if (wish == WishFood)
            weight *= level->GetEconomy().GetItemBonuses().kitchenSpoonBonus;
        return weight > 0.0f ? weight : 0.0f;
    };
    float total = 0.0f;
    for (int wish : candidates)
        total += weightOf(wish);
    if (total <= 0.0f)
        return;
    // When the weights add up to less than 1, the rest of the range stands for no wish. With food
    // 0.5 and theatre 0.2, a draw of 0.6 passes food, leaves 0.1 and picks theatre; a draw of 0.9
    // leaves 0.2 after both and picks nothing. With a total of 1 or more, the weights are simply
    // shares.
    float r = RandomFloat(0.0f, total < 1.0f ? 1.0f : total);
    int chosen = -1;
    for (int wish : candidates)
    {
        const float weight = weightOf(wish);
        // The second test keeps a draw of exactly 0 from picking a wish whose weight is 0.
        if (weight >= r && weight > 0.0f)
        {
            chosen = wish;
            break;
        }
        r -= weight;
    }
    if (chosen < 0)
        return;
    // A worker out of sight inside a building has separate settings for food and for the other
    // wishes. The test follows the draw, so a refused wish is not replaced by another.
    if (!IsVisible() && task == StovikTask::Work)
    {
        const bool takes =
            chosen == WishFood ? Balance::hiddenWorkerWantFood : Balance::hiddenWorkerHaveWishes;
        if (!takes)
            return;
    }
    const int32_t wish = EffectOfWish(chosen);
    // The cooldown belongs to the wish and is kept by the level's creatures. While it is positive
    // the villager gets the five second delay instead, and the wish starts when that ends, with no
    // second look at the cooldown.
    if (level->GetCreatures().GetWishCooldown(chosen) <= 0.0f)
        StartTimer(wish);
    else
        StartTimer(wish + (EffectTheatreWishDelay - EffectTheatreWish));
}

void Stovik::SetWish(WishKind wish)
{
    if (wish == WishNone)
    {
        // Being quiet, these stops bring no hunger for the food wish, even though they are marked
        // as expired.
        for (int32_t kind : {EffectBathWish, EffectTheatreWish, EffectCocktailWish, EffectDinoWish,
                             EffectFoodWish})
            StopTimer(kind, 1, true);
        return;
    }
    if (wish < 0 || wish > WishFood)
        return;
    const int32_t effect = EffectOfWish(wish);
    // A wish started here has no time limit. One that is already running is left alone and keeps
    // the time it has.
    if (!HasTimedEffect(effect))
        StartTimer(effect + (EffectTheatreWishRequest - EffectTheatreWish));
}

void Stovik::SetCanWish(bool on)
{
    // Only a real change does anything, so switching off twice does not redraw wishTimer again.
    // Switching on starts no wish; the next wish check does.
    if (canWish == on)
        return;
    canWish = on;
    if (!on)
        SetWish(WishNone);
}
