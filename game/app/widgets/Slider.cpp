/*
 * Turns mouse presses, drags and arrow clicks into a stored value and reports them to the
 * listener. A press takes the mouse capture, and moves and the release are acted on only while it
 * is held, so losing the capture ends the drag. ValueAt maps an x to a value and GetThumbCenter
 * maps back, which keeps the drawn thumb and the mouse in step. The arrows are the slider's own
 * children and report to it through OnButtonClicked.
 */
#include "game/app/widgets/Slider.h"

#include "framework/core/MathUtils.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/GameServices.h"

namespace
{
const char* const kBarImage = "Images/Interface/OptionDialog/SliderBar";
const char* const kActiveThumbImage = "Images/Interface/OptionDialog/SliderPin_active";
const char* const kInactiveThumbImage = "Images/Interface/OptionDialog/SliderPin_inactive";
const char* const kArrowsImage = "Images/Interface/OptionDialog/SliderButtons";

std::unique_ptr<ImageButton> MakeArrow(GameServices& services, int32_t id, ButtonListener* listener,
                                       Bitmap* image, const Rect& frame, float x, float y)
{
    auto arrow = std::make_unique<ImageButton>(services, id, listener);
    arrow->SetHitRect(Rect(7, 5, 26, 24), true);
    // The frame's x picks the arrow, 0 for the left and 40 for the right; the states follow
    // downwards in that column.
    arrow->SetImageStrip(image, frame);
    arrow->SetPosition(x, y);
    return arrow;
}
} // namespace

Slider::Slider(GameServices& services, SliderListener* listener)
    : services(services), listener(listener)
{
    Bitmap* arrows = services.GetImage(kArrowsImage);
    leftArrow = MakeArrow(services, kLeftArrowId, this, arrows, Rect(0, 0, 40, 40), -27, -2);
    rightArrow = MakeArrow(services, kRightArrowId, this, arrows, Rect(40, 0, 40, 40), 79, -2);
    SetSize(kWidth, kHeight);
}

Slider::~Slider()
{
    // Leave the tree while still a whole slider, so that OnHide takes the
    // arrows out before they are deleted.
    if (parent)
        parent->RemoveChild(this);
}

float Slider::ValueAt(float x)
{
    // An x of 46 gives (46 - 16) / 60 = 0.5; positions beyond the track are held to its ends, so 5
    // gives 0.
    return (Clamp(x, kTrackStart, kTrackStart + kTrackLength) - kTrackStart) / kTrackLength;
}

float Slider::GetValue() const
{
    return Clamp(value, 0.0f, 1.0f);
}

bool Slider::HasCapture() const
{
    return manager && manager->GetCaptured() == this;
}

void Slider::SetValue(float v)
{
    // The capture is given up first, or the next mouse move would overwrite the new value. A drag
    // ended this way sends no OnSliderReleased.
    if (HasCapture())
        manager->SetCapture(nullptr);
    value = v;
}

void Slider::SetScale(float s, float pivotX, float pivotY)
{
    scale = s;
    pivot = Vector2(pivotX, pivotY);
}

void Slider::ReportChange()
{
    if (listener)
        listener->OnSliderChanged(this);
}

void Slider::SetDisabled(bool d)
{
    // The arrows go grey with the slider and stop changing its value.
    Widget::SetDisabled(d);
    leftArrow->SetDisabled(d);
    rightArrow->SetDisabled(d);
}

void Slider::OnShow()
{
    AddChild(leftArrow.get());
    AddChild(rightArrow.get());
}

void Slider::OnHide()
{
    RemoveChild(leftArrow.get());
    RemoveChild(rightArrow.get());
}

void Slider::OnUpdate(float)
{
    // SetAlpha only stores the opacity, so the arrows take it over at each update.
    leftArrow->SetAlpha(alpha);
    rightArrow->SetAlpha(alpha);
}

void Slider::OnMouseDown(float x, float, int)
{
    // A disabled slider shows no thumb and must not change its setting.
    if (disabled)
        return;
    if (manager)
        manager->SetCapture(this);
    // With the thumb centred at 46, a press at 40 gives an offset of 6 and leaves the value at
    // 0.5; moving on to 52 then gives ValueAt(58) = 0.7. A press at 70 is 24 away, outside the
    // half thumb of 16, so the thumb jumps there and the value becomes 0.9.
    dragOffset = GetThumbCenter() - x;
    float halfThumb = kThumbWidth / 2.0f;
    if (-halfThumb <= dragOffset && dragOffset < halfThumb)
    {
        // Pressed on the thumb: it stays where it is and follows the mouse
        // from there.
        value = ValueAt(x + dragOffset);
    }
    else
    {
        dragOffset = 0.0f;
        value = ValueAt(x);
    }
    ReportChange();
}

void Slider::OnMouseMove(float x, float)
{
    if (!HasCapture())
        return;
    // Written to the field directly, because SetValue would release the capture and end the drag.
    value = ValueAt(x + dragOffset);
    ReportChange();
}

void Slider::OnMouseUp(float, float, int)
{
    if (!HasCapture())
        return;
    // Released before the listener is told, so HasCapture is already false if the listener asks
    // for or sets the value.
    manager->SetCapture(nullptr);
    if (listener)
        listener->OnSliderReleased(this);
}

void Slider::OnButtonClicked(int32_t id)
{
    // Stepping from the shown value: from a stored value beyond the ends a
    // press would otherwise change nothing that can be seen.
    if (id == kLeftArrowId)
        SetValue(Max(0.0f, GetValue() - kArrowStep));
    else if (id == kRightArrowId)
        SetValue(Min(1.0f, GetValue() + kArrowStep));
    else
        return;
    // SetValue reports nothing, so the step is reported here, even when the value was already at
    // its end.
    ReportChange();
}

void Slider::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    Color color = Color::White(ImageButton::AlphaByte(alpha));
    if (disabled)
        color = color.Darken();
    bool scaled = scale != 1.0f;
    if (scaled)
    {
        canvas->PushState();
        canvas->ScaleAround(scale, scale, pivot.x, pivot.y);
    }
    canvas->DrawImageColored(services.GetImage(kBarImage), color, 0, 12);
    if (!disabled)
    {
        bool active = captured || hovered;
        Bitmap* thumb = services.GetImage(active ? kActiveThumbImage : kInactiveThumbImage);
        if (thumb)
        {
            // Half the image width is taken as a whole number and the result rounded, so the thumb
            // lands on whole pixels: a 32-pixel image centred at 46 is drawn at 30.
            float x = Round(GetThumbCenter() - float(thumb->GetWidth() / 2));
            canvas->DrawImageColored(thumb, color, x, -3);
        }
    }
    if (scaled)
        canvas->PopState();
}
