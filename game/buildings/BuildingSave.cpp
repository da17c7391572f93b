// A building's block of the save dump and the variables level scripts and
// dialogs set on it by name.
#include "game/buildings/Building.h"

#include "framework/core/Log.h"
#include "framework/core/Random.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/collectables/Collectable.h"
#include "game/decor/BuildingEffect.h"
#include "game/level/DumpFields.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/Worker.h"

namespace
{

// The level's id of a villager, -1 for none.
int32_t VillagerId(const Worker* villager)
{
    return LevelScreen::GetEntityId(villager != nullptr ? &villager->GetEntity() : nullptr);
}

// A villager list's entity ids in order.
std::vector<int32_t> VillagerIds(const Array<Worker*>& list)
{
    std::vector<int32_t> ids;
    for (const Worker* villager : list)
        ids.push_back(VillagerId(villager));
    return ids;
}

// The list as it was saved: the saved villagers that came back, in order,
// then any other it took in since, as they stand.
void PutInSavedOrder(Array<Worker*>& list, const std::vector<int32_t>& ids, LevelScreen* level)
{
    Array<Worker*> ordered;
    for (int32_t id : ids)
    {
        auto* villager =
            level != nullptr ? dynamic_cast<Worker*>(level->FindEntityById(id)) : nullptr;
        if (villager != nullptr && villager->GetEntity().GetLevel() == level &&
            !ordered.Contains(villager))
            ordered.Add(villager);
    }
    for (Worker* villager : list)
        if (!ordered.Contains(villager))
            ordered.Add(villager);
    list.Swap(ordered);
}

// Far beyond any grid; the balance's ranges are a few squares.
constexpr int kMaxRange = 10000;

int ClampToState(int value, const char* what, int type)
{
    if (value >= 0 && value < BuildingAction::Count)
        return value;
    LogPrintf("warning: building %hs restores with %s %i, which is no action; it is idle\n",
              BuildingTypeName(type), what, value);
    return BuildingAction::Idle;
}

} // namespace

// The building's state is put back after placing, which may reset it; its
// square, its last pile and whether it was on the screen are used to place it.
struct Building::SavedPlace
{
    int32_t state = 0;
    int32_t column = 0;
    int32_t row = 0;
    int32_t pileId = -1;
    bool onLevel = false;
};

template <typename Self, typename Io>
void Building::DumpFields(Self& self, Io& io, SavedPlace& place)
{
    constexpr bool reading = Io::kReading;
    io.Int(self.upgradeLevel);
    if constexpr (reading)
    {
        // A level the kind does not have would index past its balance records.
        const int levels = Balance::GetBuildingKind(self.kindType).levels.GetCount();
        const int value = self.upgradeLevel;
        if (value < 0 || (levels > 0 && value >= levels))
        {
            const int clamped = value < 0 || levels == 0 ? 0 : levels - 1;
            LogPrintf("warning: building %hs restores at level %i, which it has not; using %i\n",
                      BuildingTypeName(self.kindType), value, clamped);
            self.upgradeLevel = clamped;
        }
    }
    io.Int(place.state);
    if constexpr (reading)
        place.state = ClampToState(place.state, "state", self.kindType);
    io.Int(self.previousState);
    if constexpr (reading)
        self.previousState = ClampToState(self.previousState, "previous state", self.kindType);
    io.Int(self.progress).Int(self.actionTime);
    io.Byte(self.selfRunning).Byte(self.isUndemolishable).Byte(self.isBurning);
    io.Byte(self.isBurnOut);
    io.Int(self.burnTimeLeft).Int(self.lastEventTime);
    io.Byte(self.isWalkable);
    io.Int(self.extraBuilders).Int(self.resourceDeposit).Int(self.range);
    // A range is added to square numbers; one no grid could use would only
    // overflow them.
    if constexpr (reading)
        if (self.range < 0 || self.range > kMaxRange)
        {
            LogPrintf("warning: building %hs restores with range %i; using 0\n",
                      BuildingTypeName(self.kindType), self.range);
            self.range = 0;
        }
    io.Int(self.damage).Int(self.pictureOverride);
    io.Byte(self.isConstructionRequired).Byte(self.waitsForNeighbour).Byte(self.hiddenByScript);
    io.Byte(self.isHidden).Byte(self.isActive);
    io.Int(self.lastDropTime).Int(self.givenBonus).Int(self.happiness).Int(self.happinessLevel);
    io.Byte(self.happyGlow);
    io.Int(self.happyGlowValue);
    io.Byte(self.isRuin).Byte(self.startsAsRuin).Byte(self.wasConstructed).Byte(self.subclassFlag);
    io.Int(self.fadeOutTime);
    io.Text(self.productId);
    io.Int(self.animTime).Int(self.frameIndex).Int(self.highlightValue);
    for (auto& hold : self.ambientHolds)
        io.Byte(hold);
    io.Amounts(self.paidCost);
    io.Byte(self.isFireproof);
    io.Int(self.keeperState);
    io.Int(place.column).Int(place.row);
    // The members, visitors and queue as entity ids: read back as numbers, put
    // in order once every villager is back (RestoreSavedListOrder).
    const Array<Worker*>* lists[] = {&self.members, &self.visitors, &self.visitorQueue};
    for (size_t i = 0; i < self.savedListIds.size(); ++i)
    {
        if constexpr (reading)
            io.Ids(self.savedListIds[i]);
        else
            io.Ids(VillagerIds(*lists[i]));
    }
    // The animals rejoin the building themselves: their list is saved empty
    // and the ids of a save are read past.
    std::vector<int32_t> animals;
    io.Ids(animals);
    if constexpr (reading)
        io.Int(self.savedKeeperId);
    else
        io.Int(VillagerId(self.keeper));
    io.Int(place.pileId);
    io.Byte(place.onLevel);
}

void Building::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    LevelEntity::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    SavedPlace place;
    place.state = state;
    if (anchorSquare != nullptr)
    {
        place.column = anchorSquare->column;
        place.row = anchorSquare->row;
    }
    place.pileId = LevelScreen::GetEntityId(droppedPile);
    place.onLevel = GetParent() != nullptr;
    DumpWriter writer(dump);
    DumpFields(*this, writer, place);
}

void Building::ReadDump(GameStateDump& dump, bool identityOnly)
{
    LevelEntity::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    savedKeeperId = -1;
    SavedPlace place;
    DumpReader reader(dump);
    DumpFields(*this, reader, place);

    RelinkDroppedPile(place.pileId);

    // Placing may reset the state; the saved one is put back after it.
    state = place.state;
    if (level != nullptr && PlaceAt(place.column, place.row) && place.onLevel)
        FinishPlacement();
    state = place.state;
    UpdateSprites();
    // The level's alarm counts are not saved: a burning building raises its
    // alarm again.
    if (isBurning && level != nullptr && !alarmRaised)
    {
        level->GetSound().ChangeAmbientSound(FireAlarmAmbient, true);
        alarmRaised = true;
    }
    // Its flames show at once.
    if (isBurning && fireEffect == nullptr)
        LightFireEffect();
}

void Building::RelinkDroppedPile(int32_t pileId)
{
    // The piles are made (with their owners) before any building reads its
    // state, so the saved pile is found here though it joins the level later.
    droppedPile = nullptr;
    if (pileId < 0 || level == nullptr) // saves before the link was kept hold -1
        return;
    auto* pile = dynamic_cast<Collectable*>(level->FindEntityOfKindById(pileId, EntityCollectable));
    if (pile == nullptr || pile->GetOwner() != this)
    {
        LogPrintf("warning: building %hs restores with pile %i, which is none of its own; "
                  "it forgets it\n",
                  BuildingTypeName(kindType), pileId);
        return;
    }
    droppedPile = pile;
}

void Building::SetVariable(const String& variable, const String& value)
{
    const bool yes = CompareNoCase(value, "true") == 0;
    if (CompareNoCase(variable, "IsHidden") == 0)
    {
        hiddenByScript = true;
        SetHidden(yes);
    }
    else if (CompareNoCase(variable, "IsActive") == 0)
        SetActive(yes);
    else if (CompareNoCase(variable, "IsBurning") == 0)
        SetOnFire(); // whatever the value
    else if (CompareNoCase(variable, "ShowEffectHO") == 0)
    {
        // The reveal (or hiding) of a hidden-object place, run by the
        // building update.
        revealRunning = true;
        revealStarted = true;
        revealHiding = !yes;
        SetHitTestable(false);
        if (yes)
            SetHidden(false);
        revealDuration = 4.0f;
        revealFullDuration = 6.5f;
        revealClock = revealHiding ? revealFullDuration : 0.0f;
        revealPoints.RemoveAll();
        for (int i = 0; i < 50; ++i)
            revealPoints.Add({RandomFloat(0.0f, 125.0f), RandomFloat(-62.5f, 125.0f),
                              RandomFloat(-125.0f, 0.0f)});
        if (level != nullptr)
            level->GetServices().PlaySound(String("Sounds/HOShowBuilding"));
    }
}

void Building::RestoreSavedListOrder()
{
    PutInSavedOrder(members, savedListIds[0], level);
    PutInSavedOrder(visitors, savedListIds[1], level);
    PutInSavedOrder(visitorQueue, savedListIds[2], level);
    for (std::vector<int32_t>& ids : savedListIds)
        ids.clear();
    // The farm's keeper comes back only as one of its own members.
    keeper = nullptr;
    if (savedKeeperId >= 0 && level != nullptr)
        if (auto* villager = dynamic_cast<Worker*>(level->FindEntityById(savedKeeperId));
            villager != nullptr && members.Contains(villager))
            keeper = villager;
    savedKeeperId = -1;
}
