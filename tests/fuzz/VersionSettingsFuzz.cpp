// Feeds arbitrary bytes to the version settings reader as "Version.xml": it
// must end without a crash, and the product name it keeps must always be a
// single folder name (it names the player's folder).
#include "FuzzSupport.h"
#include "game/app/career/VersionSettings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::WriteSeeds(
        *argc, *argv,
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Version>\r\n  <product "
         "productName=\"Game\" "
         "title=\"The Game\" lang=\"english\" numCommonResoures=\"400\" numTotalResources=\"700\" "
         "cheatsEnabled=\"true\" memoryEfficientLoading=\"false\" writeLogToGameFolder=\"true\" "
         "submitStats=\"false\" latinLettersOnlyInProfileName=\"1\" showDemoTrailerOnExit=\"0\" "
         "demoTrailerPath=\"Video/Trailer.ogv\" noExitButton=\"false\" "
         "shellCommandOnExit=\"x\"/>\r\n  <splash image=\"Images/Splash1\"/>\r\n  <splash "
         "image=\"Images/Splash2\"/>\r\n</Version>\r\n",
         "<Version><product productName=\"../x\"/></Version>"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    const std::string path = fuzzsupport::ScratchFolder() + "Version.xml";
    if (!fuzzsupport::WriteBytes(path, data, size))
        return 0;
    VersionSettings settings;
    settings.productName = "Product";
    ReadVersionXml(settings, String(path.c_str()));
    if (!IsSinglePathComponent(settings.productName))
        std::abort();
    return 0;
}
