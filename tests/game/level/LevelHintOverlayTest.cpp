// The level's hints: arrows at entities and points by their place texts,
// rings around entities and free rectangles, their fading and removal, the
// release of an entity's hints when it goes, the ripples of ground clicks and
// the overlay that swallows clicks at the level's start.
#include "game/level/LevelHintOverlay.h"
#include "game/app/common/BuildingType.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/Stovik.h"
#include "game/decor/ParticleEmitter.h"
#include "game/decor/SparkleRing.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelScreen.h"
#include "game/scripts/LevelScriptServices.h"
#include "game/ui/LevelFlow.h"
#include "tests/support/FakeGameServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

namespace
{

// Drives a level's hints through short place texts such as "Entity.home,90" and reads the results
// back from the overlay's lists of arrows, highlight rings and ripples. The level sits in the fake
// services' widget manager, so Run moves the level, its hints and the deferred deletion of widgets
// together. Changes made by a call show at once in the lists, while fades and removals need
// frames. The fixture holds the level by value, so it has to leave the widget tree before it is
// destroyed.
struct HintFixture : testing::Test
{
    HintFixture()
    {
        // The entity gets its name first, because the place texts of the tests find it as "home".
        home->SetName("home");
        home->SetSize(80, 60);
        level.AddEntity(home);
        home->SetMapPosition(400, 300);
        services.widgets.AddChild(&level);
    }
    // The manager holds a plain pointer to the level and outlives it, since members are destroyed
    // in reverse order.
    ~HintFixture() override { services.widgets.RemoveChild(&level); }

    // Frames of the whole widget tree, the level's clock included.
    void Run(float seconds)
    {
        // A part of a step counts as a full frame: 0.3 gives three updates of 0.1 s, and 0.25
        // would give three as well.
        for (float t = 0; t < seconds; t += 0.1f)
            services.widgets.Update(0.1f);
    }
    // The decor makes the hints' rings as sparkle rings.
    SparkleRing* Ring(size_t index) const
    {
        // An index past the end throws from at(), and a highlight of another type comes back as
        // null.
        return dynamic_cast<SparkleRing*>(hints.GetHighlights().at(index));
    }
    bool InProxy(const SparkleRing* ring) const
    {
        return ring->GetParent() == level.GetHintOverlay()->GetProxyLayer();
    }

    FakeGameServices services;
    // Declared after the services because it is built from their links, and before hints, which
    // refers to the overlay inside it.
    LevelScreen level{services.Links()};
    LevelHintOverlay& hints = *level.GetHintOverlay();
    // Handed to the level in the constructor and not deleted here. After RemoveEntity(home, true)
    // and a further frame the pointer must not be used.
    LevelEntity* home = new LevelEntity(EntityBuilding);
};

} // namespace

TEST_F(HintFixture, ArrowPlacesAddAnArrowAtAnEntityOrAPointOrNothing)
{
    struct Case
    {
        const char* place;
        bool added;
        bool atEntity;
        float angle;
    };
    // The word before the dot may be "Entity" or "building", and case does not matter. A number
    // after the name is the angle, 0 when left out. Without a name the first two numbers are the
    // point and a third is the angle, so "300,200,270" is the point (300, 200) at 270. A single
    // number or an unknown name adds nothing.
    const Case cases[] = {
        {"Entity.home", true, true, 0.0f},
        {"building.HOME,180", true, true, 180.0f},
        {"300,200", true, false, 0.0f},
        {"300,200,270", true, false, 270.0f},
        {"Entity.nobody", false, false, 0.0f},
        {"300", false, false, 0.0f},
        {"", false, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        // A new level for each case keeps the expected count at 0 or 1. It never joins the widget
        // tree, so the arrow must be complete without a frame having run.
        LevelScreen fresh(services.Links());
        LevelEntity* entity = new LevelEntity(EntityBuilding);
        entity->SetName("home");
        fresh.AddEntity(entity);
        LevelHintOverlay& overlay = *fresh.GetHintOverlay();
        overlay.AddArrow(c.place);
        ASSERT_EQ(overlay.GetArrows().size(), c.added ? 1u : 0u) << c.place;
        if (!c.added)
            continue;
        const LevelHintOverlay::Arrow& arrow = overlay.GetArrows()[0];
        EXPECT_EQ(arrow.entity, c.atEntity ? entity : nullptr) << c.place;
        EXPECT_FLOAT_EQ(arrow.angle, c.angle) << c.place;
        EXPECT_TRUE(arrow.shown);
        if (!c.atEntity)
        {
            EXPECT_FLOAT_EQ(arrow.target.x, 300.0f);
            EXPECT_FLOAT_EQ(arrow.target.y, 200.0f);
            // A fixed point gets its sparkles at once.
            EXPECT_NE(arrow.sparkles, nullptr);
        }
    }
}

TEST_F(HintFixture, TheSameArrowTwiceIsOneAndHidingThenAddingShowsItAgain)
{
    hints.AddArrow("Entity.home,90");
    // The spelling differs in case alone, so this must find the first arrow and not add a second
    // one.
    hints.AddArrow("ENTITY.HOME,90");
    ASSERT_EQ(hints.GetArrows().size(), 1u);
    // An arrow at an entity aims at the point of its edge that belongs to the angle, not at its
    // centre.
    EXPECT_EQ(hints.GetArrows()[0].target, home->GetEdgePoint(90));

    Run(1.0f);
    EXPECT_FLOAT_EQ(hints.GetArrows()[0].alpha, 1.0f);
    hints.HideArrow("entity.home,90");
    // 0.2 s is long enough for the fade to have begun. With the 0.5 s that follow, the arrow is
    // fully gone after 0.7 s.
    Run(0.2f);
    EXPECT_FALSE(hints.GetArrows()[0].shown);
    EXPECT_LT(hints.GetArrows()[0].alpha, 1.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(hints.GetArrows()[0].alpha, 0.0f);
    // The record stays, to be shown again.
    hints.AddArrow("Entity.home,90");
    ASSERT_EQ(hints.GetArrows().size(), 1u);
    EXPECT_TRUE(hints.GetArrows()[0].shown);
}

TEST_F(HintFixture, HighlightPlacesMakeARingAroundAnEntityOrOverARectangleOrNothing)
{
    // A free rectangle takes exactly four numbers: three or five are refused, as are an unknown
    // entity and an empty text.
    for (const char* nothing : {"1,2,3", "1,2,3,4,5", "Entity.nobody", ""})
        hints.AddHighlight(nothing);
    EXPECT_TRUE(hints.GetHighlights().empty());

    hints.AddHighlight("Entity.home");
    hints.AddHighlight("100,120,60,40");
    ASSERT_EQ(hints.GetHighlights().size(), 2u);
    const SparkleRing* around = Ring(0);
    const SparkleRing* free = Ring(1);
    EXPECT_EQ(around->GetTarget(), home);
    // The ring carries its place text as its name.
    EXPECT_EQ(around->name, String("Entity.home"));
    EXPECT_EQ(free->GetTarget(), nullptr);
    // The first two numbers become the ring's position as they are, and the radii are half of the
    // last two: 60 by 40 gives 30 and 20.
    EXPECT_FLOAT_EQ(free->GetX(), 100.0f);
    EXPECT_FLOAT_EQ(free->GetY(), 120.0f);
    EXPECT_FLOAT_EQ(free->GetRadiusX(), 30.0f);
    EXPECT_FLOAT_EQ(free->GetRadiusY(), 20.0f);
    EXPECT_TRUE(InProxy(around));
    EXPECT_TRUE(InProxy(free));
}

TEST_F(HintFixture, RemoveHighlightDetachesTheRingAndDeletesItLater)
{
    hints.AddHighlight("10,20,30,40");
    hints.AddHighlight("Entity.home");
    // Kept as a pointer because the index moves: once this ring is removed, the ring around home
    // becomes number 0.
    SparkleRing* ring = Ring(0);
    hints.RemoveHighlight(ring);
    ASSERT_EQ(hints.GetHighlights().size(), 1u);
    EXPECT_EQ(Ring(0)->GetTarget(), home);
    // Reading the ring here is valid because no frame has run since its removal.
    EXPECT_EQ(ring->GetParent(), nullptr);
    // A ring it does not list (already removed) is left alone.
    hints.RemoveHighlight(ring);
    hints.RemoveHighlight(nullptr);
    EXPECT_EQ(hints.GetHighlights().size(), 1u);
    // The widget manager deletes the ring at its next update (the sanitizer
    // run sees a double or missing delete).
    Run(0.1f);
}

TEST_F(HintFixture, AHiddenRingFadesOutAndIsRemovedByItself)
{
    hints.AddHighlight("Entity.home");
    Run(0.5f);
    // The ring is found by its place text, again without regard to case.
    hints.HideHighlight("ENTITY.home");
    Run(1.0f);
    EXPECT_TRUE(hints.GetHighlights().empty());
    // The ring must leave the layer that draws it as well as the list.
    EXPECT_TRUE(level.GetHintOverlay()->GetProxyLayer()->GetChildren().empty());
}

TEST_F(HintFixture, RemovingAnEntityLetsItsArrowAndRingFadeOutInPlace)
{
    hints.AddArrow("Entity.home");
    hints.AddHighlight("Entity.home");
    Run(0.3f);
    // A copy, since the arrow has to stay where it was once home can no longer be asked for its
    // edge.
    const Vector2 target = hints.GetArrows()[0].target;
    level.RemoveEntity(home, true);
    ASSERT_EQ(hints.GetArrows().size(), 1u);
    EXPECT_EQ(hints.GetArrows()[0].entity, nullptr);
    EXPECT_FALSE(hints.GetArrows()[0].shown);
    ASSERT_EQ(hints.GetHighlights().size(), 1u);
    EXPECT_EQ(Ring(0)->GetTarget(), nullptr);
    EXPECT_FALSE(Ring(0)->IsShown());
    // The entity is deleted; the hints run on without it.
    Run(1.0f);
    EXPECT_EQ(hints.GetArrows()[0].target, target);
    EXPECT_TRUE(hints.GetHighlights().empty());
}

TEST_F(HintFixture, TheOverlaySwallowsClicksForTheFirstSecondAndWhileTheScriptPauses)
{
    EXPECT_TRUE(hints.IsHitTestable());
    Run(0.5f);
    EXPECT_TRUE(hints.IsHitTestable());
    // 0.5 s and 0.7 s make 1.2 s, which is past the first second.
    Run(0.7f);
    EXPECT_FALSE(hints.IsHitTestable());
    // The block of the start is over for good: it does not come back.
    Run(1.0f);
    EXPECT_FALSE(hints.IsHitTestable());

    LevelScreen paused(services.Links());
    paused.GetFlow().SetScriptPaused(true);
    services.widgets.AddChild(&paused);
    // Fifteen frames are 1.5 s, so the block of the start is over and the script's pause alone
    // keeps the overlay hit-testable.
    for (int i = 0; i < 15; ++i)
        services.widgets.Update(0.1f);
    EXPECT_TRUE(paused.GetHintOverlay()->IsHitTestable());
    // The paused level is a local of this test and must leave the manager before it goes out of
    // scope.
    services.widgets.RemoveChild(&paused);
}

TEST_F(HintFixture, AGroundClickLeavesARippleForHalfASecond)
{
    level.OnMouseDown(500, 400, 1);
    level.OnMouseDown(520, 410, 2);
    // Two clicks, one ripple: the click with button 2 leaves none.
    ASSERT_EQ(hints.GetRipples().size(), 1u);
    Run(0.3f);
    ASSERT_EQ(hints.GetRipples().size(), 1u);
    // The ripple's t runs from 0 to 1 in half a second, so 0.3 s gives 0.3 / 0.5 = 0.6. After 0.6
    // s it is past 1 and the ripple is dropped.
    EXPECT_NEAR(hints.GetRipples()[0].t, 0.6f, 1e-4f);
    Run(0.3f);
    EXPECT_TRUE(hints.GetRipples().empty());
}

TEST_F(HintFixture, HidingTheLevelDropsTheRingsAndTheSparkles)
{
    hints.AddArrow("300,200");
    hints.AddHighlight("Entity.home");
    hints.AddHighlight("1,2,3,4");
    services.widgets.RemoveChild(&level);
    EXPECT_TRUE(hints.GetHighlights().empty());
    // The arrow's record outlives the hiding, but its pointer to the sparkles must be cleared with
    // them.
    ASSERT_EQ(hints.GetArrows().size(), 1u);
    EXPECT_EQ(hints.GetArrows()[0].sparkles, nullptr);
    // With the level back, one frame runs over the arrow that has lost its sparkles. The fixture's
    // destructor then takes the level out as usual.
    services.widgets.AddChild(&level);
    Run(0.1f);
}

// What the script hides loses its hints: a villager told "IsHidden", an
// item deactivated, a building hidden. The hints of others stay.
TEST_F(HintFixture, HidingAnEntityDropsTheArrowAndTheRingThatPointAtIt)
{
    auto* villager = new Stovik(WString(u"Ada"), 1, nullptr);
    villager->SetName("ada");
    level.AddEntity(villager);
    villager->SetMapPosition(300, 400);
    auto* pile = new Collectable(nullptr, nullptr);
    pile->SetName("berries");
    pile->SetContents(AmountList(0, 20));
    level.AddEntity(pile);
    pile->SetMapPosition(500, 420);
    // The building is released from its owner because the level receives it as a plain pointer,
    // like the other entities.
    Building* well = CreateBuilding(BuildingType::Well).release();
    well->SetName("well");
    level.AddEntity(well);
    well->SetMapPosition(600, 300);

    struct Case
    {
        const char* name;
        LevelEntity* entity;
        std::function<void()> hide;
    };
    // Three different ways to hide: a script variable, the collectables' switch and the building's
    // own call. Each has to reach the hints.
    const Case cases[] = {
        {"ada", villager,
         [&] {
             level.GetScriptServices().SetEntityVar(String("ada"), String("IsHidden"),
                                                    WString(u"true"));
         }},
        {"berries", pile, [&] { level.GetCollectables().SetActive(String("berries"), false); }},
        {"well", well, [&] { well->SetHidden(true); }},
    };
    // Home comes first and takes index 0 in both lists, so the hints of case i stand at i + 1.
    hints.AddArrow("Entity.home");
    hints.AddHighlight("Entity.home");
    for (const Case& c : cases)
    {
        hints.AddArrow(String("Entity.") + c.name);
        hints.AddHighlight(String("Entity.") + c.name);
    }
    Run(0.3f);
    ASSERT_EQ(hints.GetArrows().size(), 4u);
    ASSERT_EQ(hints.GetHighlights().size(), 4u);
    // No frame runs in this loop. The rings being faded out therefore stay listed and the indexes
    // of the later cases hold.
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const LevelHintOverlay::Arrow& arrow = hints.GetArrows()[i + 1];
        const SparkleRing* ring = Ring(i + 1);
        // Checked before hiding, so that the null found afterwards is known to come from the
        // hiding.
        ASSERT_EQ(arrow.entity, c.entity) << c.name;
        ASSERT_TRUE(arrow.shown) << c.name;
        ASSERT_EQ(ring->GetTarget(), c.entity) << c.name;
        c.hide();
        EXPECT_FALSE(c.entity->IsVisible()) << c.name;
        EXPECT_EQ(arrow.entity, nullptr) << c.name;
        EXPECT_FALSE(arrow.shown) << c.name;
        EXPECT_EQ(ring->GetTarget(), nullptr) << c.name;
        EXPECT_FALSE(ring->IsShown()) << c.name;
    }
    // The home is still shown: its hints stay.
    EXPECT_EQ(hints.GetArrows()[0].entity, home);
    EXPECT_TRUE(hints.GetArrows()[0].shown);
    EXPECT_EQ(Ring(0)->GetTarget(), home);
    EXPECT_TRUE(Ring(0)->IsShown());
}
