/*
 * Connects the String-based file functions to the platform layer, which works with string views
 * and std::string. Most functions convert the path, forward the call and return its result.
 * Loading into an Array, measuring an open file and splitting a path are done here, as is keeping
 * the user data folder, which is read and written under one mutex.
 */
#include "framework/core/FileHelpers.h"

#include "platform/FileSystem.h"
#include "platform/UserFolders.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace
{
// The view borrows the String's characters, so it may be used only while that String lives
// unchanged.
std::string_view View(const String& s)
{
    return std::string_view(s.c_str(), static_cast<size_t>(s.GetLength()));
}

String FromStd(const std::string& s)
{
    return String(s.data(), static_cast<int>(s.size()));
}

// Lock and folder are function-local statics, built on first use, so they are ready even for a
// call made during static initialisation.
std::mutex& UserFolderLock()
{
    static std::mutex lock;
    return lock;
}

String& UserFolder()
{
    static String folder("./");
    return folder;
}
} // namespace

bool FileExists(const String& path)
{
    return platform::FileExists(View(path));
}

bool DirectoryExists(const String& path)
{
    return platform::DirectoryExists(View(path));
}

bool RemoveFile(const String& path)
{
    return platform::RemoveFile(View(path));
}

void MakePath(const String& path)
{
    platform::MakePath(View(path));
}

bool CopyFile(const String& from, const String& to)
{
    return platform::CopyFile(View(from), View(to));
}

bool RenameFile(const String& from, const String& to)
{
    return platform::RenamePath(View(from), View(to));
}

bool TruncateFile(const String& path, uint64_t size)
{
    return platform::TruncateFile(View(path), size);
}

bool SyncFile(const String& path)
{
    return platform::SyncFile(View(path));
}

bool GetFileSize(const String& path, uint64_t& size)
{
    return platform::GetFileSize(View(path), size);
}

bool CopyDirectoryTree(const String& source, const String& destination)
{
    return platform::CopyDirectoryTree(View(source), View(destination));
}

bool DeleteDirectoryTree(const String& folder)
{
    return platform::DeleteDirectoryTree(View(folder));
}

bool DeleteDirectoryTree(const String& folder, const String& within)
{
    // An empty `within` would lift the confinement; refuse instead.
    if (within.IsEmpty())
        return false;
    return platform::DeleteDirectoryTree(View(folder), View(within));
}

long GetFileLength(std::FILE* file)
{
    if (!file)
        return 0;
    // Measuring moves the position to the end, so it is noted here and restored below.
    long position = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    long length = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    return length;
}

String ResolvePath(const String& path)
{
    return FromStd(platform::ResolvePath(View(path)));
}

std::FILE* OpenFile(const String& path, const char* mode)
{
    return platform::OpenFile(View(path), mode);
}

bool ReadFileToArray(const String& path, Array<uint8_t>& bytes)
{
    std::vector<uint8_t> data;
    // Emptied first, so a failed read leaves no old contents behind.
    bytes.RemoveAll();
    if (!platform::ReadWholeFile(View(path), data))
        return false;
    // An Array counts in int, so a larger file is refused before the cast could change its size.
    if (data.size() > size_t(INT32_MAX))
        return false;
    bytes.SetSize(static_cast<int>(data.size()));
    // An empty file is a success with no elements; there is nothing to copy and the pointers may
    // be null.
    if (!data.empty())
        std::memcpy(bytes.GetData(), data.data(), data.size());
    return true;
}

bool WriteFileAtomically(const String& path, const void* data, size_t size)
{
    return platform::WriteFileAtomically(View(path), data, size);
}

String GetExecutablePath()
{
    return FromStd(platform::NormalizeSeparators(platform::GetExecutablePath()));
}

String GetCurrentFolder()
{
    return FromStd(platform::NormalizeSeparators(platform::GetCurrentFolder()));
}

bool SetCurrentFolder(const String& path)
{
    return platform::SetCurrentFolder(View(path));
}

String GetAppDataFolder()
{
    std::string folder = platform::NormalizeSeparators(platform::GetUserDataHome());
    // A lone "/" is kept, since stripping it would give the empty string that means no folder.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return FromStd(folder);
}

String GetUserDataFolder()
{
    std::lock_guard<std::mutex> guard(UserFolderLock());
    // The copy is made before guard releases the lock, so the caller's String is unaffected by a
    // later SetUserDataFolder.
    return UserFolder();
}

void SetUserDataFolder(const String& folder)
{
    std::lock_guard<std::mutex> guard(UserFolderLock());
    UserFolder() = folder;
}

// Works backwards from the end. For "C:/games/app.exe" the dot is at 12 and the separator before
// it at 8, so the name starts at 9; the colon at 1 then leaves "/games/" as the folder.
void SplitPath(const String& path, String* drive, String* folder, String* name, String* extension)
{
    String empty;
    for (String* out : {drive, folder, name, extension})
        if (out)
            *out = empty;
    int n = path.GetLength();
    if (n == 0)
        return;
    const char* p = path.c_str();
    auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    int k = n - 1;
    // Stopping at a separator too keeps a dot in a folder name from counting: "a.b/c" gives the
    // name "c" and no extension.
    while (k >= 0 && p[k] != '.' && !isSeparator(p[k]))
        --k;
    int nameStart = 0;
    int nameEnd = n;
    if (k >= 0 && p[k] == '.')
    {
        if (extension)
            *extension = String(p + k, n - k);
        nameEnd = k;
        // For ".cfg" the dot is at 0, so s starts at -1 and the name is empty.
        int s = k - 1;
        while (s >= 0 && !isSeparator(p[s]))
            --s;
        nameStart = s + 1;
    }
    else if (k >= 0)
        nameStart = k + 1;
    if (name)
        *name = String(p + nameStart, nameEnd - nameStart);
    // With no colon this stays -1, so the folder starts at index 0.
    int colon = -1;
    for (int i = 0; i < nameStart; ++i)
        if (p[i] == ':')
            colon = i;
    if (drive && colon >= 0)
        *drive = String(p, colon + 1);
    if (folder && nameStart > colon + 1)
        *folder = String(p + colon + 1, nameStart - colon - 1);
}
