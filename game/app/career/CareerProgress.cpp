#include "game/app/career/CareerProgress.h"

#include "game/app/career/LevelRecord.h"
#include "game/app/career/PlayerProfile.h"
#include "game/app/common/ItemType.h"

namespace
{

// From this many completed levels on the egg has hatched and is gone from
// the player's items.
constexpr int32_t kEggHatchLevels = 8;

} // namespace

CareerStep RecordCareerCompletion(PlayerProfile& profile, const CompletedLevel& level,
                                  int32_t careerCount, const ProfileLevelNames& levels)
{
    LevelRecord record;
    record.days = level.days;
    record.isExpertResult = level.expertTime <= 0 || level.expertTime >= level.playTime;
    // The parts are summed as the level keeps its score, in 32 bits, and the
    // sum is widened with its sign.
    int32_t sum = 0;
    for (int32_t part : level.scoreParts)
        sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(part));
    record.scores = static_cast<uint64_t>(static_cast<int64_t>(sum));
    profile.SetCareerRecord(profile.currentCareerLevel, record, levels);

    CareerStep step;
    profile.currentCareerLevel += 1;
    if (profile.numCareerLevelsCompleted < profile.currentCareerLevel)
    {
        profile.numCareerLevelsCompleted = profile.currentCareerLevel;
        step.unlocked = true;
    }
    if (profile.currentCareerLevel >= careerCount)
    {
        profile.currentCareerLevel = careerCount - 1;
        step.finished = true;
    }
    if (profile.numCareerLevelsCompleted >= kEggHatchLevels && profile.HasItem(ItemType::ItemEgg))
        profile.SetItem(ItemType::ItemEgg, false);
    return step;
}
