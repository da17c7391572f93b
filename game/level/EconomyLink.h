#pragma once
// What the level's core asks of its economy, a part that stands above it
// (LevelParts.h): the income and pay day of its frame, the HUD counters that
// run down, and the economy's values that the level's save keeps among the
// level's own.
#include "game/level/LevelParts.h"

class LevelEconomy;

class EconomyLink
{
public:
    // The values the level's save keeps, each at the place its layout gives
    // it between the level's own values.
    struct SavedValues
    {
        int leisureCount = 0;
        int hiddenObjectScore = 0;
        int constructionScore = 0;
        float lastResourceSoundTime = 0.0f;
        float dayFraction = 0.0f;
        int dayCount = 0;
        int extraMainBuildingCapacity = 0;
        int maxUpgradeLevel = -1;
    };

    // Once the level is set up: the item table from the player's items and
    // the income the goals first read.
    virtual void SetUp() = 0;
    // Each frame, before the goals read it: what every building would add
    // at the next pay day.
    virtual void UpdateIncome() = 0;
    // The played time ran on by dt: a full day brings the pay day.
    virtual void PayDayIfDue(float dt) = 0;
    // The HUD's counter animations run down, also while the level is blocked.
    virtual void AgeCounters(float dt) = 0;
    virtual SavedValues& Saved() = 0;

protected:
    ~EconomyLink() = default;
};

// The link of its part (LevelParts.h), made beside the part's class.
template <>
struct LinkOfPart<LevelEconomy>
{
    using Type = EconomyLink;
};
extern template struct LevelPartFace<LevelEconomy, EconomyLink>;
