#pragma once
// A scripted character of a level: it stands, walks and talks as its level
// script says. The script is its command stack (the first line on top); most
// commands act at once and end, waits stay on top until what they wait for
// happens, and a patrol or panic keeps the character walking while the wait
// after it is parked aside. Over its head the character shows a popup: a
// "!" that asks the player to click it, a smile, a panic sign, the talking
// sign while the dialogs let it speak, or a speech bubble with a text.
//
// The script's language is game/scripts/LevelScript.h; the executor is in
// game/scripts/NpcScript.cpp.
#include "framework/core/String.h"
#include "game/creatures/Creature.h"

#include <array>
#include <memory>
#include <vector>

class Goal;
class ParticleEmitter;
class TextLabel;
class Stovik;

// The class numbers of the level file's "class" names.
namespace NpcClass
{
inline constexpr int Farmer = 0;
inline constexpr int Woman = 1;
inline constexpr int ShamanMask = 6;
inline constexpr int BullSpear = 7;
inline constexpr int HeadFamily1 = 8;
inline constexpr int HeadFamily2 = 9;
inline constexpr int GreedyLeader = 10;
inline constexpr int Enemy = 14;
inline constexpr int Count = 15;
} // namespace NpcClass

class Npc : public Creature
{
public:
    // `npcClass` outside 0..14 gives a character without animations.
    explicit Npc(int npcClass);
    ~Npc() override;

    // ---- the script (game/scripts/NpcScript.cpp)
    // Replaces the whole command stack by the script's commands, fitted to
    // the grid of the character's level when it has one.
    void ParseScript(const WString& text);
    // Starts the top command; runs of commands that end at once run in one
    // go, one after the other (never nested deeper than a patrol).
    void ProcessCommand() override;
    void MoveStep(float dt) override;
    // Whether a goal, trigger, dialog or flag wait is over (false for every
    // other command).
    bool IsWaitDone(CreatureCommand& command);
    // Ends the parked wait and the patrol or panic that parked it; the
    // script goes on after the wait.
    void ResumeAfterWait();
    // The level's new villagers arrive while the parked wait is "waithouse":
    // the character becomes one of them. Returns the villager (on the level).
    Stovik* SpawnVillager();
    const CreatureCommand* GetPendingWait() const
    {
        return parkedWaitActive ? &parkedWait : nullptr;
    }

    // ---- the character (game/creatures/Npc.cpp)
    void OnUpdate(float dt) override;
    void OnHide() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    void DrawEntity(Canvas* canvas) override;
    void DrawOverlay(Canvas* canvas) override;
    void OnClick(float x, float y, int button) override;
    void OnStep(int frameIndex) override;
    // Starts the script. A character restored from a save is already
    // running its command where it was: starting that command again would
    // move it onto whole pixels, re-roll its pose or push a second patrol
    // step, and the level would no longer save what it read.
    void OnLevelStart() override;
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;
    float GetMoveSpeed() override;
    AnimationSequence* GetCurrentAnimation() override;
    AnimationSequence* GetLightAnimation() override;

    // Kind 0 to 9 (ScriptPopup); the text key is read for kind 9 only.
    void ShowPopup(int kind, const String& textKey, bool red);

    int GetNpcClass() const { return npcClass; }
    const String& GetClassName() const { return className; }
    void SetClassName(const String& name) { className = name; }
    void SetIdleVariant(int variant) { idleVariant = variant; }
    const std::vector<Goal*>& GetLinkedGoals() const { return linkedGoals; }
    void LinkGoal(Goal* goal);
    bool IsGoalLinked(const Goal* goal) const;
    // The character's class says "Sounds/NPCTalkHi", "...Greetings",
    // "...HeyYou" or nothing.
    const char* GetTalkSound() const;

private:
    struct Animations
    {
        std::array<AnimationSequence*, 4> run{};
        std::array<AnimationSequence*, 4> walk{};
        std::array<AnimationSequence*, 4> idle{};
        AnimationSequence* idleTurn = nullptr; // "Idle_02/4"
        std::array<AnimationSequence*, 4> lightRun{};
        std::array<AnimationSequence*, 4> lightWalk{};
        std::array<AnimationSequence*, 4> lightIdle{};
    };
    void FindAnimations();
    // The executor's steps (NpcScript.cpp).
    void RunTopCommand();
    // Pops the top command; an emptied stack gets its endless wait.
    void EndCommand();
    void StartPatrol(int32_t stepAction);
    void PatrolStep();
    void GoTo(int32_t moveAction);
    void CreateScriptBuilding(const CreatureCommand& command);
    void PlacePopupEmitter();
    // The villager "spawn" and the "waithouse" change make.
    Stovik* MakeVillagerHere();

    String className;
    int npcClass;
    Animations animations;
    int popupKind = 0;
    int leavingPopupKind = 0;
    std::unique_ptr<TextLabel> popupLabel;
    String popupTextKey;
    int popupRed = 0;
    int bubbleSize = 0;
    bool blinking = false;
    bool blinkShown = false;
    float blinkTimer = 0.0f;
    float popupScale = 0.0f;
    bool ignoreTalkIdle = false;
    bool startPending = true;
    float cheerTimer = 0.0f;
    float scale;
    bool parkedWaitActive = false;
    CreatureCommand parkedWait;
    std::vector<Goal*> linkedGoals;
    std::unique_ptr<ParticleEmitter> popupEmitter;
    int idleVariant = 0;
    float pulseTimer = 0.0f;
    bool popupSoundPlayed = false;
    float talkTimer = 0.0f;
    // The executor runs one command at a time: a command that ends while
    // another runs asks for the next round instead of nesting.
    bool processing = false;
    // Read from a save and not started since.
    bool restored = false;
    bool processAgain = false;
};
