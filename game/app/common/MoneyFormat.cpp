#include "game/app/common/MoneyFormat.h"

#include "framework/text/TextTable.h"
#include "framework/text/TextUtils.h"

#include <mutex>

namespace
{
// The sizes of the two result buffers of the old formatter, kept as limits.
constexpr int kNumberBufferSize = 32;
constexpr int kPatternBufferSize = 64;

struct MoneyTexts
{
    std::mutex lock;
    WString separator;
    WString positivePattern;
    WString negativePattern;
};

MoneyTexts& Texts()
{
    static MoneyTexts texts;
    return texts;
}

// The patterns come from the text table, a data file: they are applied
// through the checked formatter, which shows a pattern that does not fit one
// text argument as it stands instead of trusting its conversions.
WString ApplyPattern(const WString& pattern, const WString& number)
{
    if (pattern.IsEmpty())
        return number;
    WString text = FormatWideChecked(pattern, number);
    if (text.GetLength() > kPatternBufferSize - 1)
        text.resize(kPatternBufferSize - 1);
    return text;
}

void ReadTexts(WString& separator, WString& positive, WString& negative)
{
    MoneyTexts& texts = Texts();
    std::lock_guard<std::mutex> guard(texts.lock);
    separator = texts.separator;
    positive = texts.positivePattern;
    negative = texts.negativePattern;
}
} // namespace

void SetMoneyTexts(const WString& groupSeparator, const WString& positivePattern,
                   const WString& negativePattern)
{
    MoneyTexts& texts = Texts();
    std::lock_guard<std::mutex> guard(texts.lock);
    texts.separator = groupSeparator;
    texts.positivePattern = positivePattern;
    texts.negativePattern = negativePattern;
}

void LoadMoneyTexts()
{
    SetMoneyTexts(TextTable::GetOrAdd("Locale.CurrencyGroupSeparator", WString()),
                  TextTable::GetOrAdd("Locale.CurrencyPositivePattern", WString(u"$%s")),
                  TextTable::GetOrAdd("Locale.CurrencyNegativePattern", WString(u"-$%s")));
}

WString FormatMoney(int32_t value, bool plain)
{
    WString separator, positive, negative;
    ReadTexts(separator, positive, negative);

    // The magnitude as an unsigned number: the absolute value of the most
    // negative int32 does not fit an int32.
    const uint32_t n = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    const uint32_t billions = n / 1000000000u;
    const uint32_t millions = n / 1000000u % 1000u;
    const uint32_t thousands = n / 1000u % 1000u;
    const uint32_t units = n % 1000u;

    WString number;
    if (n < 1000u)
        number = FormatWideBounded(kNumberBufferSize, u"%u", units);
    else if (n < 1000000u)
        number = FormatWideBounded(kNumberBufferSize, u"%u%s%03u", thousands, separator, units);
    else if (n < 1000000000u)
        number = FormatWideBounded(kNumberBufferSize, u"%u%s%03u%s%03u", millions, separator,
                                   thousands, separator, units);
    else
        number = FormatWideBounded(kNumberBufferSize, u"%u%s%03u%s%03u%s%03u", billions, separator,
                                   millions, separator, thousands, separator, units);

    if (plain)
        return value < 0 ? FormatWideBounded(kPatternBufferSize, u"-%s", number) : number;
    return ApplyPattern(value < 0 ? negative : positive, number);
}

WString FormatMoney64(uint64_t value, bool plain)
{
    WString separator, positive, negative;
    ReadTexts(separator, positive, negative);

    uint64_t groups[6];
    uint64_t rest = value;
    for (int i = 5; i >= 0; --i)
    {
        groups[i] = rest % 1000u;
        rest /= 1000u;
    }
    // The highest group takes everything above the lower five.
    groups[0] += rest * 1000u;

    int first = 5; // the index of the highest group shown
    for (uint64_t limit = 999; first > 0 && value > limit; limit = limit * 1000 + 999)
        --first;

    WString number = FormatWideBounded(kNumberBufferSize, u"%u", groups[first]);
    for (int i = first + 1; i < 6; ++i)
        number += FormatWideBounded(kNumberBufferSize, u"%s%03u", separator, groups[i]);
    if (number.GetLength() > kNumberBufferSize - 1)
        number.resize(kNumberBufferSize - 1);

    if (plain)
        return number;
    return ApplyPattern(positive, number);
}
