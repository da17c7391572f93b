/*
 * Turns level state into a flat byte stream and back, and moves that stream to and from a save
 * file. The typed writes reduce their value to little-endian bytes and end in WriteBytes; the
 * reads mirror them through ReadBytes, and both move the one shared position. Numbers, pairs and
 * rectangles read through ReadFixed, which throws when bytes run out, while the string reads
 * settle for empty text. Because nothing in the stream marks what a value is, a change to one
 * write needs the same change in its read, or everything after it is misread.
 */
#include "game/level/GameStateDump.h"

#include "framework/core/Exception.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/Log.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

const char kReadError[] = "Error reading game state dump.";

// The stream is little-endian whatever the machine: values are taken apart and
// put together byte by byte rather than copied from memory.
void PutUint32(uint8_t* out, uint32_t value)
{
    // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01.
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
}

uint32_t GetUint32(const uint8_t* in)
{
    // Each byte is widened before its shift; left as a promoted int, a top byte of 128 or more
    // would be shifted into the sign bit.
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

uint32_t FloatBits(float value)
{
    uint32_t bits;
    // Copying the bytes keeps the exact bit pattern without breaking the aliasing rules: 1.0f
    // gives 0x3F800000.
    std::memcpy(&bits, &value, 4);
    return bits;
}

float BitsToFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Closes the save file on every way out of ReadFromFile. The null test covers a file that did not
// open, since fclose does not accept null.
struct FileCloser
{
    std::FILE* file;
    ~FileCloser()
    {
        if (file)
            std::fclose(file);
    }
};

} // namespace

// The stream grows in steps of 256 bytes and keeps its block for the level's
// life, so saving again reuses it.
GameStateDump::GameStateDump() : bytes(256) {}

void GameStateDump::WriteBytes(const void* data, int length)
{
    if (length < 0)
        return;
    // The sum is made in 64 bits so that it cannot wrap before the limit is tested; the throw
    // comes before anything has changed.
    int64_t end = int64_t(position) + length;
    if (end > INT32_MAX)
        throw Exception("Game state dump too large.");
    // The write's end becomes the stream's end. With 100 bytes stored and the position at 40,
    // writing 4 bytes leaves 44, so a value in the middle cannot be patched this way.
    bytes.SetSize(static_cast<int>(end));
    if (length > 0)
        std::memcpy(bytes.GetData() + position, data, static_cast<size_t>(length));
    position = static_cast<int32_t>(end);
}

bool GameStateDump::ReadBytes(void* out, int length)
{
    if (length < 0 || length > GetRemaining())
    {
        // Moving to the end makes later reads fail as well, instead of picking up leftover bytes
        // as if they were the next value.
        position = GetSize();
        return false;
    }
    if (length > 0)
        std::memcpy(out, bytes.GetData() + position, static_cast<size_t>(length));
    position += length;
    return true;
}

void GameStateDump::Clear()
{
    bytes.SetSize(0);
    position = 0;
}

// Reads that cannot do without their bytes come through here; the string reads call ReadBytes
// themselves because they must not throw.
void GameStateDump::ReadFixed(void* out, int length)
{
    if (!ReadBytes(out, length))
        throw Exception(kReadError);
}

void GameStateDump::WriteUint32(uint32_t value)
{
    uint8_t raw[4];
    PutUint32(raw, value);
    WriteBytes(raw, 4);
}

uint32_t GameStateDump::ReadUint32()
{
    uint8_t raw[4];
    ReadFixed(raw, 4);
    return GetUint32(raw);
}

GameStateDump& GameStateDump::WriteByte(uint8_t value)
{
    WriteBytes(&value, 1);
    return *this;
}

GameStateDump& GameStateDump::ReadByte(uint8_t& value)
{
    ReadFixed(&value, 1);
    return *this;
}

GameStateDump& GameStateDump::ReadByte(bool& value)
{
    // A save is outside input: a byte other than 0 or 1 must not be copied
    // into a bool's storage.
    uint8_t raw;
    ReadFixed(&raw, 1);
    value = raw != 0;
    return *this;
}

GameStateDump& GameStateDump::ReadByte(char& value)
{
    uint8_t raw;
    ReadFixed(&raw, 1);
    value = static_cast<char>(raw);
    return *this;
}

GameStateDump& GameStateDump::WriteInt(int32_t value)
{
    WriteUint32(static_cast<uint32_t>(value));
    return *this;
}

GameStateDump& GameStateDump::WriteInt(float value)
{
    // Shares the four-byte form of the integer overload, so the reader has to ask for the same
    // type: 1.0f read back as an int32_t gives 1065353216.
    WriteUint32(FloatBits(value));
    return *this;
}

GameStateDump& GameStateDump::ReadInt(int32_t& value)
{
    value = static_cast<int32_t>(ReadUint32());
    return *this;
}

GameStateDump& GameStateDump::ReadInt(float& value)
{
    value = BitsToFloat(ReadUint32());
    return *this;
}

// Pairs and rectangles are read whole before any member is set, so a read that
// fails halfway leaves the target as it was.
GameStateDump& GameStateDump::WritePair(const Vector2& value)
{
    uint8_t raw[8];
    PutUint32(raw, FloatBits(value.x));
    PutUint32(raw + 4, FloatBits(value.y));
    WriteBytes(raw, 8);
    return *this;
}

GameStateDump& GameStateDump::WritePair(const IntPoint& value)
{
    // Takes eight bytes, x before y, like the float pair; nothing in the stream tells the two
    // apart.
    uint8_t raw[8];
    PutUint32(raw, static_cast<uint32_t>(value.x));
    PutUint32(raw + 4, static_cast<uint32_t>(value.y));
    WriteBytes(raw, 8);
    return *this;
}

GameStateDump& GameStateDump::ReadPair(Vector2& value)
{
    uint8_t raw[8];
    ReadFixed(raw, 8);
    value.x = BitsToFloat(GetUint32(raw));
    value.y = BitsToFloat(GetUint32(raw + 4));
    return *this;
}

GameStateDump& GameStateDump::ReadPair(IntPoint& value)
{
    uint8_t raw[8];
    ReadFixed(raw, 8);
    value.x = static_cast<int32_t>(GetUint32(raw));
    value.y = static_cast<int32_t>(GetUint32(raw + 4));
    return *this;
}

GameStateDump& GameStateDump::WriteRect(const Rect& value)
{
    // Sixteen bytes in the order x, y, w, h, which both ReadRect overloads rely on.
    uint8_t raw[16];
    PutUint32(raw, FloatBits(value.x));
    PutUint32(raw + 4, FloatBits(value.y));
    PutUint32(raw + 8, FloatBits(value.w));
    PutUint32(raw + 12, FloatBits(value.h));
    WriteBytes(raw, 16);
    return *this;
}

GameStateDump& GameStateDump::WriteRect(const IntRect& value)
{
    uint8_t raw[16];
    PutUint32(raw, static_cast<uint32_t>(value.x));
    PutUint32(raw + 4, static_cast<uint32_t>(value.y));
    PutUint32(raw + 8, static_cast<uint32_t>(value.w));
    PutUint32(raw + 12, static_cast<uint32_t>(value.h));
    WriteBytes(raw, 16);
    return *this;
}

GameStateDump& GameStateDump::ReadRect(Rect& value)
{
    uint8_t raw[16];
    ReadFixed(raw, 16);
    value.x = BitsToFloat(GetUint32(raw));
    value.y = BitsToFloat(GetUint32(raw + 4));
    value.w = BitsToFloat(GetUint32(raw + 8));
    value.h = BitsToFloat(GetUint32(raw + 12));
    return *this;
}

GameStateDump& GameStateDump::ReadRect(IntRect& value)
{
    uint8_t raw[16];
    ReadFixed(raw, 16);
    value.x = static_cast<int32_t>(GetUint32(raw));
    value.y = static_cast<int32_t>(GetUint32(raw + 4));
    value.w = static_cast<int32_t>(GetUint32(raw + 8));
    value.h = static_cast<int32_t>(GetUint32(raw + 12));
    return *this;
}

GameStateDump& GameStateDump::WriteString(const String& value)
{
    // The wrapped count also sets how many bytes are copied, so count and data agree: a text of
    // 65540 bytes is stored as a count of 4 and 4 bytes, and the next value is still found.
    uint16_t n = static_cast<uint16_t>(value.GetLength());
    uint8_t count[2] = {uint8_t(n), uint8_t(n >> 8)};
    WriteBytes(count, 2);
    if (n > 0)
        WriteBytes(value.c_str(), n);
    return *this;
}

GameStateDump& GameStateDump::WriteWString(const WString& value)
{
    uint16_t n = static_cast<uint16_t>(value.size());
    uint8_t count[2] = {uint8_t(n), uint8_t(n >> 8)};
    WriteBytes(count, 2);
    if (n == 0)
        return *this;
    // The count is in units but the stream in bytes, so 3 units fill 6 bytes, the low byte of each
    // first.
    std::vector<uint8_t> raw(size_t(n) * 2);
    for (size_t i = 0; i < n; ++i)
    {
        raw[2 * i] = uint8_t(value[i]);
        raw[2 * i + 1] = uint8_t(value[i] >> 8);
    }
    WriteBytes(raw.data(), static_cast<int>(raw.size()));
    return *this;
}

GameStateDump& GameStateDump::ReadString(String& value)
{
    uint8_t count[2];
    // A count cut off by the end of the stream is taken as 0. Bytes 2C 01 give 0x2C + 256 = 300.
    int n = ReadBytes(count, 2) ? count[0] | count[1] << 8 : 0;
    if (n == 0)
    {
        value = String();
        return *this;
    }
    // The buffer is made only once the stored bytes are known to be there.
    if (n > GetRemaining())
    {
        position = GetSize();
        value = String();
        return *this;
    }
    // The extra zero byte ends the text for String's constructor even when the stored bytes hold
    // no zero.
    std::vector<char> buffer(size_t(n) + 1, '\0');
    // All n bytes are consumed even if a zero cuts the text short, so the next read starts at the
    // right place.
    ReadBytes(buffer.data(), n);
    value = String(buffer.data());
    return *this;
}

GameStateDump& GameStateDump::ReadWString(WString& value)
{
    uint8_t count[2];
    int n = ReadBytes(count, 2) ? count[0] | count[1] << 8 : 0;
    // Doubling is done in int without overflow, as n is at most 65535 and the product at most
    // 131070.
    if (n == 0 || 2 * n > GetRemaining())
    {
        if (n != 0)
            position = GetSize();
        value = WString();
        return *this;
    }
    // Points straight into the stream's storage, so the stream must not be resized before the loop
    // is done.
    const uint8_t* raw = bytes.GetData() + position;
    std::u16string text;
    text.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
    {
        char16_t unit = char16_t(raw[2 * i] | raw[2 * i + 1] << 8);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    // Skips the whole stored text, including units after a zero that ended the loop early.
    position += 2 * n;
    value = WString(std::move(text));
    return *this;
}

int32_t GameStateDump::ReadCount(int minimumElementSize)
{
    int32_t n;
    ReadInt(n);
    // The product is made in 64 bits so that a huge count cannot wrap into a small one. With 20
    // bytes left and 8 per element, a count of 2 passes and 3 throws. A minimum of 0 or less turns
    // the size test off, leaving only the test for a negative count.
    if (n < 0 || int64_t(n) * (minimumElementSize > 0 ? minimumElementSize : 0) > GetRemaining())
        throw Exception(kReadError);
    return n;
}

bool GameStateDump::WriteToFile(const String& path) const
{
    // Version and stream are joined in one buffer, so the file is handed over in a single call;
    // the two extra bytes are the version, low byte first.
    std::vector<uint8_t> file(size_t(GetSize()) + 2);
    file[0] = uint8_t(kFileVersion);
    file[1] = uint8_t(kFileVersion >> 8);
    if (GetSize() > 0)
        std::memcpy(file.data() + 2, bytes.GetData(), size_t(GetSize()));
    if (WriteFileAtomically(path, file.data(), file.size()))
        return true;
    LogPrintf("Error: Could not write save file '%s'.\n", path);
    return false;
}

bool GameStateDump::ReadFromFile(const String& path)
{
    // Emptied before the first check, so each early return leaves no old contents behind. The
    // position survives, so a dump that has been used needs Rewind before its new contents are
    // read from the start.
    bytes.SetSize(0);
    FileCloser file{OpenFile(path, "rb")};
    if (!file.file)
        return false;
    if (std::fseek(file.file, 0, SEEK_END) != 0)
        return false;
    long size = std::ftell(file.file);
    // This also catches the -1 that ftell returns on failure.
    if (size < kMinimumFileSize)
        return false;
    if (size > kMaximumFileSize)
    {
        LogPrintf("Error: Save file '%s' is too large.\n", path);
        return false;
    }
    if (std::fseek(file.file, 0, SEEK_SET) != 0)
        return false;
    uint8_t version[2];
    if (std::fread(version, 1, 2, file.file) != 2)
        return false;
    if ((version[0] | version[1] << 8) != kFileVersion)
    {
        LogPrintf("Error: Incorrect save file version.\n");
        return false;
    }
    // The size limits tested above keep this positive and well within an int.
    int rest = static_cast<int>(size - 2);
    bytes.SetSize(rest);
    if (std::fread(bytes.GetData(), 1, size_t(rest), file.file) != size_t(rest))
    {
        // A short read may have filled part of the storage; that part is dropped rather than left
        // to be read as a save.
        bytes.SetSize(0);
        return false;
    }
    return true;
}

// An entry is two int32 values, 8 bytes in all, which is the element size ReadAmountList gives to
// ReadCount.
void WriteAmountEntry(GameStateDump& dump, const AmountEntry& entry)
{
    dump.WriteInt(entry.id).WriteInt(entry.amount);
}

void ReadAmountEntry(GameStateDump& dump, AmountEntry& entry)
{
    dump.ReadInt(entry.id).ReadInt(entry.amount);
}

void WriteAmountList(GameStateDump& dump, const AmountList& list)
{
    dump.WriteInt(int32_t(list.GetCount()));
    for (const AmountEntry& entry : list)
        WriteAmountEntry(dump, entry);
}

void ReadAmountList(GameStateDump& dump, AmountList& list)
{
    // Checking the count against the bytes left means the entry reads below cannot run out partway
    // through the list.
    int32_t n = dump.ReadCount(8);
    for (int32_t i = 0; i < n; ++i)
    {
        AmountEntry entry;
        ReadAmountEntry(dump, entry);
        // A plain append: AmountList::Add would merge ids and drop zeros.
        list.Array<AmountEntry>::Add(entry);
    }
}
