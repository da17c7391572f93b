#pragma once
// What the dialogs shown over a running level ask of the application: the
// credits of the career's ending level end the level through it. The player
// profiles and the main menu's part are the application's too, so a dialog
// that switches players works here as it does over the main menu.
#include "game/ui/DialogHost.h"

class MyGameApp;

class LevelDialogHost : public DialogHost
{
public:
    explicit LevelDialogHost(MyGameApp& app) : app(app) {}

    std::vector<PlayerProfile*> GetProfiles() override;
    PlayerProfile* GetActiveProfile() override;
    PlayerProfile* FindOrCreateProfile(const WString& name, bool& created) override;
    void DeleteProfile(PlayerProfile* profile) override;
    void SaveProfiles() override;
    void SetActiveProfile(PlayerProfile* profile) override;
    void ReloadMenuLevel(bool releaseOnly) override;
    void UpdateWelcomeText() override;
    // The running level's transition; nothing (logged) while none runs.
    void StartLevelTransition(int32_t kind, int32_t argument) override;

private:
    MyGameApp& app;
};
