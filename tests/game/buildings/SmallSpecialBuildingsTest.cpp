// Huts, garbage heaps, caves and trees.
#include "framework/graphics/Canvas.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/BuildingRequest.h"
#include "game/buildings/CaveBuilding.h"
#include "game/buildings/GarbageBuilding.h"
#include "game/buildings/HutBuilding.h"
#include "game/buildings/TreeBuilding.h"
#include "game/collectables/Collectable.h"
#include "game/level/GameEventListener.h"
#include "game/level/GameEventListenerList.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelFile.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"
#include "tests/support/RecordingDevice.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
// Builds the element that ReadXml takes for a building, from pairs of attribute name and value. An
// empty list gives an element without attributes, for tests that want the kind as it stands.
LevelElement Element(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list)
{
    LevelElement element;
    element.name = u"Building";
    for (const auto& [name, value] : list)
        element.attributes.push_back(XmlAttribute{WString(name), WString(value)});
    return element;
}

// Keeps the codes of the construction events in the order they arrive. The building is ignored, so
// a test can tell that an event came, but not from which building.
struct Events : GameEventListener
{
    void OnConstructionEvent(int32_t code, Building* building) override
    {
        codes.push_back(code);
        (void)building;
    }
    std::vector<int32_t> codes;
};

struct SpecialKindsFixture : PlacedBuildingsFixture
{
    // The level is handed a plain pointer to the member. The destructor has to take it back,
    // because events dies before the base fixture's level does.
    SpecialKindsFixture() { level.GetEventListeners().Add(&events); }
    ~SpecialKindsFixture() override { level.GetEventListeners().Remove(&events); }

    // The order matters: Make puts the building on the level, ReadXml gives it its attributes
    // while it is still unplaced, and only then is it set on the grid and its placement finished.
    // The check is an EXPECT because a fatal ASSERT cannot stand in a function that returns a
    // value.
    Building* PlaceWith(int type, int column, int row, const LevelElement& element)
    {
        Building* building = Make(type);
        building->ReadXml(element);
        EXPECT_TRUE(building->PlaceAt(column, row));
        building->FinishPlacement();
        return building;
    }
    // Gathers the collectables afresh from the level's entities at each call, so a test calls it
    // again after any step that may drop more. The pointers are good only as long as the entities
    // live.
    std::vector<Collectable*> Piles() const
    {
        std::vector<Collectable*> out;
        for (LevelEntity* entity : level.GetEntities())
            if (auto* pile = dynamic_cast<Collectable*>(entity))
                out.push_back(pile);
        return out;
    }

    Events events;
};
} // namespace

TEST(SpecialKinds, EveryKindGetsItsClassAndItsGroupType)
{
    struct Case
    {
        int type;
        int group;
    };
    // GetBuildingType answers with the group and GetKindType with the exact kind. The huts and the
    // cave are their own group, while Garbage and RiverJam share GarbageBase and the trees share
    // TreeBase.
    const Case cases[] = {
        {BuildingType::SavageHut, BuildingType::SavageHut},
        {BuildingType::LeaderHouse, BuildingType::LeaderHouse},
        {BuildingType::Garbage, BuildingType::GarbageBase},
        {BuildingType::RiverJam, BuildingType::GarbageBase},
        {BuildingType::Cave, BuildingType::Cave},
        {BuildingType::TreeForest1, BuildingType::TreeBase},
        {BuildingType::TreeJungle2, BuildingType::TreeBase},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Building> made = CreateBuilding(c.type);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetBuildingType(), c.group) << c.type;
        EXPECT_EQ(made->GetKindType(), c.type);
    }
    // The temporary building lives until the end of the statement, long enough for the cast; only
    // whether the result is null matters.
    EXPECT_NE(dynamic_cast<HutBuilding*>(CreateBuilding(BuildingType::SavageHutEnemy).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<TreeBuilding*>(CreateBuilding(BuildingType::TreePalm4).get()), nullptr);
    // The base type of a group is not a kind of its own.
    EXPECT_EQ(dynamic_cast<TreeBuilding*>(CreateBuilding(BuildingType::TreeBase).get()), nullptr);
}

TEST_F(SpecialKindsFixture, AHutNotForSaleNeverOffersItsSaleNorProducesOrHouses)
{
    // Plenty of both resources, so that a lack of gold or wood cannot be the reason a hut makes no
    // offer.
    level.GetEconomy().SetResourceAmount(ItemType::Gold, 1000);
    level.GetEconomy().SetResourceAmount(ItemType::Wood, 1000);
    auto* forSale =
        static_cast<HutBuilding*>(PlaceWith(BuildingType::SavageHut, 4, 4, Element({})));
    auto* kept = static_cast<HutBuilding*>(
        PlaceWith(BuildingType::SavageHut, 8, 4, Element({{u"NotForSale", u"true"}})));
    int request = -1;
    forSale->GetNeededTask(request, nullptr);
    EXPECT_EQ(request, HutBuilding::BuyRequest);
    // The variable still holds BuyRequest from the other hut, so this passes only if the call
    // overwrites it with something else.
    kept->GetNeededTask(request, nullptr);
    EXPECT_NE(request, HutBuilding::BuyRequest);
    // Being for sale changes none of these answers: until it is acquired, either hut produces
    // nothing (resource -1, amount 0) and houses nobody.
    for (HutBuilding* hut : {forSale, kept})
    {
        EXPECT_FALSE(hut->IsAcquired());
        EXPECT_EQ(hut->GetProducedResource(), -1);
        EXPECT_EQ(hut->GetProductionAmount(), 0);
        EXPECT_EQ(hut->GetCapacity(), 0);
        EXPECT_FALSE(hut->IsDemolishable());
        EXPECT_FALSE(hut->CanBeRobbed());
        EXPECT_FALSE(hut->CanUpgrade());
    }
    // The script may take the hut off the market as well.
    forSale->SetVariable("notforsale", "true");
    forSale->GetNeededTask(request, nullptr);
    EXPECT_NE(request, HutBuilding::BuyRequest);
}

TEST_F(SpecialKindsFixture, AFreedLeaderHouseAndABoughtHutFireTheirEvents)
{
    auto* leader =
        static_cast<HutBuilding*>(PlaceWith(BuildingType::LeaderHouse, 4, 4, Element({})));
    auto* savage = static_cast<HutBuilding*>(PlaceWith(BuildingType::SavageHut, 8, 4, Element({})));
    int request = -1;
    leader->GetNeededTask(request, nullptr);
    EXPECT_EQ(request, HutBuilding::FreeRequest);

    // Codes recorded while the huts were placed must not satisfy the search below. The search
    // looks anywhere in the list, so other events may come along with the expected one.
    events.codes.clear();
    leader->OnEvent(BuildingAction::HutSecondAction);
    EXPECT_TRUE(leader->IsAcquired());
    EXPECT_NE(std::find(events.codes.begin(), events.codes.end(), ConstructionEvent::KickedAway),
              events.codes.end());
    events.codes.clear();
    savage->OnEvent(BuildingAction::BuySavageHut);
    EXPECT_TRUE(savage->IsAcquired());
    EXPECT_NE(std::find(events.codes.begin(), events.codes.end(), ConstructionEvent::Bought),
              events.codes.end());

    // Acquired is part of the hut's save.
    GameStateDump dump;
    // The dump is one stream: it has to be rewound after writing, or the copy would not read from
    // the start of what the leader wrote.
    leader->WriteDump(dump, false);
    dump.Rewind();
    HutBuilding copy(BuildingType::LeaderHouse);
    level.AddEntity(&copy);
    copy.ReadDump(dump, false);
    EXPECT_TRUE(copy.IsAcquired());
    // The copy lives on the stack, so it must leave the level before the scope ends. The check
    // above is an EXPECT, which lets the test reach this line even when it fails.
    level.RemoveEntity(&copy, false);
}

TEST_F(SpecialKindsFixture, AClearedGarbageHeapDropsEachEntryAsItsOwnCollectable)
{
    auto* heap = static_cast<GarbageBuilding*>(
        PlaceWith(BuildingType::Garbage, 6, 6,
                  Element({{u"questItem", u"ItemBoots"}, {u"resourcesCount", u"Gold:5,Wood:3"}})));
    EXPECT_EQ(heap->GetBuildingType(), BuildingType::GarbageBase);
    // One entry for the quest item and one for each of the two resources: 1 + 2 = 3.
    ASSERT_EQ(heap->GetContents().GetCount(), 3);
    heap->RemoveFromMap(false);
    const std::vector<Collectable*> piles = Piles();
    ASSERT_EQ(piles.size(), 3u);
    int chests = 0;
    int gold = 0;
    int wood = 0;
    // The order of the piles is not relied on: the amounts are summed over all three, and the
    // boots are looked for only in the chest.
    for (const Collectable* pile : piles)
    {
        chests += pile->IsChest() ? 1 : 0;
        gold += pile->GetContents().GetAmount(ItemType::Gold);
        wood += pile->GetContents().GetAmount(ItemType::Wood);
        if (pile->IsChest())
        {
            EXPECT_EQ(pile->GetContents().GetAmount(ItemType::ItemBoots), 1);
        }
    }
    EXPECT_EQ(chests, 1);
    EXPECT_EQ(gold, 5);
    EXPECT_EQ(wood, 3);
    // Taken off the map a second time, nothing more falls out.
    heap->RemoveFromMap(false);
    // A second drop would show here as more than three piles, since the first ones are still on
    // the level.
    EXPECT_EQ(Piles().size(), 3u);
}

TEST_F(SpecialKindsFixture, AClearedRiverJamClosesTheRiverAgain)
{
    Building* jam = PlaceWith(BuildingType::RiverJam, 6, 6, Element({}));
    // Read while the jam still stands. The balance does not name RiverJam, so with the default 2 x
    // 2 footprint the loops visit columns 6 and 7 of rows 6 and 7.
    const int w = jam->GetFootprintWidth();
    const int h = jam->GetFootprintHeight();
    jam->RemoveFromMap(false);
    for (int dx = 0; dx < w; ++dx)
        for (int dy = 0; dy < h; ++dy)
        {
            const LevelSquare* square = level.GetGrid().FindSquare(6 + dx, 6 + dy);
            EXPECT_TRUE(square->forbidden);
            EXPECT_FALSE(square->buildable);
        }
    // A plain heap leaves its squares open.
    Building* heap = PlaceWith(BuildingType::Garbage, 10, 6, Element({}));
    heap->RemoveFromMap(false);
    EXPECT_FALSE(level.GetGrid().FindSquare(10, 6)->forbidden);
}

TEST_F(SpecialKindsFixture, APalmShakesWithThreeTenthsOfTheAmplitudeAndTheShakeDiesOut)
{
    auto* oak = static_cast<TreeBuilding*>(PlaceWith(BuildingType::TreeForest1, 4, 4, Element({})));
    auto* palm = static_cast<TreeBuilding*>(PlaceWith(BuildingType::TreePalm3, 8, 4, Element({})));
    EXPECT_FALSE(oak->IsPalm());
    EXPECT_TRUE(palm->IsPalm());
    // Both trees start their sway anew and advance by the same step, so their shifts are compared
    // at the same moment of the shake.
    for (float step : {0.0f, 0.05f, 0.1f})
    {
        oak->StartSway();
        palm->StartSway();
        oak->OnUpdate(step);
        palm->OnUpdate(step);
        EXPECT_NEAR(palm->GetCrownShift(), 0.3f * oak->GetCrownShift(), 1e-4f) << step;
    }
    oak->StartSway();
    // Two quarters of a second bring the sway down to zero or below.
    oak->OnUpdate(0.25f);
    oak->OnUpdate(0.25f);
    EXPECT_LE(oak->GetChopSway(), 0.0f);
}

TEST_F(SpecialKindsFixture, AFelledTreeLeavesABuildableSquareUnlessTheLevelForbadeIt)
{
    Building* open = PlaceWith(BuildingType::TreeForest1, 10, 10, Element({}));
    Building* closed = PlaceWith(BuildingType::TreeForest2, 14, 10, Element({}));
    // Both squares start unbuildable, so a true value afterwards can only come from OnExhausted.
    // The flags are set after placing, and notForConstruction is what sets the two squares apart.
    open->GetAnchorSquare()->buildable = false;
    open->GetAnchorSquare()->notForConstruction = false;
    closed->GetAnchorSquare()->buildable = false;
    closed->GetAnchorSquare()->notForConstruction = true;
    open->OnExhausted();
    closed->OnExhausted();
    EXPECT_TRUE(open->GetAnchorSquare()->buildable);
    EXPECT_FALSE(closed->GetAnchorSquare()->buildable);
    EXPECT_FALSE(open->IsHitTestable());
}

TEST_F(SpecialKindsFixture, CaveEyesOpenAfterACalmWhileAndHideFastUnderThePointer)
{
    Bitmap* normal = services.AddImage("Images/Constructions/Cave/EyesNormal", 20, 10);
    Bitmap* scared = services.AddImage("Images/Constructions/Cave/EyesScared", 20, 10);
    auto* cave = static_cast<CaveBuilding*>(PlaceWith(BuildingType::Cave, 6, 6, Element({})));
    // The eyes the cave draws: the picture of their mood, as opaque as they
    // are open (a quarter of the way per second).
    RecordingDevice device;
    // Draws the cave once and gives the alpha of the first quad with the picture, or -1 if there
    // is none. Thus 0 means drawn but fully transparent, which differs from not drawn. The quads
    // are cleared first so that an earlier drawing does not count.
    const auto eyes = [&](Bitmap* picture)
    {
        device.quads.clear();
        Canvas canvas(&device, 1024, 768);
        cave->DrawEntity(&canvas);
        canvas.Finish();
        const std::vector<RecordingDevice::Quad> drawn = device.With(picture);
        return drawn.empty() ? -1 : drawn[0].GetColor().alpha;
    };
    // 49 steps make 4.9 seconds: the scared picture is still the chosen one, at alpha 0. Three
    // more steps make 5.2 seconds, by which time the normal picture has replaced it.
    for (int i = 0; i < 49; ++i)
        cave->OnUpdate(0.1f);
    EXPECT_EQ(eyes(normal), -1);
    EXPECT_EQ(eyes(scared), 0);
    for (int i = 0; i < 3; ++i)
        cave->OnUpdate(0.1f);
    EXPECT_GE(eyes(normal), 0);
    EXPECT_EQ(eyes(scared), -1);
    // They open over four seconds.
    for (int i = 0; i < 30; ++i)
        cave->OnUpdate(0.1f);
    // If the eyes began to open at 5 seconds, they have had 3.2 by now: 3.2 x 0.25 = 0.8, an alpha
    // of about 204. The wide bounds leave room for the exact step at which they began.
    EXPECT_GT(eyes(normal), 159);
    EXPECT_LT(eyes(normal), 255);
    for (int i = 0; i < 20; ++i)
        cave->OnUpdate(0.1f);
    // Two more seconds take the opening past its four, and the alpha stops at 255.
    EXPECT_EQ(eyes(normal), 255);

    // The cave opened, the egg comes out, the eyes are gone and the cave no
    // longer asks.
    cave->OnEvent(BuildingAction::OpenCave);
    EXPECT_EQ(eyes(normal), -1);
    EXPECT_EQ(eyes(scared), -1);
    const std::vector<Collectable*> piles = Piles();
    ASSERT_EQ(piles.size(), 1u);
    EXPECT_EQ(piles[0]->GetName(), String("Egg"));
    EXPECT_EQ(piles[0]->GetContents().GetAmount(CaveBuilding::EggItem), 1);
    // Reset to -1, so the check also holds if the opened cave leaves the variable untouched.
    int request = -1;
    cave->GetNeededTask(request, nullptr);
    EXPECT_NE(request, CaveBuilding::OpenRequest);
}
