#pragma once
// Resource costs, stocks and rewards: a list of (amount, id) entries. When
// only Add fills it, there is at most one entry per id and no entry whose
// amount came to 0.
#include "framework/core/Array.h"

struct AmountEntry
{
    AmountEntry() = default;
    // The id comes first, the amount second (the fields are stored the other
    // way round).
    AmountEntry(int id, int amount) : amount(amount), id(id) {}

    bool operator==(const AmountEntry&) const = default;

    int32_t amount = 0;
    int32_t id = -1;
};

class AmountList : public Array<AmountEntry>
{
public:
    AmountList() : Array<AmountEntry>(32) {}
    // An empty list, then Add(id, amount).
    AmountList(int id, int amount);
    AmountList(const AmountList&) = default;
    AmountList& operator=(const AmountList&) = default;
    AmountList(AmountList&&) noexcept = default;
    AmountList& operator=(AmountList&&) noexcept = default;

    // The amount of the first entry with that id; 0 when there is none.
    int GetAmount(int id) const;
    // Amount 0 does nothing; an existing entry of that id gets the amount
    // added and is removed when it comes to 0; otherwise a new entry is
    // appended.
    void Add(int id, int amount);
    // Add of every entry of the other list, in its order.
    void AddAll(AmountList other);
    // Every amount times the factor, truncated towards zero; entries that
    // become 0 stay.
    void Scale(float factor);
    AmountList operator*(float factor) const;
    // True when every amount is 0 (also for an empty list).
    bool IsZero() const;
    // True when an entry with an id from 0 to 4 (the resources, as opposed to
    // items) has a non-zero amount.
    bool HasResources() const;
};
