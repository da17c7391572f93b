#pragma once
// What every modal dialog of the game shares: it covers the whole logical
// screen while shown and takes every click its controls do not take, so
// nothing beneath can be used; it pops in and fades out along one curve and
// leaves the tree when the fade is over.
//
// The fade rises from its resting value past 1.0 (the controls become
// clickable and the appearing sound plays) to 1.2, where the box rests at
// its own size after growing and overshooting to 1.1 of it; closing runs the
// fade back down, then the dialog leaves its parent. A veiled dialog dims the
// screen and the letterbox bars beneath it with the fade.
#include "framework/app/BorderDrawer.h"
#include "framework/core/Rect.h"
#include "framework/gui/Widget.h"

#include <cstdint>
#include <memory>

class ButtonListener;
class GameServices;
class ImageButton;
class TwinkleRect;

// The pop-in scale of a dialog at a fade of 0 to 1.2.
float DialogScale(float fade);
// Switching hit testing on or off does not move the mouse, so the manager
// would go on sending a resting mouse's clicks to the widget it hovered
// before: a dialog that changes its controls' hit testing has the hover
// worked out again at the next update.
void RefreshHover(Widget* dialog);
// Makes one of the dialogs' Ok/Yes/No buttons: the illuminated strip of the
// common resources, the caption rectangle and font, exempt from the input
// filter.
std::unique_ptr<ImageButton> MakeDialogButton(GameServices& services, int32_t id,
                                              ButtonListener* listener, const char* captionKey);

class ModalDialog : public Widget, public BorderDrawer
{
public:
    static constexpr float kFadeTarget = 1.1f;
    static constexpr float kFadeSpeed = 1.6f;

    // Leaves the tree and the letterbox drawers.
    ~ModalDialog() override;

    // Starts the fade out; the controls take no clicks from now on.
    virtual void Close();

    bool IsShown() const { return shown; }
    float GetFade() const { return fade; }
    // The fade as an opacity.
    float GetAlphaFactor() const;
    const Rect& GetBoxRect() const { return boxRect; }
    // The stars over the caption; null for a dialog without them.
    const TwinkleRect* GetTwinkles() const { return twinkles.get(); }

    void OnShow() override;
    void OnHide() override;
    // Enter and Escape go to OnEnterKey and OnEscapeKey while shown.
    void OnKeyDown(int key) override;
    // The veil over the letterbox bars, with the fade.
    void DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar) override;

protected:
    struct Style
    {
        explicit Style(bool veiled = true, float restingFade = 0.0f, bool popsIn = true)
            : veiled(veiled), restingFade(restingFade), popsIn(popsIn)
        {
        }
        // The screen and the letterbox bars are dimmed beneath the dialog.
        bool veiled;
        // Where the fade starts and ends.
        float restingFade;
        // The appearing sound and the controls' hit testing follow the fade.
        bool popsIn;
    };

    ModalDialog(GameServices& services, const Rect& box, Style style);

    // Joins the widget manager (or, already in the tree, comes to the front
    // when `toFront`), takes the mouse and the keyboard and starts popping in;
    // controls that are faded in already are ready at once.
    void ShowDialog(bool toFront);
    // Only the first step of ShowDialog: joins the manager, or comes to the
    // front of the parent it has when `toFront`.
    void JoinTree(bool toFront);
    // One frame of the fade: rising while shown (unless `mayRise` is false),
    // else falling until the dialog leaves its parent, in which case it
    // returns false.
    bool UpdateFade(float dt, bool mayRise = true);

    // The dialog's own controls take clicks or not; the default has none.
    virtual void SetControlsHitTestable(bool on) { (void)on; }
    virtual void OnEnterKey() {}
    virtual void OnEscapeKey() {}

    // The full-screen dimming, with the fade.
    void DrawVeil(Canvas* canvas) const;
    // Scales what is drawn next around the box centre by DialogScale; the
    // caller keeps the canvas state.
    void ScaleCanvas(Canvas* canvas) const;
    // The box's picture with its top-left corner at `offset` from the box's,
    // and the caption picture (when there is one) centred over the box at
    // `captionTop` below its top, both with the fade.
    void DrawBox(Canvas* canvas, const char* image, float offsetX, float offsetY,
                 const char* captionImage, float captionTop) const;
    // The whole dialog, children included, scaled around the box centre.
    void DrawPoppedIn(Canvas* canvas);
    // A button follows the fade and the pop-in scale around the box centre.
    void FollowPopIn(ImageButton* button) const;
    // Clicks a button as the mouse would, when it is clickable and enabled.
    static void PressButton(ImageButton* button);

    // Four stars twinkling over the caption picture (centred over the box at
    // `captionTop` below its top), kept 10 pixels inside its edges, each
    // waiting 1 to 5 seconds before it comes again. Made once, from the
    // picture's size; without the picture there are none.
    void MakeCaptionTwinkles(const char* captionImage, float captionTop);
    // Both do nothing for a dialog without stars; the stars take the fade's
    // opacity as their brightness.
    void UpdateTwinkles(float dt);
    void DrawTwinkles(Canvas* canvas) const;

    GameServices& services;
    Rect boxRect;
    float fade = 0.0f;
    bool shown = false;
    bool buttonsReady = false;

private:
    Style style;
    GameServices* registeredWith = nullptr;
    std::unique_ptr<TwinkleRect> twinkles;
};
