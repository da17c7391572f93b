#pragma once
// The world map's trophies dialog: the twelve trophies in a grid of four by
// three, each drawn by the grade the current profile holds, with the
// description panel of the trophy under the mouse and an Ok button. It pops
// in from a fifth of its size and shrinks away on Ok; the world map takes no
// clicks while it is open.
#include "framework/gui/ButtonListener.h"
#include "framework/gui/FadeListener.h"
#include "game/ui/ModalDialog.h"
#include "game/ui/TrophyInfoPanel.h"

#include <memory>

class AnimationSequence;

class TrophiesDialog : public ModalDialog, public ButtonListener, public FadeListener
{
public:
    TrophiesDialog(GameServices& services, TrophyHost* host);
    ~TrophiesDialog() override;

    void Show();
    void Close() override;

    void Draw(Canvas* canvas) override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;
    void OnMouseMove(float x, float y) override;
    void OnButtonClicked(int32_t id) override;
    using ButtonListener::OnButtonClicked;

    bool IsShowing() const { return shown; }
    // The pop-in runs from a fifth of the size on the dialogs' curve.
    float GetScale() const { return fade; }
    // Trophy t's hot rectangle (edges included).
    static Rect HotRect(int trophy);

private:
    TrophyHost* host = nullptr;
    std::unique_ptr<ImageButton> ok;
    std::unique_ptr<TrophyInfoPanel> panel;
    int hovered = -1;
    Rect hoveredRect;
    // Outline, Gold/Normal, Gold/Over, Silver/Normal, Silver/Over.
    AnimationSequence* sequences[5] = {};
    bool sequencesLooked = false;
};
