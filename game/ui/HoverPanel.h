#pragma once
// A description box shown while the mouse rests on something (a trophy, an
// item's slot): it never takes a click, joins the widget manager when shown,
// fades in over a third of a second while shown and out when hidden, and
// then leaves its parent.
#include "framework/gui/Widget.h"

class GameServices;

class HoverPanel : public Widget
{
public:
    // Leaves the tree.
    ~HoverPanel() override;

    void Hide() { shown = false; }

    bool IsShowing() const { return shown; }
    float GetFade() const { return fade; }

    void OnUpdate(float dt) override;
    // Every time it joins a tree it fades in from nothing.
    void OnShow() override;
    void OnHide() override;

protected:
    HoverPanel(GameServices& services, float width, float height);

    // Joins the widget manager unless it is in a tree already, and shows.
    void Appear();

    GameServices& services;
    bool shown = false;
    float fade = 0.0f;
};
