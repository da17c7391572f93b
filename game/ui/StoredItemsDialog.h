#pragma once
// The world map's information box of an item the player has acquired: its
// title, its effect value and its icon, shown while the mouse rests on the
// item's slot.
#include "framework/core/Rect.h"
#include "framework/core/WString.h"
#include "framework/gui/ButtonListener.h"
#include "game/ui/HoverPanel.h"

class StoredItemsDialog : public HoverPanel, public ButtonListener
{
public:
    explicit StoredItemsDialog(GameServices& services);

    void Show(int item);

    void OnDraw(Canvas* canvas) override;
    void OnShow() override;

    int GetItem() const { return item; }
    const WString& GetTitle() const { return title; }
    const WString& GetInfo() const { return info; }
    // Free for the owner: the level panel keeps the slot the box belongs to.
    int ownerSlot = -1;

private:
    void Layout();

    int item = -1;
    WString title;
    WString info;
    Rect titleRect;
    Rect infoRect;
    Rect boxRect;
    Rect iconRect;
};
