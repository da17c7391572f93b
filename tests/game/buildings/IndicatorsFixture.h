#pragma once
// A level whose main building, house, cauldron and gold field stand on the
// grid with pictures, so that the pointer can rest on them, their icons and
// labels come and their icon buttons pop up; the frames are run through the
// widget manager as the game runs them.
#include "game/app/common/Balance.h"
#include "game/app/common/ItemType.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingIconButton.h"
#include "game/decor/ScreenFade.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/BuildingOverlayView.h"
#include "tests/game/support/HourglassPictures.h"
#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <initializer_list>

inline const char* const kIndicatorsBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance>\n"
    "<Constructions>\n"
    "  <MainBuilding squaresOccupied=\"3 3\" income=\"4\"/>\n"
    "  <House squaresOccupied=\"2 2\" cost=\"Gold:30,Wood:10\" costTime=\"10\" "
    "maxConstructors=\"2\" feeBonus=\"Gold:3\"><Upgrade cost=\"Wood:20\" costTime=\"6\" "
    "feeBonus=\"Gold:5\"/></House>\n"
    "  <Cauldron squaresOccupied=\"2 2\"/>\n"
    "  <GoldField squaresOccupied=\"2 2\" resourceDeposit=\"30\" cost=\"Wood:5\" "
    "incomeTime=\"10\" maxWorkers=\"2\"/>\n"
    "  <Statue squaresOccupied=\"1 1\" range=\"2\" givenBonus=\"0.2\"/>\n"
    "</Constructions>\n"
    "</Balance>\n";

struct IndicatorsFixture : testing::Test
{
    static constexpr int kKinds[] = {BuildingType::MainBuilding, BuildingType::House,
                                     BuildingType::Cauldron, BuildingType::GoldField,
                                     BuildingType::Statue};

    IndicatorsFixture()
    {
        // The pictures have no pixels to hit: the interface rectangle takes
        // the pointer.
        Balance::selectionBuildingOfPixels = false;
        services.widgets.SetRect(Rect(0.0f, 0.0f, 1024.0f, 768.0f));
        services.widgets.AddChild(&level);
        level.SetSize(1024.0f, 768.0f);
        level.GetProperties().SetAmbientColor(Color(255, 255, 255));
        // The level's opening fade is over: it takes no pointer.
        if (ScreenFade* fade = level.GetFlow().GetScreenFade())
            fade->SetHitTestable(false);
        // Nor does the hint overlay, past the level's first second.
        if (LevelHintOverlay* overlay = level.GetHintOverlay())
            overlay->SetHitTestable(false);
        for (int kind : kKinds)
            buildingKindResources[kind].images.Add(
                services.AddImage(std::string("kind") + std::to_string(kind), 120, 100));
        atlas = services.AddImage("Images/Constructions/IconSpecialEvent", 300, 50);
        services.AddImage("Images/Constructions/ActionIcons", 960, 240);
    }
    ~IndicatorsFixture() override
    {
        for (int kind : kKinds)
            buildingKindResources[kind].Reset();
        services.widgets.RemoveChild(&level);
    }

    Building* Place(int type, int column, int row)
    {
        return PlaceOnLevel(level, type, column, row);
    }
    // The pointer rests on the middle of the building's interface.
    void PointAt(const Building* building)
    {
        const Rect r = building->GetScreenInterfaceRect();
        services.MoveMouse(static_cast<int>(r.x + r.w / 2.0f), static_cast<int>(r.y + r.h / 2.0f));
    }
    void PointAway() { services.MoveMouse(2, 760); }
    // Frames of the whole widget tree, as the game runs them.
    void Frames(int count, float dt = 0.02f)
    {
        for (int i = 0; i < count; ++i)
            services.widgets.Update(dt);
    }
    // The player's profile holds the fireworks (or, owned false, not).
    void OwnFireworks(bool owned = true)
    {
        services.Profile().SetItem(ItemType::ItemFireworks, owned);
        level.GetEconomy().ApplyItemBonuses();
    }

    LogCapture logs;
    // Before the level: its buildings take the hourglass when they are made.
    HourglassPictures hourglass;
    FakeGameServices services;
    LevelScreen level{services.Links()};
    // After the level: it is made under the defaults, and the test's balance
    // goes before the level does.
    BalanceScope balance{kIndicatorsBalance};
    Bitmap* atlas = nullptr;
    // The action icons the buildings draw over themselves.
    BuildingOverlayView icons;
};
