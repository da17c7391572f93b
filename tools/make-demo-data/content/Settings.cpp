// Version.xml: what this build of the game is and how it behaves. The demo data runs with the
// developer features on (the "-level" start option and the developer keys are what the
// headless runs and a developer need) and writes its log next to the program.
//
// The game reads its settings from "Data/Version.xml" beside its own program and from nowhere
// else, so a tester who wants the demo to behave otherwise needs another game folder. The
// demo's other settings are such folders under "variants/" next to the data folder: each holds
// the same data (hard links, so they cost no room) with its own Version.xml, and the build puts
// the program beside them.

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/Xml.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace demodata
{

namespace
{

namespace fs = std::filesystem;

std::string VersionXml(const XmlAttributes& changes)
{
    // The two counts are the numbers of resources loaded when the loading screen's bar and the
    // waiting screen's bar are full; the game has no way to count them in advance. They are
    // what a full run on this data loads: its log says "N common resources loaded" and
    // "N all resources loaded". Adding pictures the loaders ask for changes them; measure again
    // then. Neither may be 0 (the bars divide by them). The attribute's spelling is the game's.
    XmlAttributes product = {{"productName", "Tumbleroot"},
                             {"title", "Tumbleroot (demo data)"},
                             {"lang", "english"},
                             {"numCommonResoures", "639"},
                             {"numTotalResources", "1136"},
                             {"cheatsEnabled", "true"},
                             {"memoryEfficientLoading", "false"},
                             {"writeLogToGameFolder", "true"},
                             {"submitStats", "false"}};
    for (const auto& change : changes)
    {
        auto same = [&change](const auto& attribute) { return attribute.first == change.first; };
        if (auto at = std::find_if(product.begin(), product.end(), same); at != product.end())
            at->second = change.second;
        else
            product.push_back(change);
    }
    XmlText xml;
    xml.Declaration();
    xml.Open("Version");
    xml.Empty("product", product);
    xml.Close();
    return xml.Text();
}

// The page the statistics' report opens: the game writes "stats.js" beside the player's copy
// of it; the page turns the logged sessions into a table.
constexpr const char* kReportPage = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>Tumbleroot play statistics</title>
<script src="stats.js"></script>
</head>
<body>
<h1>Play statistics</h1>
<p id="player"></p>
<table id="levels" border="1">
<tr><th>session</th><th>level</th><th>exit</th><th>loading s</th><th>play s</th><th>fps</th>
<th>drag</th><th>strikes</th></tr>
</table>
<script>
document.getElementById("player").textContent = "Player: " + playerName;
var sessions = new DOMParser().parseFromString("<all>" + xml + "</all>", "text/xml")
    .getElementsByTagName("session");
var table = document.getElementById("levels");
for (var s = 0; s < sessions.length; ++s) {
  var levels = sessions[s].getElementsByTagName("level");
  for (var l = 0; l < levels.length; ++l) {
    var row = table.insertRow();
    [sessions[s].getAttribute("id"), levels[l].getAttribute("levelName"),
     levels[l].getAttribute("exitReason"), levels[l].getAttribute("loadingTime"),
     levels[l].getAttribute("gameplayTime"), levels[l].getAttribute("avarageFps"),
     levels[l].getAttribute("dragUsedPercent"), levels[l].getAttribute("numberOfStrikes")]
        .forEach(function(text) { row.insertCell().textContent = text; });
  }
}
</script>
</body>
</html>
)";

struct SettingsVariant
{
    const char* folder; // under "variants/"
    XmlAttributes changes;
    bool reportPage; // the statistics' report template goes beside the program
};

// Keep the folder names in step with the list in the top CMakeLists.txt, which links the
// program into each folder.
const SettingsVariant kVariants[] = {
    {"statistics", {{"submitStats", "true"}}, true},
    {"trailer",
     {{"showDemoTrailerOnExit", "true"}, {"demoTrailerPath", "Data/Video/Trailer.ogv"}},
     false},
    {"memory-saving", {{"memoryEfficientLoading", "true"}}, false},
};

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

void WriteSettings(Context& context)
{
    context.data.WriteText("Version.xml", VersionXml({}));
}

void WriteSettingsVariants(const fs::path& data, const char* marker)
{
    for (const SettingsVariant& variant : kVariants)
    {
        const fs::path folder = data.parent_path() / "variants" / variant.folder;
        const fs::path variantData = folder / "Data";
        if (fs::exists(variantData) && !fs::exists(variantData / marker))
        {
            std::printf("make-demo-data: %s was not made by this program; left as it is\n",
                        variantData.c_str());
            continue;
        }
        fs::remove_all(variantData);
        fs::create_directories(folder);
        fs::copy(data, variantData,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
        // A link to the demo's own settings: replaced, never written through.
        fs::remove(variantData / "Version.xml");
        WriteFile(variantData / "Version.xml", VersionXml(variant.changes));
        if (variant.reportPage)
            WriteFile(folder / "html" / "index.html", kReportPage);
    }
}

} // namespace demodata
