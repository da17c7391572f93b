#pragma once
// What a level is told of its place in the career when it starts: the career
// flow decides it, the level is made with it.
#include "framework/core/String.h"

struct LevelStart
{
    String name;                 // the level's file name without folder and extension
    String music;                // the track the level plays; empty: a random one
    bool menu = false;           // the main menu's background level
    bool fireAvailable = true;   // fires may burn buildings out (the levels list)
    bool wishesAvailable = true; // villagers get wishes (the levels list)
};
