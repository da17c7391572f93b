#pragma once
// What a goal's HUD entry shows under its text ("3 left"), read in a text the
// tests set: the count a goal has reached, as the player sees it.
#include "framework/core/TextConversion.h"
#include "framework/core/WString.h"
#include "framework/text/TextTable.h"
#include "game/app/common/CommonTexts.h"
#include "game/level/goals/Goal.h"

#include <string>

// The HUD's "n left" under a goal's entry, in a text the tests can read;
// the table's own text comes back when the scope ends.
class RemainTextScope
{
public:
    RemainTextScope()
    {
        had = TextTable::Find(kKey, kept);
        TextTable::Add(kKey, u"%ls left");
        LoadCommonTexts();
    }
    ~RemainTextScope()
    {
        TextTable::Add(kKey, had ? kept : WString());
        LoadCommonTexts();
    }
    RemainTextScope(const RemainTextScope&) = delete;
    RemainTextScope& operator=(const RemainTextScope&) = delete;

private:
    static constexpr const char* kKey = "Hud.Goal.Remain";
    bool had = false;
    WString kept;
};

// What the goal's HUD entry shows under its text ("3 left"), as UTF-8.
inline std::string ProgressOf(const Goal& goal)
{
    return WideToNarrow(goal.GetProgressText()).c_str();
}
