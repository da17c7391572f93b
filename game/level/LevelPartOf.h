#pragma once
// The bodies of what a level's part needs its class for (LevelParts.h). Only
// a part's own file includes this, after the part's class, and makes them
// for its part; every other file reaches them through those.
#include "game/level/LevelParts.h"

template <class Part>
Part* LevelPartOf<Part>::Make(LevelScreen& level)
{
    return new Part(level);
}

template <class Part>
void LevelPartOf<Part>::Delete(Part* part)
{
    delete part;
}

template <class Part, class Face>
Face& LevelPartFace<Part, Face>::Of(Part& part)
{
    return part;
}
