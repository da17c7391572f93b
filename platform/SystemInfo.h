#pragma once
#include <cstdint>
#include <string>

namespace platform
{

// The Windows version test of the game reads as a current Windows (which
// turns on its sharper scaled drawing); tests may set it otherwise.
bool IsCurrentWindowsVersion();
void SetCurrentWindowsVersion(bool current);

// The processor speed in MHz from the first "cpu MHz" line of /proc/cpuinfo;
// 0 when it cannot be read.
int GetProcessorMHz();
// The same from a given cpuinfo text (for tests).
int ParseProcessorMHz(const std::string& cpuinfo);

// Total physical memory in bytes; 0 when unknown.
uint64_t GetTotalMemoryBytes();

// Bytes the process holds from the allocator right now. Under the address
// sanitizer this is the sanitizer's own count: freed blocks wait in its
// quarantine and would hide whether the program itself still holds them.
uint64_t GetHeapBytesInUse();

} // namespace platform
