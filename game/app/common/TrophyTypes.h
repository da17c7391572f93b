#pragma once

// The trophy types: each indexes a trophy's counter and grade in the profile,
// its silver and gold needs in the balance, its picture and its text.
namespace TrophyType
{
enum : int
{
    Bar = 0,
    Bath = 1,
    Theatre = 2,
    Dino = 3,
    Axe = 4,
    Stovik = 5,
    Enemy = 6,
    Decor = 7,
    Food = 8,
    Bucket = 9,
    Chest = 10,
    Expert = 11,
    Count = 12,
};
} // namespace TrophyType
