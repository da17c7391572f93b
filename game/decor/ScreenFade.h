#pragma once
// A one-colour cover over the whole logical screen and the letterbox bars
// whose opacity changes linearly: a fade in goes from the colour to the
// picture, a fade out from the picture to the colour. Screens keep one for
// their whole life and reuse it for every transition; it is in the widget
// tree only while a fade is shown, on top of everything, and so it also
// takes the clicks meant for the widgets beneath it.
//
// The owner hears of every frame's progress and, one frame after the time is
// up, of the end, through its FadeListener with the id it gave. With the
// remove flag the fade has already left the tree when the end is reported,
// so the owner may start the next fade on the same object from there. A fade
// that stays attached reports the end again every frame until its owner
// restarts or detaches it.
#include "framework/app/BorderDrawer.h"
#include "framework/core/Color.h"
#include "framework/gui/FadeListener.h"
#include "framework/gui/Widget.h"

#include <cstdint>

class GameServices;

class ScreenFade : public Widget, public BorderDrawer
{
public:
    static constexpr int32_t kDirectionIn = 1;
    static constexpr int32_t kDirectionOut = 2;

    // Sized to the logical screen; not attached anywhere.
    ScreenFade(GameServices& services, FadeListener* listener);
    // A fade deleted while shown leaves the tree first, so that it is also
    // taken off the application's border drawers.
    ~ScreenFade() override;

    void FadeIn(Color color, float seconds, int32_t id, bool removeWhenFinished);
    void FadeOut(Color color, float seconds, int32_t id, bool removeWhenFinished);

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;
    void DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar) override;

    // The colour drawn now: the fade colour with its alpha scaled by the
    // strength of the cover.
    Color GetCoverColor() const;
    // Callers take a fade that has a parent as running.
    bool IsRunning() const { return GetParent() != nullptr; }

    FadeListener* GetListener() const { return listener; }
    int32_t GetId() const { return id; }
    int32_t GetDirection() const { return direction; }
    Color GetColor() const { return color; }
    float GetDuration() const { return duration; }
    float GetElapsed() const { return elapsed; }
    bool GetRemoveWhenFinished() const { return removeWhenFinished; }
    bool IsFinishPending() const { return finishPending; }

private:
    void Start(int32_t newDirection, Color newColor, float seconds, int32_t newId, bool remove);

    FadeListener* listener = nullptr;
    int32_t id = 0;
    int32_t direction = 0;
    Color color = Color::Black(255);
    float duration = 0.0f;
    float elapsed = 0.0f;
    bool removeWhenFinished = true;
    bool finishPending = true;
    // The list this fade was added to while shown, so that it leaves the same
    // one.
    GameServices& services;
    bool registered = false;
};
