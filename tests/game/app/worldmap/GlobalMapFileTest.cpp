// The world map file's readers, the fog of war and the decorative objects.
#include "tests/game/app/worldmap/GlobalMapTestSupport.h"

namespace
{
float DistanceTo(const GlobalMapObject* fog, float x, float y, float cw, float ch)
{
    // A fog sprite's centre lies a cell's width and height past its corner.
    const float dx = fog->position.x + cw - x;
    const float dy = fog->position.y + ch - y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

TEST(GlobalMapFile, ReadsPlacesPointsAndPathsAtAnyDepthIgnoringNameCase)
{
    MapFixture f;
    SetCareerLevels({{100, 100}, {600, 300}});
    f.host.Profile().numCareerLevelsCompleted = 1;
    f.WriteMapFile(R"(
  <WAYNORMAL Normal1="1 2" normal2="3 4"/>
  <Group><hobject mapPos="1700 300" visibleAfterLvl="2"/><HObject mapPos="10 20"></HObject></Group>
  <Point mapPos="760.5 400.25" radius="180" hideWithLvl="1"/>
  <Point/>
  <WayNormal normal1="5 6" normal2="7 8"><Point mapPos="1 1" radius="9"/></WayNormal>
  <HObject mapPos="30 40"/>)");
    f.Show();

    // The level pins come first (one completed, one next), then the places.
    const Array<GlobalMapMarker>& pins = f.map->pins;
    ASSERT_EQ(pins.GetCount(), 5);
    EXPECT_EQ(pins[0].kind, GlobalMapMarkerCompleted);
    EXPECT_EQ(pins[1].kind, GlobalMapMarkerNext);
    const int expected[3][3] = {{1700, 300, 0}, {10, 20, 1}, {30, 40, 2}};
    for (int i = 0; i < 3; ++i)
    {
        const GlobalMapMarker& place = pins[2 + i];
        EXPECT_EQ(place.kind, GlobalMapMarkerHiddenObject);
        EXPECT_EQ(place.position, IntPoint(expected[i][0], expected[i][1]));
        EXPECT_EQ(place.number, expected[i][2]);
        EXPECT_GE(place.time, 0.0f);
        EXPECT_LT(place.time, 5.0f);
    }

    // The content of a read element is skipped: the Point inside the second
    // WayNormal is not a way point. Way points are emptied again by the second
    // reader, after the fog was built.
    EXPECT_EQ(f.map->wayPoints.GetCount(), 0);
    ASSERT_EQ(f.map->wayNormals.GetCount(), 2);
    EXPECT_EQ(f.map->wayNormals[0].normal1, IntPoint(1, 2));
    EXPECT_EQ(f.map->wayNormals[0].normal2, IntPoint(3, 4));
    EXPECT_EQ(f.map->wayNormals[1].normal1, IntPoint(5, 6));
    EXPECT_EQ(f.map->wayNormals[1].normal2, IntPoint(7, 8));

    f.map->LoadMapXml();
    ASSERT_EQ(f.map->wayPoints.GetCount(), 2);
    EXPECT_FLOAT_EQ(f.map->wayPoints[0].position.x, 760.5f);
    EXPECT_FLOAT_EQ(f.map->wayPoints[0].position.y, 400.25f);
    EXPECT_EQ(f.map->wayPoints[0].radius, 180);
    EXPECT_EQ(f.map->wayPoints[0].hideWithLvl, 1);
    // Missing attributes keep their defaults.
    EXPECT_EQ(f.map->wayPoints[1].radius, 0);
    EXPECT_EQ(f.map->wayPoints[1].hideWithLvl, -1);
}

TEST(GlobalMapFile, PathControlPointsDoNotPileUpOverShowings)
{
    MapFixture f;
    f.WriteMapFile(R"(<WayNormal normal1="1 2" normal2="3 4"/>)");
    f.Show();
    f.Reshow();
    f.Reshow();
    EXPECT_EQ(f.map->wayNormals.GetCount(), 1);
}

TEST(GlobalMapFile, ObjectsOfKnownKindsOnlyWithSunBeamsLast)
{
    MapFixture f;
    f.host.fog[0].reset(); // no fog: only the file's objects
    f.WriteMapFile(R"(
  <Object name="SunBeam" mapPos="10 0" rotation="30" scale="2"/>
  <Object name="sunbeam" mapPos="10 0"/>
  <Object name="SUNBEAM" mapPos="10 0"/>
  <Object name="Seagull" mapPos="600 200" speed="20 30" spawnRect="400 100"/>
  <Object name="Whale" mapPos="1 1"/>
  <Object name="Tree" mapPos="5 6"/>)");
    LogCapture log;
    f.Show();

    const Array<GlobalMapObject*>& objects = f.map->GetObjects();
    ASSERT_EQ(objects.GetCount(), 3);
    EXPECT_EQ(objects[0]->kind, GlobalMapSeagull);
    EXPECT_EQ(objects[1]->kind, GlobalMapTree);
    EXPECT_EQ(objects[2]->kind, GlobalMapSunBeam);
    EXPECT_FLOAT_EQ(objects[2]->rotation, 30.0f);
    EXPECT_FLOAT_EQ(objects[2]->scale, 2.0f);
    EXPECT_FLOAT_EQ(objects[2]->speed, 0.0f);
    // The sun beam is the last child: it is drawn over the fog and the rest.
    EXPECT_EQ(f.map->GetChildren().back(), objects[2]);

    // The seagull drew its speed from 20..30 and its place from the spawn area.
    const GlobalMapObject* gull = objects[0];
    EXPECT_GE(gull->speed, 20.0f);
    EXPECT_LE(gull->speed, 30.0f);
    EXPECT_GE(gull->position.x, 600.0f);
    EXPECT_LT(gull->position.x, 1000.0f);
    EXPECT_GE(gull->position.y, 200.0f);
    EXPECT_LT(gull->position.y, 300.0f);
    EXPECT_FLOAT_EQ(gull->area.x, gull->position.x);
    EXPECT_FLOAT_EQ(gull->area.w, 400.0f);

    // Names are matched exactly: the other spellings and unknown kinds are
    // left out and said so.
    EXPECT_EQ(log.Count("'sunbeam'"), 1);
    EXPECT_EQ(log.Count("'SUNBEAM'"), 1);
    EXPECT_EQ(log.Count("'Whale'"), 1);
    f.Hide();
    EXPECT_EQ(f.map->GetObjects().GetCount(), 0);
}

TEST(GlobalMapFile, MissingFileGivesNoPlacesOrObjects)
{
    MapFixture f;
    f.host.fog[0].reset();
    LogCapture log;
    f.Show();
    EXPECT_EQ(f.map->GetObjects().GetCount(), 0);
    EXPECT_EQ(f.map->pins.GetCount(), 0);
    EXPECT_GE(log.Count("GlobalMap.xml"), 1);
}

TEST(GlobalMapFog, CellIsHalfTheMeanPictureAndTheGridCoversTwoScreens)
{
    struct Case
    {
        int sizes[3][2];
        int expectedSprites; // (2W / cw + 1) x (H / ch), each factor rounded up
    };
    const Case cases[] = {
        // cw 150, ch 100: columns -1..13 (15), rows 0..7 (8).
        {{{300, 200}, {300, 200}, {300, 200}}, 15 * 8},
        // The same sums from other sizes.
        {{{240, 160}, {300, 200}, {360, 240}}, 15 * 8},
        // cw 256, ch 128: 2048 / 256 = 8 exactly gives columns -1..7 (9); rows 6.
        {{{512, 256}, {512, 256}, {512, 256}}, 9 * 6},
    };
    for (const Case& c : cases)
    {
        MapFixture f;
        for (int i = 0; i < 3; ++i)
            f.host.fog[i] = MakePicture(c.sizes[i][0], c.sizes[i][1]);
        f.Show(); // no levels: no pins, no way points, all fog laid
        EXPECT_EQ(static_cast<int>(f.Objects(GlobalMapFogWar).size()), c.expectedSprites);
        for (GlobalMapObject* fog : f.Objects(GlobalMapFogWar))
            EXPECT_EQ(fog->fadeTime, 0.0f);
    }
}

TEST(GlobalMapFog, NoFogPicturesLaysNoFogAndDoesNotHang)
{
    MapFixture f;
    for (auto& fog : f.host.fog)
        fog.reset();
    LogCapture log;
    f.Show();
    EXPECT_TRUE(f.Objects(GlobalMapFogWar).empty());
    EXPECT_EQ(f.map->fogLevel, 1);
}

TEST(GlobalMapFog, FirstShowingLeavesAvailablePinsClearWithoutAFade)
{
    MapFixture f;
    SetCareerLevels({{300, 300}, {1200, 400}, {1700, 300}});
    f.host.Profile().numCareerLevelsCompleted = 1;
    f.Show();

    const float radius = static_cast<float>(Balance::LevelRadiusFogWar);
    const auto fogs = f.Objects(GlobalMapFogWar);
    ASSERT_FALSE(fogs.empty());
    for (GlobalMapObject* fog : fogs)
    {
        EXPECT_EQ(fog->fadeTime, 0.0f);
        EXPECT_GE(DistanceTo(fog, 300, 300, 150, 100), radius - 15);
        EXPECT_GE(DistanceTo(fog, 1200, 400, 150, 100), radius - 15);
    }
    EXPECT_EQ(f.map->fogLevel, 2);
}

TEST(GlobalMapFog, OpeningAStageFadesItsFogOnceAndTheNextShowingLaysNone)
{
    MapFixture f;
    // With n levels completed the pins 0..n stand and the stage is n + 1.
    SetCareerLevels({{300, 300}, {1200, 400}, {1700, 300}});
    f.WriteMapFile(R"(
  <Point mapPos="1000 150" radius="120" hideWithLvl="2"/>
  <Point mapPos="600 650" radius="120" hideWithLvl="0"/>
  <Point mapPos="1900 650" radius="120" hideWithLvl="3"/>
  <Point mapPos="400 80" radius="120" hideWithLvl="7"/>)");
    f.host.Profile().numCareerLevelsCompleted = 1;
    f.Show();
    auto near = [&](float x, float y, float r)
    {
        std::vector<GlobalMapObject*> found;
        for (GlobalMapObject* fog : f.Objects(GlobalMapFogWar))
        {
            const float dx = fog->position.x - x;
            const float dy = fog->position.y - y;
            if (std::sqrt(dx * dx + dy * dy) < r)
                found.push_back(fog);
        }
        return found;
    };
    // Stage 2 on its first showing: its point and the stage-0 point are clear,
    // the points of later stages keep still fog.
    EXPECT_TRUE(near(1000, 150, 110).empty());
    EXPECT_TRUE(near(600, 650, 110).empty());
    EXPECT_FALSE(near(1900, 650, 100).empty());
    EXPECT_FALSE(near(400, 80, 100).empty());
    for (GlobalMapObject* fog : f.Objects(GlobalMapFogWar))
        EXPECT_EQ(fog->fadeTime, 0.0f);

    // Stage 3 opens: the fog at the new pin and at its point is laid and fades.
    f.host.Profile().numCareerLevelsCompleted = 2;
    f.Reshow();
    EXPECT_EQ(f.map->fogLevel, 3);
    const auto atPoint = near(1900, 650, 100);
    ASSERT_FALSE(atPoint.empty());
    for (GlobalMapObject* fog : atPoint)
        EXPECT_GT(fog->fadeTime, 0.0f);
    int fadingAtPin = 0;
    for (GlobalMapObject* fog : f.Objects(GlobalMapFogWar))
        if (DistanceTo(fog, 1700, 300, 150, 100) < 150)
        {
            EXPECT_GT(fog->fadeTime, 0.0f);
            ++fadingAtPin;
        }
    EXPECT_GT(fadingAtPin, 0);
    // The point of a later stage keeps still fog; the earlier points stay clear.
    ASSERT_FALSE(near(400, 80, 100).empty());
    for (GlobalMapObject* fog : near(400, 80, 100))
        EXPECT_EQ(fog->fadeTime, 0.0f);
    EXPECT_TRUE(near(600, 650, 110).empty());
    EXPECT_TRUE(near(1000, 150, 110).empty());

    // 2.5 seconds later the fading sprites are gone.
    for (int i = 0; i < 26; ++i)
        f.map->Update(0.1f);
    for (GlobalMapObject* fog : atPoint)
        EXPECT_EQ(fog->fadeTime, -1.0f);

    // The next showing of the same stage lays no fog there at all.
    f.Reshow();
    EXPECT_TRUE(near(1900, 650, 100).empty());
    for (GlobalMapObject* fog : f.Objects(GlobalMapFogWar))
    {
        EXPECT_EQ(fog->fadeTime, 0.0f);
        EXPECT_GE(DistanceTo(fog, 1700, 300, 150, 100), Balance::LevelRadiusFogWar - 15);
    }
}

TEST(GlobalMapObjects, CloudsMoveRightAndRestartLeftOfTheMap)
{
    MapFixture f;
    f.host.fog[0].reset();
    f.WriteMapFile(R"(<Object name="Cloud" mapPos="0 40" speed="10 10" spawnRect="2500 150"/>)");
    f.Show();
    const auto clouds = f.Objects(GlobalMapCloud);
    ASSERT_EQ(clouds.size(), 1u);
    GlobalMapObject* cloud = clouds[0];
    EXPECT_FALSE(cloud->movesLeft);
    // Clouds start left of the map.
    EXPECT_LE(cloud->position.x, -100.0f);
    EXPECT_GT(cloud->position.x, -900.0f);
    EXPECT_EQ(cloud->image, f.host.cloud.get());

    const float before = cloud->position.x;
    cloud->OnUpdate(1.0f);
    EXPECT_FLOAT_EQ(cloud->position.x, before + 10);

    for (int round = 0; round < 20; ++round)
    {
        cloud->position.x = f.map->GetMapWidth() + 1;
        cloud->OnUpdate(0.0f);
        EXPECT_LE(cloud->position.x, -100.0f);
        EXPECT_GT(cloud->position.x, -900.0f);
    }
    // Leaving on the left does not wrap a cloud.
    cloud->position.x = -5000;
    cloud->OnUpdate(0.0f);
    EXPECT_FLOAT_EQ(cloud->position.x, -5000.0f);
}

TEST(GlobalMapObjects, OtherKindsWrapAroundTheMapAndFogNeverMoves)
{
    MapFixture f;
    f.Show();
    const float width = f.map->GetMapWidth();
    ASSERT_EQ(width, 3072.0f);

    GlobalMapObject gull(*f.map, "Seagull", IntPoint(100, 100), 20, Rect(), 0, 1);
    gull.wrapWidth = 40;
    gull.movesLeft = false;
    gull.position.x = width + 41;
    gull.OnUpdate(0.0f);
    EXPECT_FLOAT_EQ(gull.position.x, -40.0f);
    gull.position.x = -41;
    gull.OnUpdate(0.0f);
    EXPECT_FLOAT_EQ(gull.position.x, width + 40);

    GlobalMapObject fish(*f.map, "FlyingFish", IntPoint(100, 100), 20, Rect(), 0, 1);
    EXPECT_FLOAT_EQ(fish.speed, -20.0f);

    GlobalMapObject fog(*f.map, "FogWar", IntPoint(-500, 10), 0, Rect(), 0, 1);
    fog.StartFade();
    fog.OnUpdate(1.0f);
    EXPECT_FLOAT_EQ(fog.position.x, -500.0f);
    EXPECT_NEAR(fog.fadeTime, 1.001f, 1e-5);
    fog.OnUpdate(1.5f);
    EXPECT_EQ(fog.fadeTime, -1.0f);
    fog.OnUpdate(1.0f);
    EXPECT_EQ(fog.fadeTime, -1.0f);
}
