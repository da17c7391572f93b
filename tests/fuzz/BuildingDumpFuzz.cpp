// Feeds arbitrary bytes to a building's save block, as a damaged or foreign
// save would hand them over: every block is read whole or refused with the
// dump's read error, and the building it made stands on its level (or not)
// without a crash, whatever its square, state, level and lists.
#include "FuzzSupport.h"
#include "framework/core/Exception.h"
#include "game/buildings/Building.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"
#include "tests/support/FakeGameServices.h"

#include <string>

namespace
{

// The blocks of a placed, burning House and of a Windmill, as seeds.
std::string SavedBlock(int type, int column, int row, bool burning)
{
    FakeGameServices services;
    LevelScreen level(services.Links());
    Building* building = CreateBuilding(type).release();
    level.AddEntity(building);
    if (building->PlaceAt(column, row))
        building->FinishPlacement();
    if (burning)
        building->SetOnFire();
    GameStateDump dump;
    building->WriteDump(dump, true);
    building->WriteDump(dump, false);
    return std::string(dump.GetBytes().begin(), dump.GetBytes().end());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::InstallDiscardLog();
    fuzzsupport::WriteSeeds(*argc, *argv,
                            {"\x03" + SavedBlock(BuildingType::House, 10, 10, true),
                             "\x06" + SavedBlock(BuildingType::Windmill, 3, 20, false)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    if (size < 1)
        return 0;
    // The first byte chooses the kind, the rest is the save.
    const int type = data[0] % BuildingKindCount;
    FakeGameServices services;
    LevelScreen level(services.Links());
    GameStateDump dump;
    dump.WriteBytes(data + 1, static_cast<int>(size - 1));
    dump.Rewind();
    Building* building = CreateBuilding(type).release();
    try
    {
        building->ReadDump(dump, true);
        level.AddEntity(building);
        building->ReadDump(dump, false);
        building->UpdateBurning(1.0f);
        building->RecomputeLinks();
    }
    catch (const Exception&)
    {
    }
    if (building->GetLevel() == nullptr)
        delete building;
    return 0;
}
