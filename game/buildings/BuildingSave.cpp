// A building's block of the save dump and the variables level scripts and
// dialogs set on it by name.
#include "game/buildings/Building.h"

#include "framework/core/Log.h"
#include "framework/core/Random.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/Stovik.h"
#include "game/decor/BuildingEffect.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"

namespace
{

// The animals of a building are saved as entity ids. The building does not
// keep them by id (the animals rejoin it themselves), so their list is saved
// empty and the ids of a save are read past.
void WriteIdList(GameStateDump& dump)
{
    dump.WriteInt(int32_t(0));
}

void SkipIdList(GameStateDump& dump)
{
    const int32_t count = dump.ReadCount(4);
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        dump.ReadInt(id);
    }
}

// A villager list: its length, then each villager's entity id in order.
void WriteVillagerIds(GameStateDump& dump, const Array<Stovik*>& list)
{
    dump.WriteInt(int32_t(list.GetCount()));
    for (const Stovik* villager : list)
        dump.WriteInt(LevelScreen::GetEntityId(villager));
}

std::vector<int32_t> ReadVillagerIds(GameStateDump& dump)
{
    std::vector<int32_t> ids;
    const int32_t count = dump.ReadCount(4);
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t id = -1;
        dump.ReadInt(id);
        ids.push_back(id);
    }
    return ids;
}

// The list as it was saved: the saved villagers that came back, in order,
// then any other it took in since, as they stand.
void PutInSavedOrder(Array<Stovik*>& list, const std::vector<int32_t>& ids, LevelScreen* level)
{
    Array<Stovik*> ordered;
    for (int32_t id : ids)
    {
        auto* villager =
            level != nullptr ? dynamic_cast<Stovik*>(level->FindEntityById(id)) : nullptr;
        if (villager != nullptr && villager->GetLevel() == level && !ordered.Contains(villager))
            ordered.Add(villager);
    }
    for (Stovik* villager : list)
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

void Building::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    LevelEntity::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    dump.WriteInt(int32_t(upgradeLevel));
    dump.WriteInt(int32_t(state));
    dump.WriteInt(int32_t(previousState));
    dump.WriteInt(progress);
    dump.WriteInt(actionTime);
    dump.WriteByte(selfRunning);
    dump.WriteByte(isUndemolishable);
    dump.WriteByte(isBurning);
    dump.WriteByte(isBurnOut);
    dump.WriteInt(burnTimeLeft);
    dump.WriteInt(lastEventTime);
    dump.WriteByte(isWalkable);
    dump.WriteInt(int32_t(extraBuilders));
    dump.WriteInt(int32_t(resourceDeposit));
    dump.WriteInt(int32_t(range));
    dump.WriteInt(damage);
    dump.WriteInt(int32_t(pictureOverride));
    dump.WriteByte(isConstructionRequired);
    dump.WriteByte(waitsForNeighbour);
    dump.WriteByte(hiddenByScript);
    dump.WriteByte(isHidden);
    dump.WriteByte(isActive);
    dump.WriteInt(lastDropTime);
    dump.WriteInt(givenBonus);
    dump.WriteInt(int32_t(happiness));
    dump.WriteInt(int32_t(happinessLevel));
    dump.WriteByte(happyGlow);
    dump.WriteInt(happyGlowValue);
    dump.WriteByte(isRuin);
    dump.WriteByte(startsAsRuin);
    dump.WriteByte(wasConstructed);
    dump.WriteByte(subclassFlag);
    dump.WriteInt(fadeOutTime);
    dump.WriteString(productId);
    dump.WriteInt(animTime);
    dump.WriteInt(int32_t(frameIndex));
    dump.WriteInt(highlightValue);
    for (bool hold : ambientHolds)
        dump.WriteByte(hold);
    WriteAmountList(dump, paidCost);
    dump.WriteByte(isFireproof);
    dump.WriteInt(int32_t(keeperState));
    dump.WriteInt(int32_t(anchorSquare != nullptr ? anchorSquare->column : 0));
    dump.WriteInt(int32_t(anchorSquare != nullptr ? anchorSquare->row : 0));
    WriteVillagerIds(dump, members);
    WriteVillagerIds(dump, visitors);
    WriteVillagerIds(dump, visitorQueue);
    WriteIdList(dump); // animals
    dump.WriteInt(LevelScreen::GetEntityId(keeper));
    dump.WriteInt(LevelScreen::GetEntityId(droppedPile));
    dump.WriteByte(GetParent() != nullptr);
}

void Building::ReadDump(GameStateDump& dump, bool identityOnly)
{
    LevelEntity::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    int32_t value = 0;
    dump.ReadInt(value);
    // A level the kind does not have would index past its balance records.
    const int levels = Balance::GetBuildingKind(kindType).levels.GetCount();
    if (value < 0 || (levels > 0 && value >= levels))
    {
        const int clamped = value < 0 || levels == 0 ? 0 : levels - 1;
        LogPrintf("warning: building %hs restores at level %i, which it has not; using %i\n",
                  BuildingTypeName(kindType), value, clamped);
        value = clamped;
    }
    upgradeLevel = value;
    dump.ReadInt(value);
    const int savedState = ClampToState(value, "state", kindType);
    dump.ReadInt(value);
    previousState = ClampToState(value, "previous state", kindType);
    dump.ReadInt(progress);
    dump.ReadInt(actionTime);
    dump.ReadByte(selfRunning);
    dump.ReadByte(isUndemolishable);
    dump.ReadByte(isBurning);
    dump.ReadByte(isBurnOut);
    dump.ReadInt(burnTimeLeft);
    dump.ReadInt(lastEventTime);
    dump.ReadByte(isWalkable);
    dump.ReadInt(value);
    extraBuilders = value;
    dump.ReadInt(value);
    resourceDeposit = value;
    dump.ReadInt(value);
    // A range is added to square numbers; one no grid could use would only
    // overflow them.
    if (value < 0 || value > kMaxRange)
    {
        LogPrintf("warning: building %hs restores with range %i; using 0\n",
                  BuildingTypeName(kindType), value);
        value = 0;
    }
    range = value;
    dump.ReadInt(damage);
    dump.ReadInt(value);
    pictureOverride = value;
    dump.ReadByte(isConstructionRequired);
    dump.ReadByte(waitsForNeighbour);
    dump.ReadByte(hiddenByScript);
    dump.ReadByte(isHidden);
    dump.ReadByte(isActive);
    dump.ReadInt(lastDropTime);
    dump.ReadInt(givenBonus);
    dump.ReadInt(value);
    happiness = value;
    dump.ReadInt(value);
    happinessLevel = value;
    dump.ReadByte(happyGlow);
    dump.ReadInt(happyGlowValue);
    dump.ReadByte(isRuin);
    dump.ReadByte(startsAsRuin);
    dump.ReadByte(wasConstructed);
    dump.ReadByte(subclassFlag);
    dump.ReadInt(fadeOutTime);
    dump.ReadString(productId);
    dump.ReadInt(animTime);
    dump.ReadInt(value);
    frameIndex = value;
    dump.ReadInt(highlightValue);
    for (bool& hold : ambientHolds)
        dump.ReadByte(hold);
    paidCost.RemoveAll();
    ReadAmountList(dump, paidCost);
    dump.ReadByte(isFireproof);
    dump.ReadInt(value);
    keeperState = value;
    int32_t column = 0;
    int32_t row = 0;
    dump.ReadInt(column);
    dump.ReadInt(row);
    savedListIds[0] = ReadVillagerIds(dump);
    savedListIds[1] = ReadVillagerIds(dump);
    savedListIds[2] = ReadVillagerIds(dump);
    SkipIdList(dump); // animals
    savedKeeperId = -1;
    dump.ReadInt(savedKeeperId);
    int32_t partnerId = -1;
    dump.ReadInt(partnerId);
    bool onLevel = false;
    dump.ReadByte(onLevel);

    RelinkDroppedPile(partnerId);

    // Placing may reset the state; the saved one is put back after it.
    state = savedState;
    if (level != nullptr && PlaceAt(column, row) && onLevel)
        FinishPlacement();
    state = savedState;
    UpdateSprites();
    // The level's alarm counts are not saved: a burning building raises its
    // alarm again.
    if (isBurning && level != nullptr && !alarmRaised)
    {
        level->ChangeAmbientSound(FireAlarmAmbient, true);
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
        if (auto* villager = dynamic_cast<Stovik*>(level->FindEntityById(savedKeeperId));
            villager != nullptr && members.Contains(villager))
            keeper = villager;
    savedKeeperId = -1;
}
