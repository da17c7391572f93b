#pragma once

// The file access of the text readers and writer: one place that opens a file
// and one that reads a file whole, so the folder search of the platform's
// file layer can stand behind both.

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
