#pragma once
// The bytes of a level's state dump and of the save file that holds it, as
// tests read, patch and hand them back to the loader.
#include "game/level/GameStateDump.h"

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> DumpBytes(const GameStateDump& dump)
{
    const Array<uint8_t>& bytes = dump.GetBytes();
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetCount());
}

// The save file: the version word, then the dump.
inline std::vector<uint8_t> SaveFileBytes(const std::vector<uint8_t>& dump)
{
    std::vector<uint8_t> file;
    file.reserve(dump.size() + 2);
    file.push_back(uint8_t(GameStateDump::kFileVersion & 0xFF));
    file.push_back(uint8_t(GameStateDump::kFileVersion >> 8));
    file.insert(file.end(), dump.begin(), dump.end());
    return file;
}
