#pragma once
// A saved level: one in-memory byte stream that every saved object writes its
// own block into and reads it back from, in the same order. The stream carries
// no names, tags or lengths of its own; the order of the writes is the format.
// Values are stored little-endian without padding. One position serves both
// writing and reading.
//
// A fixed-size read past the end throws Exception "Error reading game state
// dump." and leaves the position at the end; string reads past the end give
// empty text and never throw. Counts read from the stream go through
// ReadCount, which refuses a count the remaining bytes cannot hold, so a
// damaged save can neither loop for ages nor allocate a huge block.
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "framework/core/IntPoint.h"
#include "framework/core/IntRect.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"

#include <cstdint>

class GameStateDump
{
public:
    // The version word in front of every save file.
    static constexpr uint16_t kFileVersion = 21;
    // Files shorter than this (version word included) are not saves.
    static constexpr long kMinimumFileSize = 100;
    // A save file larger than this is refused rather than read into memory; a
    // full level needs far less.
    static constexpr long kMaximumFileSize = 16L * 1024 * 1024;

    GameStateDump();

    // Makes the size exactly position + length (later bytes are dropped, new
    // ones start at 0), copies the bytes to the position and moves past them.
    // On a cleared dump this appends.
    void WriteBytes(const void* data, int length);
    // False (and the position at the end, nothing copied) when fewer than
    // length bytes remain.
    bool ReadBytes(void* out, int length);
    // Size 0 and position 0; the storage is kept for the next save.
    void Clear();
    // Position 0 with the contents kept, to read back what was written.
    void Rewind() { position = 0; }

    GameStateDump& WriteByte(uint8_t value);
    GameStateDump& WriteByte(bool value) { return WriteByte(uint8_t(value ? 1 : 0)); }
    GameStateDump& WriteByte(char value) { return WriteByte(static_cast<uint8_t>(value)); }
    GameStateDump& ReadByte(uint8_t& value);
    // Any byte other than 0 reads as true.
    GameStateDump& ReadByte(bool& value);
    GameStateDump& ReadByte(char& value);

    GameStateDump& WriteInt(int32_t value);
    // A float travels as its four IEEE bytes.
    GameStateDump& WriteInt(float value);
    GameStateDump& ReadInt(int32_t& value);
    GameStateDump& ReadInt(float& value);

    GameStateDump& WritePair(const Vector2& value);
    GameStateDump& WritePair(const IntPoint& value);
    GameStateDump& ReadPair(Vector2& value);
    GameStateDump& ReadPair(IntPoint& value);

    GameStateDump& WriteRect(const Rect& value);
    GameStateDump& WriteRect(const IntRect& value);
    GameStateDump& ReadRect(Rect& value);
    GameStateDump& ReadRect(IntRect& value);

    // uint16 count, then the bytes. The count is the length modulo 65536, so a
    // text longer than 65535 keeps only its first (length mod 65536) bytes.
    GameStateDump& WriteString(const String& value);
    // uint16 count of UTF-16 units, then the units little-endian; the count
    // wraps like WriteString's.
    GameStateDump& WriteWString(const WString& value);
    // Empty text on a count of 0 or when the stored text runs past the end; a
    // zero byte inside the stored text ends it there.
    GameStateDump& ReadString(String& value);
    GameStateDump& ReadWString(WString& value);

    // Reads an int32 count of elements that take at least minimumElementSize
    // bytes each; throws the read error when it is negative or the remaining
    // bytes cannot hold that many elements.
    int32_t ReadCount(int minimumElementSize);

    // Stores the version word and then the whole stream (whatever the
    // position) through a temporary file renamed over the old save, so a
    // failed write never destroys the previous save. False, with a log line,
    // when the file could not be written.
    bool WriteToFile(const String& path) const;
    // Replaces the contents with the file's bytes after its version word. The
    // position is left as it is. False for a missing, unreadable, short or
    // oversized file or a wrong version word (only that one is logged as
    // "Error: Incorrect save file version.\n"); a failed read leaves the
    // contents empty.
    bool ReadFromFile(const String& path);

    int GetSize() const { return bytes.GetCount(); }
    int GetPosition() const { return position; }
    // Bytes left between the position and the end.
    int GetRemaining() const { return position < GetSize() ? GetSize() - position : 0; }
    const Array<uint8_t>& GetBytes() const { return bytes; }

private:
    // Reads exactly length bytes or throws the read error.
    void ReadFixed(void* out, int length);
    void WriteUint32(uint32_t value);
    uint32_t ReadUint32();

    Array<uint8_t> bytes;
    int32_t position = 0;
};

// id, then amount.
void WriteAmountEntry(GameStateDump& dump, const AmountEntry& entry);
void ReadAmountEntry(GameStateDump& dump, AmountEntry& entry);
// int32 count, then the entries in list order.
void WriteAmountList(GameStateDump& dump, const AmountList& list);
// Appends the stored entries to the list as they are: the list is not emptied
// first, equal ids are not merged and zero amounts are kept.
void ReadAmountList(GameStateDump& dump, AmountList& list);
