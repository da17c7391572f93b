#pragma once
// What completing a career level does to the player's career: the level's
// record, the unlock of the next level and the end of the career.
#include <cstdint>

class PlayerProfile;
struct ProfileLevelNames;

// The figures of a won level that its record is made of.
struct CompletedLevel
{
    int32_t days = 0;
    float playTime = 0;   // seconds played
    float expertTime = 0; // seconds; 0 or less: the level has none
    int32_t scoreParts[5] = {};
};

struct CareerStep
{
    bool unlocked = false; // a level the player had not reached is open now
    bool finished = false; // the last career level was completed
};

// Records the completion of the profile's current career level and moves the
// profile on. `careerCount` is the number of career levels.
CareerStep RecordCareerCompletion(PlayerProfile& profile, const CompletedLevel& level,
                                  int32_t careerCount, const ProfileLevelNames& levels);
