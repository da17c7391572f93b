#include "game/buildings/AttachedEntity.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"

#include <vector>

namespace
{
constexpr const char* kBridgeBalance = "<?xml version=\"1.0\"?>\n"
                                       "<Balance><Constructions>\n"
                                       "  <BridgePendant squaresOccupied=\"3 2\"/>\n"
                                       "</Constructions></Balance>\n";

struct RailingFixture : PlacedBuildingsFixture
{
    RailingFixture() { balance.Load(kBridgeBalance); }
    // The railings of the bridge standing on the level.
    std::vector<AttachedEntity*> RailingsOf(const Building* bridge) const
    {
        std::vector<AttachedEntity*> out;
        for (AttachedEntity* railing : EntitiesOn<AttachedEntity>(level))
            if (railing->GetOwner() == bridge)
                out.push_back(railing);
        return out;
    }
};
} // namespace

TEST_F(RailingFixture, ARailingDrawsInFrontOfAVillagerOnTheBridgesLastRow)
{
    auto* bridge = static_cast<PendantBridgeBuilding*>(Place(BuildingType::BridgePendant, 10, 10));
    EXPECT_TRUE(RailingsOf(bridge).empty()); // not built yet
    bridge->OnEvent(BuildingAction::Construct);
    ASSERT_EQ(RailingsOf(bridge).size(), 1u);
    AttachedEntity* railing = RailingsOf(bridge)[0];
    EXPECT_TRUE(OnLevel(railing));
    EXPECT_TRUE(railing->IsInDrawLayer());

    // A walker in the middle of the bridge's last row (row 11).
    auto* walker = new LevelEntity(EntityVillager);
    level.AddEntity(walker);
    walker->AddToDrawLayer(11.3f, 11.4f, 0, 0.2f, 0.2f);
    level.SortDrawLayer(2);
    EXPECT_TRUE(LevelScreen::CompareChildDepth(walker, railing));
    EXPECT_FALSE(LevelScreen::CompareChildDepth(railing, walker));

    // A second construction event makes no second railing; the bridge gone,
    // its railing goes with it.
    bridge->OnEvent(BuildingAction::Construct);
    EXPECT_EQ(RailingsOf(bridge), std::vector<AttachedEntity*>{railing});
    level.RemoveEntity(bridge, true);
    int railings = 0;
    for (LevelEntity* entity : level.GetEntities())
        railings += dynamic_cast<AttachedEntity*>(entity) != nullptr ? 1 : 0;
    EXPECT_EQ(railings, 0);
}
