/*
 * Keeps amounts by id in a plain list, where lookups and additions scan from the front and use the
 * first matching entry. AddAll goes through Add, which merges and drops entries that reach 0.
 * Scale can leave zero entries behind, so IsZero and HasResources test amounts, not the count.
 */
#include "framework/core/AmountList.h"

#include <algorithm>
#include <cstdint>
#include <limits>

AmountList::AmountList(int id, int amount) : AmountList()
{
    Add(id, amount);
}

int AmountList::GetAmount(int id) const
{
    for (const AmountEntry& e : *this)
        if (e.id == id)
            return e.amount;
    return 0;
}

void AmountList::Add(int id, int amount)
{
    if (amount == 0)
        return;
    for (int i = 0; i < GetCount(); ++i)
    {
        AmountEntry& e = (*this)[i];
        if (e.id != id)
            continue;
        // Amounts from outside (a save, a file) may be near the limits: the
        // sum stays at the largest amount rather than wrapping round.
        const int64_t sum = static_cast<int64_t>(e.amount) + amount;
        e.amount = static_cast<int32_t>(std::clamp<int64_t>(
            sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        if (e.amount == 0)
            RemoveAt(i);
        // Leaving at once matters after RemoveAt: the later entries have moved down, so e no
        // longer refers to its entry.
        return;
    }
    Array<AmountEntry>::Add(AmountEntry(id, amount));
}

// other is a copy, so a list can be added to itself while Add changes its storage.
void AmountList::AddAll(AmountList other)
{
    for (const AmountEntry& e : other)
        Add(e.id, e.amount);
}

void AmountList::Scale(float factor)
{
    for (AmountEntry& e : *this)
        e.amount = static_cast<int32_t>(static_cast<float>(e.amount) * factor);
}

AmountList AmountList::operator*(float factor) const
{
    AmountList scaled(*this);
    scaled.Scale(factor);
    return scaled;
}

bool AmountList::IsZero() const
{
    for (const AmountEntry& e : *this)
        if (e.amount != 0)
            return false;
    return true;
}

bool AmountList::HasResources() const
{
    for (const AmountEntry& e : *this)
        if (e.id >= 0 && e.id <= 4 && e.amount != 0)
            return true;
    return false;
}
