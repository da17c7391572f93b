/*
 * Turns the button's flags into a picture, a caption, sounds and a cursor. The setters fill two
 * parallel arrays, an image and a source rectangle per state; at draw time GetImageState reduces
 * disabled, checked, pressed and hovered to one index into them and into the caption colours.
 * Mouse events go on to ButtonBase where its handling is needed, and OnHighlightChanged tells
 * subclasses when to start or stop a highlight. Images and the font are held as plain pointers and
 * are not deleted here, so they must outlive their use by the button.
 */
#include "game/app/widgets/ImageButton.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/GameServices.h"

namespace
{
constexpr int kLeftButton = 1;
// Both axes centred.
constexpr int kCaptionAlignment = 15;
// A button without an image keeps the size of a plain text button.
constexpr float kDefaultWidth = 100.0f;
constexpr float kDefaultHeight = 25.0f;
} // namespace

ImageButton::ImageButton(GameServices& services, int32_t id, ButtonListener* listener)
    : ButtonBase(id, listener), services(services)
{
    // Gives the button its default size and, through SetSize, a first hit rectangle.
    SetImage(nullptr, false);
}

uint8_t ImageButton::AlphaByte(float a)
{
    // Written as a negated comparison so that NaN also ends up as 0. In between, the product is
    // truncated: 0.5 gives 127.
    if (!(a > 0.0f))
        return 0;
    if (a >= 1.0f)
        return 255;
    return static_cast<uint8_t>(a * 255.0f);
}

void ImageButton::SetImage(Bitmap* image, bool strip)
{
    for (Bitmap*& stateImage : stateImages)
        stateImage = image;
    Rect whole(0, 0, kDefaultWidth, kDefaultHeight);
    if (image)
        whole = Rect(0, 0, float(image->GetWidth()), float(image->GetHeight()));
    for (Rect& source : sourceRects)
        source = whole;
    if (strip && image)
    {
        // Whole pixels per frame, so that no frame starts between two rows.
        float frameHeight = float(image->GetHeight() / kStateCount);
        // The integer division drops leftover rows: an image 130 high gives frames of 32 at 0, 32,
        // 64 and 96, and its last two rows are not shown.
        for (int state = 0; state < kStateCount; ++state)
            sourceRects[state] = Rect(0, frameHeight * float(state), whole.w, frameHeight);
    }
    SetSize(sourceRects[kStateNormal].w, sourceRects[kStateNormal].h);
}

void ImageButton::SetImageStrip(Bitmap* image, const Rect& frame, bool overUsesDisabledFrame)
{
    stateImages[kStateNormal] = image;
    // Only the normal entry holds the image. OnDraw falls back to it for the other states but
    // still uses their own source rectangles, which is what selects the frame.
    for (int state = 1; state < kStateCount; ++state)
        stateImages[state] = nullptr;
    for (int state = 0; state < kStateCount; ++state)
    {
        int framesDown = state;
        if (state == kStateOver && overUsesDisabledFrame)
            framesDown = kStateDisabled;
        sourceRects[state] = Rect(frame.x, frame.y + frame.h * float(framesDown), frame.w, frame.h);
    }
    if (image)
        SetSize(frame.w, frame.h);
}

void ImageButton::SetStateImages(Bitmap* const (&images)[kStateCount])
{
    Rect whole;
    if (images[kStateNormal])
        whole = Rect(0, 0, float(images[kStateNormal]->GetWidth()),
                     float(images[kStateNormal]->GetHeight()));
    SetStateImages(images, whole);
}

void ImageButton::SetStateImages(Bitmap* const (&images)[kStateCount], const Rect& source)
{
    for (int state = 0; state < kStateCount; ++state)
    {
        stateImages[state] = images[state];
        sourceRects[state] = source;
    }
    // The button is as large as what it shows of the image.
    if (images[kStateNormal])
        SetSize(source.w, source.h);
}

void ImageButton::SetText(const WString& text, Font* font)
{
    caption = text;
    captionFont = font;
}

void ImageButton::SetTextColor(Color color)
{
    for (Color& c : captionColors)
        c = color;
}

void ImageButton::SetScale(float s, float pivotX, float pivotY)
{
    scale = s;
    pivot = Vector2(pivotX, pivotY);
}

void ImageButton::SetChecked(bool c)
{
    // An unchanged state must not touch hit testing or the hover again.
    if (checked == c)
        return;
    checked = c;
    SetHitTestable(!c);
    if (!manager)
        return;
    if (c)
    {
        // The held-down button gives the hover up at once, so the hand cursor
        // and the over image go with it.
        if (hovered)
            manager->UpdateHover();
    }
    else
    {
        // Under a mouse that stays still no move would ever hover the button
        // again, and a click there would be lost; have the hover worked out at
        // the next update.
        manager->MarkHoverStale();
    }
}

void ImageButton::SetSize(float width, float height)
{
    Widget::SetSize(width, height);
    // Only a hit rectangle without a width follows the size. The constructor has already set one,
    // so later resizing leaves it as it is; owners that want another area call SetHitRect.
    if (hitRect.w <= 0.0f)
        hitRect = Rect(0, 0, width, height);
}

bool ImageButton::HitTest(float x, float y)
{
    if (useHitRect)
        return hitRect.Contains(x, y);
    return ButtonBase::HitTest(x, y);
}

int ImageButton::GetImageState() const
{
    if (disabled)
        return kStateDisabled;
    // A press counts only while the mouse is over the button: dragging off it shows the normal
    // image, and coming back shows the pressed one.
    if (checked || (pressed && hovered))
        return kStatePressed;
    if (hovered)
        return kStateOver;
    return kStateNormal;
}

void ImageButton::OnMouseEnter()
{
    if (!disabled && visible)
    {
        if (!mute)
            services.PlaySound("Sounds/MouseEnter");
        services.SetCursor(kCursorOver);
    }
    // Called for a disabled or hidden button too, so an override that must not react then has to
    // check for itself.
    OnHighlightChanged(true);
}

void ImageButton::OnMouseLeave()
{
    ButtonBase::OnMouseLeave();
    services.SetCursor(kCursorStandard);
    OnHighlightChanged(false);
}

void ImageButton::OnMouseDown(float x, float y, int button)
{
    // The sound belongs to the press, not to the completed click, and a disabled button answers
    // with its own. Other mouse buttons are silent but still reach the base class.
    if (button == kLeftButton && !mute)
        services.PlaySound(disabled ? "Sounds/ClickDisabled" : "Sounds/Click");
    ButtonBase::OnMouseDown(x, y, button);
}

void ImageButton::OnClick()
{
    ButtonBase::OnClick();
    OnHighlightChanged(false);
}

void ImageButton::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    int state = GetImageState();
    uint8_t a = AlphaByte(alpha);
    bool scaled = scale != 1.0f;
    if (scaled)
    {
        canvas->PushState();
        canvas->ScaleAround(scale, scale, pivot.x, pivot.y);
    }
    // The fallback replaces the image only; the source rectangle stays that of the current state.
    Bitmap* image = stateImages[state] ? stateImages[state] : stateImages[kStateNormal];
    if (image)
        canvas->DrawImagePartColored(sourceRects[state], Rect(0, 0, rect.w, rect.h), image,
                                     Color::White(a));
    if (!caption.empty() && captionFont)
    {
        Rect box(0, 0, rect.w, rect.h);
        // The caption is centred in the caption rectangle if it has a width, else in the hit
        // rectangle if that is in use, else in the whole button.
        if (captionRect.w != 0.0f)
            box = captionRect;
        else if (useHitRect)
            box = hitRect;
        captionFont->DrawTextInRect(caption, box, canvas, Color(captionColors[state], a),
                                    kCaptionAlignment, 0.0f);
    }
    if (scaled)
        canvas->PopState();
}
