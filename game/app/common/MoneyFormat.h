#pragma once
// Money amounts as the player reads them: groups of three digits separated
// by the language's group separator, wrapped in the language's currency
// pattern ("$%s", "-$%s").
#include "framework/core/Format.h"
#include "framework/core/WString.h"

#include <cstdint>

// The three texts of the current language. Until they are set the separator
// and both patterns are empty (an empty pattern shows the bare number).
void SetMoneyTexts(const WString& groupSeparator, const WString& positivePattern,
                   const WString& negativePattern);
// Takes them from the text table: "Locale.CurrencyGroupSeparator" (default
// empty), "Locale.CurrencyPositivePattern" ("$%s") and
// "Locale.CurrencyNegativePattern" ("-$%s").
void LoadMoneyTexts();

// Plain: the number, with a minus before a negative one. Otherwise the
// negative or positive pattern with the number as its "%s".
WString FormatMoney(int32_t value, bool plain);
// Up to six groups; there is no negative case.
WString FormatMoney64(uint64_t value, bool plain);

// Bounded formatting into a buffer of `size` characters: the result holds at
// most size - 1 of them (the last place was the terminator's).
template <typename... A>
WString FormatWideBounded(int size, const char16_t* format, const A&... args)
{
    const size_t limit = size > 0 ? static_cast<size_t>(size - 1) : 0;
    return FormatBounded(limit, format, args...);
}
