// Feeds arbitrary bytes to the balance settings reader: every key, list and
// nested table must be read or refused without a crash, an overrun or a hang.
#include "FuzzSupport.h"
#include "game/app/common/Balance.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::WriteSeeds(
        *argc, *argv,
        {"<Balance>\n  <ScoresResourcesFactor>2.5</ScoresResourcesFactor>\n  "
         "<PayDayTime>99</PayDayTime>\n  <DragReturnSpeed> 7.5 </DragReturnSpeed>\n  "
         "<HumanGoalCelebrateCount>7 9</HumanGoalCelebrateCount>\n  "
         "<DayColors>1,,3,</DayColors>\n  <DayTimesLength>0.5,2</DayTimesLength>\n  "
         "<Constructions><Hut maxWorkers=\"2\"><Upgrade cost=\"1\"/></Hut></Constructions>\n  "
         "<Items><ItemBoots Value=\"1\"/></Items>\n  <Enemies><Savage Health=\"3\"/></Enemies>\n  "
         "<Debug scaleResources=\"false\"/>\n</Balance>\n"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    const std::string path = fuzzsupport::ScratchFolder() + "BalanceSettings.xml";
    if (!fuzzsupport::WriteBytes(path, data, size))
        return 0;
    Balance::Load(String(path.c_str()));
    return 0;
}
