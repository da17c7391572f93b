#include "game/ui/GameMenuDialog.h"

#include "framework/app/KeyCodes.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "game/app/common/GameServices.h"
#include "game/app/widgets/ImageButton.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelFlow.h"
#include "game/ui/MessageDialog.h"
#include "game/ui/OptionsDialog.h"

namespace
{

const Rect kBoxRect(368, 142, 283, 348);
const Rect kCaptionRect(8, 21, 177, 40);
const char* const kDialogImage = "Images/Interface/GameMenu/Dialog";
const char* const kCaptionImage = "Local/Images/Interface/GameMenu/Caption";
constexpr float kCaptionTop = 12.0f;
// The veil is lighter than the message dialog's: the paused village stays
// readable behind the menu.
constexpr float kVeilAlpha = 100.0f;

struct ButtonSlot
{
    int32_t id;
    const char* caption;
    const char* image;
    float top; // below the box's top; all stand 47 pixels in from its left
};

// In the order the menu lists them.
constexpr ButtonSlot kSlots[GameMenuDialog::kButtonCount] = {
    {GameMenuDialog::kContinueId, "GameMenu.Continue", "Images/Interface/GameMenu/GreenButton", 35},
    {GameMenuDialog::kRestartId, "GameMenu.Restart", "Images/Interface/GameMenu/CyanButton", 90},
    {GameMenuDialog::kBackToMapId, "GameMenu.BackToMap", "Images/Interface/GameMenu/CyanButton",
     145},
    {GameMenuDialog::kOptionsId, "GameMenu.Option", "Images/Interface/GameMenu/CyanButton", 200},
    {GameMenuDialog::kExitId, "GameMenu.Exit", "Images/Interface/GameMenu/CyanButton", 265},
};

} // namespace

GameMenuDialog::GameMenuDialog(GameServices& services, LevelScreen& level)
    : ModalDialog(services, kBoxRect, Style()), level(level),
      options(std::make_unique<OptionsDialog>(services, level.GetProfiles()))
{
    SetSize(1024, 768);
    // The menu must answer while a tutorial allows only some clicks.
    SetFilterExempt(true);
    for (int i = 0; i < kButtonCount; ++i)
    {
        auto button = std::make_unique<ImageButton>(services, kSlots[i].id, this);
        button->SetFilterExempt(true);
        button->SetCaptionRect(kCaptionRect);
        button->SetText(TextTable::Get(kSlots[i].caption),
                        services.GetFont("Fonts/TrebuchetMSBold10"));
        buttons[static_cast<size_t>(i)] = std::move(button);
    }
}

GameMenuDialog::~GameMenuDialog()
{
    // Out of the tree while the buttons and the question still exist.
    if (GetParent())
        GetParent()->RemoveChild(this);
}

void GameMenuDialog::Show()
{
    // A second Show while open only brings the menu to the front: the level
    // is blocked and the filter put aside once, so that the one Close that
    // follows gives both back.
    if (!shown)
    {
        level.BlockUpdates();
        // An open hidden-object screen stands still by itself while the menu
        // shows (it asks the level), and goes on when the menu closes.
        if (WidgetManager* widgets = services.GetWidgets())
        {
            filterWasOn = widgets->IsInputFilterOn();
            if (filterWasOn)
            {
                savedFilterMask = widgets->GetInputFilterMask();
                widgets->GetInputFilterButtons(savedFilterButtons[0], savedFilterButtons[1],
                                               savedFilterButtons[2]);
                widgets->SetInputFilter(false, true, true, true, 0);
            }
        }
    }
    ShowDialog(true);
}

void GameMenuDialog::Close()
{
    if (!shown)
        return;
    ModalDialog::Close();
    level.UnblockUpdates();
    // The level's keys open the menu again.
    if (level.GetParent() != nullptr)
        level.SetFocus();
    if (filterWasOn)
    {
        if (WidgetManager* widgets = services.GetWidgets())
            widgets->SetInputFilter(true, savedFilterButtons[0], savedFilterButtons[1],
                                    savedFilterButtons[2], savedFilterMask);
        filterWasOn = false;
    }
}

void GameMenuDialog::SetControlsHitTestable(bool on)
{
    for (const auto& button : buttons)
        button->SetHitTestable(on);
    RefreshHover(this);
}

void GameMenuDialog::OnShow()
{
    ModalDialog::OnShow();
    MakeCaptionTwinkles(kCaptionImage, kCaptionTop);
    for (int i = 0; i < kButtonCount; ++i)
    {
        ImageButton* button = buttons[static_cast<size_t>(i)].get();
        if (Bitmap* strip = services.GetImage(kSlots[i].image))
            button->SetImage(strip, true);
        button->SetPosition(boxRect.x + 47, boxRect.y + kSlots[i].top);
        if (button->GetParent() == nullptr)
            AddChild(button);
    }
}

void GameMenuDialog::OnHide()
{
    if (question != nullptr && question->GetParent() != nullptr)
        question->GetParent()->RemoveChild(question.get());
    ModalDialog::OnHide();
}

void GameMenuDialog::OnUpdate(float dt)
{
    const bool optionsShown = options->GetParent() != nullptr;
    if (optionsOpen && !optionsShown)
        SetFocus();
    optionsOpen = optionsShown;
    UpdateTwinkles(dt);
    if (!UpdateFade(dt))
        return;
    for (const auto& button : buttons)
        FollowPopIn(button.get());
}

void GameMenuDialog::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    canvas->DrawImageStretched(nullptr, Color::Black(int(GetAlphaFactor() * kVeilAlpha)), 0, 0,
                               1024, 768);
    CanvasStateGuard guard(canvas);
    ScaleCanvas(canvas);
    DrawBox(canvas, kDialogImage, -27, -35, kCaptionImage, kCaptionTop);
    DrawTwinkles(canvas);
}

void GameMenuDialog::DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar)
{
    if (canvas == nullptr)
        return;
    const Color veil = Color::Black(int(GetAlphaFactor() * kVeilAlpha));
    for (const IntRect& bar : {leftBar, rightBar})
        canvas->DrawImageStretched(nullptr, veil, float(bar.x), float(bar.y), float(bar.w),
                                   float(bar.h));
}

void GameMenuDialog::OnKeyDown(int key)
{
    if (shown && fade >= kRestingFade && key == platform::Key::Escape)
        PressButton(buttons[0].get());
}

void GameMenuDialog::Ask(const char* textKey, int32_t yesId)
{
    if (question == nullptr)
        question = std::make_unique<MessageDialog>(services, this, yesId, kNoId);
    question->SetText(TextTable::Get(textKey));
    // The ids are set before every use: one question serves both leavings.
    question->SetButtonIds(yesId, kNoId);
    question->ShowModal();
}

void GameMenuDialog::OnButtonClicked(int32_t id)
{
    switch (id)
    {
    case kContinueId:
        Close();
        break;
    case kRestartId:
        level.GetFlow().StartTransition(LevelFlowLink::TransitionRestart);
        Close();
        break;
    case kOptionsId:
        options->Show();
        break;
    case kBackToMapId:
        Ask("GameMenu.DialogExitToGlobalMapMessage", kYesBackToMapId);
        break;
    case kExitId:
        Ask("GameMenu.DialogExitToMainMenuMessage", kYesExitId);
        break;
    case kYesExitId:
        // The menu and the question stay under the closing fade.
        level.GetFlow().StartTransition(LevelFlowLink::TransitionMainMenu);
        break;
    case kYesBackToMapId:
        level.GetFlow().StartTransition(LevelFlowLink::TransitionBackToMap);
        question->Close();
        Close();
        break;
    case kNoId:
        question->Close();
        SetFocus();
        break;
    default:
        break;
    }
}
