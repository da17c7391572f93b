/*
 * Keeps one shared table of localised texts, addressed by a fixed index. Loading walks the
 * constant key list, asks the text table for each key and stores the result under the same index;
 * readers then take copies. A mutex guards the stored texts, because loading and reading may
 * happen on different threads, while the keys are constant and need no lock. Loading again
 * replaces the entries one by one, so a reader may meanwhile find new texts at low indexes and old
 * ones further on.
 */
#include "game/app/common/CommonTexts.h"

#include "framework/text/TextTable.h"

#include <mutex>

namespace
{
// The position is the number callers pass in, so inserting or reordering a key changes the text
// that existing indexes give. Removing one without lowering CommonTextCount leaves a null key at
// the end.
constexpr const char* kKeys[CommonTextCount] = {
    "Tooltip.Cancel",                // 0
    "Tooltip.FeedPeople",            // 1
    "Tooltip.CallHumansForTheatre",  // 2
    "Tooltip.CallHumansForBath",     // 3
    "Tooltip.CallHumansForDino",     // 4
    "Tooltip.CallHumansForCocktail", // 5
    "Tooltip.CallHuman",             // 6
    "Tooltip.NoPlace",               // 7
    "Tooltip.NotEnoughSpace",        // 8
    "Tooltip.GatherBerries",         // 9
    "Tooltip.GatherBerriesEmpty",    // 10
    "Tooltip.GatherGold",            // 11
    "Tooltip.GatherGems",            // 12
    "Tooltip.GatherWood",            // 13
    "Tooltip.WheatFieldProgress",    // 14
    "Tooltip.GatherHarvest",         // 15
    "Tooltip.Restore",               // 16
    "Tooltip.PutOutFire",            // 17
    "Tooltip.Upgrade",               // 18
    "Tooltip.Construct",             // 19
    "Tooltip.Sleep",                 // 20
    "Tooltip.Sow",                   // 21
    "Tooltip.RemoveGarbage",         // 22
    "Tooltip.Buy",                   // 23
    "Tooltip.KickAway",              // 24
    "Tooltip.Explore",               // 25
    "Tooltip.EnterHO",               // 26
    "Tooltip.DigUp",                 // 27
    "LoadingScreen.Loading",         // 28
    "LoadingScreen.LoadingText",     // 29
    "Hud.HOTip.ClickToExit",         // 30
    "Hud.HOTip.BonusScore",          // 31
    "Video.ClickToSkip",             // 32
    "Dialog.ClickToContinue",        // 33
    "LevelEnd.AmountOfResources",    // 34
    "LevelEnd.Happiness",            // 35
    "LevelEnd.TimeBonus",            // 36
    "LevelEnd.HiddenObject",         // 37
    "LevelEnd.Construction",         // 38
    "LevelEnd.Total",                // 39
    "ConstructionTip.CannotPass",    // 40
    "ConstructionTip.FireHuman",     // 41
    "ConstructionTip.Income",        // 42
    "ConstructionTip.PerDay",        // 43
    "ConstructionTip.PerDayCut",     // 44
    "ConstructionTip.PerVillager",   // 45
    "ConstructionTip.NotEnought",    // 46
    "Hud.Tip.Paused",                // 47
    "Hud.Goal.Remain",               // 48
    "Hud.Goal.HumansNeeded",         // 49
    "Hud.Goal.EnemiesNeeded",        // 50
    "Hud.Goal.WishesNeeded",         // 51
    "MapHud.Tip.LevelNo",            // 52
    "MapHud.Tip.ClickToReplay",      // 53
    "MapHud.Tip.ClickToContinue",    // 54
    "Hud.Tip.ResourcesGold",         // 55
    "Hud.Tip.ResourcesWood",         // 56
    "Hud.Tip.ResourcesFood",         // 57
    "Hud.Tip.ExpertTime",            // 58
    "Hud.Tip.ExpertStar",            // 59
    "PlayerRank.Name0",              // 60
    "PlayerRank.Name1",              // 61
    "PlayerRank.Name2",              // 62
    "PlayerRank.Name3",              // 63
    "PlayerRank.Name4",              // 64
    "PlayerRank.Name5",              // 65
    "PlayerRank.CurrentRank",        // 66
    "PlayerRank.NextRank",           // 67
    "PlayerRank.MaximumRank",        // 68
    "PlayerRank.TotalScore",         // 69
};

// The mutex sits beside the texts it guards, and code touching an entry holds it.
struct CommonTextTable
{
    std::mutex lock;
    WString texts[CommonTextCount];
};

CommonTextTable& Table()
{
    // Built on the first call, whichever thread makes it; the language makes that initialisation
    // happen once even when two threads arrive together.
    static CommonTextTable table;
    return table;
}
} // namespace

// Returns a pointer to a string literal, so the caller does not free it.
const char* GetCommonTextKey(int index)
{
    return index >= 0 && index < CommonTextCount ? kKeys[index] : nullptr;
}

void LoadCommonTexts()
{
    CommonTextTable& table = Table();
    for (int i = 0; i < CommonTextCount; ++i)
    {
        // The lookup runs outside the lock; only the exchange is guarded.
        WString text = TextTable::Get(kKeys[i]);
        // Taken anew for each entry, so a reader waits for one swap at most and not for the whole
        // load.
        std::lock_guard<std::mutex> guard(table.lock);
        // The old text moves into the local variable, which is declared before the guard and
        // therefore destroyed after it: the mutex is already released when the old text goes.
        table.texts[i].swap(text);
    }
}

WString GetCommonText(int index)
{
    if (index < 0 || index >= CommonTextCount)
        return WString();
    CommonTextTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // The returned copy is made before the guard is destroyed, so a swap cannot happen in the
    // middle of it.
    return table.texts[index];
}
