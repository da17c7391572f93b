#pragma once

#include <cstdint>
#include <vector>

// Reads a whole file for the image decoders; false for a null or empty path
// and for a file that cannot be opened or read.
bool ReadImageFile(const char* path, std::vector<uint8_t>& bytes);
