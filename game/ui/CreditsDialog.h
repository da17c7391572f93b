#pragma once
// The credits shown at the end of the career: a box with a caption image and
// the lines of "Credits.Text" centred one under the other, paragraph heads in
// yellow, with an Ok button that ends the level as the level-end screen's
// next button would. It pops in like the message dialog, optionally after a
// delay, but lays no veil over the screen.
#include "framework/core/Color.h"
#include "framework/core/WString.h"
#include "framework/gui/ButtonListener.h"
#include "game/ui/ModalDialog.h"

#include <memory>
#include <vector>

class CareerFlow;
class DialogHost;
class Font;

class CreditsDialog : public ModalDialog, public ButtonListener
{
public:
    static constexpr int32_t kOkId = 0;
    // The running level's transition that ends it.
    static constexpr int32_t kEndOfLevelTransition = 6;

    struct Line
    {
        WString text;
        Font* font = nullptr;
        Color color = Color::White();
        int halfWidth = 0;
        // The space it takes, the paragraph gap after it included.
        int height = 0;
    };

    CreditsDialog(GameServices& services, CareerFlow& career, DialogHost& host);
    ~CreditsDialog() override;

    void Show(float delay);

    void Draw(Canvas* canvas) override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    using ButtonListener::OnButtonClicked;
    void OnButtonClicked(int32_t id) override;

    int GetTextHeight() const { return textHeight; }

private:
    void BuildLines();
    void SetControlsHitTestable(bool on) override;
    void OnEnterKey() override;
    void OnEscapeKey() override;

    CareerFlow& career;
    DialogHost& host;
    std::unique_ptr<ImageButton> okButton;
    float delay = 0.0f;
    int textHeight = 0;
    std::vector<Line> lines;
};
