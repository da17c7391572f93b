/*
 * Draws the trophy grid and finds the trophy under the mouse by itself, as the trophies are not
 * widgets. OnMouseMove sets `hovered` and moves the description panel; OnDraw picks each picture
 * from the grade and `hovered`. `fade` drives both the scale in Draw and the opacity in OnDraw.
 * The pictures come from the host's animation, looked up in OnShow.
 */
#include "game/ui/TrophiesDialog.h"

#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/text/TextTable.h"
#include "game/app/common/GameServices.h"
#include "game/app/widgets/ImageButton.h"

#include <algorithm>

namespace
{
// Four cells of 155 are 620 wide, so starting at 202 centres the grid on x = 512.
constexpr float kGridX = 202.0f;
constexpr float kGridY = 91.5f;
constexpr float kCell = 155.0f;
} // namespace

Rect TrophiesDialog::HotRect(int trophy)
{
    // Trophies are numbered row by row: trophy 6 is in column 2, row 1, and its rectangle starts
    // at 555, 261.5.
    const float column = static_cast<float>(trophy % 4);
    const float row = static_cast<float>(trophy / 4);
    return Rect(kGridX + kCell * column + 43.0f, kGridY + kCell * row + 15.0f, 68.0f, 123.0f);
}

TrophiesDialog::TrophiesDialog(GameServices& services, TrophyHost* host)
    : ModalDialog(services, Rect(0.0f, 0.0f, 1024.0f, 768.0f), Style(false, 0.2f, false)),
      host(host), ok(std::make_unique<ImageButton>(services, 0, this)),
      panel(std::make_unique<TrophyInfoPanel>(services, host))
{
    ok->SetText(TextTable::Get("Dialog.Ok"), services.GetFont("Fonts/TrebuchetMSBold10"));
    ok->SetCaptionRect(Rect(7.0f, 17.0f, 120.0f, 45.0f));
}

TrophiesDialog::~TrophiesDialog()
{
    // Leaves the tree while the button and the panel owned here still exist.
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
}

void TrophiesDialog::Show()
{
    shown = true;
    // The same 0.2 is the point where the opacity in OnDraw starts from zero.
    fade = 0.2f;
    JoinTree(false);
}

void TrophiesDialog::Close()
{
    // Only marks the dialog as closing; OnUpdate goes on running the fade. The map takes the mouse
    // again from this moment.
    shown = false;
    if (host != nullptr)
        host->SetMapHitTestable(true);
}

void TrophiesDialog::OnButtonClicked(int32_t id)
{
    // Ok has id 0. A second click while the dialog is shrinking finds `shown` false and does
    // nothing.
    if (id != 0 || !shown)
        return;
    if (host != nullptr)
        host->SetMapHitTestable(true);
    if (panel->IsShowing())
        panel->Hide();
    Close();
}

void TrophiesDialog::OnShow()
{
    ModalDialog::OnShow();
    ok->SetImage(services.GetImage("Images/Interface/OptionDialog/IlluminateButton"), true);
    ok->SetPosition(442.0f, 533.0f);
    ok->SetHitTestable(true);
    if (ok->GetParent() == nullptr)
        AddChild(ok.get());
    SetRect(0.0f, 0.0f, 1024.0f, 660.0f);
    // The flag is set only once the host has an animation, so until then each showing tries again.
    // A sequence that is null is skipped in OnDraw.
    if (!sequencesLooked && host != nullptr)
        if (Animation* animation = host->GetTrophiesAnimation())
        {
            const char* names[5] = {"Outline", "Gold/Normal", "Gold/Over", "Silver/Normal",
                                    "Silver/Over"};
            for (int i = 0; i < 5; ++i)
                sequences[i] = animation->FindSequence(names[i], false);
            sequencesLooked = true;
        }
}

void TrophiesDialog::OnHide()
{
    ModalDialog::OnHide();
    // The panel may still be in the tree when the dialog is hidden, so it is taken out here.
    if (panel->GetParent() != nullptr)
        panel->GetParent()->RemoveChild(panel.get());
}

void TrophiesDialog::OnUpdate(float dt)
{
    UpdateFade(dt);
}

void TrophiesDialog::Draw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    // Above 1.1 the scale turns back, which gives the pop its overshoot: a fade of 1.1 draws at
    // 1.1, a fade of 1.2 at 1.0. The children are drawn inside the same scaling.
    const float s = fade > 1.1f ? 2.2f - fade : fade;
    canvas->PushState();
    canvas->ScaleAround(s, s, 512.0f, 384.0f);
    WidgetContainer::Draw(canvas);
    canvas->PopState();
}

void TrophiesDialog::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr || fade <= 0.1f)
        return;
    // Opacity runs from 0 at a fade of 0.2 to full at 1.0; 0.6 gives 127.
    const int A = std::clamp(static_cast<int>((fade - 0.2f) * 1.25f * 255.0f), 0, 255);
    ok->SetAlpha(static_cast<float>(A) / 255.0f);
    if (Bitmap* background = services.GetImage("Images/Interface/Trophies/Dialog"))
        canvas->DrawImageColored(background, Color(255, 255, 255, A),
                                 512.0f - static_cast<float>(background->GetWidth()) / 2.0f,
                                 334.0f - static_cast<float>(background->GetHeight()) / 2.0f);
    for (int t = 0; t < 12; ++t)
    {
        // Without a host each trophy is drawn as not won.
        const int grade = host != nullptr ? host->GetTrophyGrade(t) : 0;
        const bool over = shown && t == hovered;
        AnimationSequence* sequence = nullptr;
        int alpha = A;
        // Grade 1 is silver and 2 is gold, with the hovered picture one place after the normal one
        // in `sequences`. Grade 0 has a single outline, so hovering shows as full instead of half
        // opacity. Other grades draw nothing.
        if (grade == 1)
            sequence = sequences[over ? 4 : 3];
        else if (grade == 2)
            sequence = sequences[over ? 2 : 1];
        else if (grade == 0)
        {
            sequence = sequences[0];
            if (!over)
                alpha = A / 2;
        }
        // The trophy number is also the frame number, so a sequence that is too short leaves its
        // last trophies undrawn.
        if (sequence == nullptr || t >= sequence->frames.GetCount())
            continue;
        const AnimationFrame& frame = sequence->frames[t];
        const float cx = kGridX + kCell * static_cast<float>(t % 4) + 77.5f;
        const float cy = kGridY + kCell * static_cast<float>(t / 4) + 77.5f;
        const IntRect& r = frame.rectangle;
        // Centres the frame in its cell and cuts to whole pixels: for trophy 0 a frame 100 wide
        // starts at 279.5 - 50 = 229.5, so 229.
        const float x = static_cast<float>(static_cast<int>(cx - static_cast<float>(r.w) / 2.0f));
        const float y = static_cast<float>(static_cast<int>(cy - static_cast<float>(r.h) / 2.0f));
        canvas->DrawImagePartColored(Rect(static_cast<float>(r.x), static_cast<float>(r.y),
                                          static_cast<float>(r.w), static_cast<float>(r.h)),
                                     Rect(x, y, static_cast<float>(r.w), static_cast<float>(r.h)),
                                     frame.image, Color(255, 255, 255, alpha));
    }
}

void TrophiesDialog::OnMouseMove(float x, float y)
{
    if (!shown)
        return;
    int found = -1;
    for (int t = 0; t < 12 && found < 0; ++t)
    {
        const Rect r = HotRect(t);
        if (x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h)
            found = t;
    }
    // The panel is touched only when the trophy changes, not at each mouse move.
    if (found == hovered)
        return;
    hovered = found;
    if (found < 0)
    {
        panel->Hide();
        return;
    }
    hoveredRect = HotRect(found);
    Bitmap* tip = services.GetImage("Images/Hud/ConstructionTipMedium");
    Bitmap* info = services.GetImage("Images/Interface/NewItemDialog/DialogInfo");
    const float tipWidth = tip != nullptr ? static_cast<float>(tip->GetWidth()) : 0.0f;
    const float H = info != nullptr ? static_cast<float>(info->GetHeight()) : 0.0f;
    // Centres the panel on the trophy, 10 to the right, and half the info picture's height above
    // its top edge. For trophy 0 (centre 279) a tip 200 wide gives x = 189. A missing picture
    // counts as size 0.
    panel->SetPosition(static_cast<float>(static_cast<int>(hoveredRect.x + hoveredRect.w / 2.0f -
                                                           tipWidth / 2.0f + 10.0f)),
                       static_cast<float>(static_cast<int>(hoveredRect.y - H / 2.0f)));
    panel->Show(found);
}
