#pragma once
// The dialog manager (game/ui), a widget of a folder above the level that the
// level's core makes and owns. It is made and deleted beside its class, so
// that the core owns it without its definition; the core asks it through
// DialogManagerLink (DialogLevel.h).
#include <memory>

class DialogLevel;
class DialogManager;
class DialogManagerLink;
class GameServices;
class GameSettings;

struct LevelWidgetDeleter
{
    void operator()(DialogManager* widget) const;
};

template <class W>
using LevelWidget = std::unique_ptr<W, LevelWidgetDeleter>;

LevelWidget<DialogManager> MakeLevelDialogManager(GameServices& services,
                                                  const GameSettings& settings, DialogLevel* level);

// Defined beside the class.
DialogManagerLink& LinkOf(DialogManager& manager);
