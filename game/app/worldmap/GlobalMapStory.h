#pragma once
// The short piece of story the world map tells when a showing follows the
// completion of certain career stages: character lines with portraits, fed
// one after the other to the map's dialog manager, each paired with a
// tutorial arrow of the level panel that points at what the line talks
// about, while the fog clears around a place the story mentions. A story
// lives for one showing: queued when the map is shown, fed while it is
// shown, ended by its last line, by Play or by Back.
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"

#include <cstdint>

class DialogManager;
class GlobalMapHost;
class GlobalMapScreen;

class GlobalMapStory
{
public:
    // The slot height of the portraits the map puts up.
    static constexpr int PortraitSlotY = 660;
    // At the first stage the first line waits this much longer, after the
    // new pin has finished appearing.
    static constexpr float FirstStageDelay = 7.0f;

    // The map owns the story and the dialog manager; both outlive it.
    GlobalMapStory(GlobalMapScreen& map, GlobalMapHost& host, DialogManager& dialogs);

    // A new showing: the lists, the current speaker and the fog target are
    // forgotten and the timer starts again.
    void Reset();
    // Queues the lines and arrows of the stage the profile has reached.
    void QueueStageLines();
    // One frame of the story while it is pending.
    void Update(float dt);
    // Play was clicked: the characters leave and the story ends; the lists
    // stay until the next showing.
    void InterruptForPlay();
    // Back was clicked while a story was pending.
    void InterruptForBack();

    bool IsPending() const { return pending; }
    float GetDialogTimer() const { return dialogTimer; }
    int32_t GetFogTarget() const { return fogTarget; }
    const String& GetCurrentSpeaker() const { return currentSpeaker; }
    int GetQueuedLineCount() const { return texts.GetCount(); }

private:
    void AddLine(const char* speaker, const char16_t* textKey);
    void AddPinArrow(int level, float offsetX);
    bool FeedLine();
    void FadeStoryFog();
    void End();

    GlobalMapScreen& map;
    GlobalMapHost& host;
    DialogManager& dialogs;
    float dialogTimer = 0;
    // Parallel lists: entry i of each describes line i. Every line the table
    // queues has the empty condition (it may be shown at once).
    Array<String> conditions;
    Array<WString> texts;
    Array<String> speakers;
    bool pending = false;
    bool lineShown = false;
    String currentSpeaker;
    int32_t fogTarget = -1;
};
