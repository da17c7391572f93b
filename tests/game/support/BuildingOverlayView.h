#pragma once
// What a building shows over itself, where the player sees it: the building's
// overlay is drawn on a recording device. The cell it cuts from
// "Images/Constructions/ActionIcons" tells which action icon it is (the row
// below a cell is the same icon greyed: a request that cannot be had, or work
// nobody does), its alpha how far it has faded in; the pile mark
// ("Images/Constructions/Happiness1") calls the player to a pile the building
// dropped; the progress pie stands on "Images/Constructions/ProgressBarEmpty";
// "Images/Constructions/IconCannotConstruct" over a building not yet put down
// says that it may not stand there; "Images/Hud/ConstructionInfoCloud"
// tells, once the pointer has rested, what the building gives. The dust a
// building raises at work, and the burst when work is done, are puffs of
// "Images/Particles/ConstructSmoke0" to 2 ("WorkSmoke0" to 2 over a garbage
// heap) drawn over it.
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/GameServices.h"
#include "game/buildings/Building.h"
#include "game/level/LevelScreen.h"
#include "tests/support/RecordingDevice.h"

#include <cstdint>
#include <string>
#include <vector>

class BuildingOverlayView
{
public:
    struct Shown
    {
        bool drawn = false;
        // The top-left texel of the cell drawn.
        float u = 0.0f;
        float v = 0.0f;
        uint8_t alpha = 0;
        // The middle of the icon, in the building's own coordinates.
        Vector2 centre;
    };

    // The icon the building draws now (drawn false: none).
    Shown Of(Building& building)
    {
        Shown shown;
        Bitmap* sheet = Sheet(building);
        if (sheet == nullptr)
            return shown;
        Draw(building);
        for (const RecordingDevice::Quad& quad : device.With(sheet))
        {
            shown.drawn = true;
            shown.u = quad.quad.u[0];
            shown.v = quad.quad.v[0];
            shown.alpha = quad.GetColor().alpha;
            shown.centre =
                Vector2((quad.Left() + quad.Right()) / 2.0f, (quad.Top() + quad.Bottom()) / 2.0f);
        }
        return shown;
    }
    // The building draws the icon of the code, lit.
    bool ShowsLit(Building& building, int code) { return Shows(building, code, 0.0f); }
    // The building draws the icon of the code, greyed.
    bool ShowsGreyed(Building& building, int code) { return Shows(building, code, 60.0f); }
    // The building draws the icon of the code, lit or greyed.
    bool ShowsIcon(Building& building, int code)
    {
        return ShowsLit(building, code) || ShowsGreyed(building, code);
    }
    // The building draws no icon at all.
    bool ShowsNone(Building& building) { return !Of(building).drawn; }
    // The building calls the player to the pile it dropped.
    bool ShowsPileMark(Building& building)
    {
        return Draws(building, "Images/Constructions/Happiness1");
    }
    // A building still being put down warns that it cannot stand where it
    // is (the fixture must give the level the warning's picture).
    bool ShowsCannotConstruct(Building& building)
    {
        return Draws(building, "Images/Constructions/IconCannotConstruct");
    }
    // The building shows the progress pie of its action.
    bool ShowsProgress(Building& building)
    {
        return Draws(building, "Images/Constructions/ProgressBarEmpty");
    }

    // How many puffs of dust the building draws over itself now (the
    // fixture must give the level the dust's pictures).
    int DustShown(Building& building)
    {
        LevelScreen* level = building.GetLevel();
        if (level == nullptr)
            return 0;
        Draw(building);
        int puffs = 0;
        for (const char* smoke : {"Images/Particles/ConstructSmoke", "Images/Particles/WorkSmoke"})
            for (int frame = 0; frame < 3; ++frame)
            {
                const std::string name = smoke + std::to_string(frame);
                Bitmap* picture = level->GetServices().GetImage(name.c_str());
                if (picture != nullptr)
                    puffs += static_cast<int>(device.With(picture).size());
            }
        return puffs;
    }

    // The building shows its reach: the frame of "Images/Grid/DecorRadius1"
    // to 9 it draws over the grid above everything else.
    bool ShowsRange(Building& building)
    {
        LevelScreen* level = building.GetLevel();
        if (level == nullptr)
            return false;
        device.RecordAfresh([&](Canvas* canvas) { building.DrawTopPass(canvas); });
        for (int i = 1; i <= 9; ++i)
        {
            const std::string name = "Images/Grid/DecorRadius" + std::to_string(i);
            Bitmap* piece = level->GetServices().GetImage(name.c_str());
            if (piece != nullptr && !device.With(piece).empty())
                return true;
        }
        return false;
    }

    // How far the information cloud that tells what the building gives has
    // faded in under a resting pointer, 0 to 255; -1 while it is not drawn.
    int InfoCloudAlpha(Building& building)
    {
        LevelScreen* level = building.GetLevel();
        Bitmap* cloud = level == nullptr
                            ? nullptr
                            : level->GetServices().GetImage("Images/Hud/ConstructionInfoCloud");
        if (cloud == nullptr)
            return -1;
        device.RecordAfresh([&](Canvas* canvas) { building.DrawInfo(canvas); });
        const std::vector<RecordingDevice::Quad> drawn = device.With(cloud);
        return drawn.empty() ? -1 : drawn[0].GetColor().alpha;
    }

private:
    void Draw(Building& building)
    {
        device.RecordAfresh([&](Canvas* canvas) { building.DrawOverlay(canvas); });
    }
    // The overlay draws the picture of the name.
    bool Draws(Building& building, const char* name)
    {
        LevelScreen* level = building.GetLevel();
        Bitmap* picture = level == nullptr ? nullptr : level->GetServices().GetImage(name);
        if (picture == nullptr)
            return false;
        Draw(building);
        return !device.With(picture).empty();
    }
    static Bitmap* Sheet(const Building& building)
    {
        LevelScreen* level = building.GetLevel();
        return level == nullptr ? nullptr
                                : level->GetServices().GetImage("Images/Constructions/ActionIcons");
    }
    bool Shows(Building& building, int code, float row)
    {
        float x = 0.0f, y = 0.0f;
        const bool small = building.GetFootprintWidth() == 1 && building.GetFootprintHeight() == 1;
        if (!GetActionIconCell(code, small, building.GetProducedResource(),
                               building.GetBuildingType(), x, y))
            return false;
        const Shown shown = Of(building);
        return shown.drawn && shown.u == x && shown.v == y + row;
    }

    RecordingDevice device;
};
