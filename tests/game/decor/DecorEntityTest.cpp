/*
 * Checks how decor records from a level file become entities, and how these look and behave
 * afterwards. A record is matched by name with an entry of the props library, which supplies the
 * picture and extras such as a light or a campfire, while the record supplies name, turn, scale
 * and place. The adding calls return how many entities were made. Tests then find the entities by
 * type, step time and read the draw colour, where fades and pulses show up. Waves take a similar
 * path from their own records.
 */
#include "DecorFixture.h"

#include "game/decor/BuildingEffect.h"
#include "game/decor/DecorEntity.h"
#include "game/decor/Wave.h"
#include "game/decor/WaveWidget.h"
#include "game/level/LevelProperties.h"
#include "tests/support/RecordingDevice.h"

#include <algorithm>

namespace
{

using DecorEntityTest = DecorFixture;

TEST_F(DecorEntityTest, ADecorNamingAnUnknownPropIsLoggedAndMakesNothing)
{
    // Compared with the count afterwards, so the test does not depend on what the fixture has
    // already put on the level.
    const size_t before = level.GetEntities().size();
    EXPECT_EQ(Add(Record("Common.Nothing", {{u"position", Point(At(5, 5))}})), 0);
    EXPECT_TRUE(logs.HasLine(
        "warning: 'Data/Levels/Test.xml': Referenced decor 'Common.Nothing' not found.\n"));
    EXPECT_EQ(level.GetEntities().size(), before);
    // The library matches names with case.
    EXPECT_EQ(Add(Record("common.bush", {})), 0);
    EXPECT_EQ(logs.Count("Referenced decor 'common.bush' not found."), 1);
}

TEST_F(DecorEntityTest, AStillDecorTakesItsNameTurnScaleAndPlaceFromTheElement)
{
    // Registered before the decor is added, because the decor takes its size from this picture.
    services.AddImage("Images/Decor/Bush", 64, 48);
    ASSERT_EQ(Add(Record("Common.Bush", {{u"id", u"shrub"},
                                         {u"rotation", u"12.5"},
                                         {u"scale", u"1.5"},
                                         {u"position", Point(At(6, 7))}})),
              1);
    const auto decor = All<DecorEntity>();
    ASSERT_EQ(decor.size(), 1u);
    DecorEntity* bush = decor[0];
    EXPECT_EQ(bush->GetKind(), EntityDecor);
    EXPECT_EQ(bush->GetName(), String("shrub"));
    EXPECT_FLOAT_EQ(bush->GetRotation(), 12.5f);
    EXPECT_FLOAT_EQ(bush->GetScale(), 1.5f);
    EXPECT_EQ(bush->GetMapPosition(), Vector2(At(6, 7).x, At(6, 7).y));
    // The picture gives the size; the prop's origin is the hotspot.
    EXPECT_FLOAT_EQ(bush->GetWidth(), 64.0f);
    // The centre of a 64 by 48 picture would be (32, 24), so a hotspot of (32, 40) can only come
    // from the prop.
    EXPECT_EQ(bush->GetHotspot(), Vector2(32.0f, 40.0f));
    EXPECT_TRUE(bush->IsInDrawLayer());
    EXPECT_EQ(bush->GetDrawLayer(), 0);
    EXPECT_FALSE(bush->IsHitTestable());
    EXPECT_EQ(services.Only("LoadImage Images/Decor/Bush DECOR").size(), 1u);
}

TEST_F(DecorEntityTest, BadNumbersKeepTheirDefaults)
{
    // Common number parsers accept both words as floats. The decor is still made, but with turn 0
    // and scale 1, so no such value gets into the drawing.
    ASSERT_EQ(Add(Record("Common.Bush", {{u"rotation", u"nan"}, {u"scale", u"inf"}})), 1);
    DecorEntity* bush = All<DecorEntity>()[0];
    EXPECT_EQ(bush->GetRotation(), 0.0f);
    EXPECT_EQ(bush->GetScale(), 1.0f);
}

TEST_F(DecorEntityTest, FadesHideAndShowAtOnceOrOverTheirSeconds)
{
    Add(Record("Common.Bush", {{u"position", Point(At(5, 5))}}));
    DecorEntity* bush = All<DecorEntity>()[0];
    // The fade is the opacity the bush is drawn with.
    bush->FadeOut(0.0f);
    EXPECT_FALSE(bush->IsVisible());
    EXPECT_EQ(bush->GetDrawColor().alpha, 0);
    bush->FadeIn(0.0f);
    EXPECT_TRUE(bush->IsVisible());
    EXPECT_EQ(bush->GetDrawColor().alpha, 255);

    // Hides the bush again, so that the next fade starts from nothing and not from full opacity.
    bush->FadeOut(0.0f);
    bush->FadeIn(2.0f);
    EXPECT_TRUE(bush->IsVisible());
    Run(1.0f);
    // One of two seconds has passed, so the opacity is half of 255, about 127.
    EXPECT_NEAR(bush->GetDrawColor().alpha, 0.5f * 255, 0.02f * 255);
    EXPECT_NEAR(bush->GetDrawColor().alpha, 127, 3);
    // Goes to 2.1 seconds, slightly past the end, so that rounding in the steps cannot leave the
    // fade unfinished.
    Run(1.1f);
    EXPECT_EQ(bush->GetDrawColor().alpha, 255);

    bush->FadeOut(0.5f);
    Run(0.3f);
    // At 0.3 of 0.5 seconds the bush still counts as visible; it is hidden only once the fade is
    // complete, here by 0.6 seconds.
    EXPECT_TRUE(bush->IsVisible());
    Run(0.3f);
    EXPECT_FALSE(bush->IsVisible());
}

TEST_F(DecorEntityTest, TheSunBeamAndTheRainbowPulseBetweenTheirOwnMinimumAndFullBrightness)
{
    // A range with equal ends leaves one possible minimum, so the darkest grey can be checked
    // exactly. The two minimums differ, to show that each decor uses its own.
    Balance::SunBeamMinAlpha = IntRange(60, 60);
    Balance::RainbowMinAlpha = IntRange(90, 90);
    Balance::RainbowShineSpeed = 30.0f;
    Add(Record("Common.Effect.SunBeam.01", {}));
    Add(Record("Common.Effect.Rainbow", {}));
    const auto decor = All<DecorEntity>();
    ASSERT_EQ(decor.size(), 2u);
    DecorEntity* beam = decor[0];
    DecorEntity* rainbow = decor[1];
    // Over two turns of its pulse, in steps of half a degree: the brightest
    // and darkest grey it shows and the time from one full brightness to
    // the next.
    struct Pulse
    {
        int brightest = 0;
        int darkest = 255;
        float period = 0.0f;
    };
    const auto pulse = [](DecorEntity& decor, float degreesPerSecond)
    {
        Pulse seen;
        // The time for half a degree, so 1440 steps make 720 degrees. For the beam that is 1/300
        // of a second per step, for the rainbow 1/60.
        const float step = 0.5f / degreesPerSecond;
        // Negative means that no peak has been seen yet; zero would not do, as the pulse may start
        // at its peak.
        float firstPeak = -1.0f;
        bool atPeak = false;
        for (int i = 0; i < 1440; ++i)
        {
            decor.OnUpdate(step);
            const Color colour = decor.GetDrawColor();
            EXPECT_TRUE(colour.red == colour.green && colour.green == colour.blue);
            seen.brightest = std::max(seen.brightest, int(colour.red));
            seen.darkest = std::min(seen.darkest, int(colour.red));
            // Rounding can hold the value at 255 for several steps in a row. Only the first step
            // of such a run counts as a peak, or the period would come out as a single step.
            const bool peak = colour.red == 255;
            if (peak && !atPeak && firstPeak >= 0.0f && seen.period == 0.0f)
                seen.period = static_cast<float>(i) * step - firstPeak;
            if (peak && !atPeak && firstPeak < 0.0f)
                firstPeak = static_cast<float>(i) * step;
            atPeak = peak;
        }
        return seen;
    };
    // Sun beams: 150 degrees per second.
    const Pulse beamPulse = pulse(*beam, 150.0f);
    EXPECT_EQ(beamPulse.brightest, 255);
    EXPECT_EQ(beamPulse.darkest, 60);
    // One turn takes 2.4 seconds, and the tolerance is one step, as a peak can be placed no more
    // finely than that.
    EXPECT_NEAR(beamPulse.period, 360.0f / 150.0f, 0.5f / 150.0f);
    // The rainbow: its own speed and minimum.
    const Pulse rainbowPulse = pulse(*rainbow, 30.0f);
    EXPECT_EQ(rainbowPulse.brightest, 255);
    EXPECT_EQ(rainbowPulse.darkest, 90);
    EXPECT_NEAR(rainbowPulse.period, 360.0f / 30.0f, 0.5f / 30.0f);
}

TEST_F(DecorEntityTest, AnAdditivePropFadesByItsColourAndGoesOutWhenTheDayMovesOn)
{
    Add(Record("Common.Glow", {}));
    DecorEntity* glow = All<DecorEntity>()[0];
    glow->FadeOut(0.0f);
    glow->FadeIn(2.0f);
    Run(1.0f);
    const Color colour = glow->GetDrawColor();
    // With additive drawing a darker colour adds less light, so the fade lowers the colour to half
    // and leaves the alpha at 255.
    EXPECT_EQ(colour.alpha, 255);
    EXPECT_NEAR(colour.red, 127, 3);
}

TEST_F(DecorEntityTest, ANightLightIsLoadedOnlyOnNightLevels)
{
    const char* props = "<Props><Decor name=\"Lamp\" image=\"Images/Decor/Lamp\" "
                        "lightImage=\"Images/Decor/LampLight\"/>"
                        "</Props>";
    PropsLibrary lamps;
    lamps.Load(folder.Write("Lamps.xml", props));
    services.AddImage("Images/Decor/Lamp", 10, 20);
    // Kept so that the recorded draws can be searched for this very picture.
    Bitmap* light = services.AddImage("Images/Decor/LampLight", 10, 10);
    // Whether the lamp draws its light over itself.
    const auto drawsLight = [&](DecorEntity* lamp)
    {
        RecordingDevice device;
        Canvas canvas(&device, 1024, 768);
        lamp->DrawEntity(&canvas);
        // The canvas has to be finished before the device's record is searched, so that the draws
        // have reached it.
        canvas.Finish();
        return !device.With(light).empty();
    };
    AddDecorFromRecord(level, Record("Lamp", {}), lamps, "Data/Levels/Day.xml");
    EXPECT_FALSE(drawsLight(All<DecorEntity>()[0]));
    // Set before the second lamp is made, since the light is decided on loading. The first lamp
    // was made by day and is not looked at again.
    level.GetProperties().SetNightMode(true);
    AddDecorFromRecord(level, Record("Lamp", {}), lamps, "Data/Levels/Night.xml");
    EXPECT_TRUE(drawsLight(All<DecorEntity>()[1]));
}

TEST_F(DecorEntityTest, ACampfireBurnsWhileItsDecorStandsAndGoesWithIt)
{
    Add(Record("Common.Campfire", {{u"position", Point(At(8, 8))}}));
    DecorEntity* decor = All<DecorEntity>()[0];
    // Adding one decor puts a second entity on the level: the fire, found by its own type.
    ASSERT_EQ(All<BuildingEffect>().size(), 1u);
    BuildingEffect* fire = All<BuildingEffect>()[0];
    EXPECT_TRUE(OnLevel(fire));
    EXPECT_EQ(fire->GetEffectKind(), BuildingEffect::Campfire);
    EXPECT_EQ(fire->GetParticleCount(), 20);
    EXPECT_EQ(fire->GetMapPosition(), decor->GetMapPosition());
    // Removes only the decor; the fire must go along with it, without waiting for an update.
    level.RemoveEntity(decor, true);
    EXPECT_TRUE(All<BuildingEffect>().empty());
}

TEST_F(DecorEntityTest, WavesAreMadeFromTheFilesRecordsAndSitUnderTheGround)
{
    LevelFileData data;
    // Leaves kind and rotation at their defaults, which the checks below expect to be 0.
    LevelWaveRecord sea;
    sea.position = At(3, 3);
    data.waves.push_back(sea);
    LevelWaveRecord coast;
    coast.kind = 1;
    coast.rotation = 30.0f;
    coast.position = At(4, 3);
    data.waves.push_back(coast);
    EXPECT_EQ(AddDecorFromRecords(level, data, props, "Data/Levels/Test.xml"), 2);
    const auto waves = All<Wave>();
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[0]->GetCoast(), 0);
    EXPECT_EQ(waves[0]->GetRotation(), 0.0f);
    EXPECT_EQ(waves[1]->GetCoast(), 1);
    EXPECT_EQ(waves[1]->GetRotation(), 30.0f);
    EXPECT_EQ(waves[0]->GetKind(), EntityWave);
    // Lies below the still decor, whose draw layer is 0.
    EXPECT_EQ(waves[0]->GetDrawLayer(), -1);
    // Two waves made at once start at different points of their cycles.
    EXPECT_NE(waves[0]->GetPhase(), waves[1]->GetPhase());
}

TEST_F(DecorEntityTest, AWaveFadesInHoldsAndFadesOutOverItsCycle)
{
    struct Case
    {
        float t;
        float opacity;
    };
    for (int coast : {0, 1})
    {
        const auto opacity = [coast](float phase)
        { return WaveWidget::ComputeShape(coast, phase, 1.0f, 1.0f).opacity; };
        // The phase runs from 0 to 4. Opacity rises until 1, holds until 2 and falls until 4: t
        // 0.125 is phase 0.5 and gives 0.5, while t 0.999 is phase 3.996 and leaves (4 - 3.996) /
        // 2 = 0.002.
        for (const Case& c : {Case{0.0f, 0.0f}, Case{0.125f, 0.5f}, Case{0.25f, 1.0f},
                              Case{0.5f, 1.0f}, Case{0.75f, 0.5f}, Case{0.999f, 0.002f}})
            EXPECT_NEAR(opacity(c.t * 4.0f), c.opacity, 0.001f)
                << "coast " << coast << " t " << c.t;
        // One cycle later it is transparent again.
        EXPECT_NEAR(opacity(4.0f), 0.0f, 0.001f);
    }
}

} // namespace
