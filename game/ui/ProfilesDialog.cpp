/*
 * Shows the list of players and handles its own buttons and those of its sub-dialogs in one place,
 * OnButtonClicked, telling them apart by id. A click on a list entry only moves `selected`;
 * ApplySelected makes the switch through the host. RebuildList fills profileButtons and profiles
 * in step, so one index names the same entry in both. OnShow builds that list and OnHide empties
 * it.
 */
#include "game/ui/ProfilesDialog.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/text/TextTable.h"
#include "game/app/career/PlayerProfile.h"
#include "game/app/common/GameServices.h"
#include "game/app/widgets/ImageButton.h"
#include "game/ui/DialogHost.h"
#include "game/ui/MessageDialog.h"
#include "game/ui/TextInputDialog.h"

#include <algorithm>

namespace
{
const Rect kBoxRect(296, 161, 422, 346);
const Color kNameColor(247, 255, 182, 255);
} // namespace

ProfilesDialog::ProfilesDialog(GameServices& services, DialogHost& host, bool latinLettersOnly)
    : ModalDialog(services, kBoxRect, Style()), host(host),
      newButton(MakeDialogButton(services, kNewId, this, "Profiles.New")),
      deleteButton(MakeDialogButton(services, kDeleteId, this, "Profiles.Delete")),
      okButton(MakeDialogButton(services, kOkId, this, "Dialog.Ok")),
      nameInput(std::make_unique<TextInputDialog>(services, this, kNameYesId, kNameNoId)),
      deleteConfirmation(std::make_unique<MessageDialog>(services, this, kDeleteYesId, kDeleteNoId))
{
    SetSize(1024, 768);
    nameInput->lettersAndDigitsOnly = true;
    nameInput->latinLettersOnly = latinLettersOnly;
}

ProfilesDialog::~ProfilesDialog()
{
    // Leaving the parent comes first, while the buttons and sub-dialogs owned here still exist.
    if (GetParent())
        GetParent()->RemoveChild(this);
    DeleteProfileButtons();
}

void ProfilesDialog::SetControlsHitTestable(bool on)
{
    newButton->SetHitTestable(on);
    deleteButton->SetHitTestable(on);
    okButton->SetHitTestable(on);
    for (auto& button : profileButtons)
        button->SetHitTestable(on);
    RefreshHover(this);
}

void ProfilesDialog::Show()
{
    ShowDialog(true);
}

void ProfilesDialog::DeleteProfileButtons()
{
    // The tree is given raw pointers while the vector owns the buttons, so each one leaves its
    // parent before clear() destroys it.
    for (auto& button : profileButtons)
        if (button->GetParent())
            button->GetParent()->RemoveChild(button.get());
    profileButtons.clear();
    profiles.clear();
}

void ProfilesDialog::RebuildList()
{
    DeleteProfileButtons();
    Font* font = services.GetFont("Fonts/TrebuchetMSBold10");
    std::vector<PlayerProfile*> list = host.GetProfiles();
    for (size_t i = 0; i < list.size(); ++i)
    {
        // Ids run on from kFirstProfileId, so the third entry gets 9 + 2 = 11, and OnButtonClicked
        // subtracts the base again to find the index.
        auto button = std::make_unique<ImageButton>(services, kFirstProfileId + int32_t(i), this);
        // Rows are 30 apart: with the box at 296, 161 the third entry lands at 319, 294.
        button->SetPosition(boxRect.x + 23, boxRect.y + 73 + float(i) * 30);
        button->SetSize(375, 30);
        button->SetText(list[i]->name, font);
        button->SetTextColor(kNameColor);
        AddChild(button.get());
        profileButtons.push_back(std::move(button));
        profiles.push_back(list[i]);
    }
    // Worked out again at each rebuild, since creating and deleting change the count: New is
    // disabled from six profiles on, Delete at one or none.
    newButton->SetDisabled(profiles.size() >= size_t(kMaxProfiles));
    deleteButton->SetDisabled(profiles.size() <= 1);
}

void ProfilesDialog::OnShow()
{
    ModalDialog::OnShow();
    // Each showing starts from the active profile, so a choice that was never confirmed is
    // forgotten.
    selected = host.GetActiveProfile();
    newButton->SetPosition(boxRect.x + 2, boxRect.y + 258);
    deleteButton->SetPosition(boxRect.x + 139, boxRect.y + 258);
    okButton->SetPosition(boxRect.x + 275, boxRect.y + 258);
    for (ImageButton* b : {newButton.get(), deleteButton.get(), okButton.get()})
        if (b->GetParent() == nullptr)
            AddChild(b);
    deleteConfirmation->SetText(TextTable::Get("Profiles.ConfirmDelete.Text"));
    RebuildList();
}

void ProfilesDialog::OnHide()
{
    ModalDialog::OnHide();
    // nameTaken is null until a taken name is first entered, hence the null test.
    for (Widget* sub :
         {static_cast<Widget*>(nameInput.get()), static_cast<Widget*>(deleteConfirmation.get()),
          static_cast<Widget*>(nameTaken.get())})
        if (sub && sub->GetParent())
            sub->GetParent()->RemoveChild(sub);
    DeleteProfileButtons();
}

void ProfilesDialog::OnUpdate(float dt)
{
    if (!UpdateFade(dt))
        return;
    FollowPopIn(newButton.get());
    FollowPopIn(deleteButton.get());
    FollowPopIn(okButton.get());
    for (auto& b : profileButtons)
        FollowPopIn(b.get());
}

void ProfilesDialog::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    Color white = Color::White(ImageButton::AlphaByte(GetAlphaFactor()));
    DrawVeil(canvas);
    CanvasStateGuard guard(canvas);
    ScaleCanvas(canvas);
    DrawBox(canvas, "Images/Interface/Profiles/Dialog", -22, -39,
            "Local/Images/Interface/Profiles/Caption", 13);
    Bitmap* selectedMark = services.GetImage("Images/Interface/Profiles/Profile_selected");
    Bitmap* overMark = services.GetImage("Images/Interface/Profiles/Profile_over");
    for (size_t i = 0; i < profileButtons.size(); ++i)
    {
        ImageButton* b = profileButtons[i].get();
        // The selected mark wins over the hover mark, so an entry that is both gets only the
        // first.
        if (profiles[i] == selected)
            canvas->DrawImageColored(selectedMark, white, b->GetX(), b->GetY());
        else if (b->IsHovered())
            canvas->DrawImageColored(overMark, white, b->GetX(), b->GetY());
    }
}

void ProfilesDialog::OnEnterKey()
{
    if (!okButton->IsDisabled())
        okButton->OnClick();
}

void ProfilesDialog::ApplySelected()
{
    // Without a selection, or with the active profile selected, nothing is saved or reloaded.
    if (selected == nullptr || selected == host.GetActiveProfile())
        return;
    // The order matters: saving and the first reload call run while the old profile is still
    // active, the welcome text and the second reload call once the new one is.
    host.SaveProfiles();
    host.ReloadMenuLevel(true);
    host.SetActiveProfile(selected);
    host.UpdateWelcomeText();
    host.ReloadMenuLevel(false);
    // After a deletion the dialog stays open, so it is raised again in case the reload put
    // something in front of it.
    if (GetParent())
        GetParent()->BringToFront(this);
}

void ProfilesDialog::OnButtonClicked(int32_t id)
{
    if (!shown)
        return;
    switch (id)
    {
    case kNewId:
        nameInput->ShowModal();
        break;
    case kDeleteId:
        deleteConfirmation->ShowModal();
        break;
    case kOkId:
        ApplySelected();
        Close();
        break;
    case kNameYesId:
    {
        bool created = false;
        PlayerProfile* profile = host.FindOrCreateProfile(nameInput->GetInputText(), created);
        // Null means no profile came of the name: the selection stays as it was and the list gets
        // the focus back.
        if (profile == nullptr)
        {
            nameInput->Close();
            SetFocus();
            break;
        }
        selected = profile;
        // A new profile becomes active at once and both dialogs close. An existing one is only
        // selected here and becomes active when the message about it is acknowledged.
        if (created)
        {
            ApplySelected();
            nameInput->Close();
            Close();
        }
        else
        {
            nameInput->Close();
            if (!nameTaken)
            {
                nameTaken = std::make_unique<MessageDialog>(services, this, kNameTakenOkId);
                nameTaken->SetText(TextTable::Get("Profiles.AlreadyExistsMessage"));
            }
            nameTaken->ShowModal();
        }
        break;
    }
    case kNameNoId:
        nameInput->Close();
        SetFocus();
        break;
    case kDeleteYesId:
    {
        // With nothing selected there is nothing to delete.
        if (selected)
        {
            // The place in the list is noted before the deletion so that a neighbour can take
            // over. Of A, B, C, deleting B (index 1) selects C, and deleting C (index 2) is held
            // to index 1, B. A profile not found counts as index 0.
            auto it = std::find(profiles.begin(), profiles.end(), selected);
            size_t index = it == profiles.end() ? 0 : size_t(it - profiles.begin());
            host.DeleteProfile(selected);
            // Cleared before the rebuild so that the deleted profile's pointer is not used again.
            selected = nullptr;
            RebuildList();
            if (!profiles.empty())
            {
                selected = profiles[std::min(index, profiles.size() - 1)];
                // A deletion does not wait for Ok: the neighbour is made active now, unless it
                // already is.
                ApplySelected();
            }
        }
        deleteConfirmation->Close();
        SetFocus();
        break;
    }
    case kDeleteNoId:
        deleteConfirmation->Close();
        SetFocus();
        break;
    case kNameTakenOkId:
        // `selected` was set to the existing profile when the name was entered.
        ApplySelected();
        if (nameTaken)
            nameTaken->Close();
        Close();
        break;
    default:
        // An id without an entry in the current list is ignored; with three profiles, 9 to 11 are
        // accepted.
        if (id >= kFirstProfileId && size_t(id - kFirstProfileId) < profiles.size())
            selected = profiles[size_t(id - kFirstProfileId)];
        break;
    }
}
