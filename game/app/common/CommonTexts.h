#pragma once
// The 70 localised texts that the whole game uses most, looked up once.
#include "framework/core/WString.h"

constexpr int CommonTextCount = 70;

// The text table's key of an entry (0 to 69); null outside.
const char* GetCommonTextKey(int index);
// Fills the entries in index order from the text table; a missing key gives
// the key itself (and the table's warning). Runs on the loading thread while
// the loading screen may already read its entries: each entry is replaced as
// a whole, so a reader sees either the empty text or the complete new one.
void LoadCommonTexts();
// A copy of the entry; empty before LoadCommonTexts and outside 0..69.
// Entries that serve as formats ("PlayerRank.TotalScore") come from a data
// file: format them with FormatWideChecked, never as trusted formats.
WString GetCommonText(int index);
