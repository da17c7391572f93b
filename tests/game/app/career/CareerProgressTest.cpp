// Completing a career level: the record it leaves, the next level opened,
// the career's end and the egg that hatches.
#include "game/app/career/CareerProgress.h"
#include "game/app/career/LevelRecord.h"
#include "game/app/career/PlayerProfile.h"
#include "game/app/common/ItemType.h"
#include "tests/game/app/career/ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

using profiletest::MakeLevels;

// Each case completes level 0 of a new profile and reads the result back through GetCareerRecord,
// so the values are checked as stored. The expert time is an inclusive limit, 120 against 120
// passes and 121 fails, and an expert time of 0 means no limit.
TEST(CareerProgress, TheRecordIsTheLevelsDaysScoreAndExpertResult)
{
    struct Case
    {
        const char* what;
        float playTime;
        float expertTime;
        int32_t parts[5];
        bool expert;
        // Unsigned like the stored score, so a negative sum is expected as its 64-bit pattern: -5
        // becomes 18446744073709551611, not the 4294967291 that widening without the sign would
        // give.
        uint64_t scores;
    };
    const Case cases[] = {
        {"inside the expert time", 100, 120, {1, 2, 3, 4, 5}, true, 15},
        {"exactly at the expert time", 120, 120, {10, 0, 0, 0, 0}, true, 10},
        {"over the expert time", 121, 120, {10, 0, 0, 0, 0}, false, 10},
        {"a level without expert time", 5000, 0, {0, 0, 0, 0, 7}, true, 7},
        {"a negative part", 1, 0, {100, -30, 0, 0, 0}, true, 70},
        // The level sums in 32 bits; a negative sum is widened with its sign.
        {"a negative sum", 1, 0, {-5, 0, 0, 0, 0}, true, uint64_t(int64_t(-5))},
        {"a sum past 32 bits wraps", 1, 0, {INT_MAX, 1, 0, 0, 0}, true, uint64_t(int64_t(INT_MIN))},
    };
    const ProfileLevelNames levels = MakeLevels({"A", "B", "C"});
    for (const Case& c : cases)
    {
        // A completion moves the profile on to the next level, so a profile shared between cases
        // would put the second record at level 1 while the check below reads level 0.
        PlayerProfile profile;
        CompletedLevel level;
        level.days = 12;
        level.playTime = c.playTime;
        level.expertTime = c.expertTime;
        for (int i = 0; i < 5; ++i)
            level.scoreParts[i] = c.parts[i];
        RecordCareerCompletion(profile, level, 3, levels);
        LevelRecord record;
        ASSERT_TRUE(profile.GetCareerRecord(0, record, levels)) << c.what;
        EXPECT_EQ(record.days, 12) << c.what;
        EXPECT_EQ(record.isExpertResult, c.expert) << c.what;
        EXPECT_EQ(record.scores, c.scores) << c.what;
    }
}

// The completed count rises when the level played is the newest one, that is when current equals
// completed. The current level steps forward by one but stops at the last index: 0 goes to 1 on a
// replay, while 2 of three levels stays 2.
TEST(CareerProgress, TheProfileMovesOnAndTheCareerEndsAtTheLastLevel)
{
    struct Case
    {
        const char* what;
        int32_t current;
        int32_t completed;
        // Follows the completed count, so it is also true for the first win of the last level (2
        // to 3), where no further level exists.
        bool unlocked;
        // Depends on the level played and not on progress, so winning the last level again reports
        // it once more.
        bool finished;
        int32_t currentAfter;
        int32_t completedAfter;
    };
    const Case cases[] = {
        {"the newest level", 1, 1, true, false, 2, 2},
        {"an older level again", 0, 2, false, false, 1, 2},
        {"the last level", 2, 2, true, true, 2, 3},
        {"the last level again", 2, 3, false, true, 2, 3},
    };
    const ProfileLevelNames levels = MakeLevels({"A", "B", "C"});
    for (const Case& c : cases)
    {
        PlayerProfile profile;
        profile.currentCareerLevel = c.current;
        profile.numCareerLevelsCompleted = c.completed;
        const CareerStep step = RecordCareerCompletion(profile, CompletedLevel(), 3, levels);
        EXPECT_EQ(step.unlocked, c.unlocked) << c.what;
        EXPECT_EQ(step.finished, c.finished) << c.what;
        EXPECT_EQ(profile.currentCareerLevel, c.currentAfter) << c.what;
        EXPECT_EQ(profile.numCareerLevelsCompleted, c.completedAfter) << c.what;
    }
}

TEST(CareerProgress, ACompletionAgainReplacesTheLevelsRecord)
{
    const ProfileLevelNames levels = MakeLevels({"A", "B"});
    PlayerProfile profile;
    CompletedLevel first;
    first.days = 30;
    RecordCareerCompletion(profile, first, 2, levels);
    // The first completion moved the profile to level 1. Without this step back the second one
    // would be recorded for "B".
    profile.currentCareerLevel = 0;
    CompletedLevel second;
    second.days = 20;
    RecordCareerCompletion(profile, second, 2, levels);
    LevelRecord record;
    ASSERT_TRUE(profile.GetCareerRecord(0, record, levels));
    EXPECT_EQ(record.days, 20);
    // On the second run level 0 lies below the completed count of 1, so the count does not rise
    // again.
    EXPECT_EQ(profile.numCareerLevelsCompleted, 1);
}

TEST(CareerProgress, TheEggHatchesOnceEightLevelsAreDone)
{
    const ProfileLevelNames levels = MakeLevels({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    // These are the counts before the completion, which adds one: 6 gives 7 and keeps the egg, 7
    // gives 8 and hatches it, 8 gives 9. The list has nine names so that index 8 is still a career
    // level.
    for (int32_t done : {6, 7, 8})
    {
        PlayerProfile profile;
        profile.currentCareerLevel = done;
        profile.numCareerLevelsCompleted = done;
        profile.SetItem(ItemType::ItemEgg, true);
        // A second item shows that hatching clears the egg alone and leaves the other item bits as
        // they were.
        profile.SetItem(ItemType::ItemBoots, true);
        RecordCareerCompletion(profile, CompletedLevel(), 9, levels);
        EXPECT_EQ(profile.HasItem(ItemType::ItemEgg), done + 1 < 8) << done;
        EXPECT_TRUE(profile.HasItem(ItemType::ItemBoots)) << done;
    }
}

} // namespace
