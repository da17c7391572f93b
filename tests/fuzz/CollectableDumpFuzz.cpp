// Feeds arbitrary bytes to the save blocks of a pile or chest and of a pile
// emitter, as a damaged or foreign save would hand them over: every block is
// read whole or refused with the dump's read error, and what was made lives
// on its level, updates and leaves it without a crash.
#include "FuzzSupport.h"
#include "framework/core/Exception.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/CollectableEmitter.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"
#include "tests/support/FakeGameServices.h"

#include <string>

namespace
{

std::string Bytes(const GameStateDump& dump)
{
    return std::string(dump.GetBytes().begin(), dump.GetBytes().end());
}

// A marked gold pile, a chest, and an emitter that has dropped once.
std::string SavedPile(bool chest)
{
    FakeGameServices services;
    LevelScreen level(services.Links());
    auto* item = new Collectable(level.GetGrid().GetSquare(10, 10), nullptr);
    AmountList contents(1, 25);
    if (chest)
        contents.Add(11, 1);
    item->SetContents(contents);
    item->SetMapPosition(level.GetGrid().GridToScreen(10.5f, 10.5f));
    level.AddEntity(item);
    level.Update(0.1f);
    item->SetMarked(true);
    GameStateDump dump;
    item->WriteDump(dump, true);
    item->WriteDump(dump, false);
    return Bytes(dump);
}

std::string SavedEmitter()
{
    FakeGameServices services;
    LevelScreen level(services.Links());
    auto* emitter = new CollectableEmitter();
    emitter->SetCount(IntRange(3, 9));
    emitter->SetPeriod(IntRange(2, 4));
    emitter->SetMapPosition(level.GetGrid().GridToScreen(7.5f, 8.5f));
    level.AddEntity(emitter);
    level.GetEventListeners().FireEntityEvent(0, nullptr);
    level.Update(0.1f);
    GameStateDump dump;
    emitter->WriteDump(dump, true);
    emitter->WriteDump(dump, false);
    return Bytes(dump);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::InstallDiscardLog();
    fuzzsupport::WriteSeeds(*argc, *argv,
                            {std::string(1, '\0') + SavedPile(false), "\x02" + SavedPile(true),
                             "\x01" + SavedEmitter()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    if (size < 1)
        return 0;
    // The first byte chooses the kind, the rest is the save.
    const bool emitter = (data[0] & 1) != 0;
    FakeGameServices services;
    LevelScreen level(services.Links());
    GameStateDump dump;
    dump.WriteBytes(data + 1, static_cast<int>(size - 1));
    dump.Rewind();
    LevelEntity* entity = emitter ? static_cast<LevelEntity*>(new CollectableEmitter())
                                  : new Collectable(nullptr, nullptr);
    // Once on the level, the level owns it (a taken chest even removes and
    // deletes itself during the updates).
    bool added = false;
    try
    {
        entity->ReadDump(dump, true);
        level.AddEntity(entity);
        added = true;
        entity->ReadDump(dump, false);
        level.GetEventListeners().FireEntityEvent(0, nullptr);
        for (int i = 0; i < 3; ++i)
            level.Update(0.3f);
    }
    catch (const Exception&)
    {
    }
    if (!added)
        delete entity;
    return 0;
}
