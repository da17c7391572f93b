// Feeds arbitrary bytes to the props library reader: every definition is read
// or dropped without a crash, an overrun or a hang.
#include "FuzzSupport.h"
#include "game/app/common/PropsLibrary.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::WriteSeeds(
        *argc, *argv,
        {"<?xml version=\"1.0\"?>\n<Props>\n  <Decor name=\"Bush\" image=\"Images/Bush\" "
         "lightImage=\"L\" animation=\"A\" zorder=\"0x10\" noAmbientLight=\"TRUE\" "
         "additive=\"true\" speed=\"1.5 -2\" origin=\"12 34\"/>\n  <DECOR NAME=\"Bird\" "
         "type=\"Flying\" offsetFlying=\"2.5\" origin=\"7\"/>\n  <decor name=\"Fly\" "
         "type=\"lightfly\" lightspeed=\"3\" alfa=\"0.5\"/>\n  <Decor name=\"Bush\" "
         "zorder=\"9\"><Decor name=\"Inner\"/></Decor>\n</Props>\n"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    const std::string path = fuzzsupport::ScratchFolder() + "Props.xml";
    if (!fuzzsupport::WriteBytes(path, data, size))
        return 0;
    PropsLibrary props;
    props.Load(String(path.c_str()));
    return 0;
}
