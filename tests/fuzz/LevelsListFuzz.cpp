// Feeds arbitrary bytes to the levels list reader: levels, groups, features,
// positions and unlock lists are read or dropped without a crash or a hang.
#include "FuzzSupport.h"
#include "game/app/career/LevelsDescription.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::WriteSeeds(
        *argc, *argv,
        {"<?xml version=\"1.0\"?>\n<Levels>\n  <Level name=\"1\"/>\n  <level name=\"2\" "
         "fireAvailable=\"0\" roadAvailable=\"TRUE\" hungerAvailable=\"no\" "
         "wishesAvailable=\"False\" foodBoostAvailable=\"1\" mapPos=\"120 -45\" "
         "nameMusic=\"Music1\" unlock=\"Hut,,Well,\"/>\n  <LEVEL NAME=\"3\" mapPos=\"5\" "
         "unlock=\"a\">\n    <Level name=\"nested\"/>\n  </LEVEL>\n  <Group><Level "
         "name=\"4\"/></Group>\n  <Sandbox><Level name=\"s1\"/></Sandbox>\n</Levels>\n"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    const std::string path = fuzzsupport::ScratchFolder() + "Levels.xml";
    if (!fuzzsupport::WriteBytes(path, data, size))
        return 0;
    LevelsDescription levels;
    levels.Load(String(path.c_str()));
    levels.NameMenuLevel();
    return 0;
}
