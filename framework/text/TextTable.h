#pragma once

// The localised text table: every text the player sees is looked up by an
// identifier such as "Hud.ItemName.Food". The table is filled once from
// "Data/Local/Text.csv" (one column of identifiers, one column per language)
// by the loading thread while the main thread may already look texts up, so
// every lookup and insertion takes one lock.
//
// A missing identifier is no error: it is logged once and becomes its own
// text, so a missing translation shows its identifier on screen.

#include "framework/core/String.h"
#include "framework/core/WString.h"

struct TextTableEntry
{
    TextTableEntry* next = nullptr; // the next entry of the same bucket
    String id;                      // compared exactly: case matters
    WString text;
};

// A set of process-wide globals, not an object.
class TextTable
{
public:
    TextTable() = delete;

    // Reads the CSV table; the column used is the one whose heading equals the
    // language of the version settings ignoring case, else the second one.
    static void Load(const String& path, const String& language);

    static WString Get(const char* id);
    static WString GetByString(const String& id);
    // The identifier is narrowed to its low bytes; a miss returns the wide identifier.
    static WString GetWide(const WString& id);
    // The stored text, or (logged once) the default text, which is then stored.
    static WString GetOrAdd(const String& id, const WString& defaultText);

    static bool Find(const String& id, WString& text);
    // A second entry with an identifier already present is found first from then on.
    static void Add(const String& id, const WString& text);
    // Only while no other thread uses the table (shut-down).
    static void Clear();

    static int GetCount();
    // Set by Load when the language is Japanese; the line breaker reads it.
    static bool IsJapaneseText();
};
