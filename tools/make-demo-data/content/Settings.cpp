// Version.xml: what this build of the game is and how it behaves. The demo data runs with the
// developer features on (the "-level" start option and the developer keys are what the
// headless runs and a developer need) and writes its log next to the program.

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/Xml.h"

namespace demodata
{

void WriteSettings(Context& context)
{
    XmlText xml;
    xml.Declaration();
    xml.Open("Version");
    // The two counts are the numbers of resources loaded when the loading screen's bar and the
    // waiting screen's bar are full; the game has no way to count them in advance. They are
    // what a full run on this data loads: its log says "N common resources loaded" and
    // "N all resources loaded". Adding pictures the loaders ask for changes them; measure again
    // then. Neither may be 0 (the bars divide by them). The attribute's spelling is the game's.
    xml.Empty("product", {{"productName", "Tumbleroot"},
                          {"title", "Tumbleroot (demo data)"},
                          {"lang", "english"},
                          {"numCommonResoures", "639"},
                          {"numTotalResources", "1136"},
                          {"cheatsEnabled", "true"},
                          {"memoryEfficientLoading", "false"},
                          {"writeLogToGameFolder", "true"},
                          {"submitStats", "false"}});
    xml.Close();
    context.data.WriteText("Version.xml", xml.Text());
}

} // namespace demodata
