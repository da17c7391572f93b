#pragma once

#include <cstddef>
#include <cstdint>

// A cursor over bytes in memory for the decoders that parse their own headers.
// Every read is checked against the end: outside files may be short.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : data(data), size(size) {}

    // The next `count` bytes, or null (and nothing consumed) when fewer remain.
    const uint8_t* Take(size_t count)
    {
        if (data == nullptr || count > size - position)
            return nullptr;
        const uint8_t* result = data + position;
        position += count;
        return result;
    }

    bool Skip(size_t count) { return Take(count) != nullptr || count == 0; }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

inline uint16_t ReadLittle16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

inline uint32_t ReadLittle32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}
