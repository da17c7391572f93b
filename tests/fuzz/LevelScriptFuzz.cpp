// Feeds arbitrary text to a scripted character as its level script, as a
// level file would hand it over: the script is read and fitted to the grid,
// then the character runs it for a few frames on its level, clicked once,
// without a crash, a hang or a reach outside the level.
#include "FuzzSupport.h"
#include "framework/core/TextConversion.h"
#include "game/level/LevelScreen.h"
#include "game/scripts/Npc.h"
#include "tests/support/FakeGameServices.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::InstallDiscardLog();
    fuzzsupport::WriteSeeds(
        *argc, *argv,
        {"popup !\nwaitclick\npopup text Tutorial.Hello\nshowDialogLeft Elder 0\n"
         "addDialogText Elder Tutorial.Line1\nwaitDialog Elder\nhideDialog All\n",
         "patrol 5 6 3 2\nwaitFlag done\nsetFlag hut\nwalkto 10 12\nrunto 1 1\nsetpos 2 2\n",
         "setSquaresVar lock -3 -3 8 8\nsetSquaresVar unlock 0 0 4 4\ncreateBuilding Hut 3 3\n"
         "createsphinx\nfixedConstructArea 0 0 9 9\nkickAwayHumans 0 0 30 30\n",
         "setLevelVar DoNotCompleteLevel true\nsetEntityVar All IsHidden false\n"
         "SetInteractiveEntities a,b\ndropItems Food:5,Gold:3\npanic 1 1 2 2\nwait 0.2\n"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    FakeGameServices services;
    LevelScreen level(services.Links());
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto* npc = new Npc(size % 16);
    npc->SetMapPosition(400.0f, 300.0f);
    level.AddEntity(npc);
    npc->ParseScript(NarrowToWide(String(text.c_str())));
    npc->OnLevelStart();
    for (int i = 0; i < 8; ++i)
    {
        if (npc->GetLevel() == nullptr)
            break;
        npc->OnUpdate(0.25f);
        if (i == 3)
            npc->OnClick(0.0f, 0.0f, 1);
    }
    return 0;
}
