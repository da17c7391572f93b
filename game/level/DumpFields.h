#pragma once
// One list of a save block's fields for both directions. A block names its
// fields once, in save order, in a function template that takes either a
// DumpWriter or a DumpReader; saving runs it with the writer and restoring
// with the reader, so the writer and the reader cannot drift apart. The two
// have the same calls with the same bytes as GameStateDump's own.
//
// What only one direction does (a value checked when read, a link written as
// an entity id and read back as a number to resolve later) sits beside the
// field under `if constexpr (Io::kReading)`.
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"
#include "game/level/GameStateDump.h"

#include <cstdint>
#include <vector>

class DumpWriter
{
public:
    static constexpr bool kReading = false;

    explicit DumpWriter(GameStateDump& dump) : dump(dump) {}

    DumpWriter& Byte(bool value)
    {
        dump.WriteByte(value);
        return *this;
    }
    DumpWriter& Byte(uint8_t value)
    {
        dump.WriteByte(value);
        return *this;
    }
    DumpWriter& Int(int32_t value)
    {
        dump.WriteInt(value);
        return *this;
    }
    DumpWriter& Int(float value)
    {
        dump.WriteInt(value);
        return *this;
    }
    DumpWriter& Pair(const Vector2& value)
    {
        dump.WritePair(value);
        return *this;
    }
    DumpWriter& Text(const String& value)
    {
        dump.WriteString(value);
        return *this;
    }
    DumpWriter& Text(const WString& value)
    {
        dump.WriteWString(value);
        return *this;
    }
    // The int32 count, then the entries.
    DumpWriter& Amounts(const AmountList& list)
    {
        WriteAmountList(dump, list);
        return *this;
    }
    // The int32 count, then the ids.
    DumpWriter& Ids(const std::vector<int32_t>& ids)
    {
        dump.WriteInt(static_cast<int32_t>(ids.size()));
        for (int32_t id : ids)
            dump.WriteInt(id);
        return *this;
    }
    // The int32 count, then the values.
    DumpWriter& Ints(const Array<int>& values)
    {
        dump.WriteInt(static_cast<int32_t>(values.GetCount()));
        for (int value : values)
            dump.WriteInt(static_cast<int32_t>(value));
        return *this;
    }
    // The int32 count, then the texts.
    DumpWriter& Texts(const Array<String>& texts)
    {
        dump.WriteInt(static_cast<int32_t>(texts.GetCount()));
        for (const String& text : texts)
            dump.WriteString(text);
        return *this;
    }
    // The int32 count, then each record's own block (T::Write). The reader's
    // way of making a record is the reader's alone.
    template <typename T, typename ReadRecord>
    DumpWriter& Records(const Array<T>& list, int /*minimumRecordBytes*/, ReadRecord&&)
    {
        dump.WriteInt(static_cast<int32_t>(list.GetCount()));
        for (const T& record : list)
            record.Write(dump);
        return *this;
    }

private:
    GameStateDump& dump;
};

class DumpReader
{
public:
    static constexpr bool kReading = true;

    explicit DumpReader(GameStateDump& dump) : dump(dump) {}

    DumpReader& Byte(bool& value)
    {
        dump.ReadByte(value);
        return *this;
    }
    DumpReader& Byte(uint8_t& value)
    {
        dump.ReadByte(value);
        return *this;
    }
    DumpReader& Int(int32_t& value)
    {
        dump.ReadInt(value);
        return *this;
    }
    DumpReader& Int(float& value)
    {
        dump.ReadInt(value);
        return *this;
    }
    DumpReader& Pair(Vector2& value)
    {
        dump.ReadPair(value);
        return *this;
    }
    DumpReader& Text(String& value)
    {
        dump.ReadString(value);
        return *this;
    }
    DumpReader& Text(WString& value)
    {
        dump.ReadWString(value);
        return *this;
    }
    // The stored entries replace the list's.
    DumpReader& Amounts(AmountList& list)
    {
        list.RemoveAll();
        ReadAmountList(dump, list);
        return *this;
    }
    // The stored ids replace the list's; a count the block cannot hold is the
    // read error.
    DumpReader& Ids(std::vector<int32_t>& ids)
    {
        ids.clear();
        const int32_t count = dump.ReadCount(4);
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t id = -1;
            dump.ReadInt(id);
            ids.push_back(id);
        }
        return *this;
    }
    // The stored values replace the list's.
    DumpReader& Ints(Array<int>& values)
    {
        const int32_t count = dump.ReadCount(4);
        values.RemoveAll();
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t value = 0;
            dump.ReadInt(value);
            values.Add(value);
        }
        return *this;
    }
    // The stored texts replace the list's.
    DumpReader& Texts(Array<String>& texts)
    {
        const int32_t count = dump.ReadCount(2);
        texts.RemoveAll();
        for (int32_t i = 0; i < count; ++i)
        {
            String text;
            dump.ReadString(text);
            texts.Add(text);
        }
        return *this;
    }
    // The records are read aside and replace the list's only when all of them
    // were read: a damaged block throws and leaves the list as it was.
    // readRecord(dump) makes one record.
    template <typename T, typename ReadRecord>
    DumpReader& Records(Array<T>& list, int minimumRecordBytes, ReadRecord&& readRecord)
    {
        const int32_t count = dump.ReadCount(minimumRecordBytes);
        Array<T> read;
        read.SetGrowBy(32);
        for (int32_t i = 0; i < count; ++i)
            read.Add(readRecord(dump));
        list.Swap(read);
        return *this;
    }

private:
    GameStateDump& dump;
};
