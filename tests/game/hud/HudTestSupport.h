#pragma once
// A level with the HUD of a played level over it, goals whose outcome the
// test decides, and frames driven through the widget manager as the game
// drives them.
#include "framework/core/TextConversion.h"
#include "framework/gui/Widget.h"
#include "game/decor/ScreenFade.h"
#include "game/hud/GoalIndicator.h"
#include "game/hud/GoalsPanel.h"
#include "game/hud/Hud.h"
#include "game/hud/LevelHud.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "game/ui/LevelFlow.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A goal that is met when the test says so, and counts what the test says.
class ScriptedGoal : public Goal
{
public:
    ScriptedGoal(LevelScreen& level, const char* id) : Goal(GoalKind::Population, level)
    {
        ParseAttribute(u"id", NarrowToWide(String(id)));
    }
    bool IsCompleted() override { return met; }
    bool CountsBuilding(int32_t code, Building* building) const override
    {
        (void)code, (void)building;
        return countsBuildings;
    }
    bool CountsWish(int32_t code, Stovik* villager) const override
    {
        (void)code, (void)villager;
        return countsWishes;
    }

    bool met = false;
    bool countsBuildings = true;
    bool countsWishes = true;
};

struct HudFixture : testing::Test
{
    ~HudFixture() override
    {
        if (level.GetParent() != nullptr)
            services.widgets.RemoveChild(&level);
    }

    // A started goal of the level (the HUD must not be shown yet).
    ScriptedGoal* AddGoal(const char* id, bool start = true)
    {
        auto goal = std::make_unique<ScriptedGoal>(level, id);
        ScriptedGoal* raw = goal.get();
        if (start)
            raw->Start();
        level.GetGoals().Add(std::move(goal));
        return raw;
    }

    // Gives the level its HUD and shows both; the opening fade is skipped.
    Hud& Show()
    {
        level.GetLevelHud().SetUp();
        services.widgets.AddChild(&level);
        if (Widget* fade = level.GetFlow().GetScreenFade(); fade->GetParent() != nullptr)
            fade->GetParent()->RemoveChild(fade);
        return *level.GetLevelHud().GetDisplay();
    }

    // Frames of `step` seconds through the widget manager.
    void Run(float seconds, float step = 0.05f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += step)
            services.widgets.Update(step);
    }

    GoalsPanel& Panel() { return *level.GetLevelHud().GetDisplay()->GetGoalsPanel(); }
    GoalIndicator& Badge(const Goal* goal) { return *Panel().FindIndicator(goal); }
    int Sounds(const std::string& name) { return int(services.Only("sound " + name).size()); }

    LogCapture logs;
    FakeGameServices services;
    LevelScreen level{services.Links()};
};
