#pragma once
// The process-wide levels list as one test sets it: the career levels by
// name and the menu level, put back as they were when the scope ends, so
// that one test's list never reaches the next.
#include "game/app/career/LevelsDescription.h"

#include <initializer_list>

class LevelsListScope
{
public:
    LevelsListScope(std::initializer_list<const char*> careerNames, const char* menuName = "menu")
        : kept(GetLevelsDescription())
    {
        LevelsDescription& levels = GetLevelsDescription();
        levels.careerLevels.RemoveAll();
        for (const char* name : careerNames)
        {
            LevelDescription level;
            level.name = name;
            levels.careerLevels.Add(level);
        }
        levels.menuLevel = LevelDescription();
        levels.menuLevel.name = menuName;
    }
    ~LevelsListScope() { GetLevelsDescription() = kept; }
    LevelsListScope(const LevelsListScope&) = delete;
    LevelsListScope& operator=(const LevelsListScope&) = delete;

private:
    LevelsDescription kept;
};
