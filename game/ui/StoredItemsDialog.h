#pragma once
// The world map's information box of an item the player has acquired: its
// title, its effect value and its icon, shown while the mouse rests on the
// item's slot. It never takes a click, fades in while shown and out when
// hidden, and then leaves its parent.
#include "framework/core/Rect.h"
#include "framework/core/WString.h"
#include "framework/gui/ButtonListener.h"
#include "framework/gui/Widget.h"

class GameServices;
class StoredItemsDialog : public Widget, public ButtonListener
{
public:
    explicit StoredItemsDialog(GameServices& services);
    ~StoredItemsDialog() override;

    void Show(int item);
    void Hide() { shown = false; }

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;

    int GetItem() const { return item; }
    bool IsShowing() const { return shown; }
    // Read through a pointer by the level panel.
    const bool* GetShownFlag() const { return &shown; }
    float GetFade() const { return fade; }
    const WString& GetTitle() const { return title; }
    const WString& GetInfo() const { return info; }
    const Rect& GetIconRect() const { return iconRect; }
    // Free for the owner: the level panel keeps the slot the box belongs to.
    int ownerSlot = -1;

private:
    GameServices& services;
    void Layout();

    int item = -1;
    WString title;
    WString info;
    Rect titleRect;
    Rect infoRect;
    Rect boxRect;
    Rect iconRect;
    bool shown = false;
    float fade = 0.0f;
};
