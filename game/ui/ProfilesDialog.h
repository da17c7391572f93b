#pragma once
// The main menu's choice of player: a list of every profile by name with the
// selected one marked, and New, Delete and Ok. New asks for a name, Delete
// asks for confirmation, and a name that exists already (in any case) is
// reported rather than created twice. Nothing is applied until the player
// confirms: switching to another profile saves the profiles, swaps the main
// menu's background level for the new player's and greets the new player.
// Modal like the message dialog, whose sub-dialogs answer to it by id.
#include "framework/gui/ButtonListener.h"
#include "game/ui/ModalDialog.h"

#include <memory>
#include <vector>

class DialogHost;
class MessageDialog;
class PlayerProfile;
class TextInputDialog;

class ProfilesDialog : public ModalDialog, public ButtonListener
{
public:
    enum ButtonId : int32_t
    {
        kNewId = 1,
        kDeleteId = 2,
        kOkId = 3,
        kNameYesId = 4,
        kNameNoId = 5,
        kDeleteYesId = 6,
        kDeleteNoId = 7,
        kNameTakenOkId = 8,
        kFirstProfileId = 9,
    };
    static constexpr int kMaxProfiles = 6;

    explicit // Names typed in the dialog are held to Latin letters with `latinLettersOnly`.
        ProfilesDialog(GameServices& services, DialogHost& host, bool latinLettersOnly);
    ~ProfilesDialog() override;

    void Show();

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;
    using ButtonListener::OnButtonClicked;
    void OnButtonClicked(int32_t id) override;

private:
    void RebuildList();
    void DeleteProfileButtons();
    void ApplySelected();
    void SetControlsHitTestable(bool on) override;
    void OnEnterKey() override;

    DialogHost& host;
    std::unique_ptr<ImageButton> newButton;
    std::unique_ptr<ImageButton> deleteButton;
    std::unique_ptr<ImageButton> okButton;
    std::unique_ptr<TextInputDialog> nameInput;
    std::unique_ptr<MessageDialog> nameTaken;
    std::unique_ptr<MessageDialog> deleteConfirmation;
    std::vector<std::unique_ptr<ImageButton>> profileButtons;
    std::vector<PlayerProfile*> profiles;
    PlayerProfile* selected = nullptr;
};
