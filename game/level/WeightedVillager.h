#pragma once
// A villager with the weight a choice gives it: recruiting workers and sending
// someone to fetch a pile both weigh the villagers and take the heaviest.
#include <algorithm>
#include <vector>

class Worker;

struct WeightedVillager
{
    Worker* villager;
    float weight;
};

// Highest first; equal weights keep their order.
inline void SortByFallingWeight(std::vector<WeightedVillager>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const WeightedVillager& a, const WeightedVillager& b)
                     { return a.weight > b.weight; });
}
