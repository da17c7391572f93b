// Feeds arbitrary bytes to a villager's save block (its creature part with
// the command stack and timed effects, then its own fields), as a damaged or
// foreign save would hand them over: every block is read whole or refused
// with the dump's read error, and the villager it made runs a few frames on
// its level without a crash.
#include "FuzzSupport.h"
#include "framework/core/Exception.h"
#include "game/buildings/Building.h"
#include "game/creatures/Stovik.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"
#include "tests/support/FakeGameServices.h"

#include <string>

namespace
{
// The block of a villager with a walk, a wait and an effect, as a seed.
std::string SavedVillager(int gender)
{
    FakeGameServices services;
    LevelScreen level(services.Links());
    auto* villager = new Stovik(WString(u"Mister X"), gender, nullptr);
    level.AddEntity(villager);
    villager->SetMapPosition(400.0f, 300.0f);
    villager->PushCommand(
        CreatureCommand(0, nullptr, false, CreatureAction::Walk, -1.0f, 0, true, 500.0f, 320.0f));
    villager->PushCommand(
        CreatureCommand(0, nullptr, false, CreatureAction::Wait, 1.5f, 0, false, 0.0f, 0.0f));
    villager->GetTimedEffects().Add(TimedEffect(EffectHunger, 10.0f, 1));
    GameStateDump dump;
    villager->WriteDump(dump, true);
    villager->WriteDump(dump, false);
    return std::string(dump.GetBytes().begin(), dump.GetBytes().end());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::InstallDiscardLog();
    fuzzsupport::WriteSeeds(*argc, *argv, {SavedVillager(0), SavedVillager(1)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    FakeGameServices services;
    LevelScreen level(services.Links());
    // A building for the saved links to name.
    level.AddEntity(CreateBuilding(BuildingType::Theatre).release());
    GameStateDump dump;
    dump.WriteBytes(data, static_cast<int>(size));
    dump.Rewind();
    auto* villager = new Stovik(WString(u""), 0, nullptr);
    try
    {
        villager->ReadDump(dump, true);
        level.AddEntity(villager);
        villager->ReadDump(dump, false);
    }
    catch (const Exception&)
    {
    }
    if (villager->GetLevel() == nullptr)
    {
        delete villager;
        return 0;
    }
    for (int i = 0; i < 5; ++i)
    {
        villager->OnUpdate(0.1f);
        villager->Tick(0.1f);
    }
    return 0;
}
