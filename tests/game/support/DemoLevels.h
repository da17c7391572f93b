#pragma once
// The names of the demo levels the data generator writes (every level file
// of the data's Levels folder but the menu's), sorted.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

inline std::vector<std::string> DemoLevels()
{
    std::vector<std::string> names;
    const std::filesystem::path folder = std::filesystem::path(TUMBLEROOT_DATA_DIR) / "Levels";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (entry.path().extension() == ".xml" && entry.path().stem() != "menu")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
