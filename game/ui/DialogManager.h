#pragma once
// The story teller: characters appear as portraits at the screen sides and
// their lines are shown one at a time in a speech bubble beside the speaker,
// with a talking mouth, emotions and eye blinks. Each line waits for its
// condition (a click, a construction or goal event of the level, a named
// event condition, a tutorial step) before the next one comes up. The level
// owns one manager and the world map another, without a level.
#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"
#include "framework/gui/Widget.h"
#include "game/level/DialogLevel.h"

#include <cstdint>
#include <memory>
#include <vector>

class GameServices;
class GameSettings;
class GameStateDump;
class Bitmap;
class DialogManager;
class TextLabel;

enum class DialogConditionKind : int32_t
{
    Click = 0,
    ToolActivated = 1,
    Placed = 2,
    Constructed = 3,
    Selected = 4,
    GoalCompleted = 5,
    Trigger = 6,
    TutorialHO = 7,
    TutorialGM = 8,
};

// The kind named by the condition's prefix (ignoring case); the argument is
// the rest of the text. Empty or unknown prefixes are Click.
DialogConditionKind ParseDialogCondition(const String& condition, String& argument);

struct DialogLine
{
    String character;
    WString text;
    String condition;
    bool waitingDots = false;
};

struct DialogCharacter
{
    String name;
    // portrait, sad, happy, smile, wonder, closed eyes, talk 1 to talk 6
    Bitmap* images[12] = {};
    int talkFrame = -1;
    int emotion = -1;
    int slotY = 650;
    bool right = false;
    int talkCount = 0;
    float blinkTimer = 0.0f;
    bool visible = false;
    float alpha = 0.0f;
};

struct BubbleLine
{
    float x = 0.0f;
    float y = 0.0f;
    Color color = Color::White();
    WString text;
};

struct TalkStep
{
    int frame = -1;
    float duration = 0.0f;
};

class DialogManager : public Widget, public DialogManagerLink
{
public:
    // The level may be null: the world map has none. Developer switch 2
    // shows the portraits and bubbles at once.
    DialogManager(GameServices& services, const GameSettings& settings, DialogLevel* level);
    ~DialogManager() override;

    void ShowCharacter(const String& name, int slotY, bool right);
    void HideCharacter(const String& name);
    void HideAll();
    bool IsCharacterShown(const String& name) const;
    bool IsSpeaking(const String& name) const;
    bool IsActive() const override { return speaker.GetLength() > 0; }
    bool HasQueuedLines() const { return !queue.empty(); }
    void QueueDialog(const String& character, const WString& text, const String& condition,
                     bool waitingDots);
    void QueueClickDialog(const String& character, const WString& text);
    void ShowHint(const String& character, const WString& text);
    virtual bool OnTutorialStep(const String& name);
    void EndWait();
    DialogCharacter* FindCharacter(const String& name);
    const DialogCharacter* FindCharacter(const String& name) const;
    DialogCharacter* GetCharacter(const String& name);

    // Level events: construction event codes 0, 1, 3 and 12 for a building of
    // that entity name and type name; goal event 0 for the goal of that id.
    void OnConstructionEvent(int event, const String& entityName, const String& typeName) override;
    void OnGoalEvent(int event, const String& goalId) override;

    // The talk schedule of a line; returns the emotion of its emoticon (-1
    // without) and strips the emoticon from the text.
    int PrepareTalk(WString& text, int talkCount);
    void LayoutBubble(const WString& text, int width, int height);

    // The manager's block of the level's save: the current line and the
    // queued ones, current first, each as its character, text, condition and
    // waiting-dots byte after an int count; then an int count of characters,
    // each a visible byte followed, for a visible one only, by its name, slotY
    // and side byte. Just an int 0 when no line is current and none is
    // queued, and while a hidden-object screen is open (the level passes
    // that: its tutorial lines belong to the screen, which is not saved).
    void WriteDump(GameStateDump& dump, bool hiddenObjectScreenActive) const override;
    // Queues the saved lines (the interrupted one is shown again from its
    // start) and shows the saved visible characters where they stood. Throws
    // the dump's read error on a short block and then changes nothing.
    void ReadDump(GameStateDump& dump) override;
    Widget& GetWidget() override { return *this; }

    void OnShow() override;
    void OnHide() override;
    void OnMouseDown(float x, float y, int button) override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;

    DialogConditionKind GetKind() const { return kind; }

private:
    GameServices& services;
    const GameSettings& settings;
    void NextLine();

    DialogLevel* level = nullptr;
    String speaker;
    std::vector<DialogCharacter> characters;
    std::vector<DialogLine> queue;
    std::vector<BubbleLine> bubbleLines;
    DialogLine current;
    // The current line as it was queued: the emoticon its talk schedule takes
    // off the shown text stays here, so a restored line keeps its face.
    DialogLine currentAsQueued;
    float hitTestDelay = 0.3f;
    bool waiting = false;
    float bubble = 0.0f;
    DialogConditionKind kind = DialogConditionKind::Click;
    String argument;
    DialogEventCondition* condition = nullptr;
    String hintCharacter;
    WString hintText;
    WString clickText;
    Bitmap* hintPortrait = nullptr;
    std::unique_ptr<TextLabel> hintLabel;
    bool hintShowing = false;
    float hintAlpha = 0.0f;
    float hintTimer = 0.0f;
    float bubbleSpeed = 5.0f;
    float portraitSpeed = 2.0f;
    std::vector<TalkStep> talk;
    float clock = 0.0f;
    bool listening = false;
};
