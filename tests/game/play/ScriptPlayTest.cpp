// The storyteller's demo level in the program a player starts: the
// storyteller asks to be clicked, tells his story in the character dialogs
// with the portraits, and patrols until the flag he waits for is set; the
// level left for the map in the middle of his script and played again from
// the map goes on with the script where it was.
#include "PlayScript.h"

#include "game/level/LevelDialogs.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "game/scripts/LevelNpcs.h"
#include "game/scripts/LevelScript.h"
#include "game/scripts/LevelScriptServices.h"
#include "game/scripts/Npc.h"
#include "game/ui/DialogManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace play;

namespace
{

// Ann stands before the storyteller's career level: the map's Play button
// takes her back to it.
const char* const kAnnBeforeTheStoryteller =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Profiles currentID=\"0000A001\">\n"
    "  <Player name=\"Ann\" uid=\"0000A001\" numCareerLevelsCompleted=\"4\" "
    "currentCareerLevel=\"4\" trophies=\"0,0,0,0,0,0,0,0,0,0,0,0\" isWindowed=\"false\" "
    "soundVolume=\"100\" musicVolume=\"90\" profileVersion=\"2\">\n"
    "  </Player>\n"
    "</Profiles>\n";

// The storyteller, among the level's characters (a listener waits beside him).
Npc* Storyteller(LevelScreen* level)
{
    return level != nullptr ? level->GetNpcs().Find("BullSpear") : nullptr;
}

int32_t TopAction(const Npc* npc)
{
    return npc->GetCommands().IsEmpty() ? -1 : npc->GetTopCommand().action;
}

bool WaitsOnTheFlag(const Npc* npc)
{
    const CreatureCommand* parked = npc->GetPendingWait();
    return parked != nullptr && parked->action == ScriptAction::WaitFlag &&
           parked->texts[0] == String("go");
}

} // namespace

TEST(ScriptPlay, TheStorytellerTellsHisStoryAndTheSavedLevelGoesOnWithIt)
{
    PlayDriver game("-level Storyteller");
    game.PlaceUserFile("profiles.xml", kAnnBeforeTheStoryteller);
    LevelScreen* level = StartLevel(game);
    ASSERT_NE(level, nullptr);
    Npc* teller = Storyteller(level);
    ASSERT_NE(teller, nullptr);
    EXPECT_EQ(teller->GetName(), String("BullSpear"));
    // The first lines run at once; he shows his "!", whose sound plays, and
    // waits to be clicked.
    ASSERT_TRUE(game.RunUntil([&] { return TopAction(teller) == ScriptAction::WaitClick; }, 100));
    const std::vector<std::string> sounds = game.SoundsPlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Sounds/NPCShowIcon"), sounds.end());
    // The hint overlay swallows the pointer in the level's first second.
    game.Frames(120);
    const Vector2 at = teller->GetMapPosition();
    game.Click(static_cast<int>(at.x), static_cast<int>(at.y) - 25);
    DialogManager* dialogs = level->GetDialogs().GetManager();
    ASSERT_NE(dialogs, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return dialogs->IsSpeaking("BullSpear"); }, 200));
    EXPECT_TRUE(dialogs->IsCharacterShown("HeadFamily2"));
    // The portraits slide in and the first line is spelled out.
    game.Frames(90);
    EXPECT_TRUE(game.MatchesPicture("script_dialog"));

    // Two clicks take the two lines away; the storyteller then starts the
    // goal, sets his flag and patrols until "go".
    for (int line = 0; line < 2; ++line)
    {
        game.Click(512, 400);
        game.Frames(60);
    }
    ASSERT_TRUE(game.RunUntil([&] { return level->GetScriptServices().HasFlag("told"); }, 300));
    EXPECT_TRUE(WaitsOnTheFlag(teller));
    Goal* story = level->GetGoals().FindById("story");
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(story->IsStarted());
    game.Frames(100);

    // Left for the map in the middle of the script, the level is saved...
    ASSERT_TRUE(LeaveThroughTheGameMenu(game, level));
    ASSERT_TRUE(game.RunUntil([&] { return OnMap(game); }, 500));
    EXPECT_GE(game.ReadUserFile("0000A001/Storyteller.sav").size(), 100u);

    // ...and played again from the map it goes on where it was.
    game.Frames(150);
    game.Click(kMapPlay.x, kMapPlay.y);
    ASSERT_TRUE(game.RunUntil([&] { return InLevel(game); }, 1500));
    LevelScreen* again = game.App().GetRunningLevel();
    Npc* back = Storyteller(again);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(again->GetScriptServices().HasFlag("told"));
    EXPECT_TRUE(WaitsOnTheFlag(back));
    ASSERT_NE(again->GetGoals().FindById("story"), nullptr);
    EXPECT_TRUE(again->GetGoals().FindById("story")->IsStarted());
    game.Frames(30);
    EXPECT_TRUE(WaitsOnTheFlag(back)) << "the patrol goes on";

    again->GetScriptServices().SetFlag("go");
    ASSERT_TRUE(game.RunUntil([&] { return !again->GetScriptServices().HasFlag("told"); }, 100));
    EXPECT_EQ(back->GetPendingWait(), nullptr);
    for (const std::string& line : game.LogLines())
    {
        EXPECT_EQ(line.find("Unknown script command"), std::string::npos) << line;
        EXPECT_EQ(line.find("level script"), std::string::npos) << line;
    }
}
