#pragma once
// What a goal's HUD entry shows under its text ("3 left"), read in a text the
// tests set: the count a goal has reached, as the player sees it.
#include "framework/core/TextConversion.h"
#include "framework/core/WString.h"
#include "game/level/goals/Goal.h"
#include "tests/game/support/CommonTextScope.h"

#include <string>

// The HUD's "n left" under a goal's entry, in a text the tests can read;
// the table's own text comes back when the scope ends.
class RemainTextScope : public CommonTextScope
{
public:
    RemainTextScope() : CommonTextScope("Hud.Goal.Remain", u"%ls left") {}
};

// What the goal's HUD entry shows under its text ("3 left"), as UTF-8.
inline std::string ProgressOf(const Goal& goal)
{
    return WideToNarrow(goal.GetProgressText()).c_str();
}
