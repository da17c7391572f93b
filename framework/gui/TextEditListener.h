#pragma once
#include "framework/core/WString.h"

#include <cstdint>

// What a text edit asks of, and tells, its owner.
class TextEditListener
{
public:
    virtual ~TextEditListener() = default;
    // After every key the edit receives, handled or not (owners watch Enter
    // and Escape here).
    virtual void OnEditKeyDown(int32_t id, int key)
    {
        (void)id;
        (void)key;
    }
    // Set *reject to keep the character out.
    virtual void FilterChar(int32_t id, char16_t ch, bool* reject)
    {
        (void)id;
        (void)ch;
        (void)reject;
    }
    // Set *handled when the owner has dealt with the new text itself; the
    // edit then leaves its text as it is.
    virtual void OnBeforeSetText(int32_t id, const WString& text, bool* handled)
    {
        (void)id;
        (void)text;
        (void)handled;
    }
    virtual void OnTextChanged(int32_t id) { (void)id; }
};
