// make-demo-data: writes the demo Data/ folder from nothing but code, the text lists in data/
// and the system's free fonts. The build runs it; it can also be run by hand:
//
//     make-demo-data <Data folder> <inputs folder (data/ of the source tree)>
//
// The files are the same, byte for byte, on every run. They are first written into
// "<Data folder>.partial" and moved into place only when everything is there, so an
// interrupted run never leaves a half folder that looks complete. A data folder that this
// program did not make (it has no ".demo-data" marker) is left alone. The demo's other
// settings follow, as game folders under "variants/" beside the data folder.

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/FolderSwap.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace
{

using demodata::Context;

struct ContentWriter
{
    const char* what;
    void (*write)(Context&);
};

// Adding a kind of content: a file in content/ and a line here.
constexpr ContentWriter kWriters[] = {
    {"text table", demodata::WriteTextTable},  {"fonts", demodata::WriteFonts},
    {"animations", demodata::WriteAnimations}, {"images", demodata::WriteImages},
    {"cursors", demodata::WriteCursors},       {"sounds", demodata::WriteSounds},
    {"video", demodata::WriteVideo},           {"settings", demodata::WriteSettings},
    {"game data", demodata::WriteGameData},    {"buildings", demodata::WriteBuildings},
    {"creatures", demodata::WriteCreatures},   {"levels", demodata::WriteLevelFiles},
};

constexpr const char* kMarker = ".demo-data";

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: make-demo-data <Data folder> <inputs folder>\n");
        return 2;
    }
    const fs::path target = fs::absolute(argv[1]).lexically_normal();
    const fs::path inputs = argv[2];
    const fs::path partial = target.string() + ".partial";
    try
    {
        if (fs::exists(target) && !fs::exists(target / kMarker))
        {
            std::printf("make-demo-data: %s was not made by this program; left as it is\n",
                        target.c_str());
            return 0;
        }
        auto start = std::chrono::steady_clock::now();
        fs::remove_all(partial); // a leftover of an interrupted run, ours by its name
        demodata::DataFolder data(partial);
        Context context(data, inputs);
        for (const ContentWriter& writer : kWriters)
        {
            auto begin = std::chrono::steady_clock::now();
            writer.write(context);
            std::printf(
                "  %-12s %5lld ms\n", writer.what,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - begin)
                                           .count()));
        }
        // The marker goes last: its presence says the folder is complete.
        data.WriteText(kMarker, "Demo data written by make-demo-data; " +
                                    std::to_string(data.Written().size()) + " files.\n");
        // The old folder stays whole until the new one is in its place.
        demodata::ReplaceFolder(partial, target);
        demodata::WriteSettingsVariants(target, kMarker);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
        std::printf("make-demo-data: %zu files, %ju KB in %s (%lld ms)\n", data.Written().size(),
                    data.TotalBytes() / 1024, target.c_str(), static_cast<long long>(ms));
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "make-demo-data: error: %s\n", e.what());
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        return 1;
    }
}
