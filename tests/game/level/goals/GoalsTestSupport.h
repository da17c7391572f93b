#pragma once
// A level with buildings placed on it, villagers at work and income as the
// test sets them (LevelFixture.h), and goals made from element records as a
// level file gives them.
#include "framework/core/TextConversion.h"
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/decor/ScreenFade.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/GoalKinds.h"
#include "game/level/goals/LevelGoals.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/GoalProgressText.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Attributes = std::vector<std::pair<std::string, std::string>>;

inline LevelElement Element(const std::string& name, const Attributes& attributes = {})
{
    LevelElement element;
    element.name = Utf8ToWide(String(name.c_str()));
    for (const auto& [key, value] : attributes)
        element.attributes.push_back(
            {Utf8ToWide(String(key.c_str())), Utf8ToWide(String(value.c_str()))});
    return element;
}

// Footprints and levels the tests rely on: a House has two upgrades; and the
// workplaces of villagers and the buildings of income.
inline const std::string kGoalsTestBalance =
    std::string("<?xml version=\"1.0\"?>\n"
                "<Balance><Constructions>\n"
                "  <MainBuilding squaresOccupied=\"3 3\"/>\n"
                "  <House squaresOccupied=\"2 2\"><Upgrade/><Upgrade/></House>\n") +
    kWorkplaceRecords + "</Constructions></Balance>\n";

struct GoalsFixture : testing::Test
{
    GoalsFixture()
    {
        services.widgets.AddChild(&level);
        // Shown levels fade in first; the goals' tests start after it.
        if (Widget* fade = level.GetFlow().GetScreenFade(); fade->GetParent() != nullptr)
            fade->GetParent()->RemoveChild(fade);
    }
    ~GoalsFixture() override { services.widgets.RemoveChild(&level); }

    // The goal of the element, added to the level.
    template <typename G = Goal>
    G* Add(const std::string& name, const Attributes& attributes = {})
    {
        std::unique_ptr<Goal> goal = CreateGoalFromXml(Element(name, attributes), level);
        EXPECT_NE(goal, nullptr) << name;
        G* typed = dynamic_cast<G*>(goal.get());
        EXPECT_NE(typed, nullptr) << name;
        level.GetGoals().Add(std::move(goal));
        return typed;
    }

    // A building of the type standing on the level at the square, with the
    // attributes of its level-file element.
    Building* Place(int type, int column, int row, const Attributes& attributes = {})
    {
        std::unique_ptr<Building> building = CreateBuilding(type);
        building->ReadXml(Element("Building", attributes));
        return PlaceOnLevel(level, std::move(building), column, row);
    }

    void Frame() { level.GetGoals().Update(); }

    LogCapture logs;
    RemainTextScope remainText;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    // After the level: it is made under the defaults, and the test's balance
    // goes before the level does.
    BalanceScope balance{kGoalsTestBalance};
};
