#include "framework/text/TextFile.h"

#include "framework/core/FileHelpers.h"

#include <climits>

std::FILE* OpenTextFile(const String& path, const char* mode)
{
    if (path.IsEmpty())
        return nullptr;
    // Data made on Windows may differ in case from the names its files use.
    return OpenFile(path, mode);
}

ReadFileResult ReadWholeFile(const String& path, Array<std::uint8_t>& bytes)
{
    std::FILE* file = OpenTextFile(path, "rb");
    if (file == nullptr)
        return ReadFileResult::OpenFailed;
    ReadFileResult result = ReadFileResult::ReadFailed;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    // A folder opens but has no length; files past the range of an Array are refused.
    if (length >= 0 && length < INT_MAX && std::fseek(file, 0, SEEK_SET) == 0)
    {
        bytes.SetSize(static_cast<int>(length));
        if (length > 0 && std::fread(bytes.GetData(), 1, static_cast<size_t>(length), file) ==
                              static_cast<size_t>(length))
            result = ReadFileResult::Ok;
    }
    std::fclose(file);
    return result;
}
