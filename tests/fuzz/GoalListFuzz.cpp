// Feeds arbitrary bytes to the reader of a saved level's goal list: every
// count, kind, status, text and member list is read or refused (the dump's
// read error) without a crash, a hang or a leak, and a list that reads is
// saved again and updated for a frame.
#include "FuzzSupport.h"
#include "framework/core/Exception.h"
#include "framework/core/TextConversion.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "tests/support/FakeGameServices.h"

#include <string>
#include <vector>

namespace
{

LevelElement Goal(const char* name, std::vector<XmlAttribute> attributes)
{
    LevelElement element;
    element.name = NarrowToWide(String(name));
    element.attributes = std::move(attributes);
    return element;
}

// The list of a level with one goal of every kind, as a save holds it.
std::string EveryKindSeed()
{
    FakeGameServices services;
    LevelScreen level(services.Links());
    for (int kind = 0; kind < GoalKind::Count; ++kind)
        level.GetGoals().Add(CreateGoalFromXml(
            Goal(GoalKindName(kind), {{u"id", u"g"}, {u"count", u"2"}, {u"goals", u"g a b"}}),
            level));
    level.GetGoals().Update();
    GameStateDump dump;
    level.GetGoals().WriteSave(dump);
    const Array<uint8_t>& bytes = dump.GetBytes();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                       static_cast<size_t>(bytes.GetCount()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::InstallDiscardLog();
    fuzzsupport::WriteSeeds(*argc, *argv, {EveryKindSeed(), std::string(4, '\0')});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    if (size > (1u << 20))
        return 0;
    FakeGameServices services;
    LevelScreen level(services.Links());
    GameStateDump dump;
    dump.WriteBytes(data, static_cast<int>(size));
    dump.Rewind();
    try
    {
        level.GetGoals().ReadSave(dump);
    }
    catch (const Exception&)
    {
        return 0;
    }
    GameStateDump again;
    level.GetGoals().WriteSave(again);
    for (const auto& goal : level.GetGoals().GetAll())
        goal->OnLevelShown();
    level.GetGoals().Update();
    return 0;
}
