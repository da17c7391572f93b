// The cost of finding data files whose names differ in case from the names
// the data uses (game data made on Windows): 2000 lookups, three of four
// missing, in a folder of 500 files reached through folders in the wrong case.
#include "platform/FileSystem.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main()
{
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "tumbleroot_bench_lookup";
    fs::remove_all(root);
    fs::create_directories(root / "Data" / "Images");
    for (int i = 1; i <= 500; ++i)
        std::ofstream(root / "Data" / "Images" / ("Image" + std::to_string(i) + ".png"));

    const std::string base = root.string() + "/data/images/image";
    int found = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 500; ++i)
        for (const char* extension : {".jpg", ".tga", ".dds", ".png"})
            found += platform::FileExists(base + std::to_string(i) + extension);
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%d of 2000 lookups found, %.1f ms in all, %.1f us each\n", found, elapsed.count(),
                elapsed.count() * 1000.0 / 2000.0);
    fs::remove_all(root);
    return 0;
}
