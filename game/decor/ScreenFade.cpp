#include "game/decor/ScreenFade.h"

#include "framework/graphics/Canvas.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/GameServices.h"

ScreenFade::ScreenFade(GameServices& services, FadeListener* listener)
    : listener(listener), services(services)
{
    SetRect(0.0f, 0.0f, static_cast<float>(services.GetScreenWidth()),
            static_cast<float>(services.GetScreenHeight()));
}

ScreenFade::~ScreenFade()
{
    // The widget base would detach it too, but by then this class's OnHide no
    // longer runs and the border list would keep a dangling pointer.
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
    if (registered)
        services.RemoveBorderDrawer(this);
}

void ScreenFade::FadeIn(Color newColor, float seconds, int32_t newId, bool remove)
{
    Start(kDirectionIn, newColor, seconds, newId, remove);
}

void ScreenFade::FadeOut(Color newColor, float seconds, int32_t newId, bool remove)
{
    Start(kDirectionOut, newColor, seconds, newId, remove);
}

void ScreenFade::Start(int32_t newDirection, Color newColor, float seconds, int32_t newId,
                       bool remove)
{
    direction = newDirection;
    color = newColor;
    duration = seconds;
    elapsed = 0.0f;
    id = newId;
    removeWhenFinished = remove;
    finishPending = true;
    if (GetParent() != nullptr)
        return; // restarted where it stands
    if (WidgetManager* widgets = services.GetWidgets())
        widgets->AddChild(this);
}

void ScreenFade::OnUpdate(float dt)
{
    elapsed += dt;
    if (elapsed > duration)
        elapsed = duration;
    if (listener != nullptr)
    {
        // A fade of no length is over at once; 0 / 0 would report no number.
        const float progress = duration > 0.0f ? elapsed / duration : 1.0f;
        listener->OnFadeProgress(direction, id, dt, progress);
    }
    if (elapsed < duration)
        return;
    if (finishPending)
    {
        // The end is reported one frame later, after the fully faded picture
        // has been drawn once.
        finishPending = false;
        return;
    }
    if (GetParent() != nullptr && removeWhenFinished)
        GetParent()->RemoveChild(this);
    if (listener != nullptr)
        listener->OnFadeFinished(direction, id);
}

Color ScreenFade::GetCoverColor() const
{
    // A fade of no length is drawn fully transparent in its one frame.
    if (!(duration > 0.0f))
        return Color(color, 0);
    float strength = elapsed / duration;
    if (direction == kDirectionIn)
        strength = 1.0f - strength;
    return Color(color, static_cast<int>(static_cast<float>(color.alpha) * strength));
}

void ScreenFade::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    const WidgetManager* manager = GetManager();
    const float width = manager != nullptr ? manager->GetWidth() : GetWidth();
    const float height = manager != nullptr ? manager->GetHeight() : GetHeight();
    canvas->DrawImageStretched(nullptr, GetCoverColor(), 0.0f, 0.0f, width, height);
}

void ScreenFade::DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar)
{
    if (canvas == nullptr)
        return;
    const Color cover = GetCoverColor();
    for (const IntRect& bar : {leftBar, rightBar})
        canvas->DrawImageStretched(nullptr, cover, static_cast<float>(bar.x),
                                   static_cast<float>(bar.y), static_cast<float>(bar.w),
                                   static_cast<float>(bar.h));
}

void ScreenFade::OnShow()
{
    if (registered)
        return;
    registered = true;
    services.AddBorderDrawer(this);
}

void ScreenFade::OnHide()
{
    if (!registered)
        return;
    registered = false;
    services.RemoveBorderDrawer(this);
}
