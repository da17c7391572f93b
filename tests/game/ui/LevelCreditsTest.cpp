// The credits at the end of the career: the ending level makes its credits
// dialog when it is won, the level-end caption hands over to it instead of
// the box, and its Ok ends the level through the application. And the show
// every won level puts on over itself.
#include "DialogsTestSupport.h"
#include "framework/app/KeyCodes.h"
#include "game/app/widgets/ImageButton.h"
#include "game/decor/FallingSpritesOverlay.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/ui/CreditsDialog.h"
#include "game/ui/LevelEndScreen.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/support/LevelEndShow.h"
#include "tests/support/WidgetSearch.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dialogs_test;

namespace
{

// A level without goals: it is won on its first frame after its opening fade.
struct WonLevelFixture : ::testing::Test
{
    void Start(bool ending)
    {
        TextTable::Add("Credits.Text", u"Team\nAnn");
        level.GetFlow().MakeGameMenuAndLevelEnd();
        if (ending)
            level.GetFlow().SetCreditsHost(&rig.host);
        rig.Manager().AddChild(&level);
        rig.Run(1.0f);
    }
    ~WonLevelFixture() override
    {
        if (level.GetParent() != nullptr)
            rig.Manager().RemoveChild(&level);
    }

    // The level-end screen and the credits where the player sees them: on
    // the screen the level is shown on.
    LevelEndScreen* EndScreen() { return FindShown<LevelEndScreen>(&rig.Manager()); }
    CreditsDialog* Credits() { return FindShown<CreditsDialog>(&rig.Manager()); }

    DialogRig rig;
    LevelScreen level{rig.services.Links()};
};

TEST_F(WonLevelFixture, AnOrdinaryWonLevelShowsTheBoxAndMakesNoCredits)
{
    Start(false);
    ASSERT_TRUE(level.GetFlow().IsLevelCompleted());
    EXPECT_FALSE(level.GetFlow().IsGameEndLevel());
    ASSERT_NE(EndScreen(), nullptr);
    EXPECT_NE(EndScreen()->GetParent(), nullptr);
    // Past the caption the box comes, and no credits ever do.
    rig.Run(3.0f);
    ASSERT_NE(EndScreen(), nullptr);
    EXPECT_GT(EndScreen()->GetFade(), 0.0f);
    EXPECT_EQ(Credits(), nullptr);
}

TEST_F(WonLevelFixture, TheWonEndingShowsTheCreditsAfterTheCaptionAndOkEndsTheLevel)
{
    Start(true);
    ASSERT_TRUE(level.GetFlow().IsLevelCompleted());
    EXPECT_TRUE(level.GetFlow().IsGameEndLevel());
    LevelEndScreen* screen = EndScreen();
    ASSERT_NE(screen, nullptr);
    // Without letters the caption leaves at once and the credits come.
    rig.Run(1.5f);
    CreditsDialog* credits = Credits();
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->IsShown());
    EXPECT_NE(credits->GetParent(), nullptr);
    rig.Run(1.5f);
    // It has popped in to its full size: its appear sound has played.
    ASSERT_EQ(Only(rig.log, "dialogAppear"), Log{"sound Sounds/dialogAppear"});
    // The box of the level end never comes.
    EXPECT_EQ(screen->GetFade(), 0.0f);

    const size_t before = rig.log.size();
    rig.Click(440 + 72, 602 + 20);
    rig.Step(0.02f);
    const Log calls = Only(rig.Since(before), "Transition");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "StartLevelTransition 6 0");
    EXPECT_FALSE(credits->IsShown());
    // A second Ok (the key) ends nothing more.
    credits->OnKeyDown(platform::Key::Return);
    EXPECT_EQ(Only(rig.Since(before), "Transition").size(), 1u);
}

TEST_F(WonLevelFixture, TheCreditsLeaveTheTreeWithTheLevel)
{
    Start(true);
    rig.Run(1.5f);
    CreditsDialog* credits = Credits();
    ASSERT_NE(credits, nullptr);
    ASSERT_NE(credits->GetParent(), nullptr);
    rig.Manager().RemoveChild(&level);
    EXPECT_EQ(credits->GetParent(), nullptr);
    EXPECT_EQ(Credits(), nullptr);
}

} // namespace

// Within the expert time the player earns the expert trophy; past it the
// show only dims the screen. Either way the play stops at once (the score
// must not move behind the box), the music fades out over three seconds and
// five fireworks burst over the level until it leaves the screen.
struct WonShowCase
{
    const char* name;
    float expertTime;
    int expertTrophies;
};

class WonLevelShow : public WonLevelFixture, public testing::WithParamInterface<WonShowCase>
{
};

TEST_P(WonLevelShow, StopsThePlayFadesTheMusicAndBurstsFireworksUntilTheLevelLeaves)
{
    level.GetProperties().SetExpertTime(GetParam().expertTime);
    rig.services.Profile();
    Start(false);
    const std::vector<FallingSpritesOverlay*> overlays = ShownFallingSprites(level);
    ASSERT_EQ(overlays.size(), 1u);
    FallingSpritesOverlay* overlay = overlays.front();
    EXPECT_EQ(overlay->GetParent(), level.GetHintOverlay()->GetProxyLayer());
    EXPECT_TRUE(level.GetFlow().IsGamePaused());
    EXPECT_EQ(Only(rig.log, "music").size(), 1u);
    EXPECT_EQ(Only(rig.log, "music (none) fade 3.0").size(), 1u);
    EXPECT_EQ(rig.services.Profile().trophies[TrophyType::Expert], GetParam().expertTrophies);

    const float playedAtTheEnd = level.GetClocks().GetPlayedTime();
    rig.Run(2.0f);
    EXPECT_EQ(overlay->GetDim(), 1.0f);
    EXPECT_EQ(level.GetClocks().GetPlayedTime(), playedAtTheEnd);
    const std::vector<ParticleEmitter*> fireworks = ShownLevelEndFireworks(level);
    ASSERT_EQ(static_cast<int>(fireworks.size()), LevelFlow::LevelEndFireworkCount);
    int bursting = 0;
    for (const ParticleEmitter* firework : fireworks)
    {
        EXPECT_EQ(firework->GetParent(), level.GetHintOverlay()->GetProxyLayer());
        EXPECT_TRUE(firework->IsActive());
        EXPECT_TRUE(firework->IsRegistered());
        if (firework->GetSystem().clock > 0.0f)
            ++bursting;
    }
    EXPECT_GE(bursting, 1);
    // The show runs once: later frames start no second one.
    EXPECT_EQ(Only(rig.log, "music (none)").size(), 1u);
    EXPECT_EQ(ShownFallingSprites(level).size(), 1u);
    EXPECT_EQ(static_cast<int>(ShownLevelEndFireworks(level).size()),
              LevelFlow::LevelEndFireworkCount);

    rig.Manager().RemoveChild(&level);
    EXPECT_EQ(overlay->GetParent(), nullptr);
    for (const ParticleEmitter* firework : fireworks)
    {
        EXPECT_EQ(firework->GetParent(), nullptr);
        EXPECT_FALSE(firework->IsRegistered());
    }
}

INSTANTIATE_TEST_SUITE_P(Expert, WonLevelShow,
                         testing::Values(WonShowCase{"WithinTheExpertTime", 600.0f, 1},
                                         WonShowCase{"PastTheExpertTime", -1.0f, 0}),
                         [](const testing::TestParamInfo<WonShowCase>& info)
                         { return std::string(info.param.name); });
