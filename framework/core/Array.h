#pragma once
// The growable sequence of the framework and the game: {data, count, capacity,
// growBy}. Storage grows linearly in steps of growBy (32 unless the owner sets
// another step) and is never given back while the Array lives, so emptying and
// refilling reuses the block. No index is checked on access; RemoveAt ignores
// one out of range and InsertAt clamps its position.
//
// Elements that may be moved by their bytes (trivially copyable types and
// String, see Relocation.h) move by byte copy (realloc); any other element
// type (WString, records holding strings) is relocated by move-construction
// followed by destruction, which is safe for wide strings that keep a pointer
// into themselves.
#include "framework/core/Exception.h"
#include "framework/core/Relocation.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class Array
{
public:
    explicit Array(int growBy = 32) { SetGrowBy(growBy); }

    Array(const Array& other) : growBy(other.growBy)
    {
        if (other.count == 0)
            return;
        Reallocate(RoundUpToStep(other.count, growBy));
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            // One block copy: pixel arrays are megabytes, and an element loop
            // of byte stores is not always turned into one by the compiler.
            CopyBytes(other);
            return;
        }
        try
        {
            for (; count < other.count; ++count)
                new (data + count) T(other.data[count]);
        }
        catch (...)
        {
            // The destructor does not run for a constructor that throws.
            DestroyRange(0, count);
            std::free(data);
            throw;
        }
    }

    Array(Array&& other) noexcept
        : data(other.data), count(other.count), capacity(other.capacity), growBy(other.growBy)
    {
        other.data = nullptr;
        other.count = 0;
        other.capacity = 0;
    }

    // The elements are destroyed here too, so owners need not call RemoveAll
    // first (calling it first stays harmless).
    ~Array()
    {
        DestroyRange(0, count);
        std::free(data);
    }

    Array& operator=(const Array& other)
    {
        if (this == &other)
            return *this;
        RemoveAll();
        if (other.count > capacity)
        {
            // Nothing to keep: the old block goes before the new one is made.
            int newCapacity = capacity;
            while (newCapacity < other.count)
                newCapacity = CheckedAdd(newCapacity, growBy);
            std::free(data);
            data = nullptr;
            capacity = 0;
            data = static_cast<T*>(AllocateBytes(newCapacity));
            capacity = newCapacity;
        }
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            CopyBytes(other);
            return *this;
        }
        for (; count < other.count; ++count)
            new (data + count) T(other.data[count]);
        return *this;
    }

    Array& operator=(Array&& other) noexcept
    {
        if (this != &other)
        {
            DestroyRange(0, count);
            std::free(data);
            data = other.data;
            count = other.count;
            capacity = other.capacity;
            other.data = nullptr;
            other.count = 0;
            other.capacity = 0;
        }
        return *this;
    }

    // n > 0 sets the step, 0 means 32, a negative n keeps the current step.
    void SetGrowBy(int n)
    {
        TRACE_BEGIN
        if (n > 0)
            growBy = n;
        else if (n == 0)
            growBy = 32;
        TRACE_END("Array<T>::SetGrowBy")
    }

    int GetCount() const { return count; }
    bool IsEmpty() const { return count == 0; }
    int GetCapacity() const { return capacity; }
    int GetGrowBy() const { return growBy; }

    // The address of element i; i is not tested.
    T* At(int i) { return data + i; }
    const T* At(int i) const { return data + i; }
    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }
    T& Last() { return data[count - 1]; }
    const T& Last() const { return data[count - 1]; }
    T* GetData() { return data; }
    const T* GetData() const { return data; }

    T* begin() { return data; }
    T* end() { return data + count; }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }

    // Grows with default-constructed (zeroed) elements or shrinks, destroying
    // the elements cut off. The block is kept when shrinking.
    void SetSize(int n)
    {
        if (n < 0)
            n = 0;
        if (n > count)
        {
            Grow(n);
            if constexpr (std::is_arithmetic_v<T>)
            {
                // One memset: a loop of byte stores may alias the count and be
                // kept byte by byte.
                std::memset(static_cast<void*>(data + count), 0,
                            sizeof(T) * static_cast<size_t>(n - count));
            }
            else
            {
                for (int i = count; i < n; ++i)
                    new (data + i) T();
            }
        }
        else
            DestroyRange(n, count);
        count = n;
    }

    // As SetSize for numbers, but new elements are left unset: for a buffer
    // the caller fills whole straight away (decoded pixels, an archive
    // entry), where zeroing it first would only cost time.
    void SetSizeUninitialized(int n)
    {
        static_assert(std::is_arithmetic_v<T>, "only for plain numbers");
        if (n < 0)
            n = 0;
        if (n > count)
            Grow(n);
        count = n;
    }

    // As SetSize, with new elements copies of value.
    void Resize(int n, const T& value)
    {
        if (n < 0)
            n = 0;
        if (n > count)
        {
            // value may be an element of this Array: copy it before growing.
            T copy(value);
            Grow(n);
            for (int i = count; i < n; ++i)
                new (data + i) T(copy);
        }
        else
            DestroyRange(n, count);
        count = n;
    }

    int Add(const T& value)
    {
        Resize(count + 1, value);
        return count - 1;
    }

    int Add(T&& value)
    {
        T moved(std::move(value));
        Grow(count + 1);
        new (data + count) T(std::move(moved));
        ++count;
        return count - 1;
    }

    void RemoveAll() { SetSize(0); }

    // Removes the last element and returns it; the Array must not be empty.
    T Pop()
    {
        T last(std::move(data[count - 1]));
        SetSize(count - 1);
        return last;
    }

    // An index out of range does nothing.
    void RemoveAt(int i)
    {
        if (i < 0 || i >= count)
            return;
        if constexpr (kByteMovable)
        {
            data[i].~T();
            std::memmove(static_cast<void*>(data + i), static_cast<const void*>(data + i + 1),
                         sizeof(T) * static_cast<size_t>(count - i - 1));
        }
        else
        {
            for (int j = i; j < count - 1; ++j)
                data[j] = std::move(data[j + 1]);
            data[count - 1].~T();
        }
        --count;
    }

    // Inserts value before element i; an i outside 0..count is clamped to it
    // rather than writing outside the block.
    void InsertAt(int i, const T& value)
    {
        if (i < 0)
            i = 0;
        if (i > count)
            i = count;
        T copy(value);
        SetSize(count + 1);
        for (int j = count - 1; j > i; --j)
            data[j] = std::move(data[j - 1]);
        data[i] = std::move(copy);
    }

    bool Contains(const T& value) const { return IndexOf(value) >= 0; }

    int IndexOf(const T& value) const
    {
        for (int i = 0; i < count; ++i)
            if (data[i] == value)
                return i;
        return -1;
    }

    // Removes the first element equal to value, if any.
    void Remove(const T& value) { RemoveAt(IndexOf(value)); }

    // Exchanges the storage; each Array keeps its own step.
    void Swap(Array& other) noexcept
    {
        std::swap(data, other.data);
        std::swap(count, other.count);
        std::swap(capacity, other.capacity);
    }

    // Gives the Array room for n elements at once when it has less (count is
    // unchanged); owners that know their usual size do this up front.
    void Reserve(int n)
    {
        if (n > capacity)
            Reallocate(n);
    }

private:
    static constexpr bool kByteMovable = IsTriviallyRelocatable<T>::value;

    static int CheckedAdd(int a, int b)
    {
        if (a > INT32_MAX - b)
            throw Exception("Array size overflow.");
        return a + b;
    }

    static int RoundUpToStep(int n, int step)
    {
        int64_t rounded = (int64_t(n) + step - 1) / step * step;
        if (rounded > INT32_MAX)
            throw Exception("Array size overflow.");
        return static_cast<int>(rounded);
    }

    static void* AllocateBytes(int elements)
    {
        if (static_cast<uint64_t>(elements) > SIZE_MAX / sizeof(T) ||
            static_cast<uint64_t>(elements) * sizeof(T) > uint64_t(INT32_MAX))
            throw Exception("Array size overflow.");
        void* block = std::malloc(sizeof(T) * static_cast<size_t>(elements));
        if (!block && elements > 0)
            throw Exception("Out of memory.");
        return block;
    }

    // Makes room for n elements, growing in whole steps of growBy.
    void Grow(int n)
    {
        if (n <= capacity)
            return;
        int64_t steps = (int64_t(n) - capacity + growBy - 1) / growBy;
        int64_t newCapacity = capacity + steps * growBy;
        if (newCapacity > INT32_MAX)
            throw Exception("Array size overflow.");
        Reallocate(static_cast<int>(newCapacity));
    }

    void Reallocate(int newCapacity)
    {
        if (newCapacity < 0)
            throw Exception("Array size overflow.");
        if constexpr (kByteMovable)
        {
            if (static_cast<uint64_t>(newCapacity) * sizeof(T) > uint64_t(INT32_MAX))
                throw Exception("Array size overflow.");
            void* block = std::realloc(static_cast<void*>(data),
                                       sizeof(T) * static_cast<size_t>(newCapacity));
            if (!block)
                throw Exception("Out of memory.");
            data = static_cast<T*>(block);
        }
        else
        {
            T* block = static_cast<T*>(AllocateBytes(newCapacity));
            for (int i = 0; i < count; ++i)
            {
                new (block + i) T(std::move(data[i]));
                data[i].~T();
            }
            std::free(data);
            data = block;
        }
        capacity = newCapacity;
    }

    // For trivially copyable elements: takes over other's elements into a
    // block already large enough.
    void CopyBytes(const Array& other)
    {
        if (other.count > 0)
            std::memcpy(static_cast<void*>(data), static_cast<const void*>(other.data),
                        sizeof(T) * static_cast<size_t>(other.count));
        count = other.count;
    }

    void DestroyRange(int from, int to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            for (int i = from; i < to; ++i)
                data[i].~T();
        }
    }

    T* data = nullptr;
    int count = 0;
    int capacity = 0;
    int growBy = 32;
};
