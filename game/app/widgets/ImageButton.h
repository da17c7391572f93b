#pragma once
// The game's button: a ButtonBase drawn from up to four state images (or
// frames of one image) with an optional caption, hover and click sounds and
// the hand cursor, an opacity and a drawing scale about a pivot. A checked
// button is held down: drawn pressed and out of hit testing, which is how
// owners keep the selected button of a radio group from being clicked again.
// Answers the ButtonBase type descriptor.
#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"
#include "framework/gui/ButtonBase.h"

#include <cstdint>

class Bitmap;
class Canvas;
class Font;
class GameServices;

class ImageButton : public ButtonBase
{
public:
    // Image states, as GetImageState returns them and the state arrays are
    // indexed.
    static constexpr int kStateNormal = 0;
    static constexpr int kStatePressed = 1;
    static constexpr int kStateDisabled = 2;
    static constexpr int kStateOver = 3;
    static constexpr int kStateCount = 4;

    // No image yet, so a new button is 100 x 25.
    ImageButton(GameServices& services, int32_t id, ButtonListener* listener);

    // The same image for every state, whole; with strip, four frames stacked
    // top to bottom (normal, pressed, disabled, over), each a quarter of its
    // height. The button takes the frame's size.
    void SetImage(Bitmap* image, bool strip = false);
    // One image whose frames lie below each other: `frame` is the normal one,
    // pressed, disabled and over follow it 1, 2 and 3 frame heights further
    // down; with the flag the over state shows the disabled frame.
    void SetImageStrip(Bitmap* image, const Rect& frame, bool overUsesDisabledFrame = false);
    // One image per state (normal, pressed, disabled, over); a null entry
    // falls back to the first. Every state shows the whole first image.
    void SetStateImages(Bitmap* const (&images)[kStateCount]);
    // The same with a source rectangle for every state.
    void SetStateImages(Bitmap* const (&images)[kStateCount], const Rect& source);
    void SetText(const WString& caption, Font* font);
    // All four caption colours.
    void SetTextColor(Color color);
    void SetScale(float scale, float pivotX, float pivotY);
    void SetChecked(bool checked);

    void SetSize(float width, float height) override;
    bool HitTest(float x, float y) override;
    void OnDraw(Canvas* canvas) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseDown(float x, float y, int button) override;
    void OnClick() override;

    // With true after the mouse enters, with false after it leaves and after
    // a click (buttons that glow or grow hook in here).
    virtual void OnHighlightChanged(bool highlighted) { (void)highlighted; }
    virtual int GetImageState() const;

    void SetAlpha(float a) { alpha = a; }
    void SetMute(bool m) { mute = m; }
    const Rect& GetHitRect() const { return hitRect; }
    void SetHitRect(const Rect& r, bool use = true)
    {
        hitRect = r;
        useHitRect = use;
    }
    const Rect& GetCaptionRect() const { return captionRect; }
    void SetCaptionRect(const Rect& r) { captionRect = r; }
    Bitmap* GetStateImage(int state) const { return stateImages[state]; }
    const Rect& GetSourceRect(int state) const { return sourceRects[state]; }

    // Opacity 0..1 as the byte the drawing colours carry. Values outside
    // 0..1 are held at the ends: the plain float-to-byte truncation would be
    // undefined for them.
    static uint8_t AlphaByte(float alpha);

protected:
    GameServices& services;
    bool useHitRect = false;
    Rect hitRect;
    Rect captionRect;
    Color captionColors[kStateCount] = {Color::White(), Color::White(), Color::White(),
                                        Color::White()};
    bool mute = false;
    float alpha = 1.0f;
    Bitmap* stateImages[kStateCount] = {};
    Rect sourceRects[kStateCount];
    bool checked = false;
    float scale = 1.0f;
    Vector2 pivot;
    WString caption;
    Font* captionFont = nullptr;
};
