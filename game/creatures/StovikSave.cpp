// The villager's block of the save, after the creature's. Gender, name and
// home are not in it: the level saves them in the villager's creation record.
#include "game/creatures/Stovik.h"

#include "framework/core/Exception.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/Dragon.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"

namespace
{
constexpr int kMinimumTimedEffectBytes = 9;

// A value that indexes a table must be in the table's range; anything else
// is a damaged save and is refused like a short one.
int32_t CheckedIndex(int32_t value, int32_t low, int32_t high)
{
    if (value < low || value > high)
        throw Exception("Error reading game state dump.");
    return value;
}
} // namespace

void Stovik::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    Creature::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    dump.WriteInt(lastWishMet);
    dump.WriteInt(bubbleContent);
    dump.WriteInt(pose);
    dump.WriteInt(productivity);
    WriteAmountList(dump, carried);
    dump.WriteInt(wishDuration);
    dump.WriteInt(wishTimer);
    dump.WriteInt(buildingWishTimer);
    dump.WriteInt(talkTimer);
    dump.WriteInt(homeTime);
    dump.WriteInt(homePause);
    dump.WriteInt(fleeTimer);
    dump.WriteByte(cheersYahoo);
    dump.WriteByte(newArrival);
    dump.WriteInt(hungerPoseTimer);
    dump.WriteByte(hungerPoseFront);
    dump.WriteByte(reserved);
    dump.WriteByte(eatingSoundOn);
    dump.WriteByte(cheeringSoundOn);
    dump.WriteByte(canWander);
    dump.WriteByte(canWish);
    dump.WriteByte(strikeInterrupted);
    dump.WriteInt(int32_t(pendingEffects.GetCount()));
    for (const TimedEffect& entry : pendingEffects)
        entry.Write(dump);
    dump.WriteInt(EntityLinkId(leisureBuilding));
    dump.WriteInt(EntityLinkId(returnBuilding));
    dump.WriteInt(EntityLinkId(fetchTarget));
    dump.WriteInt(EntityLinkId(ridingDragon));
}

void Stovik::ReadDump(GameStateDump& dump, bool identityOnly)
{
    Creature::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    int32_t value = 0;
    dump.ReadInt(value);
    lastWishMet = CheckedIndex(value, -1, WishNone);
    dump.ReadInt(value);
    bubbleContent = value == StovikIcon::None
                        ? value
                        : CheckedIndex(value, StovikIcon::TalkText, StovikIcon::WantFood);
    dump.ReadInt(value);
    pose = CheckedIndex(value, 0, MaxPose);
    dump.ReadInt(productivity);
    AmountList goods;
    ReadAmountList(dump, goods);
    carried = goods;
    dump.ReadInt(wishDuration);
    dump.ReadInt(wishTimer);
    dump.ReadInt(buildingWishTimer);
    dump.ReadInt(talkTimer);
    dump.ReadInt(homeTime);
    dump.ReadInt(homePause);
    dump.ReadInt(fleeTimer);
    dump.ReadByte(cheersYahoo);
    dump.ReadByte(newArrival);
    dump.ReadInt(hungerPoseTimer);
    dump.ReadByte(hungerPoseFront);
    dump.ReadByte(reserved);
    // The ambient loops the villager held were not saved with the level's
    // counts: it takes them again on its next frame.
    bool eating = false;
    bool cheering = false;
    dump.ReadByte(eating);
    dump.ReadByte(cheering);
    dump.ReadByte(canWander);
    dump.ReadByte(canWish);
    dump.ReadByte(strikeInterrupted);
    const int32_t count = dump.ReadCount(kMinimumTimedEffectBytes);
    Array<TimedEffect> pending;
    pending.SetGrowBy(32);
    for (int32_t i = 0; i < count; ++i)
        pending.Add(TimedEffect::Read(dump));
    pendingEffects.Swap(pending);
    int32_t leisureId = -1;
    int32_t returnId = -1;
    int32_t fetchId = -1;
    int32_t dragonId = -1;
    dump.ReadInt(leisureId);
    dump.ReadInt(returnId);
    dump.ReadInt(fetchId);
    dump.ReadInt(dragonId);
    leisureBuilding = FindEntityLinkOf<Building>(level, leisureId);
    returnBuilding = FindEntityLinkOf<Building>(level, returnId);
    fetchTarget = FindEntityLinkOf<Collectable>(level, fetchId);
    ridingDragon = FindEntityLinkOf<Dragon>(level, dragonId);
    // The buildings count the villagers their commands are aimed at: the
    // restored plan joins those lists again.
    for (const CreatureCommand& command : commands)
    {
        auto* building = dynamic_cast<Building*>(command.target);
        if (building == nullptr)
            continue;
        if (command.task == StovikTask::GoHome || command.task == StovikTask::Work ||
            command.task == StovikTask::Visit || command.task == StovikTask::Build)
            building->AddMember(this);
        else if (command.task == StovikTask::Queue)
            building->AddToQueue(this);
    }
    SelectOutfit();
}
