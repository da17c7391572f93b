#pragma once
// The widgets of the folders above the level that the level's core makes and
// owns: the screen fade and the level-end fireworks (game/decor), the dialog
// manager and the award popup (game/ui). Each is made and deleted beside its
// class, so that the core owns them without their definitions; it asks the
// dialog manager through DialogManagerLink (DialogLevel.h) and the award
// popup through AwardPopupLink.
#include "framework/core/Vector2.h"

#include <cstdint>
#include <memory>

class AwardHost;
class AwardPopup;
class DialogLevel;
class DialogManager;
class DialogManagerLink;
class EffectsLevelHost;
class FadeListener;
class GameServices;
class GameSettings;
class ParticleEmitter;
class ScreenFade;
class TrophyHost;

struct LevelWidgetDeleter
{
    void operator()(AwardPopup* widget) const;
    void operator()(DialogManager* widget) const;
    void operator()(ParticleEmitter* widget) const;
    void operator()(ScreenFade* widget) const;
};

template <class W>
using LevelWidget = std::unique_ptr<W, LevelWidgetDeleter>;

// The award popup's two hosts are optional (null: no pause, no trophies
// animation).
LevelWidget<AwardPopup> MakeLevelAwardPopup(GameServices& services, AwardHost* awards,
                                            TrophyHost* trophies);
LevelWidget<DialogManager> MakeLevelDialogManager(GameServices& services,
                                                  const GameSettings& settings, DialogLevel* level);
// A firework of the level's end (a particle preset), not started.
LevelWidget<ParticleEmitter> MakeLevelFirework(GameServices& services, EffectsLevelHost& level,
                                               int32_t preset);
LevelWidget<ScreenFade> MakeLevelScreenFade(GameServices& services, FadeListener* listener);

// What the level's core asks of its award popup.
class AwardPopupLink
{
public:
    // The popup shows the item won, flying from `start`.
    virtual void ShowNewItem(int item, Vector2 start) = 0;

protected:
    ~AwardPopupLink() = default;
};

// Defined beside the classes.
AwardPopupLink& LinkOf(AwardPopup& popup);
DialogManagerLink& LinkOf(DialogManager& manager);
