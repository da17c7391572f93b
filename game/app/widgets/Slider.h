#pragma once
// A horizontal value control from 0 to 1: a bar with a thumb that follows the
// mouse while the slider holds the capture, and two arrow buttons that step
// the value by 0.05. The track runs from x = 16 (value 0) to x = 76 (value 1)
// of the 92-pixel slider. The arrows belong to the slider and are in the tree
// only while it is attached; they report to the slider itself.
#include "framework/core/Vector2.h"
#include "framework/gui/ButtonListener.h"
#include "framework/gui/Widget.h"
#include "game/app/widgets/ImageButton.h"
#include "game/app/widgets/SliderListener.h"

#include <memory>

class GameServices;

class Slider : public Widget, public ButtonListener
{
public:
    static constexpr float kWidth = 92.0f;
    static constexpr float kHeight = 29.0f;
    static constexpr float kThumbWidth = 32.0f;
    static constexpr float kTrackStart = 16.0f;
    static constexpr float kTrackLength = 60.0f;
    static constexpr float kArrowStep = 0.05f;
    static constexpr int32_t kLeftArrowId = 0;
    static constexpr int32_t kRightArrowId = 1;

    Slider(GameServices& services, SliderListener* listener);
    ~Slider() override;

    // The stored value held to 0..1.
    float GetValue() const;
    // Stores the value as given (unclamped, unreported) and ends a drag.
    void SetValue(float v);
    void SetScale(float scale, float pivotX, float pivotY);
    void SetAlpha(float a) { alpha = a; }
    // The value as stored, which may lie outside 0..1.
    float GetStoredValue() const { return value; }
    // The x of the thumb's centre.
    float GetThumbCenter() const { return GetValue() * kTrackLength + kTrackStart; }

    void SetDisabled(bool d) override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseMove(float x, float y) override;
    void OnMouseUp(float x, float y, int button) override;

    using ButtonListener::OnButtonClicked;
    void OnButtonClicked(int32_t id) override;

protected:
    float alpha = 1.0f;
    GameServices& services;
    SliderListener* listener = nullptr;
    float value = 0.0f;
    std::unique_ptr<ImageButton> leftArrow;
    std::unique_ptr<ImageButton> rightArrow;
    float scale = 1.0f;
    Vector2 pivot;
    float dragOffset = 0.0f;

private:
    static float ValueAt(float x);
    bool HasCapture() const;
    void ReportChange();
};
