// The career's level "Storyteller" as a player wins it: the storyteller
// asks to be clicked and tells the first part of his story in the character
// dialogs, which the player clicks through; a listener then wants the rest,
// and his click lets the storyteller go on through every word of his script,
// pausing the game for one more line. Then the player has the second hut
// built, whose people make the six the story asks for.
#include "CareerLevels.h"

#include "game/buildings/Building.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelScreen.h"
#include "game/scripts/LevelNpcs.h"
#include "game/scripts/LevelScript.h"
#include "game/scripts/Npc.h"
#include "game/ui/DialogManager.h"
#include "game/ui/LevelFlow.h"

#include <gtest/gtest.h>

#include <string>

using namespace play;

namespace
{

constexpr int kWinFrameLimit = 3000;
// Frames a character may take to reach the line that waits for the player.
constexpr int kScriptFrameLimit = 1500;
// Clicks that take a dialog's lines away, at most.
constexpr int kDialogClickLimit = 8;
// A point on the dialogs' text box, where a click takes a line away.
constexpr Spot kDialogBox{480, 320};

Npc* NamedNpc(const LevelScreen& level, const char* name)
{
    return level.GetNpcs().Find(name);
}

int32_t TopAction(const Npc& npc)
{
    return npc.GetCommands().IsEmpty() ? -1 : npc.GetTopCommand().action;
}

// The character shows its "!" and waits; the player clicks it where it
// stands (its feet are its map position, its body above them).
testing::AssertionResult ClickWhenItAsks(PlayDriver& game, const Npc& npc)
{
    if (!game.RunUntil([&] { return TopAction(npc) == ScriptAction::WaitClick; },
                       kScriptFrameLimit))
        return testing::AssertionFailure() << npc.GetName().c_str() << " never asked for a click";
    const Vector2 at = npc.GetMapPosition();
    game.Click(static_cast<int>(at.x), static_cast<int>(at.y) - 25);
    if (!game.RunUntil([&] { return TopAction(npc) != ScriptAction::WaitClick; }, 10))
        return testing::AssertionFailure() << "the click on " << npc.GetName().c_str() << " missed";
    return testing::AssertionSuccess();
}

// Once the character waits on its dialog, each click takes a line away
// until the dialog is over and the character goes on.
testing::AssertionResult ClickThroughTheDialog(PlayDriver& game, const DialogManager& dialogs,
                                               const Npc& speaker)
{
    const auto waits = [&] { return TopAction(speaker) == ScriptAction::WaitDialog; };
    if (!game.RunUntil([&] { return waits() && dialogs.IsActive(); }, kScriptFrameLimit))
        return testing::AssertionFailure() << speaker.GetName().c_str() << " never spoke";
    for (int click = 0; click < kDialogClickLimit && waits(); ++click)
    {
        // The line is spelled out before a click takes it away.
        game.Frames(60);
        game.Click(kDialogBox.x, kDialogBox.y);
        game.Frames(2);
    }
    if (waits())
        return testing::AssertionFailure() << speaker.GetName().c_str() << "'s dialog did not end";
    return testing::AssertionSuccess();
}

} // namespace

testing::AssertionResult career::WinStoryteller(PlayDriver& game, LevelScreen& level)
{
    Npc* teller = NamedNpc(level, "BullSpear");
    Npc* listener = NamedNpc(level, "Listener");
    Building* site = NamedBuilding(level, "hutSite");
    DialogManager* dialogs = level.GetDialogs().GetManager();
    if (teller == nullptr || listener == nullptr || site == nullptr || dialogs == nullptr)
        return testing::AssertionFailure()
               << "the storyteller, the listener or the site is missing";
    if (testing::AssertionResult fast = ChooseHighestSpeed(game, level); !fast)
        return fast;

    // The first part of the story.
    testing::AssertionResult step = ClickWhenItAsks(game, *teller);
    if (step)
        step = ClickThroughTheDialog(game, *dialogs, *teller);
    // The listener wants the rest; the storyteller goes on and pauses the
    // game for one more line.
    if (step)
        step = ClickWhenItAsks(game, *listener);
    if (step)
        step = ClickThroughTheDialog(game, *dialogs, *teller);
    if (!step)
        return step;
    if (!game.RunUntil([&] { return !level.GetFlow().IsGamePaused(); }, kScriptFrameLimit))
        return testing::AssertionFailure() << "the game stayed paused after the last line";

    // The second hut: its site calls its builders.
    ClickOn(game, *site);
    if (!game.RunUntil([&] { return site->GetState() == BuildingAction::Construct; }, 50))
        return testing::AssertionFailure() << "the click on the hut site called nobody";
    return PlayUntilWon(game, level, kWinFrameLimit);
}
