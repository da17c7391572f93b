#pragma once
// What the modal dialogs need of the game application and of the screens
// around them: the widget manager they show themselves in, the letterbox
// drawer list, the current profile's volumes and window mode, the profile
// list and its switching, and the running level's end transition. The game
// application implements it; tests use a recording double. Sounds, fonts and
// images come through GameWidgetServices as for every game widget.
#include "framework/core/WString.h"

#include <cstdint>
#include <vector>

class PlayerProfile;
class WidgetManager;

class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // The profiles in the application's order, and the current one (null
    // when there is none).
    virtual std::vector<PlayerProfile*> GetProfiles() = 0;
    virtual PlayerProfile* GetCurrentProfile() = 0;
    // The profile of that name (compared without regard to case) or a new
    // one; `created` tells which.
    virtual PlayerProfile* FindOrCreateProfile(const WString& name, bool& created) = 0;
    // Removes the profile, its save folder and the object.
    virtual void DeleteProfile(PlayerProfile* profile) = 0;
    virtual void SavePlayerProfiles() = 0;
    // Makes it current and applies its volumes and window mode.
    virtual void SetCurrentProfile(PlayerProfile* profile) = 0;
    // The main menu's background level: with true saved and released, with
    // false started again from the current profile's save.
    virtual void ReloadMenuLevel(bool releaseOnly) = 0;
    virtual void UpdateWelcomeText() = 0;
    // The version setting "latinLettersOnlyInProfileName".
    virtual bool LatinLettersOnlyInProfileName() = 0;

    // The running level's transition of that kind (6: the end of the level).
    virtual void StartLevelTransition(int32_t kind, int32_t argument) = 0;
};
