// Running a scripted character's level script: every command's effect, the
// waits and what ends them, patrol and panic with their parked wait, and the
// character's change into a villager.
#include "framework/core/Random.h"
#include "framework/text/TextTable.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/ValueParsers.h"
#include "game/buildings/Building.h"
#include "game/buildings/HiddenObjectBuilding.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Stovik.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/EventCondition.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "game/scripts/LevelScript.h"
#include "game/scripts/LevelScriptServices.h"
#include "game/scripts/Npc.h"
#include "game/ui/DialogManager.h"
#include "game/ui/LevelFlow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// The place the sphinx of "createsphinx" stands on.
constexpr int kSphinxColumn = 7;
constexpr int kSphinxRow = 12;
// The hidden-object buildings.
constexpr int kFirstHiddenObjectType = BuildingType::Ship;
constexpr int kLastHiddenObjectType = BuildingType::UFO;
// Bounds the random search in PatrolStep, so a rectangle with no suitable square cannot hold up
// the frame forever.
constexpr int kPatrolPointTries = 100;

// The waits a patrol or panic parks aside.
bool IsParkableWait(int32_t action)
{
    return action == CreatureAction::Wait || action == ScriptAction::WaitClick ||
           action == ScriptAction::WaitHouse || action == ScriptAction::WaitGoal ||
           action == ScriptAction::WaitTrigger || action == ScriptAction::WaitFlag;
}

// The time of -1 marks a wait that does not run out. It is the command a character is left with
// when its script is finished.
CreatureCommand EndlessWait()
{
    return CreatureCommand(CreatureTask::Idle, nullptr, false, CreatureAction::Wait, -1.0f, 0,
                           false, 0.0f, 0.0f);
}

// Returns a separate list of pointers, so callers can change buildings without walking the level's
// own list meanwhile. Grid buildings of other types are left out.
std::vector<Building*> BuildingsOf(LevelScreen& level)
{
    std::vector<Building*> out;
    for (GridBuilding* standing : level.GetBuildings())
        if (auto* building = dynamic_cast<Building*>(standing))
            out.push_back(building);
    return out;
}

// Relies on the hidden-object types being numbered without a gap between the two ends, both
// included.
bool IsHiddenObjectBuilding(const Building& building)
{
    return building.GetKindType() >= kFirstHiddenObjectType &&
           building.GetKindType() <= kLastHiddenObjectType;
}

// The script's activateItem and deactivateItem name piles, chests and pile
// emitters as well as enemy emitters.
void SetItemsActive(LevelScreen& level, const String& name, bool active)
{
    level.GetCollectables().SetActive(name, active);
    level.GetEnemies().SetEmittersActive(name, active);
}

} // namespace

// Loads the commands without starting them; ProcessCommand does that later.
void Npc::ParseScript(const WString& text)
{
    std::vector<CreatureCommand> parsed = ParseLevelScript(text);
    // Without a level there is no grid to fit to, so coordinates stay as written. That is why the
    // effects below guard against values off the grid.
    if (level != nullptr)
        ValidateLevelScript(parsed,
                            ScriptGrid{level->GetGrid().GetWidth(), level->GetGrid().GetHeight()});
    // The script is the whole program: even the bottom wait goes.
    commands.RemoveAll();
    // Each Add goes on top, so the last element of the parsed list is the command that runs first.
    for (const CreatureCommand& command : parsed)
        commands.Add(command);
}

void Npc::ProcessCommand()
{
    // Reached when a command ends while it is still being run. Noting the request and returning
    // keeps the call depth flat, however many instant commands follow each other.
    if (processing)
    {
        processAgain = true;
        return;
    }
    processing = true;
    do
    {
        // Cleared before the round, so only a request made during it leads to another. With a flag
        // command above a wait, the first round sets the flag and asks again, the second starts
        // the wait, and the loop ends.
        processAgain = false;
        RunTopCommand();
    } while (processAgain);
    processing = false;
}

void Npc::RunTopCommand()
{
    if (commands.IsEmpty())
        commands.Add(EndlessWait());
    // Any newly started command cuts a cheer short.
    cheerTimer = 0.0f;
    Creature::ProcessCommand();
    // Tested again because the base call may have changed the stack.
    if (commands.IsEmpty())
        return;
    // A copy: the stack changes under the effects below.
    const CreatureCommand c = commands.Last();
    // Both helpers may be missing. Commands that need them then have no effect but still end, so
    // the script does not get stuck.
    DialogManager* dialogs = level != nullptr ? level->GetDialogs().GetManager() : nullptr;
    LevelHintOverlay* hints = level != nullptr ? level->GetHintOverlay() : nullptr;
    // A case that breaks has done its work and is ended below the switch. A case that returns
    // either leaves its command on top or has already replaced it itself.
    switch (c.action)
    {
    case CreatureAction::Wait:
        // Picks the pose once per wait: about three waits in ten use the turn sequence, if the set
        // has one.
        idleVariant = animations.idleTurn != nullptr && Random01() > 0.7f ? 1 : 0;
        return;
    // These come back to the top whenever the walk and pause they pushed are used up, and then
    // choose the next point.
    case ScriptAction::PatrolStep:
    case ScriptAction::PanicStep:
        PatrolStep();
        return;
    case ScriptAction::Patrol:
        StartPatrol(ScriptAction::PatrolStep);
        return;
    case ScriptAction::Panic:
        StartPatrol(ScriptAction::PanicStep);
        return;
    case ScriptAction::RunTo:
        GoTo(CreatureAction::Run);
        return;
    case ScriptAction::WalkTo:
        GoTo(CreatureAction::Walk);
        return;
    // These stay on top until something else ends them: MoveStep polls the goal, trigger, dialog
    // and flag waits, and OnClick ends the click wait.
    case ScriptAction::WaitClick:
    case ScriptAction::WaitHouse:
    case ScriptAction::WaitGoal:
    case ScriptAction::WaitTrigger:
    case ScriptAction::WaitDialog:
    case ScriptAction::WaitFlag:
    case ScriptAction::GrowWheat:
        return;
    case ScriptAction::ActivateGoal:
        // An id the level does not know starts nothing, and the script goes on.
        if (Goal* goal = level != nullptr ? level->GetGoals().FindById(c.texts[0]) : nullptr)
            goal->Start();
        break;
    case ScriptAction::Popup:
        if (c.number == ScriptPopup::WantTalk && level != nullptr)
        {
            // The emitter is made on first use and kept for later popups. It is attached again if
            // hiding took it off, and placed before it starts so that its stars appear over the
            // head.
            if (popupEmitter == nullptr)
                popupEmitter = std::make_unique<ParticleEmitter>(
                    level->GetServices(), level->GetEffects(), ParticlePreset::StarPopup, this);
            if (popupEmitter->GetParent() == nullptr)
                AddChild(popupEmitter.get());
            PlacePopupEmitter();
            popupEmitter->Start();
        }
        // Only the exact word makes the bubble red.
        ShowPopup(c.number, c.texts[0],
                  c.number == ScriptPopup::Text && std::string(c.texts[1].c_str()) == "redtext");
        break;
    case ScriptAction::KickAwayHumans:
        if (level != nullptr)
            level->GetScriptServices().KickAwayVillagers(
                Rect(c.values[0], c.values[1], c.values[2], c.values[3]));
        break;
    case ScriptAction::Hide:
        SetVisible(false);
        break;
    case ScriptAction::Show:
        SetVisible(true);
        break;
    case ScriptAction::SetDir:
        facingAngle = c.angle;
        break;
    case ScriptAction::SetPos:
        if (level != nullptr)
        {
            // Half the square's box is added to the converted grid point before the character is
            // moved there.
            const Vector2 box = level->GetGrid().GetSquareBox();
            SetMapPosition(level->GetGrid().GridToScreen(c.values[0], c.values[1]) + box * 0.5f);
        }
        break;
    case ScriptAction::Spawn:
        // The character itself stays and its script goes on, unlike SpawnVillager, which also ends
        // the parked wait.
        MakeVillagerHere();
        break;
    case ScriptAction::ShowDialogRight:
    case ScriptAction::ShowDialogLeft:
        if (dialogs != nullptr)
            dialogs->ShowCharacter(c.texts[0], c.number, c.action == ScriptAction::ShowDialogRight);
        break;
    case ScriptAction::HideDialog:
        if (dialogs != nullptr)
        {
            if (CompareNoCase(c.texts[0], "All") == 0)
                dialogs->HideAll();
            else
                dialogs->HideCharacter(c.texts[0]);
        }
        break;
    case ScriptAction::AddDialogText:
        if (dialogs != nullptr)
        {
            const WString text = TextTable::GetWide(c.wideTexts[0]);
            // An empty second text queues the line as a click dialog; otherwise that text is
            // handed on with the line, and the number 1 switches on the last argument.
            if (c.texts[1].IsEmpty())
                dialogs->QueueClickDialog(c.texts[0], text);
            else
                dialogs->QueueDialog(c.texts[0], text, c.texts[1], c.number == 1);
        }
        break;
    case ScriptAction::ShowHiddenObject:
        if (level != nullptr)
            for (Building* building : BuildingsOf(*level))
                if (IsHiddenObjectBuilding(*building))
                    if (auto* place = dynamic_cast<HiddenObjectBuilding*>(building))
                        place->PlayAppearEffect(false);
        break;
    case ScriptAction::HideHiddenObject:
        if (level != nullptr)
            for (Building* building : BuildingsOf(*level))
                if (IsHiddenObjectBuilding(*building))
                {
                    // At the very start the places are simply not there.
                    if (level->GetClocks().GetLevelTime() < 1.0f)
                        building->SetVisible(false);
                    else if (auto* place = dynamic_cast<HiddenObjectBuilding*>(building))
                        place->PlayAppearEffect(true);
                }
        break;
    case ScriptAction::PauseGame:
        if (level != nullptr)
            level->GetFlow().PauseGame(true);
        break;
    case ScriptAction::ResumeGame:
        if (level != nullptr)
            level->GetFlow().ResumeGame();
        break;
    case ScriptAction::FixedConstructArea:
        if (level != nullptr)
        {
            // Cut towards zero; values past the int range (a script read
            // without its grid) stop at its ends.
            const auto cut = [](float v) {
                // Converting a float outside the int range is undefined in C++, so the value is
                // limited first. 7.9 becomes 7, -2.5 becomes -2, and an infinite or undefined
                // value becomes 0.
                return static_cast<int>(
                    std::isfinite(v) ? std::clamp(std::trunc(v), -1.0e9f, 1.0e9f) : 0.0f);
            };
            level->GetProperties().SetConstructionArea(
                IntRect(cut(c.values[0]), cut(c.values[1]), cut(c.values[2]), cut(c.values[3])));
        }
        break;
    case ScriptAction::ShowHint:
        if (dialogs != nullptr)
            dialogs->ShowHint(c.texts[0], TextTable::GetWide(c.wideTexts[0]));
        break;
    case ScriptAction::AllowUserActions:
        if (level != nullptr)
            level->GetFlow().AllowUserActions(c.texts[0]);
        break;
    case ScriptAction::LevelCommand:
        if (level != nullptr)
            level->GetScriptServices().ExecuteLevelCommand(c.wideTexts[0]);
        break;
    case ScriptAction::SetLevelVar:
        if (level != nullptr)
            level->GetScriptServices().SetLevelVar(c.wideTexts[0], c.wideTexts[1]);
        break;
    case ScriptAction::SetEntityVar:
        if (level != nullptr)
            level->GetScriptServices().SetEntityVar(c.texts[0], c.texts[1], c.wideTexts[0]);
        break;
    case ScriptAction::ShowArrow:
        if (hints != nullptr)
            hints->AddArrow(c.texts[0]);
        break;
    case ScriptAction::HideArrow:
        if (hints != nullptr)
            hints->HideArrow(c.texts[0]);
        break;
    case ScriptAction::ShowHighlightRing:
        if (hints != nullptr)
            hints->AddHighlight(c.texts[0]);
        break;
    case ScriptAction::HideHighlightRing:
        if (hints != nullptr)
            hints->HideHighlight(c.texts[0]);
        break;
    case ScriptAction::ActivateItem:
        if (level != nullptr)
            SetItemsActive(*level, c.texts[0], true);
        break;
    case ScriptAction::DeactivateItem:
        if (level != nullptr)
            SetItemsActive(*level, c.texts[0], false);
        break;
    case ScriptAction::IgnoreTalkIdle:
        // Only 1 switches this on. The talking popup then no longer changes the standing pose in
        // GetCurrentAnimation.
        ignoreTalkIdle = c.ints[0] == 1;
        break;
    case ScriptAction::DropItems:
        // The items land on the character's own square; without one nothing is dropped and the
        // command still ends.
        if (level != nullptr && square != nullptr)
        {
            DropItems(ParseResourceList(c.wideTexts[0]), *square);
        }
        break;
    case ScriptAction::SetFlag:
        if (level != nullptr)
            level->GetScriptServices().SetFlag(c.texts[0]);
        break;
    case ScriptAction::UnsetFlag:
        if (level != nullptr)
            level->GetScriptServices().UnsetFlag(c.texts[0]);
        break;
    case ScriptAction::LinkNpcToGoal:
        if (level != nullptr)
            LinkGoal(level->GetGoals().FindById(c.texts[0]));
        break;
    case ScriptAction::SetDecorVisible:
        // The script gives the time in milliseconds: 1500 becomes 1.5 seconds. Any nonzero first
        // number fades the decor in.
        if (level != nullptr)
            level->GetScriptServices().FadeDecor(c.texts[0], c.ints[0] != 0,
                                                 static_cast<float>(c.ints[1]) / 1000.0f);
        break;
    case ScriptAction::SetInteractiveEntities:
        if (level != nullptr)
            level->GetScriptServices().SetInteractiveEntities(c.texts[0]);
        break;
    case ScriptAction::CreateSphinx:
    case ScriptAction::CreateBuilding:
        CreateScriptBuilding(c);
        break;
    case ScriptAction::PanicAllEnemy:
        if (level != nullptr)
            level->GetEnemies().PanicAll();
        break;
    case ScriptAction::SetSquaresVar:
        if (level != nullptr)
        {
            // Any other word changes no square, though the reachable areas are still worked out
            // again.
            const bool lock = c.wideTexts[0].CompareNoCase(u"lock") == 0;
            const bool unlock = c.wideTexts[0].CompareNoCase(u"unlock") == 0;
            LevelGrid& grid = level->GetGrid();
            // Only the squares of the grid, whatever the rectangle says.
            const int64_t c0 = std::max<int64_t>(c.ints[0], 0);
            const int64_t r0 = std::max<int64_t>(c.ints[1], 0);
            // The far ends are exclusive: column 3 with width 2 covers columns 3 and 4, and column
            // -2 with width 5 covers 0 to 2. The sum is made in 64 bits so that large script
            // numbers cannot overflow.
            const int64_t c1 = std::min<int64_t>(int64_t(c.ints[0]) + c.ints[2], grid.GetWidth());
            const int64_t r1 = std::min<int64_t>(int64_t(c.ints[1]) + c.ints[3], grid.GetHeight());
            if (lock || unlock)
                for (int64_t col = c0; col < c1; ++col)
                    for (int64_t row = r0; row < r1; ++row)
                    {
                        // Square 0 answers every look-up off the grid: it
                        // stays forbidden.
                        if (col == 0 && row == 0)
                            continue;
                        if (LevelSquare* at = grid.FindSquare(int(col), int(row)))
                        {
                            // The two properties are set as opposites: locking forbids the square
                            // and stops building on it, unlocking does the reverse whatever the
                            // square was before.
                            at->forbidden = lock;
                            at->buildable = unlock;
                        }
                    }
            // Done once after the loops, because forbidding or freeing squares changes where
            // creatures can get to.
            level->UpdateReachableAreas();
        }
        break;
    default:
        // Walks and the kinds' own actions stay; so does anything a damaged
        // save brings.
        return;
    }
    // Takes the finished command off and asks for the next one.
    EndCommand();
}

void Npc::EndCommand()
{
    // Inside a running ProcessCommand the start of the next command is only noted, and it runs
    // after the current one has returned.
    PopCommand();
    // The last command ended: the character stands waiting (the base
    // starts nothing on an empty stack).
    if (commands.IsEmpty())
        ProcessCommand();
}

// Expects column, row, state and type in that order in the command's numbers; the sphinx ignores
// them and uses its fixed place and type.
void Npc::CreateScriptBuilding(const CreatureCommand& c)
{
    if (level == nullptr)
        return;
    const bool sphinx = c.action == ScriptAction::CreateSphinx;
    const int type = sphinx ? BuildingType::Sphinx : c.ints[3];
    std::unique_ptr<Building> made = CreateBuilding(type);
    // A type that makes no building ends the attempt before anything has been added to the level.
    if (made == nullptr)
        return;
    // Left empty for the sphinx and for the other states, so the building reads its defaults.
    LevelElement element;
    if (!sphinx && c.ints[2] == ScriptBuildingState::NotConstructed)
        element.attributes.push_back({u"isConstructionRequired", u"true"});
    if (!sphinx && c.ints[2] == ScriptBuildingState::BurntOut)
        element.attributes.push_back({u"isBurnOut", u"true"});
    if (!sphinx)
        made->SetName(c.texts[0]);
    // From here on the level holds the building, so the failure path below has to go through
    // RemoveEntity instead of deleting it here.
    Building* building = made.release();
    level->AddEntity(building);
    building->ReadXml(element);
    // The building is already on the level at this point, so one that cannot stand on its place
    // must be taken off again. Only a placed building gets its placement finished.
    if (!building->PlaceAt(sphinx ? kSphinxColumn : c.ints[0], sphinx ? kSphinxRow : c.ints[1]))
    {
        level->RemoveEntity(building, true);
        return;
    }
    building->FinishPlacement();
    // Hidden and shown again: the building comes up with its appearing
    // effect.
    building->SetHidden(true);
    building->SetHidden(false);
}

void Npc::GoTo(int32_t moveAction)
{
    // Copied before the pop, since the target is still needed once the command is gone.
    CreatureCommand move = commands.Last();
    commands.Pop();
    move.action = moveAction;
    // The legs of the path are copied from this command, and -1 gives them no time limit.
    move.time = -1.0f;
    if (level != nullptr)
    {
        const Vector2 target = level->GetGrid().GridToScreen(move.values[0], move.values[1]);
        Array<Vector2> path;
        // Unreachable: the script goes on at once.
        if (FindPath(path, target.x, target.y, nullptr))
            PushPathCommands(path, move);
    }
    // Starts the first leg, or the next script command if no path was found. Called from a running
    // command, it only asks for another round.
    ProcessCommand();
}

void Npc::StartPatrol(int32_t stepAction)
{
    // Keeps the rectangle of the patrol, as the command itself is popped next.
    CreatureCommand step = commands.Last();
    step.action = stepAction;
    // The script goes on to the wait after the patrol (running everything
    // that ends at once on the way) before the patrol begins.
    EndCommand();
    // Runs the following commands here instead of leaving them to ProcessCommand, so that the wait
    // is on top before the step is pushed. For patrol, popup, click wait and flag, the popup runs,
    // the click wait is parked, and the patrol step lands above the flag command.
    while (processAgain)
    {
        processAgain = false;
        RunTopCommand();
    }
    if (!commands.IsEmpty() && IsParkableWait(commands.Last().action))
    {
        parkedWaitActive = true;
        parkedWait = commands.Last();
        // Taken off the stack, so that what lies under the patrol step is the command that follows
        // the wait. ResumeAfterWait depends on this.
        commands.Pop();
    }
    commands.Add(step);
    ProcessCommand();
}

// The step command stays on the stack beneath what it pushes, which makes the patrol repeat until
// ResumeAfterWait removes it.
void Npc::PatrolStep()
{
    const CreatureCommand step = commands.Last();
    // Pushed before the path and so lying under it: the character walks first, then pauses for 0.5
    // to 3 s, and then the step comes up again.
    commands.Add(CreatureCommand(CreatureTask::Idle, nullptr, false, CreatureAction::Wait,
                                 RandomFloat(0.5f, 3.0f), 0, false, 0.0f, 0.0f));
    if (level != nullptr)
    {
        float column = step.values[0], row = step.values[1];
        for (int i = 0; i < kPatrolPointTries; ++i)
        {
            // The values are column, row, width and height: column 10 with width 4 gives points
            // between 10 and 14. A point is taken when its square exists and holds no collectable;
            // if every try fails, the last point is used.
            column = step.values[0] + Random01() * step.values[2];
            row = step.values[1] + Random01() * step.values[3];
            const LevelSquare* at = level->GetGrid().FindSquare(int(column), int(row));
            if (at != nullptr && Collectable::FirstOnSquare(at) == nullptr)
                break;
        }
        CreatureCommand walk = step;
        // The only difference between the two steps: a patrol walks and a panic runs.
        walk.action =
            step.action == ScriptAction::PatrolStep ? CreatureAction::Walk : CreatureAction::Run;
        walk.time = -1.0f;
        const Vector2 target = level->GetGrid().GridToScreen(column, row);
        Array<Vector2> path;
        // If the point cannot be reached, only the pause remains, and a new point is tried after
        // it.
        if (FindPath(path, target.x, target.y, nullptr))
            PushPathCommands(path, walk);
    }
    ProcessCommand();
}

void Npc::MoveStep(float dt)
{
    Creature::MoveStep(dt);
    // Fills an empty stack with the endless wait, because the code below reads the top command.
    if (commands.IsEmpty())
        ProcessCommand();
    if (level == nullptr)
        return;
    if (IsWaitDone(commands.Last()))
        EndCommand();
    // The parked wait is off the stack, so its time is counted here. An endless one has a negative
    // time and is passed over, so the patrol lasts until something else ends it.
    if (parkedWaitActive && parkedWait.time > 0.0f)
    {
        parkedWait.time -= dt;
        if (parkedWait.time <= 0.0f)
            ResumeAfterWait();
    }
    // The flag is tested anew because the resume above may have ended the wait, or started another
    // patrol that parked a different one.
    if (parkedWaitActive && IsWaitDone(parkedWait))
        ResumeAfterWait();
}

// Takes the command by reference because it keeps its progress there: the condition of a trigger
// wait and whether a dialog has been seen. It therefore has to be called on the stored command,
// not on a copy.
bool Npc::IsWaitDone(CreatureCommand& command)
{
    if (level == nullptr)
        return false;
    switch (command.action)
    {
    case ScriptAction::WaitGoal:
    {
        const Goal* goal = level->GetGoals().FindById(command.texts[0]);
        // The goal is looked up at each check, and a wait for an id the level does not know does
        // not end.
        return goal != nullptr && goal->GetStatus() == GoalStatus::Met;
    }
    case ScriptAction::WaitTrigger:
        // The condition is made at the first check, not when the command starts, and later checks
        // only ask whether it has fired.
        if (command.condition == nullptr)
        {
            if (command.texts[0].IsEmpty())
                return false;
            DialogEventCondition* made = level->GetDialogs().CreateEventCondition(command.texts[0]);
            // A name that makes no condition is not tried again.
            command.texts[0] = String();
            command.condition = dynamic_cast<EventCondition*>(made);
            if (command.condition == nullptr)
            {
                // The dialogs made a condition of a type that cannot be polled here, so it is
                // given back to them at once and the wait stays open.
                if (made != nullptr)
                    level->GetDialogs().RemoveEventCondition(made);
                return false;
            }
        }
        if (!command.condition->IsFired())
            return false;
        // The condition is held by the dialogs, so it is removed there, and the pointer is cleared
        // so that the command does not keep one to a removed object.
        level->GetDialogs().RemoveEventCondition(command.condition);
        command.condition = nullptr;
        return true;
    case ScriptAction::WaitDialog:
    {
        const DialogManager* dialogs = level->GetDialogs().GetManager();
        if (dialogs == nullptr)
            return false;
        const bool talking = CompareNoCase(command.texts[0], "All") == 0
                                 ? dialogs->IsActive()
                                 : dialogs->IsSpeaking(command.texts[0]);
        // The number is 0 until the dialog has been seen and 1 afterwards. Without this first
        // stage, a wait started before its queued dialog comes up would end at once.
        if (command.number == 0)
        {
            if (talking)
                command.number = 1;
            return false;
        }
        return !talking;
    }
    case ScriptAction::WaitFlag:
        // A flag that is already set ends the wait at the first check. The flag itself stays set.
        return level->GetScriptServices().HasFlag(command.texts[0]);
    default:
        return false;
    }
}

void Npc::ResumeAfterWait()
{
    // Cleared before the script goes on, so that a new patrol started below can park its own wait.
    parkedWaitActive = false;
    while (!commands.IsEmpty())
    {
        // Drops the rest of the current path, the pause and finally the patrol or panic step. Pop
        // is used rather than EndCommand so that none of the discarded commands is started on the
        // way. If no step is found, the stack empties and the character gets its endless wait.
        const int32_t action = commands.Pop().action;
        if (action == ScriptAction::PatrolStep || action == ScriptAction::PanicStep)
            break;
    }
    ProcessCommand();
}

// The kind of the parked wait is not checked here; a caller can read it through GetPendingWait.
// The result is null only for a character without a level.
Stovik* Npc::SpawnVillager()
{
    Stovik* villager = MakeVillagerHere();
    if (villager != nullptr)
        ResumeAfterWait();
    return villager;
}

Stovik* Npc::MakeVillagerHere()
{
    if (level == nullptr)
        return nullptr;
    // A man without a name or a home, where the character stands, facing
    // its way, and homeless from the start.
    auto* villager = new Stovik(WString(), 0, nullptr);
    // The villager is put on the level before it is placed and its timer started. The level keeps
    // it, and the pointer returned is not for the caller to delete.
    level->AddEntity(villager);
    villager->StartAt(mapPosition);
    villager->SetFacingAngle(facingAngle);
    villager->StartTimer(EffectHomeless);
    return villager;
}
