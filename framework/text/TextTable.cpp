#include "framework/text/TextTable.h"

#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/text/CsvReader.h"
#include "framework/text/TextEncoding.h"

#include <atomic>
#include <list>
#include <mutex>

namespace
{

constexpr int BucketCount = 4096;

// The table's state. The lock is re-entrant, as the critical section it
// stands for is.
struct TableState
{
    std::recursive_mutex lock;
    std::list<TextTableEntry> entries; // owns the entries, new ones at the end
    int count = 0;
    TextTableEntry* buckets[BucketCount] = {};
    std::atomic<bool> japaneseText{false};
};

// Made on first use and never destroyed, so the table can be used from any
// static constructor or destructor without an order problem.
TableState& State()
{
    static TableState* state = new TableState;
    return *state;
}

int BucketOf(const String& id)
{
    return static_cast<int>(id.GetHash() & (BucketCount - 1));
}

// Escapes of the table's cells: \\ \n \r \t; a backslash before any other
// character is dropped, as is a backslash that ends the cell.
WString Unescape(const WString& cell)
{
    WString text;
    text.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i)
    {
        const char16_t c = cell[i];
        if (c != '\\')
        {
            text.push_back(c);
            continue;
        }
        if (++i == cell.size())
            break;
        switch (cell[i])
        {
        case 'n':
            text.push_back('\n');
            break;
        case 'r':
            text.push_back('\r');
            break;
        case 't':
            text.push_back('\t');
            break;
        default:
            text.push_back(cell[i]);
            break;
        }
    }
    return text;
}

bool IsJapaneseLanguage(const String& language)
{
    static const char* const names[] = {"japanese", "japan", "jap", "jp", "nippon"};
    for (const char* name : names)
    {
        if (language.CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

WString Miss(const String& id, const WString& defaultText, const char* shownId)
{
    LogPrintf("warning: '%s': unknown localized string identifier.\n", shownId);
    TextTable::Add(id, defaultText);
    return defaultText;
}

} // namespace

void TextTable::Load(const String& path, const String& language)
{
    CsvReader reader(path);
    Array<WString> row;
    int column = 1;
    if (reader.ReadRow(row) && row.GetCount() > 1)
    {
        for (int i = 1; i < row.GetCount(); ++i)
        {
            if (WideToNarrow(row[i]).CompareNoCase(language) != 0)
                continue;
            column = i;
            const bool japanese = IsJapaneseLanguage(language);
            State().japaneseText = japanese;
            if (japanese)
                LogPrintf("Japanese text processing enabled.\n");
            break;
        }
    }

    unsigned size = 0;
    while (reader.ReadRow(row))
    {
        if (row.GetCount() <= column || row[0].empty() || row[column].empty())
            continue;
        const String id = WideToNarrow(row[0]);
        const WString text = Unescape(row[column]);
        Add(id, text);
        size += static_cast<unsigned>(id.GetLength() + 1 + 2 * text.size() + 2);
    }
    const int count = GetCount();
    LogPrintf("Localized text : %i strings [%u Kb]\n", count,
              (size + 36u * static_cast<unsigned>(count) + 16384u) / 1024u);
}

bool TextTable::Find(const String& id, WString& text)
{
    TableState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    for (TextTableEntry* entry = state.buckets[BucketOf(id)]; entry != nullptr; entry = entry->next)
    {
        if (entry->id == id)
        {
            text = entry->text;
            return true;
        }
    }
    return false;
}

void TextTable::Add(const String& id, const WString& text)
{
    TableState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    TextTableEntry& entry = state.entries.emplace_back();
    entry.id = id;
    entry.text = text;
    TextTableEntry*& head = state.buckets[BucketOf(id)];
    entry.next = head;
    head = &entry;
    ++state.count;
}

void TextTable::Clear()
{
    TableState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.entries.clear();
    for (TextTableEntry*& bucket : state.buckets)
        bucket = nullptr;
    state.count = 0;
}

int TextTable::GetCount()
{
    TableState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    return state.count;
}

bool TextTable::IsJapaneseText()
{
    return State().japaneseText;
}

WString TextTable::GetOrAdd(const String& id, const WString& defaultText)
{
    // The lookup and the fallback entry are one step under the table's lock: the
    // loading thread may add the real text in between, and an entry added after
    // it would win over it from then on.
    std::lock_guard<std::recursive_mutex> guard(State().lock);
    WString text;
    if (Find(id, text))
        return text;
    return Miss(id, defaultText, id.c_str());
}

WString TextTable::Get(const char* id)
{
    return GetByString(String(id));
}

WString TextTable::GetByString(const String& id)
{
    return GetOrAdd(id, NarrowToWide(id));
}

WString TextTable::GetWide(const WString& id)
{
    const String narrow = WideToNarrow(id);
    std::lock_guard<std::recursive_mutex> guard(State().lock);
    WString text;
    if (Find(narrow, text))
        return text;
    return Miss(narrow, id, WideToOem(id).c_str());
}
