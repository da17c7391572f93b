#pragma once
// The villager's task codes (the `task` of its commands) that buildings,
// collectables and the villager's own services give or test.
#include <cstdint>

namespace VillagerTask
{
inline constexpr int32_t Idle = 0;
inline constexpr int32_t Resume = 1;
inline constexpr int32_t Refresh = 2;
inline constexpr int32_t GoHome = 3; // also: asleep at home
inline constexpr int32_t Work = 4;
inline constexpr int32_t Visit = 5;
inline constexpr int32_t NextJob = 6;
inline constexpr int32_t Build = 7;
inline constexpr int32_t Talk = 8;
inline constexpr int32_t Fetch = 9;
inline constexpr int32_t Queue = 10;
inline constexpr int32_t LeaveLevel = 12;
inline constexpr int32_t Homeless = 13;
inline constexpr int32_t FirePanic = 14;
inline constexpr int32_t Strike = 15;
inline constexpr int32_t RideDragon = 18;
inline constexpr int32_t Flee = 20;
inline constexpr int32_t Hold = 25;
} // namespace VillagerTask
