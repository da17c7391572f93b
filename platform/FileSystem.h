#pragma once
// Files and folders. Paths use '/' inside the program, but '\' is accepted as
// a separator everywhere (game data written on Windows holds such paths).
// Names are looked up exactly first and then without regard to ASCII case,
// component by component, because data made on Windows differs in case from
// the names its files use; resolved paths are cached.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// '\' turned into '/'.
std::string NormalizeSeparators(std::string_view path);

// The path as it exists on disk: every component matched exactly or, failing
// that, without regard to case. Components that match nothing are kept as
// given (so the result also names a file about to be created).
std::string ResolvePath(std::string_view path);
// Forgets every cached resolution (after files were renamed or removed behind
// the program's back).
void ClearPathCache();

bool FileExists(std::string_view path);      // exists and is not a directory
bool DirectoryExists(std::string_view path); // exists and is a directory
// The first of `extensions`, in order, for which base + '.' + extension names
// an existing file (not a folder), looked up as FileExists does; its path as
// it exists on disk goes to `found`. -1 when there is none. Cheaper than a
// FileExists per candidate when several are missing.
int FindFileWithExtension(std::string_view base, const std::vector<std::string>& extensions,
                          std::string& found);
// False when the file does not exist or is a directory.
bool GetFileSize(std::string_view path, uint64_t& size);
// Reads the whole file; false when it cannot be read or is larger than
// maxSize bytes.
bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& bytes,
                   uint64_t maxSize = uint64_t(1) << 31);
// Opens with the C library, resolving the case of the path first.
std::FILE* OpenFile(std::string_view path, const char* mode);
// Writes to a temporary file beside the target and renames it over the old
// file, so that a failed or interrupted write never loses the old contents.
bool WriteFileAtomically(std::string_view path, const void* data, size_t size);

// Appends the bytes to the file, creating it; false when the file cannot be
// opened or not every byte reached it, in which case the file is cut back to
// what it held before.
bool AppendToFile(std::string_view path, const void* data, size_t size);
// Cuts the file to its first `size` bytes; false when that fails.
bool TruncateFile(std::string_view path, uint64_t size);
// Flushes a written file to the disk; false when that fails.
bool SyncFile(std::string_view path);
// Renames a file or folder, replacing an existing file; false on failure.
bool RenamePath(std::string_view from, std::string_view to);

bool RemoveFile(std::string_view path);
// Creates every folder along the path; existing folders are fine.
void MakePath(std::string_view path);
// Copies one file, replacing an existing destination.
bool CopyFile(std::string_view from, std::string_view to);

struct DirectoryEntry
{
    std::string name;
    bool isDirectory = false;
    bool isSymbolicLink = false; // never followed by the tree operations
};
// The entries of a folder without "." and ".."; false when it cannot be read.
bool ListDirectory(std::string_view path, std::vector<DirectoryEntry>& entries);

// Deletes a folder with everything in it. Symbolic links are removed as links
// and never followed, so nothing outside the folder is touched. Refused
// (false, nothing deleted): an empty path, the root folder, a path with a
// ".." component, a path that is itself a link, the current folder or one
// that holds it, and, when `within` is not empty, a folder that does not lie
// strictly inside `within`.
bool DeleteDirectoryTree(std::string_view folder, std::string_view within = {});
// Copies a folder tree into destination (made when missing), replacing
// existing files. Symbolic links are skipped, never followed. Refused: an
// empty source, the root folder, a source that is a link, a destination
// inside the source, ".." components, and, when `within` is not empty, a
// source or destination outside `within`.
bool CopyDirectoryTree(std::string_view source, std::string_view destination,
                       std::string_view within = {});

// Failures the file layer can be made to show on purpose, so that tests can
// check every writer against them. Each applies to the paths that contain the
// given text (every path when it is empty) until cleared.
enum class FileFault
{
    Open,     // opening a file for writing fails
    Write,    // every write fails
    DiskFull, // writes fail with "no space left" once a few bytes are written
    Sync,     // flushing to disk (fsync, fclose) fails
    Rename,   // renaming fails
    Copy,     // copying a file fails
};
void InjectFileFault(FileFault fault, std::string_view pathPart = {});
void ClearFileFaults();

// Makes a write past the process's file-size limit fail with an error (which
// the writer reports) instead of ending the program with SIGXFSZ.
void IgnoreFileSizeLimitSignal();

// The full path of the running executable, of any length.
std::string GetExecutablePath();
// The current folder with a trailing '/', of any length; "./" when it cannot
// be read.
std::string GetCurrentFolder();
bool SetCurrentFolder(std::string_view path);

} // namespace platform
