#pragma once
// 8-bit text with shared, reference-counted buffers and a cached hash. A String
// is one pointer wide: null is the empty text; otherwise the pointer lies just
// past a 16-byte header {hash, capacity, length, refCount} in the same heap
// block as the characters and their terminating 0 byte. A block with more than
// one owner is never written: every in-place edit detaches first.
#include "framework/core/Relocation.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class String
{
public:
    String() = default;
    String(const char* text);
    // The first `length` bytes of `text` (which need not be terminated).
    String(const char* text, int length);
    String(const String& other);
    String(String&& other) noexcept : chars(other.chars) { other.chars = nullptr; }
    ~String();

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text);

    // Null stays null; an unshared buffer is kept with length 0; a shared one
    // is released.
    void Clear();
    // Makes room for n characters, reusing this block when it is unshared and
    // big enough. Old characters are not kept; the length is not changed.
    void PrepareBuffer(int n);
    // Detaches from a shared block (a private copy of the characters) and
    // forgets the cached hash, ready for an in-place edit.
    void MakeUnique();

    bool IsEmpty() const { return GetLength() == 0; }
    int GetLength() const;
    // Never null: the empty String gives "".
    const char* c_str() const;
    // The character at i; i is not tested.
    char operator[](int i) const { return chars[i]; }

    // 0 for the empty String; otherwise the cached hash, computed on first use.
    uint32_t GetHash() const;
    // The hash of the first `length` characters of `text`.
    static uint32_t Hash(const char* text, int length);

    int Find(const char* text) const;
    String Mid(int position, int count) const;
    String Mid(int position) const;

    int Compare(const String& other) const;
    int Compare(const char* text) const;
    int CompareNoCase(const String& other) const;
    int CompareNoCase(const char* text) const;
    // Compares at most `count` characters (the prefix test).
    int CompareNoCase(const char* text, int count) const;

    bool operator==(const String& other) const;
    bool operator!=(const String& other) const { return !(*this == other); }
    bool operator==(const char* text) const { return Compare(text) == 0; }
    bool operator!=(const char* text) const { return Compare(text) != 0; }
    // Ordering by bytes, for sorted containers.
    bool operator<(const String& other) const { return Compare(other) < 0; }

    String& operator+=(const String& other);
    String& operator+=(const char* text);
    String& operator+=(char c);

    String ToLower() const;
    void TrimLeft();
    void Trim();

    friend String operator+(const String& left, const String& right);
    friend String operator+(const String& left, const char* right);
    friend String operator+(const char* left, const String& right);
    friend String operator+(const String& left, char right);

private:
    struct Header;
    Header* GetHeader() const;
    static char* Allocate(int capacity);
    static void Release(char* chars);
    static String Concatenate(const char* left, int leftLength, const char* right, int rightLength);

    char* chars = nullptr;
};

int CompareNoCase(const String& a, const char* b);
int CompareNoCase(const String& a, const String& b);

static_assert(sizeof(String) == sizeof(void*), "a String must stay one pointer wide");

// A String is one pointer to a reference-counted block: its bytes can move.
template <>
struct IsTriviallyRelocatable<String> : std::true_type
{
};

// Hash containers of the standard library use the String's own cached hash.
template <>
struct std::hash<String>
{
    size_t operator()(const String& s) const noexcept { return s.GetHash(); }
};
