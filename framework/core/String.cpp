/*
 * Implements a byte string whose copies share one counted heap block until one of them is edited.
 * Allocate makes a block with a single owner and Release drops one owner, freeing the block with
 * the last. In-place edits go through PrepareBuffer or MakeUnique first, which leave a block with
 * one owner and no cached hash; the caller then writes the characters, the terminating 0 and the
 * length. Copies and hashes go by the stored length, while searches and comparisons run to the
 * first 0 byte.
 */
#include "framework/core/String.h"

#include "framework/core/Ascii.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

struct String::Header
{
    std::atomic<uint32_t> hash; // 0: not computed yet
    int32_t capacity;
    int32_t length;
    std::atomic<int32_t> refCount;
};

static_assert(sizeof(std::atomic<int32_t>) == 4 && sizeof(std::atomic<uint32_t>) == 4);

namespace
{
int SafeLength(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// strcmp-style case-insensitive compare of C texts (C locale).
int CompareAsciiNoCase(const char* a, const char* b, size_t limit)
{
    for (size_t i = 0; i < limit; ++i)
    {
        int ca = AsciiToLower(static_cast<unsigned char>(a[i]));
        int cb = AsciiToLower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
        // Here ca equals cb, so a 0 ends both texts at once. When only one text ends, the
        // difference above has already returned, so nothing past a terminator is read.
        if (ca == 0)
            return 0;
    }
    return 0;
}
} // namespace

// Steps back from the characters to the start of the block; chars must not be null, so callers
// test it first.
String::Header* String::GetHeader() const
{
    return reinterpret_cast<Header*>(chars - sizeof(Header));
}

// Returns the address of the characters, not of the block, so it must be freed through Release.
// The new block has one owner and length 0; the caller sets the real length.
char* String::Allocate(int capacity)
{
    static_assert(sizeof(Header) == 16, "the header is four 32-bit ints");
    // The capacity leaves out the terminating 0: room for 5 characters takes 5 + 16 + 1 = 22
    // bytes.
    void* block = std::malloc(static_cast<size_t>(capacity) + sizeof(Header) + 1);
    if (!block)
        throw std::bad_alloc();
    Header* header = new (block) Header;
    header->hash.store(0, std::memory_order_relaxed);
    header->capacity = capacity;
    header->length = 0;
    header->refCount.store(1, std::memory_order_relaxed);
    char* chars = reinterpret_cast<char*>(header + 1);
    chars[0] = 0;
    return chars;
}

void String::Release(char* chars)
{
    if (!chars)
        return;
    Header* header = reinterpret_cast<Header*>(chars - sizeof(Header));
    // fetch_sub returns the count before the subtraction, so 1 means this was the last owner. The
    // acquire-release order makes other owners' use of the block finish before it is freed.
    if (header->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        header->~Header();
        std::free(header);
    }
}

String::String(const char* text) : String(text, SafeLength(text)) {}

String::String(const char* text, int length)
{
    // A null text or a length of 0 or less leaves chars null, with no block allocated.
    if (!text || length <= 0)
        return;
    chars = Allocate(length);
    std::memcpy(chars, text, static_cast<size_t>(length));
    chars[length] = 0;
    GetHeader()->length = length;
}

String::String(const String& other) : chars(other.chars)
{
    // Relaxed order is enough: the other String holds an owner's share during the copy, so the
    // count cannot fall to 0 meanwhile.
    if (chars)
        GetHeader()->refCount.fetch_add(1, std::memory_order_relaxed);
}

String::~String()
{
    Release(chars);
}

String& String::operator=(const String& other)
{
    // Covers self-assignment and two null Strings; past this test the two blocks are different
    // ones.
    if (chars == other.chars)
        return *this;
    if (!other.chars)
    {
        Clear();
        return *this;
    }
    other.GetHeader()->refCount.fetch_add(1, std::memory_order_relaxed);
    Release(chars);
    chars = other.chars;
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    // Without this test a self-move would release the block and then null the pointer, losing the
    // text.
    if (this != &other)
    {
        Release(chars);
        chars = other.chars;
        other.chars = nullptr;
    }
    return *this;
}

String& String::operator=(const char* text)
{
    int length = SafeLength(text);
    if (length == 0)
    {
        Clear();
        return *this;
    }
    // The text may lie inside this String's own block; copy it out first.
    if (chars && text >= chars && text <= chars + GetHeader()->capacity)
    {
        *this = String(text, length);
        return *this;
    }
    // The text must lie outside the block by now, since PrepareBuffer may free the block. The + 1
    // below copies the terminating 0 as well.
    PrepareBuffer(length);
    std::memcpy(chars, text, static_cast<size_t>(length) + 1);
    GetHeader()->length = length;
    return *this;
}

void String::Clear()
{
    if (!chars)
        return;
    Header* header = GetHeader();
    // A count below 2 means this String is the only owner. The block then keeps its capacity for a
    // later assignment, so an empty String may have a block, and emptiness is judged by length
    // rather than by a null pointer.
    if (header->refCount.load(std::memory_order_acquire) < 2)
    {
        chars[0] = 0;
        header->length = 0;
        header->hash.store(0, std::memory_order_relaxed);
        return;
    }
    Release(chars);
    chars = nullptr;
}

void String::PrepareBuffer(int n)
{
    if (chars)
    {
        Header* header = GetHeader();
        if (header->capacity >= n && header->refCount.load(std::memory_order_acquire) < 2)
        {
            header->hash.store(0, std::memory_order_relaxed);
            return;
        }
    }
    // Allocating before releasing leaves the String as it was if Allocate throws. A fresh block
    // has length 0 while a reused one keeps its old length, so the caller must set the length in
    // both cases.
    char* fresh = Allocate(n);
    Release(chars);
    chars = fresh;
}

void String::MakeUnique()
{
    if (!chars)
        return;
    Header* header = GetHeader();
    if (header->refCount.load(std::memory_order_acquire) < 2)
    {
        // The hash is dropped even when nothing is copied, because the edit that follows would
        // make it stale.
        header->hash.store(0, std::memory_order_relaxed);
        return;
    }
    int length = header->length;
    char* fresh = Allocate(length);
    std::memcpy(fresh, chars, static_cast<size_t>(length) + 1);
    reinterpret_cast<Header*>(fresh - sizeof(Header))->length = length;
    Release(chars);
    chars = fresh;
}

int String::GetLength() const
{
    return chars ? GetHeader()->length : 0;
}

const char* String::c_str() const
{
    return chars ? chars : "";
}

uint32_t String::Hash(const char* text, int length)
{
    // Groups of four bytes read as little-endian words, then the remaining
    // bytes as signed chars; the tables of the framework and the game are
    // keyed by exactly this value, so it must not change.
    uint32_t h = 0;
    // The bytes 1, 0, 0, 0, 2 give one word, so h = 1, and one remaining byte, so h = 1 * 65 + 2 =
    // 67.
    int words = length / 4;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i < words; ++i, p += 4)
    {
        uint32_t w =
            uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        h = h * 65u + w;
    }
    // A remaining byte 0xFF adds -1 modulo 2^32, whereas inside a full group it counts as 255
    // shifted to its place.
    for (int i = words * 4; i < length; ++i)
        h = h * 65u +
            static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[i])));
    return h;
}

uint32_t String::GetHash() const
{
    if (IsEmpty())
        return 0;
    Header* header = GetHeader();
    // Threads sharing the block may both compute the hash, but they store the same value, so
    // relaxed order is enough. A text whose hash happens to be 0 is hashed again on each call.
    uint32_t h = header->hash.load(std::memory_order_relaxed);
    if (h == 0)
    {
        h = Hash(chars, header->length);
        header->hash.store(h, std::memory_order_relaxed);
    }
    return h;
}

int String::Find(const char* text) const
{
    // An empty or null search text gives -1, where strstr would report a match at position 0.
    if (IsEmpty() || SafeLength(text) == 0)
        return -1;
    const char* found = std::strstr(chars, text);
    return found ? static_cast<int>(found - chars) : -1;
}

String String::Mid(int position, int count) const
{
    // A negative position is clamped to the start instead of reading before
    // the block.
    if (position < 0)
        position = 0;
    int length = GetLength();
    if (position >= length || count < 1)
        return String();
    // Subtracting avoids the overflow that position + count could cause: with length 5, position 3
    // and a huge count, the count becomes 2.
    if (count > length - position)
        count = length - position;
    return String(chars + position, count);
}

String String::Mid(int position) const
{
    int length = GetLength();
    // The whole length is at least as long as any tail, and the other Mid cuts it down to what is
    // left.
    return Mid(position, length);
}

int String::Compare(const String& other) const
{
    if (chars == other.chars)
        return 0;
    // Empty texts are settled before strcmp, because chars may be null for them. An empty text
    // sorts before a non-empty one.
    if (IsEmpty())
        return other.IsEmpty() ? 0 : -1;
    if (other.IsEmpty())
        return 1;
    return std::strcmp(chars, other.chars);
}

int String::Compare(const char* text) const
{
    bool textEmpty = SafeLength(text) == 0;
    if (IsEmpty())
        return textEmpty ? 0 : -1;
    if (textEmpty)
        return 1;
    return std::strcmp(chars, text);
}

int String::CompareNoCase(const String& other) const
{
    if (chars == other.chars)
        return 0;
    if (IsEmpty())
        return other.IsEmpty() ? 0 : -1;
    if (other.IsEmpty())
        return 1;
    return CompareAsciiNoCase(chars, other.chars, SIZE_MAX);
}

int String::CompareNoCase(const char* text) const
{
    return CompareNoCase(text, -1);
}

int String::CompareNoCase(const char* text, int count) const
{
    bool textEmpty = SafeLength(text) == 0;
    if (IsEmpty())
        return textEmpty ? 0 : -1;
    if (textEmpty)
        return 1;
    // A negative count means no limit. With count 5, "Command" and "comma" compare equal; with no
    // limit the 'm' of the sixth position meets a 0 and the result is positive.
    return CompareAsciiNoCase(chars, text, count < 0 ? SIZE_MAX : static_cast<size_t>(count));
}

bool String::operator==(const String& other) const
{
    // Cached hashes settle most differences without reading the characters. Different texts can
    // share a hash, so equal hashes still need the compare.
    if (GetHash() != other.GetHash())
        return false;
    return Compare(other) == 0;
}

String String::Concatenate(const char* left, int leftLength, const char* right, int rightLength)
{
    String result;
    // The sum is taken in 64 bits because two int lengths can overflow an int. Both texts must be
    // non-null, and neither needs a terminator, since the lengths bound the copies.
    int64_t total = int64_t(leftLength) + rightLength;
    if (total > INT32_MAX - 64)
        throw std::bad_alloc();
    result.chars = Allocate(static_cast<int>(total));
    std::memcpy(result.chars, left, static_cast<size_t>(leftLength));
    std::memcpy(result.chars + leftLength, right, static_cast<size_t>(rightLength));
    result.chars[total] = 0;
    result.GetHeader()->length = static_cast<int>(total);
    return result;
}

String operator+(const String& left, const String& right)
{
    // With one side empty the result shares the other side's block instead of copying it. This
    // also keeps null pointers away from Concatenate.
    if (left.IsEmpty())
        return right;
    if (right.IsEmpty())
        return left;
    return String::Concatenate(left.chars, left.GetLength(), right.chars, right.GetLength());
}

String operator+(const String& left, const char* right)
{
    if (left.IsEmpty())
        return String(right);
    int rightLength = SafeLength(right);
    if (rightLength == 0)
        return left;
    return String::Concatenate(left.chars, left.GetLength(), right, rightLength);
}

String operator+(const char* left, const String& right)
{
    return String(left) + right;
}

String operator+(const String& left, char right)
{
    // c_str() stands in for chars because left may be null here. The single character is passed as
    // a text of length 1.
    return String::Concatenate(left.c_str(), left.GetLength(), &right, 1);
}

String& String::operator+=(const String& other)
{
    *this = *this + other;
    return *this;
}

String& String::operator+=(const char* text)
{
    *this = *this + text;
    return *this;
}

String& String::operator+=(char c)
{
    *this = *this + c;
    return *this;
}

String String::ToLower() const
{
    if (IsEmpty())
        return String();
    int length = GetLength();
    // This constructor copies the characters into a new block with one owner and no cached hash,
    // so they can be written directly without MakeUnique.
    String result(chars, length);
    for (int i = 0; i < length; ++i)
        result.chars[i] = static_cast<char>(AsciiToLower(static_cast<unsigned char>(chars[i])));
    return result;
}

void String::TrimLeft()
{
    if (IsEmpty())
        return;
    int length = GetLength();
    int k = 0;
    while (k < length && IsAsciiSpace(static_cast<unsigned char>(chars[k])))
        ++k;
    // Leaving before MakeUnique avoids a needless copy and keeps the cached hash when there is
    // nothing to trim.
    if (k == 0)
        return;
    MakeUnique();
    // MakeUnique may have changed chars, but k is an index and still fits. The ranges can overlap,
    // hence memmove, and the + 1 moves the terminating 0 too.
    std::memmove(chars, chars + k, static_cast<size_t>(length - k) + 1);
    GetHeader()->length = length - k;
}

void String::Trim()
{
    if (IsEmpty())
        return;
    int length = GetLength();
    int n = length;
    while (n > 0 && IsAsciiSpace(static_cast<unsigned char>(chars[n - 1])))
        --n;
    // With no trailing space the work is only at the left end, and TrimLeft detaches only if it
    // has to.
    if (n == length)
    {
        TrimLeft();
        return;
    }
    MakeUnique();
    int k = 0;
    while (k < n && IsAsciiSpace(static_cast<unsigned char>(chars[k])))
        ++k;
    // For two spaces, "ab" and one space, length is 5, n is 4 and k is 2: two bytes move to the
    // front and the 0 goes to index 2. A text of spaces alone gives n = 0 and ends up empty.
    std::memmove(chars, chars + k, static_cast<size_t>(n - k));
    chars[n - k] = 0;
    GetHeader()->length = n - k;
}

int CompareNoCase(const String& a, const char* b)
{
    return a.CompareNoCase(b);
}

int CompareNoCase(const String& a, const String& b)
{
    return a.CompareNoCase(b);
}
