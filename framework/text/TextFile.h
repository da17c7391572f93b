#pragma once

// The file access of the text readers and writer: files are opened through the
// framework's file helpers, which resolve the case of a path's names first.

#include "framework/core/Array.h"
#include "framework/core/String.h"

#include <cstdint>
#include <cstdio>

enum class ReadFileResult
{
    Ok,
    OpenFailed,
    ReadFailed, // the file was opened but not read whole
};

std::FILE* OpenTextFile(const String& path, const char* mode);

// Reads the file with one read call; a short read is ReadFailed.
ReadFileResult ReadWholeFile(const String& path, Array<std::uint8_t>& bytes);
