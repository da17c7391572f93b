// The villager's block of the save, after the creature's. Gender, name and
// home are not in it: the level saves them in the villager's creation record.
#include "game/creatures/Stovik.h"

#include "framework/core/Exception.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/Dragon.h"
#include "game/level/DumpFields.h"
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

template <typename Self, typename Io>
void Stovik::DumpFields(Self& self, Io& io)
{
    constexpr bool reading = Io::kReading;
    // Values that index tables are read aside and checked before they are
    // taken.
    int32_t wish = self.lastWishMet;
    int32_t bubble = self.bubbleContent;
    int32_t savedPose = self.pose;
    io.Int(wish).Int(bubble).Int(savedPose);
    if constexpr (reading)
    {
        self.lastWishMet = CheckedIndex(wish, -1, WishNone);
        self.bubbleContent = bubble == StovikIcon::None
                                 ? bubble
                                 : CheckedIndex(bubble, StovikIcon::TalkText, StovikIcon::WantFood);
        self.pose = CheckedIndex(savedPose, 0, MaxPose);
    }
    io.Int(self.productivity);
    io.Amounts(self.carried);
    io.Int(self.wishDuration).Int(self.wishTimer).Int(self.buildingWishTimer);
    io.Int(self.talkTimer).Int(self.homeTime).Int(self.homePause).Int(self.fleeTimer);
    io.Byte(self.cheersYahoo).Byte(self.newArrival);
    io.Int(self.hungerPoseTimer);
    io.Byte(self.hungerPoseFront).Byte(self.reserved);
    // The ambient loops the villager held were not saved with the level's
    // counts: it takes them again on its next frame.
    bool eating = self.eatingSoundOn;
    bool cheering = self.cheeringSoundOn;
    io.Byte(eating).Byte(cheering);
    io.Byte(self.canWander).Byte(self.canWish).Byte(self.strikeInterrupted);
    io.Records(self.pendingEffects, kMinimumTimedEffectBytes,
               [](GameStateDump& dump) { return TimedEffect::Read(dump); });
    // The links as entity ids, found again on the level when read.
    int32_t leisureId = -1;
    int32_t returnId = -1;
    int32_t fetchId = -1;
    int32_t dragonId = -1;
    if constexpr (!reading)
    {
        leisureId = EntityLinkId(self.leisureBuilding);
        returnId = EntityLinkId(self.returnBuilding);
        fetchId = EntityLinkId(self.fetchTarget);
        dragonId = EntityLinkId(self.ridingDragon);
    }
    io.Int(leisureId).Int(returnId).Int(fetchId).Int(dragonId);
    if constexpr (reading)
    {
        self.leisureBuilding = FindEntityLinkOf<Building>(self.level, leisureId);
        self.returnBuilding = FindEntityLinkOf<Building>(self.level, returnId);
        self.fetchTarget = FindEntityLinkOf<Collectable>(self.level, fetchId);
        self.ridingDragon = FindEntityLinkOf<Dragon>(self.level, dragonId);
    }
}

void Stovik::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    Creature::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    DumpWriter writer(dump);
    DumpFields(*this, writer);
}

void Stovik::ReadDump(GameStateDump& dump, bool identityOnly)
{
    Creature::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    DumpReader reader(dump);
    DumpFields(*this, reader);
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
