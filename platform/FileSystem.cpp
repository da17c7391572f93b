/*
 * Gives a program that names files with backslashes and in any letter case access to a POSIX file
 * system where case matters. Paths taken by the public functions go through ResolvePath, which
 * turns the separators round and finds the spelling that is really on disk, and the plain system
 * calls then work on that result. Two tables shared by all threads, each under its own mutex,
 * remember resolved paths and folder listings; renaming a path and deleting or copying a tree
 * empty both. Tree operations check where the real paths lie first and then walk by folder
 * descriptors. Faults registered by InjectFileFault make the writing functions fail on chosen
 * paths, so that error handling can be exercised.
 */
#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace platform
{

namespace
{
// One registered fault: it applies to a path that contains pathPart anywhere, compared with regard
// to case against the resolved spelling.
struct InjectedFault
{
    FileFault fault;
    std::string pathPart;
};
std::mutex faultLock;
std::vector<InjectedFault> injectedFaults;
// Lets the usual case, no fault registered, be answered without taking faultLock. It is changed
// only while that lock is held, together with the list.
std::atomic<bool> anyFault{false};

bool Faulty(FileFault fault, const std::string& path)
{
    if (!anyFault.load())
        return false;
    std::lock_guard<std::mutex> guard(faultLock);
    for (const InjectedFault& entry : injectedFaults)
        if (entry.fault == fault && path.find(entry.pathPart) != std::string::npos)
            return true;
    return false;
}

// The bytes a write of a "full disk" still takes before it fails.
constexpr size_t kFullDiskRoom = 16;

// A write to fd that fails as the injected faults of the path say.
ssize_t WriteSome(int fd, const void* data, size_t size, const std::string& path, size_t written)
{
    // An injected failure sets errno as a real write would, so callers see the same return value
    // and error. The code must not be EINTR, because the write loops would then retry for ever.
    if (Faulty(FileFault::Write, path))
    {
        errno = EIO;
        return -1;
    }
    // The caller passes how much it has written so far, and the disk takes bytes only up to the
    // limit. With 10 bytes written and 100 asked for, min(100, 16 - 10) lets 6 through; the next
    // call has written = 16 and gets ENOSPC. This shows callers a short write first and the
    // failure after it.
    if (Faulty(FileFault::DiskFull, path))
    {
        if (written >= kFullDiskRoom)
        {
            errno = ENOSPC;
            return -1;
        }
        size = std::min(size, kFullDiskRoom - written);
    }
    return write(fd, data, size);
}

// A C stream over a real one that fails its writes and its close as the
// injected faults of its path say.
struct FaultyStream
{
    // Owned by this object: FaultyClose closes it and then deletes the object.
    std::FILE* real = nullptr;
    std::string path;
    // Bytes accepted over the life of the stream, not per call, because the full-disk limit counts
    // from the stream's opening.
    size_t written = 0;
};

ssize_t FaultyRead(void* cookie, char* buffer, size_t size)
{
    auto* stream = static_cast<FaultyStream*>(cookie);
    const size_t n = std::fread(buffer, 1, size, stream->real);
    // A count of 0 means either end of file or an error, and only ferror tells them apart. The
    // cookie interface wants 0 for the end and -1 for an error.
    return n == 0 && std::ferror(stream->real) ? -1 : static_cast<ssize_t>(n);
}

ssize_t FaultyWrite(void* cookie, const char* buffer, size_t size)
{
    auto* stream = static_cast<FaultyStream*>(cookie);
    // The write below goes straight to the descriptor, past the buffer of the real stream, so
    // anything still held there has to go out first to keep the order of the bytes.
    std::fflush(stream->real);
    const ssize_t n = WriteSome(fileno(stream->real), buffer, size, stream->path, stream->written);
    if (n > 0)
        stream->written += static_cast<size_t>(n);
    // A cookie write function reports failure as 0 and must not return a negative number, unlike
    // write itself.
    return n < 0 ? 0 : n;
}

// The cookie interface expects the new absolute position back in offset, whatever whence was,
// hence the ftello after the seek.
int FaultySeek(void* cookie, off64_t* offset, int whence)
{
    auto* stream = static_cast<FaultyStream*>(cookie);
    if (fseeko(stream->real, *offset, whence) != 0)
        return -1;
    *offset = ftello(stream->real);
    return 0;
}

int FaultyClose(void* cookie)
{
    auto* stream = static_cast<FaultyStream*>(cookie);
    // The real stream is closed even when a Sync fault is set, so the descriptor is released; only
    // the reported result changes.
    int result = std::fclose(stream->real);
    if (Faulty(FileFault::Sync, stream->path))
        result = EOF;
    delete stream;
    return result;
}

// Takes over the real stream: on success it is closed through the wrapper, on failure it is closed
// here, so the caller never closes it itself.
std::FILE* WrapFaulty(std::FILE* real, const std::string& path, const char* mode)
{
    auto* stream = new FaultyStream{real, path, 0};
    cookie_io_functions_t functions{FaultyRead, FaultyWrite, FaultySeek, FaultyClose};
    std::FILE* wrapped = fopencookie(stream, mode, functions);
    if (wrapped == nullptr)
    {
        std::fclose(real);
        delete stream;
    }
    return wrapped;
}

std::mutex cacheLock;
// Maps a path as asked for, with forward slashes, to its spelling on disk. Only paths whose every
// component was found are stored, and ResolvePath checks that an entry still exists before using
// it.
std::unordered_map<std::string, std::string> pathCache;

// Uses lstat, so a link counts as existing even when its target is gone.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Changes the letters A to Z only ('A' is 65, 'a' is 97). Bytes of multi-byte UTF-8 characters are
// left alone, so accented letters still have to match exactly.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return text;
}

// The names of one folder by their lower-case form, kept while the folder's
// modification time stays the same (adding, removing or renaming an entry
// changes it), so that repeated lookups of names in the wrong case do not
// read the folder again.
struct FolderListing
{
    timespec modified{};
    std::unordered_map<std::string, std::string> byLowerName;
};

std::mutex listingLock;
std::unordered_map<std::string, FolderListing> listingCache;

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The actual names of directory entries that match each of `names` without
// regard to case (empty where none does), from one look at the folder.
std::vector<std::string> MatchNoCase(const std::string& folder,
                                     const std::vector<std::string>& names)
{
    std::vector<std::string> found(names.size());
    // An empty folder is the start of a relative path and means the current folder, which stat and
    // opendir need spelt as a dot.
    const std::string key = folder.empty() ? std::string(".") : folder;
    struct stat st;
    if (stat(key.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return found;
    std::lock_guard<std::mutex> guard(listingLock);
    FolderListing& listing = listingCache[key];
    // A table entry just made by the lookup above has no names yet, so emptiness also means not
    // read so far.
    if (!SameTime(listing.modified, st.st_mtim) || listing.byLowerName.empty())
    {
        listing.byLowerName.clear();
        // The time comes from the stat made before the folder is read. An entry added during the
        // reading gives the folder a later time, and the next lookup then reads it again instead
        // of trusting a partial list.
        listing.modified = st.st_mtim;
        DIR* dir = opendir(key.c_str());
        if (!dir)
        {
            // Without this an unreadable folder would leave an empty entry behind in the table.
            // The reference listing is invalid from here on.
            listingCache.erase(key);
            return found;
        }
        // When two names differ only in case, emplace keeps the one readdir gave first and ignores
        // the other.
        while (dirent* entry = readdir(dir))
            listing.byLowerName.emplace(LowerAscii(entry->d_name), entry->d_name);
        closedir(dir);
    }
    for (size_t i = 0; i < names.size(); ++i)
    {
        auto match = listing.byLowerName.find(LowerAscii(names[i]));
        if (match != listing.byLowerName.end())
            found[i] = match->second;
    }
    return found;
}

// Finds a directory entry that matches name without regard to case.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found)
{
    std::string match = MatchNoCase(folder, {name})[0];
    if (match.empty())
        return false;
    found = std::move(match);
    return true;
}

enum class Entry
{
    Missing,
    File,
    Other, // a folder, or a link to nothing
};

// What the path names, following a link (one lstat for a plain file).
Entry EntryAt(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return Entry::Missing;
    if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0)
        return Entry::Other;
    return S_ISDIR(st.st_mode) ? Entry::Other : Entry::File;
}

// Empty components vanish, so "/a//b/" gives "a" and "b". Whether the path was absolute or ended
// in a slash is lost, and callers that care must look at the path itself.
std::vector<std::string> SplitComponents(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Compares whole components, so a name such as "a..b" is accepted while "a/../b" is caught.
bool HasParentComponent(const std::string& path)
{
    for (const std::string& part : SplitComponents(path))
        if (part == "..")
            return true;
    return false;
}

// A lone "/" is kept. Callers use this before lstat, because a trailing slash makes the system
// follow a link and report its target instead of the link.
std::string StripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Judges the spelling alone: "/", "//" and "/./" are the root, while "./" is not because it is
// relative. Links that lead to the root are caught later by comparing the real path.
bool IsRoot(const std::string& path)
{
    if (path.empty())
        return false;
    for (char c : path)
        if (c != '/' && c != '.')
            return false;
    return path[0] == '/';
}

// Returns an empty string when the path can't be resolved, for instance because it does not exist;
// callers must test for that before they compare.
std::string RealPath(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string result(real);
    std::free(real);
    return result;
}

// True when inner lies strictly inside outer (both real, absolute paths).
bool IsStrictlyInside(const std::string& inner, const std::string& outer)
{
    if (inner.empty() || outer.empty())
        return false;
    // The slash at the end stops a mere common beginning from matching: "/a/bc" is not inside
    // "/a/b", since it does not start with "/a/b/". The root already ends in its slash.
    std::string prefix = outer == "/" ? "/" : outer + "/";
    return inner.size() > prefix.size() && inner.compare(0, prefix.size(), prefix) == 0;
}

bool IsInsideOrSame(const std::string& inner, const std::string& outer)
{
    return inner == outer || IsStrictlyInside(inner, outer);
}

// Collects the names before the caller acts on them, so entries can be deleted without disturbing
// a running readdir. The caller keeps ownership of dir.
std::vector<std::string> ListNames(DIR* dir)
{
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.emplace_back(entry->d_name);
    }
    return names;
}

// Deletes everything inside the folder `name` of parentFd. The folder is
// opened with O_NOFOLLOW and every entry is examined without following links,
// so a link inside the tree is removed as a link and its target is left alone.
bool RemoveContentsAt(int parentFd, const char* name)
{
    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // From here the descriptor belongs to dir, and closedir closes it; only when fdopendir fails
    // must it be closed by hand. It stays usable for the calls relative to it until then.
    DIR* dir = fdopendir(fd);
    if (!dir)
    {
        close(fd);
        return false;
    }
    bool ok = true;
    for (const std::string& entry : ListNames(dir))
    {
        struct stat st;
        if (fstatat(fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode))
        {
            // The call stands before "&& ok" so that it still runs after an earlier failure. One
            // entry that can't be removed makes the result false but does not stop the rest from
            // being deleted.
            ok = RemoveContentsAt(fd, entry.c_str()) && ok;
            ok = unlinkat(fd, entry.c_str(), AT_REMOVEDIR) == 0 && ok;
        }
        else
            ok = unlinkat(fd, entry.c_str(), 0) == 0 && ok;
    }
    closedir(dir);
    return ok;
}

bool CopyFd(int from, int to, const std::string& toPath)
{
    char buffer[64 * 1024];
    for (;;)
    {
        ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        for (ssize_t done = 0; done < n;)
        {
            // write may take less than it was given, so the loop goes on from done until the whole
            // block is out. A result of 0 counts as failure, as the loop would otherwise never
            // end.
            ssize_t w = WriteSome(to, buffer + done, static_cast<size_t>(n - done), toPath,
                                  static_cast<size_t>(done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

bool CopyFileFromFd(int fromFd, const std::string& to, mode_t mode)
{
    if (Faulty(FileFault::Copy, to) || Faulty(FileFault::Open, to))
        return false;
    // The mask passes on the permission bits but not set-user-id, set-group-id or sticky. The mode
    // matters only when the file is created; an existing one is emptied and keeps its own.
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 0777);
    if (out < 0)
        return false;
    bool ok = CopyFd(fromFd, out, to);
    // Some file systems report a failed write only at close, so its result counts too. The close
    // comes first in the expression so that the descriptor is released after a failed copy as
    // well.
    ok = close(out) == 0 && ok;
    return ok;
}

// Reads the source relative to descriptors but builds the destination as a path. A failed entry
// makes the result false while the others are still copied.
bool CopyContentsAt(int parentFd, const char* name, const std::string& destination)
{
    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = fdopendir(fd);
    if (!dir)
    {
        close(fd);
        return false;
    }
    bool ok = true;
    for (const std::string& entry : ListNames(dir))
    {
        struct stat st;
        if (fstatat(fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        {
            ok = false;
            continue;
        }
        std::string target = destination + "/" + entry;
        if (S_ISDIR(st.st_mode))
        {
            // A folder that is already there is accepted, so copying onto an existing tree merges
            // into it and overwrites files of the same name.
            if (mkdir(target.c_str(), 0755) != 0 && errno != EEXIST)
            {
                ok = false;
                continue;
            }
            ok = CopyContentsAt(fd, entry.c_str(), target) && ok;
        }
        else if (S_ISREG(st.st_mode))
        {
            int in = openat(fd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (in < 0)
            {
                ok = false;
                continue;
            }
            ok = CopyFileFromFd(in, target, st.st_mode) && ok;
            close(in);
        }
        // Links, devices and sockets are not copied.
    }
    closedir(dir);
    return ok;
}

// Works on the text alone, because the destination may not exist yet and realpath would fail.
// "/a/./b//c" becomes "/a/b/c". Parent components are kept as they are, so the caller must have
// refused them before.
std::string AbsoluteLexical(const std::string& path)
{
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/')
        absolute = GetCurrentFolder() + absolute;
    std::vector<std::string> kept;
    for (const std::string& part : SplitComponents(absolute))
    {
        if (part == ".")
            continue;
        kept.push_back(part);
    }
    std::string result;
    for (const std::string& part : kept)
        result += "/" + part;
    return result.empty() ? "/" : result;
}
} // namespace

std::string NormalizeSeparators(std::string_view path)
{
    std::string result(path);
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

std::string ResolvePath(std::string_view path)
{
    std::string normal = NormalizeSeparators(path);
    // A path that exists as spelt is used at once, so an exact match always wins over one in
    // another case.
    if (normal.empty() || Exists(normal))
        return normal;
    {
        // The lock is held only for the lookup and released before the walk below, which takes
        // listingLock and reads folders.
        std::lock_guard<std::mutex> guard(cacheLock);
        auto found = pathCache.find(normal);
        if (found != pathCache.end())
        {
            if (Exists(found->second))
                return found->second;
            // The remembered spelling has gone, so the entry is dropped and the path is worked out
            // afresh.
            pathCache.erase(found);
        }
    }
    bool absolute = normal[0] == '/';
    bool trailingSlash = normal.back() == '/';
    std::vector<std::string> parts = SplitComponents(normal);
    std::string current = absolute ? "/" : "";
    bool complete = true;
    // Builds the path from left to right, looking for each component in the folder already
    // resolved. If the disk has "data/maps", then "Data/Maps/New.txt" first becomes "data", then
    // "data/maps", and the missing last name is kept as asked: "data/maps/New.txt". That is how a
    // new file ends up in the existing folder.
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const std::string& part = parts[i];
        std::string candidate = current + part;
        std::string actual;
        if (!complete || part == "." || part == ".." || Exists(candidate))
            actual = part;
        else if (FindNoCase(current, part, actual))
        {
        }
        else
        {
            actual = part;
            // Nothing below a missing component can exist, so the remaining ones are appended
            // unchanged without looking at the disk.
            complete = false;
        }
        current += actual;
        if (i + 1 < parts.size())
            current += "/";
    }
    if (trailingSlash && !current.empty() && current.back() != '/')
        current += "/";
    // A path with a missing part is not remembered, because the file may be created later under
    // another spelling.
    if (complete)
    {
        std::lock_guard<std::mutex> guard(cacheLock);
        pathCache[normal] = current;
    }
    return current;
}

void ClearPathCache()
{
    {
        // The two locks are taken one after the other and never together, so no lock order has to
        // be kept.
        std::lock_guard<std::mutex> guard(cacheLock);
        pathCache.clear();
    }
    std::lock_guard<std::mutex> guard(listingLock);
    listingCache.clear();
}

bool FileExists(std::string_view path)
{
    if (path.empty())
        return false;
    struct stat st;
    return stat(ResolvePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Returns the index of the first extension for which a file exists, or -1 with found unchanged.
// The order of extensions is the order of preference: a match in another case for an earlier one
// wins over an exact match for a later one.
int FindFileWithExtension(std::string_view base, const std::vector<std::string>& extensions,
                          std::string& found)
{
    const std::string normal = NormalizeSeparators(base);
    if (normal.empty() || extensions.empty())
        return -1;
    // The usual case: the first candidate is there, spelt as asked.
    const Entry first = EntryAt(normal + '.' + extensions[0]);
    if (first == Entry::File)
    {
        found = normal + '.' + extensions[0];
        return 0;
    }
    const size_t slash = normal.rfind('/');
    // The folder keeps its slash, so "maps/town" splits into "maps/" and "town", and names can
    // simply be appended.
    const std::string folder =
        slash == std::string::npos ? std::string() : normal.substr(0, slash + 1);
    const std::string name = normal.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.empty())
        return -1;
    // The folder is resolved once, and one listing of it answers every
    // candidate that is not there as spelt, where resolving each candidate's
    // whole path would walk all its folders again for every missing one.
    const std::string resolvedFolder = folder.empty() ? folder : ResolvePath(folder);
    std::vector<std::string> names;
    for (const std::string& extension : extensions)
        names.push_back(name + '.' + extension);
    std::vector<std::string> inOtherCase;
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string exact = resolvedFolder + names[i];
        // When resolving left the folder as it was, the first candidate is the very path examined
        // above, and that answer is used again.
        const Entry entry = i == 0 && resolvedFolder == folder ? first : EntryAt(exact);
        if (entry == Entry::File)
        {
            found = exact;
            return int(i);
        }
        // A name that is there as spelt but no file is not looked for in
        // another case, as FileExists does not.
        if (entry != Entry::Missing)
            continue;
        // The folder is listed only once a candidate is missing. The result has one element per
        // name, empty or not, so after the first call this vector is no longer empty and the call
        // is not repeated.
        if (inOtherCase.empty())
            inOtherCase = MatchNoCase(resolvedFolder, names);
        const std::string& other = inOtherCase[i];
        // The listing gives names only, so the match may still be a folder or a dangling link.
        if (!other.empty() && EntryAt(resolvedFolder + other) == Entry::File)
        {
            found = resolvedFolder + other;
            return int(i);
        }
    }
    return -1;
}

bool DirectoryExists(std::string_view path)
{
    if (path.empty())
        return false;
    struct stat st;
    return stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool GetFileSize(std::string_view path, uint64_t& size)
{
    struct stat st;
    if (path.empty() || stat(ResolvePath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& bytes, uint64_t maxSize)
{
    bytes.clear();
    if (path.empty())
        return false;
    int fd = open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // The checks use the open descriptor, so they apply to the same file that is read even if the
    // path is replaced meanwhile. The size is compared before the buffer is allocated.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > maxSize)
    {
        close(fd);
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size())
    {
        ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // The file shrank while it was read: keep what is there.
            ok = n == 0;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Cuts the buffer to what was really read. After a read error the result is false, but the
    // bytes read up to then remain in it.
    bytes.resize(done);
    close(fd);
    return ok;
}

std::FILE* OpenFile(std::string_view path, const char* mode)
{
    if (path.empty() || !mode)
        return nullptr;
    const std::string resolved = ResolvePath(path);
    // The plus sign catches "r+", which can write too; streams that only read are never made to
    // fail.
    const bool writing = std::strpbrk(mode, "wa+") != nullptr;
    if (writing && anyFault.load())
    {
        if (Faulty(FileFault::Open, resolved))
        {
            errno = EACCES;
            return nullptr;
        }
        if (Faulty(FileFault::Write, resolved) || Faulty(FileFault::DiskFull, resolved) ||
            Faulty(FileFault::Sync, resolved))
        {
            // The real file is opened with the caller's mode, so "w" empties it here, before an
            // injected write fault can strike.
            std::FILE* real = std::fopen(resolved.c_str(), mode);
            return real != nullptr ? WrapFaulty(real, resolved, mode) : nullptr;
        }
    }
    return std::fopen(resolved.c_str(), mode);
}

bool AppendToFile(std::string_view path, const void* data, size_t size)
{
    if (path.empty())
        return false;
    const std::string resolved = ResolvePath(path);
    if (Faulty(FileFault::Open, resolved))
        return false;
    int fd = open(resolved.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat before;
    // The length before the append is what a failed append goes back to. With a 100-byte file, a
    // 40-byte message and the full-disk fault, 16 bytes go in, the next write fails and the file
    // is cut from 116 to 100.
    const bool sized = fstat(fd, &before) == 0;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size)
    {
        ssize_t n = WriteSome(fd, bytes + done, size - done, resolved, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Half a message is worse than none: what did go in is taken out again.
    if (!ok && done > 0 && sized)
        (void)ftruncate(fd, before.st_size);
    ok = close(fd) == 0 && ok;
    return ok;
}

// A size beyond the end lengthens the file with zero bytes.
bool TruncateFile(std::string_view path, uint64_t size)
{
    return truncate(ResolvePath(path).c_str(), static_cast<off_t>(size)) == 0;
}

bool SyncFile(std::string_view path)
{
    const std::string resolved = ResolvePath(path);
    // Opening for reading is enough, because fsync flushes the file's data whichever descriptor
    // wrote it. Data still in a C stream's buffer is not covered and must be flushed first.
    int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0 && !Faulty(FileFault::Sync, resolved);
    ok = close(fd) == 0 && ok;
    return ok;
}

bool RenamePath(std::string_view from, std::string_view to)
{
    if (from.empty() || to.empty())
        return false;
    const std::string source = ResolvePath(from);
    const std::string target = ResolvePath(to);
    if (Faulty(FileFault::Rename, source) || Faulty(FileFault::Rename, target))
        return false;
    const bool ok = rename(source.c_str(), target.c_str()) == 0;
    // Remembered paths below the old name may now be wrong, so both tables are emptied, even after
    // a failed rename.
    ClearPathCache();
    return ok;
}

// Readers see either the old content or the complete new one: the data goes to a temporary file
// that then takes the target's name in one step. On failure the old target stays as it was.
bool WriteFileAtomically(std::string_view path, const void* data, size_t size)
{
    if (path.empty())
        return false;
    std::string target = ResolvePath(path);
    // The temporary file lies beside the target because rename can't cross file systems.
    std::string temporary = target + ".tmp";
    if (Faulty(FileFault::Open, target))
        return false;
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size)
    {
        ssize_t n = WriteSome(fd, bytes + done, size - done, target, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on a file without its content.
    ok = ok && fsync(fd) == 0 && !Faulty(FileFault::Sync, target);
    ok = close(fd) == 0 && ok;
    if (ok && !Faulty(FileFault::Rename, target) && rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

bool RemoveFile(std::string_view path)
{
    if (path.empty())
        return false;
    std::string resolved = ResolvePath(path);
    struct stat st;
    // lstat looks at the link itself, so a link to a folder can be removed here, and unlink leaves
    // the target alone.
    if (lstat(resolved.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return unlink(resolved.c_str()) == 0;
}

void MakePath(std::string_view path)
{
    std::string normal = NormalizeSeparators(path);
    // Makes each level in turn: "a/b/c" tries "a", "a/b" and then "a/b/c". Starting at 1 skips the
    // slash of an absolute path. Each prefix is resolved only when its turn comes, so a folder
    // present in another case is used instead of a second one being made. Results are ignored
    // since existing levels fail; callers must check the outcome.
    for (size_t i = 1; i < normal.size(); ++i)
    {
        if (normal[i] == '/')
            (void)mkdir(ResolvePath(normal.substr(0, i)).c_str(), 0755);
    }
    if (!normal.empty())
        (void)mkdir(ResolvePath(normal).c_str(), 0755);
}

bool CopyFile(std::string_view from, std::string_view to)
{
    if (from.empty() || to.empty())
        return false;
    int in = open(ResolvePath(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    bool ok = fstat(in, &st) == 0 && S_ISREG(st.st_mode) &&
              CopyFileFromFd(in, ResolvePath(to), st.st_mode);
    close(in);
    return ok;
}

bool ListDirectory(std::string_view path, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    std::string folder = path.empty() ? std::string(".") : ResolvePath(path);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = fdopendir(fd);
    if (!dir)
    {
        close(fd);
        return false;
    }
    for (const std::string& name : ListNames(dir))
    {
        struct stat st;
        // An entry that disappears between the listing and this call is left out, and the listing
        // still succeeds. A link to a folder is reported as a link and not as a directory.
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        DirectoryEntry entry;
        entry.name = name;
        entry.isSymbolicLink = S_ISLNK(st.st_mode);
        entry.isDirectory = S_ISDIR(st.st_mode);
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    return true;
}

bool DeleteDirectoryTree(std::string_view folder, std::string_view within)
{
    std::string normal = NormalizeSeparators(folder);
    if (normal.empty() || IsRoot(normal) || HasParentComponent(normal))
        return false;
    // Without its trailing slash, a link to a folder is seen as a link by the lstat below and
    // refused, so only a real folder is emptied.
    std::string resolved = StripTrailingSlashes(ResolvePath(normal));
    struct stat st;
    if (lstat(resolved.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    std::string real = RealPath(resolved);
    if (real.empty() || real == "/")
        return false;
    // A limit that can't be resolved gives an empty real path, which contains nothing, so the
    // deletion is refused. The limit folder itself is refused as well.
    if (!within.empty() && !IsStrictlyInside(real, RealPath(ResolvePath(within))))
        return false;
    if (IsInsideOrSame(RealPath(GetCurrentFolder()), real))
    {
        // Deleting the folder the program stands in (or one above it) is
        // never what a caller means.
        return false;
    }
    bool ok = RemoveContentsAt(AT_FDCWD, resolved.c_str());
    // rmdir fails on a folder that still has entries, so whatever could not be removed keeps the
    // folder too.
    ok = rmdir(resolved.c_str()) == 0 && ok;
    ClearPathCache();
    return ok;
}

bool CopyDirectoryTree(std::string_view source, std::string_view destination,
                       std::string_view within)
{
    std::string normalSource = NormalizeSeparators(source);
    std::string normalDestination = NormalizeSeparators(destination);
    if (normalSource.empty() || IsRoot(normalSource) || HasParentComponent(normalSource) ||
        HasParentComponent(normalDestination))
        return false;
    std::string from = StripTrailingSlashes(ResolvePath(normalSource));
    struct stat st;
    if (lstat(from.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    std::string realFrom = RealPath(from);
    if (realFrom.empty() || realFrom == "/")
        return false;
    std::string to = normalDestination.empty()
                         ? std::string(".")
                         : StripTrailingSlashes(ResolvePath(normalDestination));
    // A destination inside the source would copy itself without end.
    if (IsInsideOrSame(AbsoluteLexical(to), realFrom))
        return false;
    std::string realWithin;
    if (!within.empty())
    {
        realWithin = RealPath(ResolvePath(within));
        if (!IsStrictlyInside(realFrom, realWithin) ||
            !IsStrictlyInside(AbsoluteLexical(to), realWithin))
            return false;
    }
    MakePath(to);
    // Now that the destination exists, its real path can be compared. A link on the way may lead
    // into the source or out of the limit, which the check on the text could not show.
    std::string realTo = RealPath(to);
    if (realTo.empty() || IsInsideOrSame(realTo, realFrom) ||
        (!realWithin.empty() && !IsStrictlyInside(realTo, realWithin)))
        return false;
    bool ok = CopyContentsAt(AT_FDCWD, from.c_str(), to);
    ClearPathCache();
    return ok;
}

void InjectFileFault(FileFault fault, std::string_view pathPart)
{
    std::lock_guard<std::mutex> guard(faultLock);
    injectedFaults.push_back({fault, std::string(pathPart)});
    // Set after the entry is in the list. Faults add up and stay in force until ClearFileFaults.
    anyFault.store(true);
}

void ClearFileFaults()
{
    std::lock_guard<std::mutex> guard(faultLock);
    injectedFaults.clear();
    anyFault.store(false);
}

void IgnoreFileSizeLimitSignal()
{
    // By default this signal ends the process when a file grows past its size limit. Once ignored,
    // the write fails with an error instead, and the write loops above report it as false.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::string GetExecutablePath()
{
    std::string buffer(256, '\0');
    for (;;)
    {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return std::string();
        // readlink neither ends the text with a zero nor says that it was cut. A result that fills
        // the buffer may be incomplete, so 256 bytes filled means another try with 512; only a
        // shorter one is accepted.
        if (static_cast<size_t>(n) < buffer.size())
        {
            buffer.resize(static_cast<size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The result ends in a slash, so a relative path can be appended directly, as AbsoluteLexical
// does.
std::string GetCurrentFolder()
{
    std::string buffer(256, '\0');
    for (;;)
    {
        if (getcwd(buffer.data(), buffer.size()))
        {
            buffer.resize(std::strlen(buffer.c_str()));
            if (buffer.empty() || buffer.back() != '/')
                buffer += '/';
            return buffer;
        }
        // ERANGE means the buffer was too small, and it is doubled up to a bound. Other errors,
        // such as a current folder that has been deleted, give the relative form.
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return "./";
        buffer.resize(buffer.size() * 2);
    }
}

bool SetCurrentFolder(std::string_view path)
{
    if (path.empty())
        return false;
    // The current folder belongs to the whole process, so this changes the meaning of relative
    // paths in every thread.
    return chdir(ResolvePath(path).c_str()) == 0;
}

} // namespace platform
