/*
 * Checks that a building survives being written to a state dump and read back, and how it reacts
 * to damaged dumps and to script variables. The round-trip tests place a building on the fixture's
 * level, take its identity and state blocks as bytes, sometimes overwrite fields in them, and read
 * the result into a new building on a second level. Reading depends on order: the identity block
 * comes first, then the building joins the level, then the state block is read. The remaining
 * tests cut a state block short, or set variables on a building and look at its visibility, fire,
 * sound and drawing.
 */
#include "framework/core/Exception.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/ItemType.h"
#include "game/collectables/Collectable.h"
#include "game/decor/BuildingEffect.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelSound.h"
#include "tests/game/buildings/PlacedBuildingsFixture.h"
#include "tests/game/support/KindPictures.h"
#include "tests/support/RecordingDevice.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Builds the level-file element that ReadXml takes, from name and value pairs kept in the order
// given, so a test can set attributes without parsing a file.
LevelElement Element(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list)
{
    LevelElement element;
    element.name = u"Building";
    for (const auto& [name, value] : list)
        element.attributes.push_back(XmlAttribute{WString(name), WString(value)});
    return element;
}

// Copies the bytes out, so the result can be changed and outlives the dump it came from.
std::vector<uint8_t> Bytes(const GameStateDump& dump)
{
    return std::vector<uint8_t>(dump.GetBytes().begin(), dump.GetBytes().end());
}

// Offsets inside the state block, which starts with the upgrade level.
constexpr int kStateOffset = 4;
// The four bytes between the state and the progress, at offset 8, hold a second action id, which
// the test with impossible values patches as kStateOffset + 4.
constexpr int kProgressOffset = 12;
constexpr int kActionTimeOffset = 16;
// Directly follows the four-byte resource deposit at offset 37. The offsets count bytes of the
// written block, so a field added, removed or resized before one of them shifts it.
constexpr int kRangeOffset = 41;

struct BuildingSaveTest : PlacedBuildingsFixture
{
    // The building's identity and state blocks, as a level save writes them.
    static std::vector<uint8_t> Save(const Building& building)
    {
        GameStateDump dump;
        building.WriteDump(dump, true);
        building.WriteDump(dump, false);
        return Bytes(dump);
    }
    // A building of the type made on `into` from the saved blocks, as a level
    // restore makes it.
    static Building* Restore(LevelScreen& into, int type, const std::vector<uint8_t>& bytes)
    {
        GameStateDump dump;
        dump.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        // Writing leaves the dump at its end, so it goes back to the start before the first read.
        dump.Rewind();
        Building* building = CreateBuilding(type).release();
        building->ReadDump(dump, true);
        // The building joins the level between the two reads because its state acts on that level:
        // it takes grid squares and, when burning, starts the alarm.
        into.AddEntity(building);
        building->ReadDump(dump, false);
        // A remainder would mean that ReadDump takes fewer bytes than WriteDump wrote.
        EXPECT_EQ(dump.GetRemaining(), 0);
        return building;
    }
    // Overwrites four bytes, so `value` must point to a 32-bit int or float and `at + 4` must not
    // pass the end. Copying bytes also suits fields at unaligned offsets, such as the range at 41.
    static void Patch(std::vector<uint8_t>& bytes, size_t at, const void* value)
    {
        std::memcpy(bytes.data() + at, value, 4);
    }
    // Measures the identity block by writing it alone. Save puts the state block right after it,
    // so a field lies at this size plus its offset.
    size_t StateBlockStart(const Building& building) const
    {
        GameStateDump dump;
        building.WriteDump(dump, true);
        return static_cast<size_t>(dump.GetSize());
    }

    // A level apart from the fixture's `level`, so squares, sounds and entities found on it come
    // from the restored building and not from the one that was saved.
    LevelScreen restored{services.Links()};
};

TEST_F(BuildingSaveTest, ABuildingMidConstructionComesBackAsItWasSaved)
{
    Building* house = Make(BuildingType::House);
    house->SetName("home");
    house->ReadXml(Element({{u"upgrade", u"1"},
                            {u"isConstructionRequired", u""},
                            {u"isUndemolishable", u"true"},
                            {u"productId", u"p7"}}));
    ASSERT_TRUE(house->PlaceAt(12, 8));
    house->FinishPlacement();
    // Half-way through a ten-second construction.
    std::vector<uint8_t> bytes = Save(*house);
    const size_t start = StateBlockStart(*house);
    const int32_t construct = BuildingAction::Construct;
    const float progress = 0.5f;
    const float time = 10.0f;
    // Only the bytes change and the house itself does not, so the construction seen after the
    // restore can only come from the block.
    Patch(bytes, start + kStateOffset, &construct);
    Patch(bytes, start + kProgressOffset, &progress);
    Patch(bytes, start + kActionTimeOffset, &time);

    Building* back = Restore(restored, BuildingType::House, bytes);
    EXPECT_EQ(back->GetName(), String("home"));
    EXPECT_EQ(back->GetId(), house->GetId());
    EXPECT_EQ(back->GetState(), BuildingAction::Construct);
    EXPECT_FLOAT_EQ(back->GetProgress(), 0.5f);
    EXPECT_FLOAT_EQ(back->GetActionTime(), 10.0f);
    EXPECT_EQ(back->GetUpgradeLevel(), 1);
    EXPECT_TRUE(back->IsConstructionRequired());
    EXPECT_FALSE(back->IsDemolishable()) << "undemolishable";
    EXPECT_FALSE(back->IsOffMap());
    // A House covers 2 x 2 squares, here columns 12 and 13 and rows 8 and 9. Restore never calls
    // PlaceAt, so reading the dump must claim them.
    for (int dx = 0; dx < 2; ++dx)
        for (int dy = 0; dy < 2; ++dy)
            EXPECT_EQ(restored.GetGrid().GetSquare(12 + dx, 8 + dy)->building, back);
    const auto& list = restored.GetBuildings();
    EXPECT_NE(std::find(list.begin(), list.end(), back), list.end());
    // Saved again, it writes what it read.
    EXPECT_EQ(Save(*back), bytes);
    // What it drops carries its product's name.
    back->SpawnCollectables(AmountList(ItemType::Gold, 5), false);
    const std::vector<Collectable*> piles = EntitiesOn<Collectable>(restored);
    ASSERT_EQ(piles.size(), 1u);
    EXPECT_EQ(piles[0]->GetName(), String("p7"));
}

TEST_F(BuildingSaveTest, ABurningBuildingComesBackBurningWithItsAlarm)
{
    Building* farm = Place(BuildingType::PigFarm, 5, 5);
    farm->SetOnFire();
    farm->UpdateBurning(2.0f);
    const std::vector<uint8_t> bytes = Save(*farm);

    Building* back = Restore(restored, BuildingType::PigFarm, bytes);
    EXPECT_TRUE(back->IsBurning());
    // The alarm is counted per level: the restored building has to take its own reference here,
    // whatever the saved farm holds on the other level.
    EXPECT_EQ(restored.GetSound().GetAmbientRefCount(Building::FireAlarmAmbient), 1);
    // Its flames show at once.
    BuildingEffect* flames = FlamesOver(restored, *back);
    ASSERT_NE(flames, nullptr);
    EXPECT_EQ(flames->GetLevel(), &restored);
    EXPECT_GT(flames->GetLiveParticleCount(), 0);
    // It goes on burning where it stopped: the time it had left, no less.
    const float left = Balance::BuildingBurnTime - 2.0f;
    // The two steps add up to 1.01 times the time left: after 0.99 it must still burn, after 0.02
    // more it must be burnt out. A timer that restarted at the full burn time would fail the
    // second check.
    back->UpdateBurning(left * 0.99f);
    EXPECT_TRUE(back->IsBurning());
    back->UpdateBurning(left * 0.02f);
    EXPECT_TRUE(back->IsBurnOut());
    EXPECT_EQ(restored.GetSound().GetAmbientRefCount(Building::FireAlarmAmbient), 0);
}

TEST_F(BuildingSaveTest, ATruncatedBlockFailsWithTheReadError)
{
    Building* house = Place(BuildingType::House, 12, 8);
    house->ReadXml(Element({{u"productId", u"abc"}}));
    GameStateDump full;
    house->WriteDump(full, false);
    const std::vector<uint8_t> bytes = Bytes(full);
    // Tries each length from 0 to one byte short of the whole, so the cut falls on field borders
    // as well as inside fields.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        GameStateDump dump;
        dump.WriteBytes(bytes.data(), static_cast<int>(length));
        dump.Rewind();
        // A new building for each length, as a failed read may leave some fields already set.
        Building* building = Make(BuildingType::House);
        // The product id is the one string: cut inside it, it reads as
        // empty text and the values after it run short.
        try
        {
            building->ReadDump(dump, false);
            // Reached only when ReadDump did not throw. It does not end the test, so the other
            // lengths are still tried.
            ADD_FAILURE() << "a block of " << length << " bytes was read";
        }
        catch (const Exception& e)
        {
            EXPECT_EQ(std::string(e.GetMessage().c_str()), "Error reading game state dump.");
        }
        level.RemoveEntity(building, true);
    }
}

TEST_F(BuildingSaveTest, ValuesNoBuildingCanHaveAreMadeSafe)
{
    Building* house = Place(BuildingType::House, 12, 8);
    std::vector<uint8_t> bytes = Save(*house);
    const size_t start = StateBlockStart(*house);
    const int32_t level99 = 99;
    const int32_t state77 = 77;
    const int32_t negative = -3;
    // The upgrade level is the first field of the state block, so its offset is 0.
    Patch(bytes, start, &level99);
    Patch(bytes, start + kStateOffset, &state77);
    Patch(bytes, start + kStateOffset + 4, &negative);
    const int32_t hugeRange = 0x7fffffff;
    Patch(bytes, start + kRangeOffset, &hugeRange);
    Building* back = Restore(restored, BuildingType::House, bytes);
    EXPECT_EQ(back->GetUpgradeLevel(), 2); // the last of its three levels
    EXPECT_EQ(back->GetState(), BuildingAction::Idle);
    EXPECT_EQ(back->GetRange(), 0);
    // With the patched range kept, adding it to column 12 would exceed a 32-bit int; the range of
    // 0 checked above avoids that.
    back->RecomputeLinks(); // no square number overflows
    // Two of the patched values are bad action ids, 77 and -3. The second has no getter check
    // here, so this count is what covers it.
    EXPECT_GE(logs.Count("which is no action"), 2);
    EXPECT_GE(logs.Count("which it has not"), 1);
}

TEST_F(BuildingSaveTest, ScriptsHideShowActivateAndSetBuildingsOnFire)
{
    Building* house = Place(BuildingType::House, 12, 8);
    // Neither the variable's name nor its value depends on case: this spelling works like
    // "IsHidden" and "true".
    house->SetVariable("ishidden", "TRUE");
    EXPECT_TRUE(house->IsHidden());
    EXPECT_FALSE(house->IsVisible());
    EXPECT_FALSE(house->IsInteractive());
    house->SetVariable("IsHidden", "false");
    EXPECT_FALSE(house->IsHidden());
    EXPECT_TRUE(house->IsVisible());
    EXPECT_TRUE(house->IsInteractive());

    house->SetVariable("IsActive", "false");
    EXPECT_FALSE(house->IsActive());
    house->SetVariable("IsActive", "true");
    EXPECT_TRUE(house->IsActive());

    house->SetVariable("IsBurning", "false"); // whatever the value
    EXPECT_TRUE(house->IsBurning());

    // An unknown variable name changes nothing and raises no error.
    house->SetVariable("SomethingElse", "true");
    EXPECT_TRUE(house->IsVisible());

    // Decor the script hid stays hidden when the home it waited for comes
    // into its range; decor that only waited comes out.
    Building* waiting = PlaceSiteOnLevel(level, BuildingType::Statue, 20, 20);
    Building* scripted = PlaceSiteOnLevel(level, BuildingType::Statue, 21, 22);
    waiting->HideUntilANeighbourComes();
    scripted->HideUntilANeighbourComes();
    // Set after the wait began, the script's hiding has to outlast it.
    scripted->SetVariable("IsHidden", "true");
    ASSERT_TRUE(waiting->IsHidden());
    ASSERT_TRUE(scripted->IsHidden());
    // The house covers columns 22 and 23, rows 20 and 21. With a range of 2, the statue at (20,
    // 20) reaches column 22 and the one at (21, 22) reaches row 20, so both have it in range and
    // only the script's variable tells them apart.
    Place(BuildingType::House, 22, 20)->RecomputeLinks();
    EXPECT_FALSE(waiting->IsHidden());
    EXPECT_TRUE(scripted->IsHidden());
}

TEST_F(BuildingSaveTest, TheHiddenObjectRevealStartsWithItsSound)
{
    KindPictures pictures;
    pictures.Add(BuildingType::Ship, services.AddImage("ship", 120, 100));
    Building* ship = Place(BuildingType::Ship, 12, 8);
    ship->SetVariable("IsHidden", "true");
    // Drops what was logged while placing and hiding the ship, so the single entry expected below
    // belongs to the reveal.
    services.log.clear();
    ship->SetVariable("ShowEffectHO", "true");
    EXPECT_FALSE(ship->IsHidden());
    EXPECT_FALSE(ship->IsHitTestable()); // no clicks while it appears
    ASSERT_EQ(services.log.size(), 1u);
    EXPECT_EQ(services.log[0], "sound Sounds/HOShowBuilding");
    // It comes out of a white glare.
    RecordingDevice device;
    Canvas canvas(&device, 1024, 768);
    ship->OnDraw(&canvas);
    canvas.Finish();
    const std::vector<int> modes = device.ModesOf(ship->GetPicture());
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0], ColorModeAddSecondary);
    // No update has run since the reveal began, so the added colour is still at its full 255.
    EXPECT_EQ(device.With(ship->GetPicture())[0].quad.secondaryColor.red, 255);
}

} // namespace
