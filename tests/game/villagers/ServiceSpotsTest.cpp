// The waiting spots of a leisure building, in queue order, for the roads and
// free squares around a 2 x 2 bath house. The tables are written for its
// anchor at (20, 10) and moved with it to a square in the middle of the
// screen.
#include "tests/game/villagers/VillagerWorkFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace
{

// The tables' frame is carried over to the screen by one fixed offset: kShiftX is 17 - 20 = -3 and
// kShiftY is 17 - 10 = 7. A road listed at (20, 12) is therefore laid at (17, 19), and a spot
// listed at (20.25, 12.5) is expected at (17.25, 19.5). Squares and spots must get the same
// offset, or the expected queue no longer lies on the roads laid for it.
constexpr int kColumn = 17;
constexpr int kRow = 17;
constexpr int kShiftX = kColumn - 20;
constexpr int kShiftY = kRow - 10;

// One layout around the bath house and the queue it must give. All coordinates are in the tables'
// own frame, and the order of the spots matters as much as their places, since they are compared
// index by index.
struct SpotRow
{
    const char* name;
    std::vector<std::pair<int, int>> roads;
    std::vector<std::pair<int, int>> forbidden;
    // Every spot in grid units; empty for none.
    std::vector<Vector2> spots;
};

// Each square that is used holds two spots, a quarter in from the edge where the queue enters and
// a quarter in from the edge where it leaves. A straight square such as (20, 12) gives x 20.25 and
// 20.75. The corner (22, 12), entered from the left and left upwards, gives (22.25, 12.5) and then
// (22.5, 12.25).
const SpotRow kSpotRows[] = {
    {"front and right, then on to the right",
     {{20, 12}, {21, 12}, {22, 12}, {22, 11}, {22, 10}, {23, 10}, {24, 10}},
     {},
     {{20.25f, 12.5f},
      {20.75f, 12.5f},
      {21.25f, 12.5f},
      {21.75f, 12.5f},
      {22.25f, 12.5f},
      {22.5f, 12.25f},
      {22.5f, 11.75f},
      {22.5f, 11.25f},
      {22.5f, 10.75f},
      {22.75f, 10.5f},
      {23.25f, 10.5f},
      {23.75f, 10.5f},
      {24.25f, 10.5f},
      {24.75f, 10.5f}}},
    {"front and left, then on up",
     {{20, 12}, {21, 12}, {19, 12}, {19, 11}, {19, 10}, {19, 9}, {19, 8}},
     {},
     {{21.75f, 12.5f},
      {21.25f, 12.5f},
      {20.75f, 12.5f},
      {20.25f, 12.5f},
      {19.75f, 12.5f},
      {19.5f, 12.25f},
      {19.5f, 11.75f},
      {19.5f, 11.25f},
      {19.5f, 10.75f},
      {19.5f, 10.25f},
      {19.5f, 9.75f},
      {19.5f, 9.25f},
      {19.5f, 8.75f},
      {19.5f, 8.25f}}},
    // Up, left twice and down: five squares at most, never straight back.
    {"the road beyond turns up, left and down and ends after five squares",
     {{20, 12},
      {21, 12},
      {22, 12},
      {22, 11},
      {22, 10},
      {22, 9},
      {21, 9},
      {20, 9},
      {19, 9},
      {19, 10},
      {19, 11}},
     {},
     {{20.25f, 12.5f}, {20.75f, 12.5f}, {21.25f, 12.5f}, {21.75f, 12.5f}, {22.25f, 12.5f},
      {22.5f, 12.25f}, {22.5f, 11.75f}, {22.5f, 11.25f}, {22.5f, 10.75f}, {22.5f, 10.25f},
      {22.5f, 9.75f},  {22.25f, 9.5f},  {21.75f, 9.5f},  {21.25f, 9.5f},  {20.75f, 9.5f},
      {20.25f, 9.5f},  {19.75f, 9.5f},  {19.5f, 9.75f},  {19.5f, 10.25f}, {19.5f, 10.75f}}},
    // The clockwise run leaves the front row at the blocked square; the
    // other way round takes two.
    {"no road: the longer run of free squares",
     {},
     {{21, 12}},
     {{20.75f, 12.5f}, {20.25f, 12.5f}, {19.75f, 12.5f}, {19.25f, 12.5f}}},
    {"a single free square under the first column",
     {},
     {{19, 12}, {21, 12}},
     {{20.25f, 12.5f}, {20.75f, 12.5f}}},
    {"a single free square under another column",
     {},
     {{20, 12}, {22, 12}},
     {{21.75f, 12.5f}, {21.25f, 12.5f}}},
    {"no free square in front: no spots", {}, {{19, 12}, {20, 12}, {21, 12}, {22, 12}}, {}},
};

// Turns the building's screen positions back into grid units and keeps their order, so that the
// results can be held against the tables.
std::vector<Vector2> SpotsInGrid(const LevelScreen& level, const Building& building)
{
    std::vector<Vector2> out;
    const Array<Vector2>& spots = building.GetServiceSpots();
    for (int i = 0; i < spots.GetCount(); ++i)
        out.push_back(level.GetGrid().ScreenToGrid(spots[i].x, spots[i].y));
    return out;
}

struct ServiceSpots : VillagerWorkFixture, testing::WithParamInterface<SpotRow>
{
};

using ServiceSpotsField = VillagerWorkFixture;

} // namespace

TEST_P(ServiceSpots, FollowTheQueueOrder)
{
    const SpotRow& row = GetParam();
    Building* bath = Place(BuildingType::BathHouse, kColumn, kRow);
    // The building already has the spots of the open field from being placed, so roads and closed
    // squares go in first and the reachable areas are updated after them, before the spots are
    // read.
    for (const auto& [column, squareRow] : row.roads)
        ASSERT_TRUE(level.GetGrid().SetRoadAt(column + kShiftX, squareRow + kShiftY, true));
    for (const auto& [column, squareRow] : row.forbidden)
        ASSERT_TRUE(level.GetGrid().SetSquareForbidden(column + kShiftX, squareRow + kShiftY));
    ASSERT_TRUE(level.UpdateReachableAreas());

    const std::vector<Vector2> spots = SpotsInGrid(level, *bath);
    // Stops the test on a wrong count, because the loop below indexes both lists by the same i.
    ASSERT_EQ(spots.size(), row.spots.size()) << row.name;
    for (size_t i = 0; i < spots.size(); ++i)
    {
        EXPECT_NEAR(spots[i].x, row.spots[i].x + kShiftX, 0.01f) << row.name << ", spot " << i;
        EXPECT_NEAR(spots[i].y, row.spots[i].y + kShiftY, 0.01f) << row.name << ", spot " << i;
    }
}

// The cases are named by index because the row names contain spaces and commas, which a test name
// may not have. The readable name is in the failure messages instead.
INSTANTIATE_TEST_SUITE_P(Table, ServiceSpots, testing::ValuesIn(kSpotRows),
                         [](const testing::TestParamInfo<SpotRow>& info)
                         { return "Case" + std::to_string(info.index); });

// With neither roads nor closed squares the queue runs all the way round: a 4 x 4 block less the 2
// x 2 building is 12 squares, at two spots each 24.
TEST_F(ServiceSpotsField, AnOpenFieldGivesTheRingRoundTheBuildingAndOnlyLeisureBuildingsGetSpots)
{
    Building* bath = Place(BuildingType::BathHouse, kColumn, kRow);
    Building* hut = Place(BuildingType::Hut, 21, 21);
    const std::vector<Vector2> spots = SpotsInGrid(level, *bath);
    // Twelve squares clockwise from the front's first column, and the last
    // square (19, 12) of the table's frame leaves on the side away from the one before it.
    ASSERT_EQ(spots.size(), 24u);
    EXPECT_NEAR(spots[0].x, 20.25f + kShiftX, 0.01f);
    EXPECT_NEAR(spots[0].y, 12.5f + kShiftY, 0.01f);
    // Spots 0 to 3 fill the two front squares and 4 and 5 the corner (22, 12), so spot 5 is the
    // one where the run turns upwards.
    EXPECT_NEAR(spots[5].x, 22.5f + kShiftX, 0.01f);
    EXPECT_NEAR(spots[5].y, 12.25f + kShiftY, 0.01f);
    // The last square is entered from (19, 11) above it, so its spots run downwards, 12.25 and
    // then 12.75, instead of turning back to the first square.
    EXPECT_NEAR(spots[22].x, 19.5f + kShiftX, 0.01f);
    EXPECT_NEAR(spots[22].y, 12.25f + kShiftY, 0.01f);
    EXPECT_NEAR(spots[23].x, 19.5f + kShiftX, 0.01f);
    EXPECT_NEAR(spots[23].y, 12.75f + kShiftY, 0.01f);
    EXPECT_TRUE(hut->GetServiceSpots().IsEmpty());
}

TEST_F(ServiceSpotsField, ABuildingCutOffFromTheMainBuildingKeepsTheSpotsItHad)
{
    Building* bath = Place(BuildingType::BathHouse, kColumn, kRow);
    ASSERT_EQ(bath->GetServiceSpots().GetCount(), 24);
    // Closes the 12 squares round the building, columns and rows 16 to 19 without the building's
    // own 17 and 18, so that no way leads to it.
    for (int column = kColumn - 1; column <= kColumn + 2; ++column)
        for (int row = kRow - 1; row <= kRow + 2; ++row)
            if (column < kColumn || column > kColumn + 1 || row < kRow || row > kRow + 1)
                level.GetGrid().SetSquareForbidden(column, row);
    level.UpdateReachableAreas();
    // The old spots stay. This differs from the table's last case, where just the front row is
    // closed and the list becomes empty.
    EXPECT_EQ(bath->GetServiceSpots().GetCount(), 24);
}
