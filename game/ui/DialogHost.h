#pragma once
// What the profiles and credits dialogs need of the program beyond the game's
// services: the player profiles as the profiles dialog lists and changes
// them, the main menu's part in a switch of player, the version's rule for
// profile names and the running level's end. The application implements it.
#include "framework/core/WString.h"

#include <cstdint>
#include <vector>

class PlayerProfile;

class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // The profiles in the application's order, and the current one (null
    // when there is none).
    virtual std::vector<PlayerProfile*> GetProfiles() = 0;
    virtual PlayerProfile* GetActiveProfile() = 0;
    // The profile of that name (compared without regard to case) or a new
    // one; `created` tells which. Null when no profile can be made.
    virtual PlayerProfile* FindOrCreateProfile(const WString& name, bool& created) = 0;
    // Removes the profile, its save folder and the object.
    virtual void DeleteProfile(PlayerProfile* profile) = 0;
    virtual void SaveProfiles() = 0;
    // Makes it current and applies its volumes and window mode.
    virtual void SetActiveProfile(PlayerProfile* profile) = 0;
    // The main menu's background level: with true saved and released, with
    // false started again from the current profile's save.
    virtual void ReloadMenuLevel(bool releaseOnly) = 0;
    // The main menu greets the current player.
    virtual void UpdateWelcomeText() = 0;

    // The running level's transition of that kind (6: the end of the level).
    virtual void StartLevelTransition(int32_t kind, int32_t argument) = 0;
};
