#pragma once
// One of the game's common texts set to what a test can read, for as long as
// the object lives; the table's own text comes back when the scope ends.
#include "framework/core/WString.h"
#include "framework/text/TextTable.h"
#include "game/app/common/CommonTexts.h"

#include <string>

class CommonTextScope
{
public:
    CommonTextScope(const char* key, const WString& text) : key(key)
    {
        had = TextTable::Find(key, kept);
        TextTable::Add(key, text);
        LoadCommonTexts();
    }
    ~CommonTextScope()
    {
        TextTable::Add(key.c_str(), had ? kept : WString());
        LoadCommonTexts();
    }
    CommonTextScope(const CommonTextScope&) = delete;
    CommonTextScope& operator=(const CommonTextScope&) = delete;

private:
    std::string key;
    bool had = false;
    WString kept;
};
