/*
 * Turns broadcast key presses into developer actions. The object is an input listener from
 * construction to destruction, and each press goes to at most one handler: the level keys while a
 * level accepts them, otherwise the world map keys if the map is shown. The handlers keep no state
 * of their own: switches live in the settings, volumes and progress in the profiles, level changes
 * go through the career flow and the rest through the host.
 */
#include "game/app/DeveloperHotkeys.h"

#include "framework/app/KeyCodes.h"
#include "game/app/career/CareerFlow.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/GameSettings.h"

#include <algorithm>

namespace
{

// Resource indices for the amount lists handed to the host.
constexpr int kFood = 0;
constexpr int kGold = 1;
constexpr int kWood = 2;

// The level keys that only flip a developer switch.
struct SwitchKey
{
    int key;
    int index;
};
// Virtual-key codes of digits and letters equal their upper-case ASCII characters, so plain
// character literals match. Switches 8 and 9 are missing here because the world map keys toggle
// them.
constexpr SwitchKey kLevelSwitchKeys[] = {
    {'0', 0}, {'Q', 1}, {'S', 2}, {'9', 3}, {'G', 5}, {'Z', 6}, {'H', 7},
};

} // namespace

DeveloperHotkeys::DeveloperHotkeys(GameServices& services, CareerFlow& career,
                                   GameSettings& settings, DeveloperHotkeysHost& host,
                                   PlayerProfiles& profiles)
    : services(services), career(career), settings(settings), host(host), profiles(profiles)
{
    services.AddInputListener(this, false);
}

std::unique_ptr<DeveloperHotkeys>
DeveloperHotkeys::CreateIfEnabled(bool cheatsEnabled, GameServices& services, CareerFlow& career,
                                  GameSettings& settings, DeveloperHotkeysHost& host,
                                  PlayerProfiles& profiles)
{
    if (!cheatsEnabled)
        return nullptr;
    return std::make_unique<DeveloperHotkeys>(services, career, settings, host, profiles);
}

DeveloperHotkeys::~DeveloperHotkeys()
{
    services.RemoveInputListener(this);
}

void DeveloperHotkeys::Toggle(int index)
{
    settings.SetDeveloperSwitch(index, !settings.IsDeveloperSwitchOn(index));
}

// Without a current profile this gives 0, so Back has no earlier level to go to.
int32_t DeveloperHotkeys::GetCurrentCareerLevel() const
{
    const PlayerProfile* profile = profiles.GetCurrentProfile();
    return profile != nullptr ? profile->currentCareerLevel : 0;
}

// The running-level test must stay first: short-circuiting then keeps the host from being asked
// about a level that does not exist.
bool DeveloperHotkeys::InLevelMode()
{
    return career.HasRunningLevel() && !host.IsMenuLevel() && !host.AreLevelUpdatesBlocked() &&
           !host.IsLevelFadeRunning();
}

// A blocked, fading or menu level does not swallow the key; it can still reach the world map
// handler.
void DeveloperHotkeys::OnKeyDown(int key)
{
    if (InLevelMode())
        OnLevelKey(key);
    else if (host.IsGlobalMapShown())
        OnGlobalMapKey(key);
}

void DeveloperHotkeys::OnLevelKey(int key)
{
    // Switch keys are matched first and return, so a case below for one of these keys would never
    // run.
    for (const SwitchKey& s : kLevelSwitchKeys)
        if (s.key == key)
        {
            Toggle(s.index);
            return;
        }

    // Taken once, before any case releases the level.
    const int current = GetCurrentCareerLevel();
    switch (key)
    {
    case platform::Key::Back:
        if (host.IsCareerLevel() && current > 0)
        {
            career.ReleaseLevel();
            career.StartLevel({.index = current - 1, .kind = LevelKind::Career});
        }
        break;
    case platform::Key::Return:
        // The last index is the count minus one: with 10 levels, 8 moves on to 9, and 9 stays
        // where it is.
        if (host.IsCareerLevel() && current < host.GetCareerLevelCount() - 1)
        {
            career.ReleaseLevel();
            career.StartLevel({.index = current + 1, .kind = LevelKind::Career});
        }
        break;
    case platform::Key::Left:
        host.ClickHudButton(0);
        break;
    case platform::Key::Up:
    case platform::Key::Down:
        host.ClickHudButton(1);
        break;
    case platform::Key::Right:
        host.ClickHudButton(3);
        break;
    case '1':
        host.AddVillagers(2);
        break;
    case '2':
        host.ChangeResources(AmountList(kFood, 100));
        break;
    case '3':
        host.ChangeResources(AmountList(kGold, 100));
        break;
    case '4':
        host.ChangeResources(AmountList(kWood, 100));
        break;
    case '6':
    {
        // One list holds all three amounts, so the host gets a single change.
        AmountList all(kFood, 5000);
        all.Add(kGold, 5000);
        all.Add(kWood, 5000);
        host.ChangeResources(all);
        break;
    }
    case 'M':
        // Judged by the sound volume alone.
        if (profiles.GetSoundVolume() > 1)
        {
            profiles.SetSoundVolume(0);
            profiles.SetMusicVolume(0);
        }
        else
        {
            // The volumes from before muting are not remembered; these fixed ones come back. A
            // sound volume of 1 already counts as muted.
            profiles.SetSoundVolume(100);
            profiles.SetMusicVolume(90);
        }
        break;
    case 'R':
    {
        // Kind and index are read, and the stats written, while the level still runs; after the
        // release there is nothing left to ask about.
        const bool careerLevel = host.IsCareerLevel();
        const int32_t level = careerLevel ? current : host.GetCurrentSandboxLevel();
        career.WriteLevelStats("RESTART");
        career.ReleaseLevel();
        career.StartLevel(
            {.index = level, .kind = careerLevel ? LevelKind::Career : LevelKind::Sandbox});
        break;
    }
    case 'W':
        host.SetLevelWon();
        break;
    // Each volume key moves by 5 and is clamped to 0 to 100: 98 goes up to 100, 3 goes down to 0.
    // Multiply and Divide change the music, Add and Subtract the sound.
    case platform::Key::Multiply:
        profiles.SetMusicVolume(std::max(profiles.GetMusicVolume() - 5, 0));
        break;
    case platform::Key::Add:
        profiles.SetSoundVolume(std::min(profiles.GetSoundVolume() + 5, 100));
        break;
    case platform::Key::Subtract:
        profiles.SetSoundVolume(std::max(profiles.GetSoundVolume() - 5, 0));
        break;
    case platform::Key::Divide:
        profiles.SetMusicVolume(std::min(profiles.GetMusicVolume() + 5, 100));
        break;
    case platform::Key::F5:
        career.SaveCurrentLevel();
        break;
    case platform::Key::F8:
        career.ReleaseLevel();
        career.StartLevel({.index = current, .kind = LevelKind::Career, .fromSave = true});
        break;
    case platform::Key::Backslash:
        host.SkipToLevelEnd();
        break;
    default:
        break;
    }
}

// F8 has another meaning here than in a level: it completes the career, and F9 resets it.
void DeveloperHotkeys::OnGlobalMapKey(int key)
{
    switch (key)
    {
    case '0':
        Toggle(9);
        break;
    case 'F':
        Toggle(8);
        break;
    case platform::Key::F8:
    {
        PlayerProfile* profile = profiles.GetCurrentProfile();
        if (profile == nullptr)
            break;
        // A completed count equal to the number of levels marks the whole career as done. It is
        // set before the map is shown again, because the map rebuilds its pins then.
        profile->numCareerLevelsCompleted = host.GetCareerLevelCount();
        profiles.SavePlayerProfiles();
        host.ReshowGlobalMap();
        break;
    }
    case platform::Key::F9:
    {
        PlayerProfile* profile = profiles.GetCurrentProfile();
        if (profile == nullptr)
            break;
        // Both numbers go back together, so the current level cannot lie beyond the completed
        // ones.
        profile->numCareerLevelsCompleted = 0;
        profile->currentCareerLevel = 0;
        profiles.SavePlayerProfiles();
        host.ReshowGlobalMap();
        host.DeleteMenuLevelSave();
        break;
    }
    default:
        break;
    }
}
