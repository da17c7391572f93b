// The HUD's pictures in the letterbox bars beside the screen: full strength
// over the level, fading as the world map's level panel covers the level,
// and gone while a hidden-object scene stands in the level's place.
#include "HudTestSupport.h"

#include "game/level/LevelView.h"
#include "tests/game/app/widgets/GameWidgetsTestSupport.h"

#include <gtest/gtest.h>

namespace
{

struct SideCase
{
    const char* what;
    int panelCover; // -1: the panel is not on the screen
    bool hiddenObjects;
    int alpha;
};

class HudSidePictures : public HudFixture, public testing::WithParamInterface<SideCase>
{
};

TEST_P(HudSidePictures, TheirAlphaFollowsWhatCoversTheLevel)
{
    const SideCase c = GetParam();
    Bitmap* top = services.AddImage("Images/Hud/ExpertBarEmpty_Top_wide", 90, 60);
    Bitmap* left = services.AddImage("Images/Hud/HudBottom_wideLeft", 80, 100);
    Bitmap* right = services.AddImage("Images/Hud/HudBottom_wideRight", 70, 100);
    Hud& hud = Show();
    Run(1.1f); // the HUD has slid in
    services.levelPanelCoverAlpha = c.panelCover;
    // The HUD only asks whether a scene is shown; it never touches it.
    int scene = 0;
    if (c.hiddenObjects)
        level.GetView().SetActiveHiddenObjectScreen(reinterpret_cast<HiddenObjectScreen*>(&scene));

    gamewidgets_test::DrawRig draw;
    hud.DrawBorders(&draw.canvas, IntRect(-128, 0, 128, 768), IntRect(1024, 0, 128, 768));
    draw.canvas.Finish();
    level.GetView().SetActiveHiddenObjectScreen(nullptr);
    int pictures = 0;
    for (const gamewidgets_test::DrawnQuad& quad : draw.device.drawn)
    {
        if (quad.texture != top && quad.texture != left && quad.texture != right)
            continue;
        ++pictures;
        EXPECT_EQ(quad.color.alpha, c.alpha) << c.what;
    }
    // A picture at alpha 0 may be left out; every one drawn has the alpha.
    if (c.alpha > 0)
    {
        EXPECT_EQ(pictures, 3) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryCover, HudSidePictures,
    testing::Values(SideCase{"over the level", -1, false, 255},
                    SideCase{"the panel's map not yet over the level", 0, false, 255},
                    SideCase{"the panel's map half over the level", 128, false, 127},
                    SideCase{"the panel's map wholly over the level", 255, false, 0},
                    SideCase{"a hidden-object scene", -1, true, 0},
                    SideCase{"a hidden-object scene under the panel", 100, true, 0}));

} // namespace
