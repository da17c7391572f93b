#pragma once
// A level with the HUD of a played level over it, goals whose outcome the
// test decides, and frames driven through the widget manager as the game
// drives them.
#include "framework/core/TextConversion.h"
#include "framework/graphics/Canvas.h"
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
#include "tests/support/RecordingDevice.h"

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

    // The tooltip the HUD draws now, as the player sees it: which one by the
    // place its plate stands at (the money, wood and food counters', the
    // expert bar's and the expert star's), and the plate's opacity byte; tip
    // -1 while none is drawn.
    struct DrawnTip
    {
        int tip = -1;
        int alpha = -1;
    };
    DrawnTip Tooltip()
    {
        static const Vector2 plates[HudTooltip::Count] = {
            {416, 40}, {646, 34}, {786, 34}, {31, 180}, {81, 0}};
        RecordingDevice device;
        Canvas canvas(&device, 1024, 768);
        level.GetLevelHud().GetDisplay()->OnDraw(&canvas);
        canvas.Finish();
        DrawnTip shown;
        for (const Bitmap* plate : {tipMedium, tipSmall})
            for (const RecordingDevice::Quad& q : device.With(plate))
                for (int tip = 0; tip < HudTooltip::Count; ++tip)
                    if (q.Left() == plates[tip].x && q.Top() == plates[tip].y)
                        shown = {tip, q.GetColor().alpha};
        return shown;
    }

    GoalsPanel& Panel() { return *level.GetLevelHud().GetDisplay()->GetGoalsPanel(); }
    GoalIndicator& Badge(const Goal* goal) { return *Panel().FindIndicator(goal); }
    int Sounds(const std::string& name) { return int(services.Only("sound " + name).size()); }

    LogCapture logs;
    FakeGameServices services;
    // The tooltips' plates, told apart by their sizes.
    Bitmap* tipMedium = services.AddImage("Images/Hud/ConstructionTipMedium", 220, 100);
    Bitmap* tipSmall = services.AddImage("Images/Hud/ConstructionTipSmall", 160, 80);
    LevelScreen level{services.Links()};
};
