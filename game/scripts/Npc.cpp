// The scripted character: its animations, popup, clicks, footprints and save.
#include "game/scripts/Npc.h"

#include "framework/core/Random.h"
#include "framework/core/TextConversion.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/gui/TextLabel.h"
#include "framework/text/TextTable.h"
#include "game/app/common/ApproachValue.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/IngameResources.h"
#include "game/decor/ParticleEmitter.h"
#include "game/hud/GoalIndicator.h"
#include "game/hud/GoalsPanel.h"
#include "game/hud/Hud.h"
#include "game/hud/LevelHud.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/goals/Goal.h"
#include "game/level/goals/LevelGoals.h"
#include "game/scripts/LevelNpcs.h"
#include "game/scripts/LevelScript.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// Mouse button number that OnClick reacts to; other buttons get no further than the base handling.
constexpr int kLeftButton = 1;
constexpr int kSnowSetting = 2;
// Distance from the hotspot up to the popup. It is multiplied by the character's scale, while the
// raise below it is a fixed amount added for pictures and stars but not for text bubbles.
constexpr float kPopupHeight = 50.0f;
constexpr float kPopupRaise = 12.0f;
// The bubble's text colour and the widths of the three bubble sizes.
const Color kBubbleText(97, 63, 15, 255);
// These two widths go with the limits in ShowPopup, which are one higher: text up to 97 wide takes
// the narrow bubble, text up to 196 fits the wide one on one line. Change them together.
constexpr int kNarrowBubble = 97;
constexpr int kWideBubble = 196;

// A missing file gives null just like a missing sequence, so callers can probe for names without
// checking the file first.
AnimationSequence* Find(Animation* file, const std::string& name)
{
    return file != nullptr ? file->FindSequence(String(name.c_str()), true) : nullptr;
}

// The slot number is the direction index and the last part of the sequence name: "Run" fills the
// slots from "Run/0" to "Run/3". A direction the file lacks leaves null in its slot.
void FindFour(std::array<AnimationSequence*, 4>& slots, Animation* file, const std::string& name)
{
    for (size_t d = 0; d < slots.size(); ++d)
        slots[d] = Find(file, name + "/" + std::to_string(d));
}

// The pulse of the "!" popup: a swell at 0.1 s that eases back by 1 s.
float Pulse(float timer)
{
    // Outside the one-second swell the factor is neutral. The timer runs on to 1.5 s before it
    // wraps, which leaves half a second of rest between two pulses.
    if (timer <= 0.0f || timer >= 1.0f)
        return 1.0f;
    // The first tenth of a second covers the first half turn and the other 0.9 s the second half.
    // At 0.05 s the angle is 90 degrees and the factor 1.1, at 0.1 s it is 180 degrees and the
    // peak of 1.2, at 0.55 s it is 270 degrees and 1.1 again.
    const float degrees =
        timer < 0.1f ? timer / 0.1f * 180.0f : (timer - 0.1f) / 0.9f * 180.0f + 180.0f;
    const float a = degrees * 3.14159265f / 180.0f;
    return 1.0f + 0.2f * (1.0f - (std::cos(a) + 1.0f) / 2.0f);
}

// Kinds without a picture give null, and DrawOverlay then draws nothing. Text popups do not
// normally get here, as the bubble is drawn from the label.
Bitmap* PopupPicture(int kind)
{
    switch (kind)
    {
    case ScriptPopup::WantTalk:
        return humanResources.Image(HumanResources::IconNpcWantTalk);
    case ScriptPopup::Smile:
        return humanResources.Image(HumanResources::IconHappy);
    case ScriptPopup::Panic:
        return humanResources.Image(HumanResources::IconPanic);
    case ScriptPopup::Talking:
        return humanResources.Image(HumanResources::IconNpcTalk);
    default:
        return nullptr;
    }
}

} // namespace

Npc::Npc(int npcClass)
    : Creature(EntityScriptedCharacter, WString(), false), npcClass(npcClass),
      scale(npcClass == NpcClass::Farmer ? Balance::HumanScale : Balance::NPCScale)
{
    moveSpeed = Balance::HumanMovementSpeed;
    SetHitTestable(true);
    // The animation sets are shared through humanResources, so only the first character of a class
    // loads its set. The range test keeps a class number from outside the table from being looked
    // up here.
    if (npcClass >= 0 && npcClass < HumanResources::kNpcCount &&
        humanResources.NpcAnimation(npcClass) == nullptr)
        LoadNpcAnimation(humanResources, npcClass);
    // Must come after the loading above, because it stores pointers to sequences found in the
    // loaded set.
    FindAnimations();
}

Npc::~Npc()
{
    // The emitter is owned here but also hangs in a parent's child list. Members are destroyed
    // before the base part of the object, so without this the list would still hold a pointer to a
    // destroyed emitter.
    if (popupEmitter != nullptr && popupEmitter->GetParent() != nullptr)
        popupEmitter->GetParent()->RemoveChild(popupEmitter.get());
}

void Npc::FindAnimations()
{
    // This class borrows the savage's file and has running sequences only; its walk, idle and
    // light slots stay null.
    if (npcClass == NpcClass::Enemy)
    {
        FindFour(animations.run, humanResources.Anim(HumanResources::EnemySavage),
                 "Run_from_Enemy");
        return;
    }
    Animation* file = humanResources.NpcAnimation(npcClass);
    if (file == nullptr)
        return;
    // Some sets keep their body under "RGB/".
    const bool plain = Find(file, "Run/0") != nullptr || Find(file, "Walk/0") != nullptr ||
                       Find(file, "Idle_01/0") != nullptr;
    // One hit among the three probes is enough to decide the prefix for all body sequences. The
    // light sequences keep their own "Light/" folder in both layouts.
    const std::string body = plain ? "" : "RGB/";
    FindFour(animations.run, file, body + "Run");
    FindFour(animations.walk, file, body + "Walk");
    FindFour(animations.idle, file, body + "Idle_01");
    // A single sequence rather than one per direction; GetCurrentAnimation uses it whatever way
    // the character faces.
    animations.idleTurn = Find(file, body + "Idle_02/4");
    FindFour(animations.lightRun, file, "Light/Run");
    FindFour(animations.lightWalk, file, "Light/Walk");
    FindFour(animations.lightIdle, file, "Light/Idle_01");
}

// Class 1, class 14 and numbers outside the table have no voice and give null, so callers test the
// result before playing it.
const char* Npc::GetTalkSound() const
{
    switch (npcClass)
    {
    case 0:
    case 12:
    case 13:
        return "Sounds/NPCTalkHi";
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return "Sounds/NPCTalkGreetings";
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        return "Sounds/NPCTalkHeyYou";
    default:
        return nullptr;
    }
}

void Npc::LinkGoal(Goal* goal)
{
    // Null is dropped here so that the result of a goal look-up can be passed in directly. The
    // goals are not owned, and linking the same goal twice stores it twice.
    if (goal != nullptr)
        linkedGoals.push_back(goal);
}

bool Npc::IsGoalLinked(const Goal* goal) const
{
    return std::find(linkedGoals.begin(), linkedGoals.end(), goal) != linkedGoals.end();
}

// ---- level

void Npc::OnLevelStart()
{
    // The flag covers a single start: it is cleared here, so a later start would run the top
    // command as usual.
    if (restored)
    {
        restored = false;
        return;
    }
    ProcessCommand();
}

// Registers the character in the level's list of scripted characters; OnRemovedFromLevel is the
// counterpart that takes it out again.
void Npc::OnAddedToLevel()
{
    Creature::OnAddedToLevel();
    if (level != nullptr)
        level->GetNpcs().Add(this);
}

void Npc::OnRemovedFromLevel()
{
    // Kept aside before the base call, so that leaving the list below does not depend on what that
    // call does to the level pointer.
    LevelScreen* from = level;
    if (popupEmitter != nullptr && popupEmitter->GetParent() != nullptr)
        popupEmitter->GetParent()->RemoveChild(popupEmitter.get());
    Creature::OnRemovedFromLevel();
    if (from != nullptr)
        from->GetNpcs().Remove(this);
}

void Npc::OnHide()
{
    // Only detached, not destroyed: the next "!" popup command finds it without a parent, attaches
    // it again and restarts it.
    if (popupEmitter != nullptr && popupEmitter->GetParent() != nullptr)
        popupEmitter->GetParent()->RemoveChild(popupEmitter.get());
}

// ---- frame

void Npc::OnUpdate(float dt)
{
    Creature::OnUpdate(dt);
    // Tested after the base update; everything below needs the level's services, so popups and
    // timers stand still for a character without a level.
    if (level == nullptr)
        return;
    GameServices& services = level->GetServices();
    // Zero means off and any positive value means running. The "!" popup below starts it at 0.001,
    // so the voice follows the icon's sound half a second later.
    if (talkTimer > 0.0f)
    {
        talkTimer += dt;
        if (talkTimer > 0.5f)
        {
            talkTimer = 0.0f;
            if (const char* sound = GetTalkSound())
                services.PlaySound(String(sound));
        }
    }
    // Set for a new character, so its first frame on a level runs the top command. The flag is
    // saved, so a character restored after that frame does not run it again.
    if (startPending)
    {
        ProcessCommand();
        startPending = false;
    }
    // Shown phases last 1 to 2 s and hidden ones 0.5 to 1.5 s, each drawn at random so that
    // several blinking popups do not keep step.
    if (blinking && popupKind != ScriptPopup::None)
    {
        blinkTimer -= dt;
        if (blinkTimer < 0.0f)
        {
            blinkShown = !blinkShown;
            blinkTimer = blinkShown ? RandomFloat(1.0f, 2.0f) : RandomFloat(0.5f, 1.5f);
        }
    }
    const float step = dt * 1.6f;
    // A change of popup has two stages: while an outgoing kind is recorded the scale shrinks, and
    // once it reaches zero that kind is cleared and the new popup grows from the next frame on.
    // With no popup set, the scale shrinks as well.
    if (popupKind != ScriptPopup::None && leavingPopupKind == ScriptPopup::None)
    {
        if (popupScale < 1.2f)
            ApproachValue(popupScale, 1.1f, true, step);
    }
    else
    {
        ApproachValue(popupScale, 1.1f, false, step);
        if (popupScale <= 0.0f)
            leavingPopupKind = ScriptPopup::None;
    }
    if (popupKind == ScriptPopup::WantTalk)
    {
        // Done each frame because the hotspot moves with the character and the stars have to
        // follow it.
        PlacePopupEmitter();
        pulseTimer += dt;
        if (pulseTimer > 1.5f)
            pulseTimer = 0.0f;
        // The sound plays once per appearance. The flag falls back when another popup kind is
        // current, and it is saved so that loading a game does not ring again.
        if (!popupSoundPlayed)
        {
            services.PlaySound(String("Sounds/NPCShowIcon"));
            popupSoundPlayed = true;
            talkTimer = 0.001f;
        }
    }
    else
        popupSoundPlayed = false;
    // May end slightly below zero, which is harmless because it is only tested for being above
    // zero.
    if (cheerTimer > 0.0f)
        cheerTimer -= dt;
}

// Places the stars above the head: at scale 1 that is 50 plus 12, so 62 units above the hotspot.
// The "!" itself is drawn higher still, by an amount that depends on the class.
void Npc::PlacePopupEmitter()
{
    if (popupEmitter != nullptr)
        popupEmitter->SetPosition(hotspot.x, hotspot.y - scale * kPopupHeight - kPopupRaise);
}

void Npc::ShowPopup(int kind, const String& textKey, bool red)
{
    // The first outgoing kind is kept until it has shrunk away. If A is replaced by B and at once
    // by C, A shrinks, C grows and B is never seen. Asking for the current kind again starts no
    // change, so a new text simply replaces the old one in its bubble.
    if (kind != popupKind && leavingPopupKind == ScriptPopup::None)
        leavingPopupKind = popupKind;
    popupKind = kind;
    blinking = false;
    if (kind == ScriptPopup::Help || kind == ScriptPopup::Hurry || kind == ScriptPopup::Alarm)
    {
        blinking = true;
        blinkShown = true;
        blinkTimer = RandomFloat(1.0f, 2.0f);
    }
    // The other kinds leave the label alone, which lets an outgoing text bubble still be drawn
    // while it shrinks.
    if (kind != ScriptPopup::Text)
        return;
    if (popupLabel == nullptr)
    {
        popupLabel = std::make_unique<TextLabel>();
        if (level != nullptr)
            popupLabel->SetFont(level->GetServices().GetFont(String("Fonts/TrebuchetMSBold10")));
        popupLabel->SetAlignment(15);
        popupLabel->SetColor(kBubbleText);
    }
    popupTextKey = textKey;
    // A width no text reaches keeps the text on one line, so that the width measured next is that
    // of the unwrapped text.
    popupLabel->SetSize(100000.0f, 10.0f);
    popupLabel->SetText(TextTable::GetByString(textKey));
    const int width = popupLabel->GetTextWidth();
    // Picks the bubble from the one-line width: 97 gives size 0, 98 to 196 give size 1, and from
    // 197 on size 2, where the text wraps inside the wide bubble.
    if (width < 98)
    {
        bubbleSize = 0;
        popupLabel->SetSize(static_cast<float>(kNarrowBubble), 10.0f);
    }
    else
    {
        bubbleSize = width < 197 ? 1 : 2;
        popupLabel->SetSize(static_cast<float>(kWideBubble), 10.0f);
    }
    // The height is read only now, because the number of lines is known only after the final width
    // is set.
    popupLabel->SetSize(popupLabel->GetWidth(), static_cast<float>(popupLabel->GetTextHeight()));
    popupRed = red ? 1 : 0;
}

// ---- drawing

void Npc::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    CanvasStateGuard guard(canvas);
    // Scaling around the hotspot keeps the character standing on its spot whatever its scale; the
    // guard restores the canvas afterwards.
    canvas->ScaleAround(scale, scale, hotspot.x, hotspot.y);
    Creature::DrawEntity(canvas);
}

void Npc::DrawOverlay(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    // Even with no current popup, an outgoing one is still drawn until its scale reaches zero.
    if (popupKind == ScriptPopup::None &&
        (leavingPopupKind == ScriptPopup::None || popupScale <= 0.0f))
        return;
    const int kind = leavingPopupKind != ScriptPopup::None ? leavingPopupKind : popupKind;
    // Scales above 1.1 are folded back, so the popup overshoots slightly and settles: 1.1 draws at
    // 1.1, and 1.2 draws at 1.0.
    const float v = popupScale <= 1.1f ? popupScale : 2.2f - popupScale;
    if (v <= 0.0f)
        return;
    // The cap is needed because the factor can exceed 1: at 1.1 the product is 280.5, which does
    // not fit in a byte.
    const uint8_t alpha = static_cast<uint8_t>(std::min(255.0f, 255.0f * v));
    const Vector2 anchor(hotspot.x, hotspot.y - scale * kPopupHeight);
    if (kind == ScriptPopup::Text && popupLabel != nullptr)
    {
        // bubble1, bubble1r, bubble2, bubble2r, bubble3, bubble3r
        Bitmap* bubble = humanResources.Image(HumanResources::Bubbles + bubbleSize * 2 + popupRed);
        CanvasStateGuard guard(canvas);
        canvas->ScaleAround(v, v, anchor.x, anchor.y);
        // The label's size with a margin stands in when the picture is missing, so the text still
        // gets a sensible place.
        float w = popupLabel->GetWidth() + 8.0f, h = popupLabel->GetHeight() + 12.0f;
        if (bubble != nullptr)
        {
            w = static_cast<float>(bubble->GetWidth());
            h = static_cast<float>(bubble->GetHeight());
            // The bubble's bottom edge sits on the anchor. Both the bubble and its text are
            // rounded to whole pixels.
            canvas->DrawImageColored(bubble, Color(255, 255, 255, alpha),
                                     std::round(anchor.x - w / 2.0f), std::round(anchor.y - h));
        }
        popupLabel->SetPosition(
            std::round(anchor.x - popupLabel->GetWidth() / 2.0f),
            std::round(anchor.y - h / 2.0f - popupLabel->GetHeight() / 2.0f - 2.0f));
        popupLabel->Draw(canvas);
        return;
    }
    // Reached by picture popups only; text bubbles have returned above and do not blink.
    if (blinking && !blinkShown)
        return;
    Bitmap* picture = PopupPicture(kind);
    if (picture == nullptr)
        return;
    float factor = v;
    Vector2 centre(anchor.x, anchor.y - kPopupRaise);
    if (kind == ScriptPopup::Talking)
        centre.x -= 10.0f;
    if (kind == ScriptPopup::WantTalk)
    {
        // The pulse multiplies the growing or shrinking factor, so both movements show together.
        factor *= Pulse(pulseTimer);
        const bool tall = npcClass == 6 || npcClass == 9 || npcClass == 10;
        const bool middle = npcClass == 7 || npcClass == 8;
        // Raises the "!" by a further 30, 25 or 13 depending on the class. For class 0 at scale 1
        // its centre is 50 + 12 + 13 = 75 above the hotspot.
        centre.y -= tall ? 30.0f : middle ? 25.0f : 13.0f;
    }
    const float w = static_cast<float>(picture->GetWidth());
    const float h = static_cast<float>(picture->GetHeight());
    CanvasStateGuard guard(canvas);
    canvas->ScaleAround(factor, factor, centre.x, centre.y);
    canvas->DrawImageColored(picture, Color(255, 255, 255, alpha), centre.x - w / 2.0f,
                             centre.y - h / 2.0f);
}

AnimationSequence* Npc::GetCurrentAnimation()
{
    // Used as an index into arrays of four, so it has to stay within 0 to 3.
    const size_t d = static_cast<size_t>(GetDirectionIndex());
    const int32_t action = GetCommands().IsEmpty() ? CreatureAction::Wait : GetTopCommand().action;
    if (action == CreatureAction::Walk)
        return animations.walk[d];
    if (action == CreatureAction::Run)
        return animations.run[d] != nullptr ? animations.run[d] : animations.walk[d];
    // Moves have returned by now, so cheering and talking change the pose only of a character that
    // stands. A set without the turn sequence uses direction 3 of its idle.
    if (cheerTimer > 0.0f || (popupKind == ScriptPopup::Talking && !ignoreTalkIdle))
        return animations.idleTurn != nullptr ? animations.idleTurn : animations.idle[3];
    if (idleVariant == 1 && animations.idleTurn != nullptr)
        return animations.idleTurn;
    return animations.idle[d];
}

// Follows the choice of the body sequence for moving and standing, but without its fallbacks: a
// set that has no light for a pose gives null.
AnimationSequence* Npc::GetLightAnimation()
{
    const size_t d = static_cast<size_t>(GetDirectionIndex());
    const int32_t action = GetCommands().IsEmpty() ? CreatureAction::Wait : GetTopCommand().action;
    if (action == CreatureAction::Walk)
        return animations.lightWalk[d];
    if (action == CreatureAction::Run)
        return animations.lightRun[d];
    return animations.lightIdle[d];
}

// Only walking is slowed by the idle multiplier; running and everything else use the full speed.
float Npc::GetMoveSpeed()
{
    const bool walking = !GetCommands().IsEmpty() && GetTopCommand().action == CreatureAction::Walk;
    return walking ? Balance::HumanMovementSpeed * Balance::HumanMovementSpeedIdleMultiplier
                   : Balance::HumanMovementSpeed;
}

// ---- the player

void Npc::OnMouseEnter()
{
    if (level != nullptr)
        level->GetServices().SetCursor(
            popupKind == ScriptPopup::WantTalk && CanInteract() ? kCursorTalk : kCursorOver);
}

void Npc::OnMouseLeave()
{
    if (level != nullptr)
        level->GetServices().SetCursor(kCursorStandard);
}

void Npc::OnClick(float x, float y, int button)
{
    // Names DraggableEntity directly, so any click handling in Creature is passed over.
    DraggableEntity::OnClick(x, y, button);
    if (button != kLeftButton || level == nullptr)
        return;
    GameServices& services = level->GetServices();
    services.SetCursor(kCursorOver);
    if (const char* sound = GetTalkSound())
        services.PlaySound(String(sound));
    // A click does one thing: it ends a click wait on top of the stack, or one parked behind a
    // patrol or panic, or else makes the character cheer and flashes its goals. The last case
    // leaves the script where it is.
    if (!GetCommands().IsEmpty() && GetTopCommand().action == ScriptAction::WaitClick)
        EndCommand();
    else if (parkedWaitActive && parkedWait.action == ScriptAction::WaitClick)
        ResumeAfterWait();
    else
    {
        cheerTimer = 2.0f;
        Hud* hud = level->GetLevelHud().GetDisplay();
        GoalsPanel* panel = hud != nullptr ? hud->GetGoalsPanel() : nullptr;
        if (panel != nullptr)
            for (const Goal* goal : linkedGoals)
                if (GoalIndicator* indicator = panel->FindIndicator(goal))
                    indicator->Flash();
    }
}

void Npc::OnStep(int frame)
{
    if (level == nullptr || GetCommands().IsEmpty() || !GetTopCommand().isMove)
        return;
    const int32_t action = GetTopCommand().action;
    int variant = -1;
    // Footprints fall on two frames of each cycle, 4 and 11 when walking and 3 and 9 when running.
    // The variant alternates between 1 and 0, and -1 means this frame leaves none.
    if (action == CreatureAction::Walk && (frame == 4 || frame == 11))
    {
        variant = frame == 4 ? 1 : 0;
        if (level->GetProperties().GetDecorSetting() == kSnowSetting)
            level->GetServices().PlaySound(String("Sounds/HumanStepSnow"));
    }
    else if ((action == CreatureAction::Run || action == CreatureAction::NewcomerRun) &&
             (frame == 3 || frame == 9))
        variant = frame == 3 ? 1 : 0;
    if (variant >= 0)
        level->GetGrid().AddGroundTrace(mapPosition.x, mapPosition.y, facingAngle, 1, variant);
}

// ---- save

void Npc::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    Creature::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    // The order and types of these fields must match ReadDump exactly. Scale, blinking and timers
    // are left out: ShowPopup sets up the blinking again and the rest starts from its defaults.
    dump.WriteInt(int32_t(popupKind));
    dump.WriteString(className);
    dump.WriteInt(int32_t(popupRed));
    dump.WriteByte(parkedWaitActive);
    parkedWait.Write(dump);
    dump.WriteInt(int32_t(idleVariant));
    dump.WriteByte(popupSoundPlayed);
    dump.WriteByte(startPending);
    dump.WriteByte(ignoreTalkIdle);
    // Tells the reader whether a text key follows; without it the fields after it would be read
    // from the wrong place.
    dump.WriteByte(popupLabel != nullptr);
    if (popupLabel != nullptr)
        dump.WriteWString(NarrowToWide(popupTextKey));
    dump.WriteInt(static_cast<int32_t>(linkedGoals.size()));
    // Goals are written by id because pointers mean nothing in a save; each linked goal must still
    // exist at this moment.
    for (const Goal* goal : linkedGoals)
        dump.WriteString(goal->GetId());
}

void Npc::ReadDump(GameStateDump& dump, bool identityOnly)
{
    Creature::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    int32_t kind = 0, red = 0, variant = 0;
    bool parked = false, soundPlayed = false, pending = false, ignoreIdle = false, hasLabel = false;
    String name;
    dump.ReadInt(kind).ReadString(name).ReadInt(red).ReadByte(parked);
    CreatureCommand wait = CreatureCommand::Read(dump, level);
    dump.ReadInt(variant).ReadByte(soundPlayed).ReadByte(pending).ReadByte(ignoreIdle);
    dump.ReadByte(hasLabel);
    WString labelKey;
    if (hasLabel)
        dump.ReadWString(labelKey);
    const int32_t goalCount = dump.ReadCount(2);
    std::vector<Goal*> goals;
    for (int32_t i = 0; i < goalCount; ++i)
    {
        String id;
        dump.ReadString(id);
        // Ids are matched against the goals the level has now, and one it does not know is dropped
        // without failing the load.
        if (Goal* goal = level != nullptr ? level->GetGoals().FindById(id) : nullptr)
            goals.push_back(goal);
    }
    // Everything is read: only now does the character change, so that a
    // damaged block leaves it as it was.
    className = name;
    popupRed = red != 0 ? 1 : 0;
    parkedWaitActive = parked;
    parkedWait = wait;
    idleVariant = variant == 1 ? 1 : 0;
    popupSoundPlayed = soundPlayed;
    startPending = pending;
    ignoreTalkIdle = ignoreIdle;
    linkedGoals = goals;
    // A popup kind no script makes shows nothing.
    popupKind = kind >= ScriptPopup::None && kind <= ScriptPopup::Text ? kind : ScriptPopup::None;
    leavingPopupKind = ScriptPopup::None;
    // Builds the label and measures the text again instead of saving the layout. The kind passed
    // is already the current one, so no outgoing popup is recorded.
    if (hasLabel && popupKind != ScriptPopup::None)
        ShowPopup(popupKind, WideToNarrow(labelKey), popupRed != 0);
    restored = true;
    // A dialog wait starts over: the dialog it waited for is shown again.
    if (!GetCommands().IsEmpty() && GetTopCommand().action == ScriptAction::WaitDialog)
        GetTopCommand().number = 0;
}
