// Range links: which buildings a building acts on, the bonuses and happiness
// that flow along those links, the happiness level that follows, and the
// range display shown while a building is placed.
#include "game/buildings/Building.h"

#include "framework/core/Random.h"
#include "game/app/common/Balance.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/level/Worker.h"

#include <algorithm>

namespace
{

// The cast yields null for an empty square and also for a grid building that is not a Building, so
// callers need a single null check.
Building* BuildingOn(const LevelSquare& square)
{
    return dynamic_cast<Building*>(square.building);
}

bool IsHome(int type)
{
    return type >= BuildingType::Hut && type <= BuildingType::SavageHut;
}

bool IsDecor(int type)
{
    // Like IsHome, this depends on the order of the BuildingType values: a type numbered between
    // Well and Bush is treated as decor that may hide and wait.
    return type >= BuildingType::Well && type <= BuildingType::Bush;
}

// A neighbour whose arrival shows decor that waits for one.
bool SuitsWaitingDecor(int decorType, int neighbourType)
{
    // A home suits any decor. A well also accepts the service buildings and farms listed below, so
    // it can appear where no home stands yet.
    if (IsHome(neighbourType))
        return true;
    return decorType == BuildingType::Well &&
           ((neighbourType >= BuildingType::Cauldron &&
             neighbourType <= BuildingType::DragonNest) ||
            neighbourType == BuildingType::PigFarm || neighbourType == BuildingType::ForesterHut);
}

// The residents' happy moods follow the home's level: the decor mood at
// level 1, the stronger one at level 2, neither below.
void UpdateResidentsMood(const Array<LevelEntity*>& residents, int happinessLevel)
{
    for (LevelEntity* entity : residents)
    {
        auto* resident = dynamic_cast<Worker*>(entity);
        if (resident == nullptr)
            continue;
        // The outgoing mood is stopped before the new one is started, so a step from level 1 to 2
        // swaps both in one pass. The checks for a running effect keep an unchanged mood from
        // having its timer restarted.
        if (resident->HasTimedEffect(EffectDecorHappy) && happinessLevel != 1)
            resident->StopTimer(EffectDecorHappy, 0, false);
        else if (resident->HasTimedEffect(EffectDecorVeryHappy) && happinessLevel != 2)
            resident->StopTimer(EffectDecorVeryHappy, 0, false);
        if (!resident->HasTimedEffect(EffectDecorHappy) && happinessLevel == 1)
            resident->StartTimer(EffectDecorHappy);
        else if (!resident->HasTimedEffect(EffectDecorVeryHappy) && happinessLevel == 2)
            resident->StartTimer(EffectDecorVeryHappy);
    }
}

} // namespace

// The bounds are inclusive and take in the footprint itself. With the anchor at column 5, a
// footprint 2 wide and range 3, the columns run from 2 to 9, three on each side of columns 5 and
// 6. On false for a missing level or anchor the outputs are left unwritten, so callers must test
// the result.
bool Building::GetRangeRect(int& left, int& top, int& right, int& bottom) const
{
    if (level == nullptr || anchorSquare == nullptr)
        return false;
    // A rectangle reaching past the grid is cut at its edges: a position
    // outside would stand for square 0 and find whatever stands there.
    const LevelGrid& grid = level->GetGrid();
    left = std::max(0, anchorSquare->column - range);
    top = std::max(0, anchorSquare->row - range);
    right = std::min(grid.GetWidth() - 1, anchorSquare->column + footprintWidth + range - 1);
    bottom = std::min(grid.GetHeight() - 1, anchorSquare->row + footprintHeight + range - 1);
    return left <= right && top <= bottom;
}

// Matches are appended to what the list already holds, which lets GetAffectedBuildings gather
// several types by repeated calls.
void Building::CollectBuildingsInRange(int wanted, Array<Building*>& list) const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!GetRangeRect(left, top, right, bottom))
        return;
    LevelGrid& grid = level->GetGrid();
    for (int column = left; column <= right; ++column)
        for (int row = top; row <= bottom; ++row)
        {
            Building* other = BuildingOn(*grid.GetSquare(column, row));
            if (other == nullptr || other == this)
                continue;
            if (wanted != AnyBuildingType && other->type != wanted)
                continue;
            // A used-up deposit is no longer a target, so the next recomputation forms no link to
            // it.
            if (other->isDeposit && other->resourceDeposit <= 0)
                continue;
            // A building with a large footprint is met once per square; without this check it
            // would be linked, and given its bonus, several times.
            if (!list.Contains(other))
                list.Add(other);
        }
}

Array<Building*> Building::GetAffectedBuildings(bool includeUnbuilt) const
{
    Array<Building*> list;
    // An unfinished building acts on nothing unless the caller asks for the links it would have
    // once built.
    if (range < 1 || (isConstructionRequired && !includeUnbuilt))
        return list;
    if (type == BuildingType::Windmill)
        CollectBuildingsInRange(BuildingType::PigFarm, list);
    else if ((type >= BuildingType::Well && type <= BuildingType::Brand) ||
             type == BuildingType::Bush)
        for (int home = BuildingType::Hut; home <= BuildingType::BigHouse; ++home)
            CollectBuildingsInRange(home, list);
    return list;
}

// This must mirror the additions in RecomputeLinks, with the same conditions and values. If
// givenBonus or happiness changes while links exist, the old amount cannot be taken back exactly,
// so drop the links before changing either. The targets' linkingBuildings are not touched here;
// RecomputeLinks clears those itself.
void Building::DropLinks()
{
    // What was given is taken back, part by part as it was given.
    for (Building* target : linkedBuildings)
    {
        if (givenBonus > 0.0f)
            target->productionBonus -= givenBonus;
        if (happiness > 0)
            target->happinessPoints -= happiness;
    }
    linkedBuildings.RemoveAll();
}

// The neighbour must already be built: a construction site in range does not count. The search
// stops at the first match.
bool Building::HasSuitableNeighbour() const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!IsDecor(type) || !GetRangeRect(left, top, right, bottom))
        return false;
    LevelGrid& grid = level->GetGrid();
    for (int column = left; column <= right; ++column)
        for (int row = top; row <= bottom; ++row)
        {
            const Building* other = BuildingOn(*grid.GetSquare(column, row));
            if (other != nullptr && other != this && !other->isConstructionRequired &&
                SuitsWaitingDecor(type, other->type))
                return true;
        }
    return false;
}

void Building::FindWaitedNeighbour()
{
    if (!HasSuitableNeighbour())
        return;
    waitsForNeighbour = false;
    SetHidden(false);
}

// Only decor that is still to be built is hidden, and only if no suitable neighbour is there at
// this moment. RecomputeLinks later checks again through FindWaitedNeighbour.
void Building::HideUntilANeighbourComes()
{
    if (!IsDecor(type) || !isConstructionRequired || HasSuitableNeighbour())
        return;
    waitsForNeighbour = true;
    SetHidden(true);
}

// Links are rebuilt from nothing in three passes: clear the incoming side, renew each building's
// outgoing links with their bonuses, then derive happiness levels. Each building removes and adds
// only its own contribution, so the order of buildings does not affect the totals, and a repeated
// call does not pile bonuses up.
void Building::RecomputeLinks()
{
    if (level == nullptr)
        return;
    // The list may not change while the links are rebuilt: a revealed
    // building stays where it stands.
    Array<Building*> all;
    for (GridBuilding* standing : level->GetBuildings())
        if (auto* building = dynamic_cast<Building*>(standing))
            all.Add(building);

    for (Building* building : all)
    {
        // This needs its own pass: a building handled early in the next loop marks ones that come
        // later, and clearing them there would wipe those marks.
        building->nearWell = false;
        building->linkingBuildings.RemoveAll();
    }
    for (Building* building : all)
    {
        building->DropLinks();
        if (building->range <= 0)
            continue;
        // Decor hidden by a script stays hidden even when a neighbour has come.
        if (building->waitsForNeighbour && !building->hiddenByScript)
            building->FindWaitedNeighbour();
        building->linkedBuildings = building->GetAffectedBuildings(false);
        // The mark reaches every kind of building in range, not just the homes the well is linked
        // to.
        if (building->type == BuildingType::Well && !building->isConstructionRequired)
        {
            Array<Building*> near;
            building->CollectBuildingsInRange(AnyBuildingType, near);
            for (Building* other : near)
                other->nearWell = true;
        }
        for (Building* target : building->linkedBuildings)
        {
            if (building->givenBonus > 0.0f)
                target->productionBonus += building->givenBonus;
            if (building->happiness > 0)
                target->happinessPoints += building->happiness;
            target->linkingBuildings.Add(building);
        }
    }
    // Levels are set only now, when the happiness points of all buildings are complete; an earlier
    // update could see a half-rebuilt sum and lower a level for a moment.
    for (Building* building : all)
        building->UpdateHappinessLevel(false);
}

// Thresholds are walked from the highest down, which expects them in ascending order. With
// thresholds 10 and 20, 15 points lift level 0 to 1. At level 2 with 5 points, the level falls to
// 1 on the first step and to 0 on the second.
void Building::UpdateHappinessLevel(bool instant)
{
    // An empty home keeps its last level, as nothing below runs without residents.
    if (residents.IsEmpty())
        return;
    const BuildingKindBalance& kind = Balance::GetBuildingKind(kindType);
    if (kind.levels.GetCount() == 0 || kind.levels[0].happinessThreshold.GetCount() == 0)
        return;
    const Array<int>& thresholds = kind.levels[0].happinessThreshold;
    const int old = happinessLevel;
    bool settled = false;
    for (int i = thresholds.GetCount() - 1; i >= 0; --i)
    {
        if (happinessPoints >= thresholds[i])
        {
            happinessLevel = i + 1;
            settled = true;
            break;
        }
        if (happinessLevel >= i + 1)
        {
            happinessLevel = i;
            settled = true;
        }
    }
    // Nothing is settled when the level is already 0 and no threshold is met; the residents' moods
    // are then left alone.
    if (settled)
        UpdateResidentsMood(residents, happinessLevel);
    // Only a rise is celebrated; a fall or an unchanged level ends here.
    if (happinessLevel <= old)
        return;
    if (instant)
    {
        happyGlow = true;
        happyGlowValue = 1.0f;
    }
    else
    {
        happyGlow = false;
        StartSmile();
    }
}

void Building::StartSmile()
{
    smileTime = 0.01f;
    smileParticles.RemoveAll();
    const float width = interfaceRect.w;
    // The particles share the middle 80 percent of the width, one random spot per strip. At width
    // 100 a strip is 16 wide and the first starts at 10, so the five cover 10 to 90.
    const float step = 0.8f * width / 5.0f;
    for (int i = 0; i < 5; ++i)
    {
        SmileParticle particle;
        particle.x = static_cast<float>(i) * step + RandomFloat(0.0f, step) +
                     (width / 2.0f - 0.8f * width / 2.0f);
        particle.y = RandomFloat(-50.0f, 0.0f);
        particle.rise = RandomFloat(30.0f, 70.0f);
        particle.fade = RandomFloat(70.0f, 100.0f);
        smileParticles.Add(particle);
    }
}

// The caller supplies the targets. Each square of the range gets the plain mark, and only squares
// holding a listed building get the target mark too.
void Building::ShowInfluenceArea(const Array<Building*>& list)
{
    influenceShown = true;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!GetRangeRect(left, top, right, bottom))
        return;
    LevelGrid& grid = level->GetGrid();
    for (int column = left; column <= right; ++column)
        for (int row = top; row <= bottom; ++row)
        {
            const bool underFootprint =
                column >= anchorSquare->column && column < anchorSquare->column + footprintWidth &&
                row >= anchorSquare->row && row < anchorSquare->row + footprintHeight;
            // The squares the building itself would cover are left unmarked.
            if (underFootprint)
                continue;
            LevelSquare& square = *grid.GetSquare(column, row);
            square.rangeMark = true;
            square.rangeTargetMark = false;
            Building* other = BuildingOn(square);
            if (other != nullptr && list.Contains(other))
            {
                other->highlighted = true;
                square.rangeTargetMark = true;
            }
        }
}

// The rectangle is worked out afresh from the current anchor and range, so call this before either
// changes; otherwise the marks of the old place stay behind. Highlights are cleared on any
// building in range, listed or not.
void Building::HideInfluenceArea()
{
    influenceShown = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!GetRangeRect(left, top, right, bottom))
        return;
    LevelGrid& grid = level->GetGrid();
    for (int column = left; column <= right; ++column)
        for (int row = top; row <= bottom; ++row)
        {
            LevelSquare& square = *grid.GetSquare(column, row);
            square.rangeMark = false;
            square.rangeTargetMark = false;
            if (Building* other = BuildingOn(square))
                other->highlighted = false;
        }
}

void Building::OnExhausted()
{
    // The ForesterHuts drawing from this source look for another.
    const Array<Building*> drawing = linkingBuildings;
    // The walk uses a copy and comes before RecomputeLinks, which empties linkingBuildings and
    // would leave nobody to notify.
    for (Building* other : drawing)
        if (other->usesSources)
            other->Unlink(this);
    RecomputeLinks();
    // The numbers match the stage counts in TickProduction, where an empty deposit gives the last
    // picture. A type not named here keeps -1 and its present picture.
    int usedUp = -1;
    if (type == BuildingType::AppleTree)
        usedUp = 3;
    else if (type == BuildingType::BerryBush)
        usedUp = 1;
    else if (type == BuildingType::GoldField || type == BuildingType::GemVein)
        usedUp = 4;
    if (usedUp >= 0)
    {
        pictureOverride = usedUp;
        UpdateSprites();
    }
    DismissWorkers(true, false);
}

// Losing the last source sends the workers away. While other sources remain, only those heading
// for the lost one are given the work task again.
void Building::Unlink(Building* building)
{
    linkedBuildings.Remove(building);
    if (linkedBuildings.IsEmpty())
    {
        DismissWorkers(true, false);
        return;
    }
    // The workers aimed at the gone source pick another.
    const Array<Worker*> copy = members;
    for (Worker* member : copy)
    {
        // A member without a plan or held by a blocking effect is passed over and keeps its state.
        if (!member->HasPlan() || member->HasBlockingEffect())
            continue;
        if (member->GetCurrentTarget() == this && member->GetCurrentSecondTarget() == building)
            member->SetTask(StovikTask::Work, this);
    }
}

void Building::SetHidden(bool hidden)
{
    // A repeated call does nothing, so a visible building does not start its fade again.
    if (isHidden == hidden)
        return;
    if (!hidden)
    {
        // Revealing clears both reasons for hiding, whichever applied, so neither can linger on a
        // visible building.
        waitsForNeighbour = false;
        hiddenByScript = false;
    }
    isHidden = hidden;
    // Revealed during the level's first second it is simply there; later it
    // fades in.
    alpha = level != nullptr && level->GetClocks().GetRunTime() >= 1.0f ? 0.0f : 1.0f;
    // Visibility and mouse interaction change together, so a hidden building cannot be picked.
    SetVisible(!hidden);
    SetInteractive(!hidden);
    if (!hidden)
    {
        frameIndex = 0;
        UpdateSprites();
    }
    ShowSiteEffects(!hidden);
}
