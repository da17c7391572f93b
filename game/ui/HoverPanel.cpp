/*
 * Runs the panel's fade: Appear attaches it and raises shown, Hide merely lowers that flag, and
 * OnUpdate moves fade by 3 a second and detaches the panel once it is back at zero.
 */
#include "game/ui/HoverPanel.h"

#include "framework/gui/WidgetManager.h"
#include "game/app/common/GameServices.h"

#include <algorithm>

HoverPanel::HoverPanel(GameServices& services, float width, float height) : services(services)
{
    SetHitTestable(false);
    SetRect(0.0f, 0.0f, width, height);
}

HoverPanel::~HoverPanel()
{
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
}

void HoverPanel::Appear()
{
    // A panel still fading out keeps its parent, so it turns round from its present fade.
    if (GetParent() == nullptr)
    {
        if (WidgetManager* widgets = services.GetWidgets())
            widgets->AddChild(this);
    }
    shown = true;
}

void HoverPanel::OnShow()
{
    fade = 0.0f;
}

void HoverPanel::OnHide()
{
    RemoveAllChildren(false, false);
}

void HoverPanel::OnUpdate(float dt)
{
    if (shown)
    {
        if (fade < 1.0f)
            fade = std::min(fade + 3.0f * dt, 1.0f);
        return;
    }
    fade -= 3.0f * dt;
    if (fade <= 0.0f)
    {
        fade = 0.0f;
        if (GetParent() != nullptr)
            GetParent()->RemoveChild(this);
    }
}
