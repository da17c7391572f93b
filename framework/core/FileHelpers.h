#pragma once
// Files, folders and paths as the framework and the game use them. Paths are
// Strings with '/' separators; '\' is accepted too. Lookups ignore the case
// of names that do not match exactly (data made on Windows).
#include "framework/core/Array.h"
#include "framework/core/String.h"

#include <cstdint>
#include <cstdio>

// True when the path names an existing file (not a directory); false for an
// empty path.
bool FileExists(const String& path);
bool DirectoryExists(const String& path);
// Whether the file was deleted.
bool RemoveFile(const String& path);
// Creates every folder along the path; folders that exist are fine.
void MakePath(const String& path);
// Copies one file, replacing an existing destination.
bool CopyFile(const String& from, const String& to);
// Renames a file, replacing an existing one; false on failure.
bool RenameFile(const String& from, const String& to);
// Cuts the file to its first `size` bytes; false when that fails.
bool TruncateFile(const String& path, uint64_t size);
// Flushes a written file to the disk; false when that fails.
bool SyncFile(const String& path);
// False when the file does not exist or is a folder.
bool GetFileSize(const String& path, uint64_t& size);

// Copies a folder tree into destination (made when missing), replacing files
// that exist. Links are never followed; a destination inside the source, an
// empty source and the root folder are refused.
bool CopyDirectoryTree(const String& source, const String& destination);
// Deletes a folder and everything in it. Links inside are removed as links,
// never followed; an empty path, "/", ".." components and a folder that is a
// link are refused. The second form also refuses a folder that does not lie
// strictly inside `within` (the game confines its deletions to the user data
// folder this way).
bool DeleteDirectoryTree(const String& folder);
bool DeleteDirectoryTree(const String& folder, const String& within);

// The length of an open file (its position is kept); 0 for a null file.
long GetFileLength(std::FILE* file);

// The path as it exists on disk (case resolved), for code that hands paths to
// other libraries.
String ResolvePath(const String& path);
// fopen with the case of the path resolved first.
std::FILE* OpenFile(const String& path, const char* mode);
// The whole file into bytes; false when it cannot be read.
bool ReadFileToArray(const String& path, Array<uint8_t>& bytes);
// Writes a temporary file beside the target and renames it over the old one,
// so an interrupted save never destroys the previous file.
bool WriteFileAtomically(const String& path, const void* data, size_t size);

// The running executable's full path with '/' separators, of any length.
String GetExecutablePath();
// The current folder with '/' separators and a trailing '/'; "./" when it
// cannot be read. Of any length.
String GetCurrentFolder();
bool SetCurrentFolder(const String& path);

// The per-user application-data folder, '/' separators, no trailing '/';
// empty when there is none.
String GetAppDataFolder();
// The process-wide user data folder: "./" until the application sets it.
String GetUserDataFolder();
void SetUserDataFolder(const String& folder);

// Splits a path into drive ("C:"), folder ("/games/"), name ("app") and
// extension (".exe"). Any output may be null.
void SplitPath(const String& path, String* drive, String* folder, String* name, String* extension);
