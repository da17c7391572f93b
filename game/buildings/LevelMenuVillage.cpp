// The village behind the main menu: it is built up as far as the player's
// career has come, and its villagers pick their work from a fixed list of
// named buildings, so that the menu shows a village at work.
#include "game/buildings/LevelMenuVillage.h"
#include "framework/core/Random.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingLevelRecords.h"
#include "game/buildings/BuildingRequest.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelScreen.h"

#include <vector>

namespace
{

// The action handed straight to OnEvent, which applies an upgrade's result without StartAction.
constexpr int kUpgrade = 3;
constexpr int kPlentiful = 100000;

// The completed career levels from which each stage starts.
constexpr int kStageStarts[] = {3, 5, 7, 9, 12, 15, 20};

// Raises the building one level at a time while the stage allows it.
void UpgradeUpTo(Building* building, int stage, std::initializer_list<std::pair<int, int>> steps)
{
    // Each step fires at most once, so the steps must be listed from the lowest level up. With {3,
    // 1}, {5, 2}, {7, 3}, a level 0 building at stage 5 takes the first two steps and skips the
    // third; one already at level 2 stays there.
    if (building == nullptr)
        return;
    for (const auto& [minimumStage, belowLevel] : steps)
        if (stage >= minimumStage && building->GetUpgradeLevel() < belowLevel)
            building->OnEvent(kUpgrade);
}

void MoveTo(Building* building, const Building* to, int rowShift)
{
    if (building == nullptr || to == nullptr || to->GetAnchorSquare() == nullptr)
        return;
    building->MoveOnGrid(to->GetAnchorSquare()->column, to->GetAnchorSquare()->row + rowShift);
}

// The flower beds take the bushes' places and the bushes stand one row off.
void SwapBedsAndBushes(Building* bed1, Building* bed2, Building* bush1, Building* bush2,
                       int rowShift)
{
    // The beds must move first, since each bush is then placed relative to its bed's new square.
    // With a bush on row 8 and a shift of -1, the bed goes to row 8 and the bush to row 7. A later
    // call with 1 puts the bed on row 7 and the bush back on row 8.
    MoveTo(bed1, bush1, 0);
    MoveTo(bed2, bush2, 0);
    MoveTo(bush1, bed1, rowShift);
    MoveTo(bush2, bed2, rowShift);
}

bool Wants(Building* building, int request)
{
    int needed = BuildingRequest::None;
    // Both tests are needed: GetNeededTask can name a request and still return false, as an
    // unacquired hut does when its cost cannot be paid.
    return building != nullptr && building->GetNeededTask(needed, nullptr) && needed == request;
}

// A site (or an upgrade) that still wants builders.
bool WantsBuilders(Building* building, int request, int runningAction)
{
    if (building == nullptr)
        return false;
    if (building->IsOperational() && Wants(building, request))
        return true;
    // Work that has started still takes more hands: with three builders needed and one inside the
    // answer is true, with three inside it is false.
    return building->GetState() == runningAction &&
           building->GetConstructorsNeeded() > building->CountCreaturesInside(false);
}

// The building of that name on the level, or null.
Building* Named(const LevelScreen& level, const char* name)
{
    // An entity of that name that is not a Building also gives null.
    return dynamic_cast<Building*>(level.FindEntityByNonEmptyName(String(name)));
}

} // namespace

int LevelMenuVillage::GetCareerStage() const
{
    // The stage is the number of thresholds reached: 8 completed levels pass 3, 5 and 7 and give
    // stage 3, fewer than 3 give stage 0, and 20 or more give stage 7.
    const int completed = level.GetProfiles().GetCareerLevelsCompleted();
    int stage = 0;
    for (int start : kStageStarts)
        if (completed >= start)
            ++stage;
    return stage;
}

void LevelMenuVillage::SetUp(bool restored)
{
    auto named = [this](const char* name) { return Named(level, name); };
    // Kept for PickNamedWorkTarget, which compares its rows with this value and does not ask the
    // career again.
    careerStage = GetCareerStage();
    UpgradeUpTo(dynamic_cast<Building*>(level.GetMainBuilding()), careerStage,
                {{3, 1}, {5, 2}, {7, 3}});
    UpgradeUpTo(named("foresthut"), careerStage, {{5, 1}, {6, 2}});
    UpgradeUpTo(named("pigfarm"), careerStage, {{6, 1}, {7, 2}});
    if (Building* tree = named("tree"))
        tree->RefillDeposit(true);
    if (Building* bush = named("kust"))
        bush->RefillDeposit(false);
    for (int resource : {ItemType::Food, ItemType::Gold, ItemType::Wood})
        level.GetEconomy().SetResourceAmount(resource, kPlentiful);

    Building* pole1 = named("pole1");
    Building* pole2 = named("pole2");
    Building* bush1 = named("bush1");
    Building* bush2 = named("bush2");
    Building* bed1 = named("klumba1");
    Building* bed2 = named("klumba2");
    // Only a fresh village is put into its starting arrangement; a restored one keeps the places
    // and hidden flags it was saved with.
    if (!restored)
    {
        for (Building* hidden : {pole1, pole2, bush1, bush2})
            if (hidden != nullptr)
                hidden->SetHidden(true);
        SwapBedsAndBushes(bed1, bed2, bush1, bush2, -1);
    }
    // The first pole's hidden flag speaks for both, so they are shown together.
    if (careerStage >= 2 && pole1 != nullptr && pole1->IsHidden())
        for (Building* pole : {pole1, pole2})
            if (pole != nullptr)
                pole->SetHidden(false);
    // The hidden flag also guards the swap. A fresh village at stage 3 swaps with -1 above and
    // with 1 here; a restored one whose bushes already show skips both, so nothing moves twice.
    if (careerStage >= 3 && bush1 != nullptr && bush1->IsHidden())
    {
        for (Building* bush : {bush1, bush2})
            if (bush != nullptr)
                bush->SetHidden(false);
        SwapBedsAndBushes(bed1, bed2, bush1, bush2, 1);
    }
}

Building* LevelMenuVillage::PickNamedWorkTarget() const
{
    auto named = [this](const char* name) { return Named(level, name); };
    struct Row
    {
        const char* name;
        int stage;
        // Below this upgrade level an upgrade is wanted; 0 for a site.
        int belowLevel;
    };
    static constexpr Row kRows[] = {
        {"hut", 0, 0},       {"hut", 1, 1}, {"pole1", 2, 0},   {"pole2", 2, 0},
        {"foresthut", 3, 0}, {"hut", 3, 2}, {"pigfarm", 4, 0}, {"hut", 5, 3},
    };
    // The order of the rows is the priority, and the first building that wants builders wins. At
    // stage 3 with the hut at level 1, the forest hut's site comes before the hut's second
    // upgrade.
    for (const Row& row : kRows)
    {
        Building* building = named(row.name);
        if (building == nullptr || careerStage < row.stage)
            continue;
        const bool site = row.belowLevel == 0;
        if (site && building->IsConstructionRequired() &&
            WantsBuilders(building, BuildingRequest::Construct, BuildingAction::Construct))
            return building;
        if (!site && building->GetUpgradeLevel() < row.belowLevel &&
            WantsBuilders(building, BuildingRequest::Upgrade, BuildingAction::Upgrade))
            return building;
    }
    // Harvests are looked at only when no row wants builders, and one of those ready is drawn at
    // random.
    std::vector<Building*> harvests;
    for (const char* name : {"pole1", "pole2", "kust", "tree"})
        if (Building* building = named(name); Wants(building, BuildingRequest::Harvest))
            harvests.push_back(building);
    if (!harvests.empty())
        return harvests[static_cast<size_t>(RandomInt(static_cast<int>(harvests.size())))];
    Building* farm = named("pigfarm");
    // The farm comes last and is offered only while it has no worker at all, so villagers do not
    // gather there. Null means there is no named work to give.
    if (Wants(farm, BuildingRequest::Workers) && farm->CountWorkers(false) == 0)
        return farm;
    return nullptr;
}

template class LevelPartOf<LevelMenuVillage>;
template struct LevelPartFace<LevelMenuVillage, MenuVillageLink>;
