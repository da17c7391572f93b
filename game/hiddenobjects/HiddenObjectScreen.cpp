/*
 * Runs one hidden-object scene as a full-screen widget over a blocked level, from fade in to fade
 * out. scene.objects owns the objects; allObjects, activeObjects, objectsByKind and the panel
 * slots hold plain pointers to them, so an object has to leave those lists before it is destroyed.
 * A counted click marks an object as found and moves it to sceneLayer, and OnObjectFound later
 * removes it, pays any speed bonus and refills the panel. When the last task object goes, Victory
 * moves on to the next pack, and the following click fades out, closes the screen and unblocks the
 * level. OnUpdate drives all timers and stands still while the screen is paused.
 */
#include "game/hiddenobjects/HiddenObjectScreen.h"

#include "framework/audio/SoundChannel.h"
#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/core/TextConversion.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "game/app/career/PlayStatistics.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/ApproachValue.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/app/common/LoadingProgress.h"
#include "game/app/resources/ResourceGroups.h"
#include "game/app/widgets/ImageButton.h"
#include "game/decor/ParticleEmitter.h"
#include "game/decor/ScreenFade.h"
#include "game/hiddenobjects/HiddenObjectDrawLayer.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"
#include "game/hiddenobjects/HintButton.h"
#include "game/hiddenobjects/LevelHiddenObjects.h"
#include "game/level/GameEventListener.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelView.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/DialogManager.h"
#include "game/ui/GameMenuDialog.h"
#include "game/ui/LevelFlow.h"

#include <algorithm>
#include <cmath>

namespace
{

// The position in this table is the index passed to SetAmbientLoop. The null entry at the end is a
// silent loop: UpdateAmbientLoops creates no channel for it.
constexpr const char* kAmbientSounds[HiddenObjectScreen::kAmbientLoops] = {
    "Sounds/DemolishGarbage",
    "Sounds/Bonfire",
    "Sounds/Fire",
    "Sounds/Extinction",
    "Sounds/Plucking",
    "Sounds/BLD_Bath",
    "Sounds/BLD_Bar",
    "Sounds/BLD_Theatre",
    "Sounds/GoldField",
    "Sounds/HumanEat",
    "Sounds/HumanCelebrate",
    "Sounds/BackgroundWaterfall",
    "Sounds/BackgroundRain",
    "Sounds/BackgroundSea",
    "Sounds/BackgroundRiver",
    nullptr};

constexpr int kFireworkPreset = 4;
constexpr float kHintFlightSeconds = 1.5f;

// Both ends of the range count as quest items. CollectReward tests this first, so such an id goes
// to the award popup and not to the level's resources.
bool IsQuestItem(int id)
{
    return id >= FirstQuestItem && id <= LastQuestItem;
}

// Takes every occurrence of the pointer out of the list and keeps the order of the rest. A pointer
// that is not in the list changes nothing, and the object itself is not deleted.
template <typename T>
void Erase(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

HiddenObjectScreen::HiddenObjectScreen(GameServices& services, LevelScreen& level,
                                       const String& scenePath)
    : services(services), level(level), scenePath(scenePath)
{
    SetSize(static_cast<float>(services.GetScreenWidth()),
            static_cast<float>(services.GetScreenHeight()));
    scene = LoadHiddenObjectScene(scenePath, services, this);
    // These are borrowed pointers in scene order. That order decides which object is added last in
    // OnShow and so which of two overlapping objects gets a click.
    for (const std::unique_ptr<HiddenObjectSceneObject>& object : scene.objects)
        allObjects.push_back(object.get());

    hintButton = std::make_unique<HintButton>(services, &level.GetEffects(), kHintButtonId, this);
    static constexpr const char* kHintPictures[ImageButton::kStateCount] = {
        "Images/HiddenObjects/ButtonHint_Normal", "Images/HiddenObjects/ButtonHint_Pressed",
        "Images/HiddenObjects/ButtonHint_Disabled", "Images/HiddenObjects/ButtonHint_Over"};
    Bitmap* hintImages[ImageButton::kStateCount] = {};
    // The state pictures are looked up as consecutive resource slots starting at ButtonHint, so
    // kHintPictures has to list the states in that same order.
    for (int i = 0; i < ImageButton::kStateCount; ++i)
        hintImages[i] =
            ScreenPicture(HiddenObjectScreenResources::ButtonHint + i, kHintPictures[i]);
    // Without a picture for the first state the button keeps its own look, rather than getting a
    // set that lacks its base image.
    if (hintImages[0] != nullptr)
        hintButton->SetStateImages(hintImages);
    backButton = std::make_unique<ImageButton>(services, kMenuButtonId, this);
    if (Bitmap* menu = ScreenPicture(HiddenObjectScreenResources::ButtonMenu,
                                     "Images/HiddenObjects/ButtonMenu"))
        backButton->SetImage(menu);
    sceneLayer = std::make_unique<HiddenObjectDrawLayer>(HiddenObjectDrawLayer::kSceneLayer, *this);
    barLayer = std::make_unique<HiddenObjectDrawLayer>(HiddenObjectDrawLayer::kBarLayer, *this);
    fade = std::make_unique<ScreenFade>(services, this);
}

HiddenObjectScreen::~HiddenObjectScreen()
{
    // Out of the tree first, while everything its OnHide touches exists.
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
    // A screen that was in the tree has done this in OnHide. One that was not still has its layers
    // emptied and detached here, so that no parent is left pointing at a layer that dies with this
    // object.
    for (Widget* layer :
         {static_cast<Widget*>(sceneLayer.get()), static_cast<Widget*>(barLayer.get())})
    {
        layer->RemoveAllChildren(false, false);
        if (layer->GetParent() != nullptr)
            layer->GetParent()->RemoveChild(layer);
    }
    RemoveAllChildren(false, false);
    // The check for this screen keeps another screen's registration intact.
    if (level.GetView().GetActiveHiddenObjectScreen() == this)
        level.GetView().SetActiveHiddenObjectScreen(nullptr);
}

// Prefers the picture held by the screen's resource group and asks the services for it by name
// when that slot is empty. The result can still be null, which the constructor checks for.
Bitmap* HiddenObjectScreen::ScreenPicture(int slot, const char* name) const
{
    Bitmap* kept = hiddenObjectScreenResources.Image(slot);
    return kept != nullptr ? kept : services.GetImage(name);
}

// Any one of three things stops OnUpdate: a positive pauseCount, the game menu, or the award
// popup. A quest item shown by CollectReward therefore also holds the visit clock while its popup
// is up.
bool HiddenObjectScreen::IsPaused() const
{
    const AwardPopup* popup = level.GetFlow().GetAwardPopup();
    return pauseCount > 0 || level.GetFlow().IsGameMenuShown() ||
           (popup != nullptr && popup->IsShown());
}

// Worked out anew at each call, so a change of the watch bonus during a recharge changes the full
// time at once. UpdateHintRecharge has to cope with that.
float HiddenObjectScreen::HintRechargeSeconds() const
{
    return Balance::HintReloadSpeed * level.GetEconomy().GetItemBonuses().watchBonus;
}

// OnShow adds one record for each visit, so the last one belongs to the current visit. Returns
// null when there are no records; callers check for it.
HiddenObjectStatsSession* HiddenObjectScreen::LastVisitRecord()
{
    Array<HiddenObjectStatsSession>& sessions = level.GetHiddenObjects().GetSessions();
    return sessions.GetCount() > 0 ? &sessions[sessions.GetCount() - 1] : nullptr;
}

// ---- A visit

void HiddenObjectScreen::OnShow()
{
    comboCount = 0;
    comboTime = 0.0f;
    pauseCount = 0;
    victoryDone = false;
    leaveOnClick = false;
    for (std::unique_ptr<SoundChannel>& channel : ambientChannels)
        channel.reset();
    ambientVolumes.fill(0.0f);
    ambientWanted.fill(0);
    if (scene.name == u"Crashed Plane")
        SetAmbientLoop(1, true);
    else if (scene.name == u"Old ship")
        SetAmbientLoop(14, true);
    // The background is loaded on the first visit and kept for later ones.
    if (!scene.backgroundPath.IsEmpty() && background == nullptr)
        background = services.LoadImage(scene.backgroundPath, "HIDDENOBJECT", false);

    // The lists are rebuilt from allObjects on each visit. Objects of later packs stay out, while
    // those left over from earlier packs take part: with currentPack 1, packs 0 and 1 are shown.
    activeObjects.clear();
    for (std::vector<HiddenObjectSceneObject*>& list : objectsByKind)
        list.clear();
    for (HiddenObjectSceneObject* object : allObjects)
    {
        if (object->packId > currentPack)
            continue;
        activeObjects.push_back(object);
        object->SetPosition(static_cast<float>(object->position.x),
                            static_cast<float>(object->position.y));
        AddChild(object);
        // Clamping puts an object with an out-of-range kind into the nearest list instead of
        // indexing past the array.
        objectsByKind[static_cast<size_t>(std::clamp(object->kind, 0, HiddenObjectKindCount - 1))]
            .push_back(object);
    }
    taskCountAtStart = TaskCount();
    for (int i = 0; i < kPanelSlots; ++i)
    {
        panel[static_cast<size_t>(i)] = HiddenObjectPanelSlot();
        RefillPanelSlot(i);
    }

    AddChild(barLayer.get());
    backButton->SetPosition(22.0f, 715.0f);
    backButton->SetText(TextTable::Get("HOButtons.Back"),
                        services.GetFont("Fonts/TrebuchetMSBold10"));
    AddChild(backButton.get());
    hintButton->SetPosition(12.0f, 615.0f);
    hintButton->SetDisabled(true);
    AddChild(hintButton.get());

    // The entries stay in the list with an amount of zero, so the ids collected before are still
    // there.
    for (AmountEntry& entry : visitRewards)
        entry.amount = 0;
    findTimes.clear();
    visitTime = 0.0f;
    lastFindTime = 0.0f;
    // A visit starts with an empty hint: the button stays disabled until UpdateHintRecharge has
    // counted this full time down.
    hintRecharge = HintRechargeSeconds();
    hintButton->SetRechargeProgress(0.0f);
    hintFlightTime = 0.0f;
    hintSlot = -1;
    stars.clear();
    missMarks.clear();
    praiseOn = false;
    praiseScale = 0.2f;

    // sceneLayer goes to the widget manager and not into this screen, unlike barLayer. It
    // therefore has to be detached separately, which OnHide, Close and the destructor all do.
    if (WidgetManager* widgets = services.GetWidgets())
        widgets->AddChild(sceneLayer.get());
    SetUpTutorial();

    HiddenObjectStatsSession record;
    // This reason stands unless Victory or RecordQuitStats replaces it.
    record.exitReason = u"UNKNOWN";
    level.GetHiddenObjects().GetSessions().Add(record);

    fade->FadeIn(Color::Black(255), Balance::HiddenObjectZoomTime, 0, true);
    // Matched by UnblockUpdates in OnFadeFinished, once the fade out is over.
    level.BlockUpdates();
    level.GetView().SetActiveHiddenObjectScreen(this);
    // sceneLayer was added to the widget manager just now, so a menu that is already open has to
    // be raised again.
    if (level.GetFlow().IsGameMenuShown())
    {
        if (WidgetContainer* parent = level.GetFlow().GetGameMenu()->GetParent())
            parent->BringToFront(level.GetFlow().GetGameMenu());
    }
}

void HiddenObjectScreen::OnHide()
{
    for (std::unique_ptr<SoundChannel>& channel : ambientChannels)
        channel.reset();
    // An object caught mid-animation still counts (and may still win).
    std::vector<HiddenObjectSceneObject*> caught;
    // The found objects are copied to a list of their own first, because OnObjectFound erases from
    // allObjects and would break a loop over it.
    for (HiddenObjectSceneObject* object : allObjects)
        if (object->found)
            caught.push_back(object);
    for (HiddenObjectSceneObject* object : caught)
        OnObjectFound(object);
    // This comes after the finds above, since a win there adds fireworks to sceneLayer that have
    // to be taken out again.
    for (Widget* layer :
         {static_cast<Widget*>(sceneLayer.get()), static_cast<Widget*>(barLayer.get())})
    {
        layer->RemoveAllChildren(false, false);
        if (layer->GetParent() != nullptr)
            layer->GetParent()->RemoveChild(layer);
    }
    for (std::unique_ptr<ParticleEmitter>& firework : fireworks)
        if (firework != nullptr && firework->GetParent() != nullptr)
            firework->GetParent()->RemoveChild(firework.get());
    if (level.GetView().GetActiveHiddenObjectScreen() == this)
        level.GetView().SetActiveHiddenObjectScreen(nullptr);
    level.GetLoading().FlushCaches();
    RemoveAllChildren(false, false);
}

// Sets the wanted state and leaves the fading and the channel to UpdateAmbientLoops. An index
// outside the table is ignored.
void HiddenObjectScreen::SetAmbientLoop(int index, bool on)
{
    if (index >= 0 && index < kAmbientLoops)
        ambientWanted[static_cast<size_t>(index)] = on ? 1 : 0;
}

void HiddenObjectScreen::OnUpdate(float dt)
{
    if (IsPaused())
        return;
    UpdatePraise(dt);
    // The clock advances after the pause check, so play time, search times and the bonus window do
    // not include pauses.
    visitTime += dt;
    UpdateAmbientLoops(dt);
    UpdateHintFlight(dt);
    if (tutorialActive)
        UpdateTutorial(dt);
    // A slot that finishes leaving calls OnObjectFound, which erases from activeObjects. That is
    // why the slots are updated before the loop over that list and not within it.
    for (int i = 0; i < kPanelSlots; ++i)
        UpdatePanelSlot(panel[static_cast<size_t>(i)], i, dt);
    comboTime += dt;
    // The combo breaks when too much time passes without another counted click; each of those sets
    // comboTime back to zero.
    if (comboTime > Balance::HiddenObjectClickTime && comboCount > 0)
        comboCount = 0;
    const float pulse = Balance::PulseFoundObjectTime;
    for (HiddenObjectSceneObject* object : activeObjects)
    {
        // A found object leaves a trail of stars during its flight: after the pulse has ended and
        // before the flying time is over. One star is added per frame, within 15 pixels of its
        // centre on each axis.
        if (object->found && object->foundTime > pulse &&
            object->foundTime < pulse + Balance::FlyingFoundObjectTime)
        {
            const Rect& r = object->GetRect();
            stars.push_back({r.x + r.w / 2.0f + RandomFloat(-15.0f, 15.0f),
                             r.y + r.h / 2.0f + RandomFloat(-15.0f, 15.0f), 0.0f});
        }
    }
    for (size_t i = 0; i < stars.size();)
    {
        // A star lives for about 0.67 seconds (1 / 1.5), and a miss mark below for half a second
        // (1 / 2). Both lists fill a gap with their last element, so their order is not kept.
        stars[i].t += 1.5f * dt;
        if (stars[i].t > 1.0f)
        {
            stars[i] = stars.back();
            stars.pop_back();
            ++i; // the moved star waits for the next frame
            continue;
        }
        ++i;
    }
    for (size_t i = 0; i < missMarks.size();)
    {
        missMarks[i].t += 2.0f * dt;
        if (missMarks[i].t >= 1.0f)
        {
            missMarks[i] = missMarks.back();
            missMarks.pop_back();
            ++i;
            continue;
        }
        ++i;
    }
    UpdateHintRecharge(dt);
    for (HiddenObjectPanelSlot& slot : panel)
        UpdatePanelTimeout(slot, dt);
}

// The praise picture grows while praiseOn is set, and after one second the flag drops and it
// shrinks again. If the last shrinking step goes below 0.2, the third branch puts the scale back
// to exactly 0.2.
void HiddenObjectScreen::UpdatePraise(float dt)
{
    if (praiseOn && praiseScale < 1.2f)
        ApproachValue(praiseScale, 1.1f, true, 1.4f * dt);
    else if (!praiseOn && praiseScale > 0.2f)
        ApproachValue(praiseScale, 1.1f, false, 1.4f * dt);
    else if (praiseScale < 0.2f)
        praiseScale = 0.2f;
    if (praiseOn)
    {
        praiseTime += dt;
        if (praiseTime > 1.0f)
            praiseOn = false;
    }
}

// Volumes move by 0.5 per second, so a full fade takes two seconds in either direction. A channel
// exists while its volume is above zero: it is created on the first audible frame and released
// when the fade out ends.
void HiddenObjectScreen::UpdateAmbientLoops(float dt)
{
    for (int i = 0; i < kAmbientLoops; ++i)
    {
        const size_t k = static_cast<size_t>(i);
        float& volume = ambientVolumes[k];
        if (ambientWanted[k] != 0 && volume < 1.0f)
            volume = std::min(1.0f, volume + 0.5f * dt);
        else if (ambientWanted[k] == 0 && volume > 0.0f)
            volume = std::max(0.0f, volume - 0.5f * dt);
        if (volume <= 0.0f)
        {
            ambientChannels[k].reset();
            continue;
        }
        if (ambientChannels[k] == nullptr && kAmbientSounds[i] != nullptr)
            ambientChannels[k].reset(services.CreateSoundChannel(kAmbientSounds[i]));
        if (SoundChannel* channel = ambientChannels[k].get())
        {
            // Covers both a channel just created and one that has come to its end.
            if (channel->IsStopped())
                channel->Play(true, true);
            channel->SetVolume(volume);
        }
    }
}

// ---- The panel

void HiddenObjectScreen::RefillPanelSlot(int index)
{
    HiddenObjectPanelSlot& slot = panel[static_cast<size_t>(index)];
    HiddenObjectSceneObject* current = slot.object;
    HiddenObjectSceneObject* candidate = nullptr;
    const std::vector<HiddenObjectSceneObject*>& tasks = objectsByKind[HiddenObjectTask];
    if (!tasks.empty())
    {
        // A copy, so that shuffling does not disturb the order of the task list, which
        // UpdatePanelSlot uses to rotate expired objects.
        std::vector<HiddenObjectSceneObject*> order = tasks;
        if (scene.changeRandomObject)
        {
            const int n = static_cast<int>(order.size());
            // Each place j takes a random element from j to n - 1, which gives every order the
            // same chance. The last place has nothing left to swap with.
            for (int j = 0; j + 1 < n; ++j)
                std::swap(order[static_cast<size_t>(j + RandomInt(n - j))],
                          order[static_cast<size_t>(j)]);
        }
        for (HiddenObjectSceneObject* object : order)
        {
            bool listed = false;
            for (int other = 0; other < kPanelSlots; ++other)
                if (other != index &&
                    (panel[static_cast<size_t>(other)].object == object || object == current))
                    listed = true;
            if (!listed)
            {
                candidate = object;
                break;
            }
        }
    }
    // No other task to list: the slot keeps its object when that is still a
    // task, so that it comes round again, and is emptied otherwise. (Keeping
    // an object in an empty slot would hide it from the panel for the rest
    // of the visit, and the visit could never be won.)
    bool sliding = candidate != nullptr;
    if (candidate == nullptr && current != nullptr &&
        std::find(tasks.begin(), tasks.end(), current) != tasks.end() && !current->found)
    {
        candidate = current;
        sliding = true;
    }
    slot.object = candidate;
    slot.timeTotal = slot.timeLeft = Balance::HOActiveObjectTimeout.GetRandom();
    slot.shakeOffset = slot.shakeTarget = Vector2(0.0f, 0.0f);
    slot.state = sliding ? PanelSlotSlidingIn : PanelSlotEmpty;
    // A head start that staggers the slots: slot 0 begins at 0.1 seconds, slot 1 at 0.05 and slot
    // 2 at 0, so they arrive one after another, slot 0 first.
    slot.stateTime = static_cast<float>(2 - index) * 0.05f;
    slot.scale = 0.2f;
}

// Starts the slot's exit after a find. The Found and Leaving states take about 0.75 seconds each,
// so OnObjectFound follows roughly 1.5 seconds later.
void HiddenObjectScreen::MarkSlotFound(int index)
{
    HiddenObjectPanelSlot& slot = panel[static_cast<size_t>(index)];
    slot.state = PanelSlotFound;
    slot.stateTime = 0.0f;
}

// Steps a slot through its states by time: sliding in, popping and shown, then either found and
// leaving, or expiring and leaving expired. The quick states last 0.75 seconds and the others up
// to one. For a shown slot the timer just starts again; its way out begins in MarkSlotFound or
// UpdatePanelTimeout.
void HiddenObjectScreen::UpdatePanelSlot(HiddenObjectPanelSlot& slot, int index, float dt)
{
    slot.stateTime += dt;
    const bool quick = slot.state == PanelSlotFound || slot.state == PanelSlotSlidingIn ||
                       slot.state == PanelSlotLeaving;
    if (slot.stateTime > 1.0f || (quick && slot.stateTime > 0.75f))
    {
        slot.stateTime = 0.0f;
        switch (slot.state)
        {
        case PanelSlotSlidingIn:
            slot.state = PanelSlotPopping;
            break;
        case PanelSlotPopping:
            slot.state = PanelSlotShown;
            break;
        case PanelSlotFound:
            slot.state = PanelSlotLeaving;
            break;
        case PanelSlotLeaving:
            if (slot.object != nullptr)
                OnObjectFound(slot.object); // empties and refills this slot
            break;
        case PanelSlotLeavingExpired:
        {
            std::vector<HiddenObjectSceneObject*>& tasks = objectsByKind[HiddenObjectTask];
            // In a scene with a fixed order the expired object trades places with the last task,
            // so the others get their turn first. With tasks A, B, C, D and A expired, the list
            // becomes D, B, C, A and the refill picks D.
            if (!scene.changeRandomObject && !tasks.empty())
            {
                auto at = std::find(tasks.begin(), tasks.end(), slot.object);
                if (at != tasks.end())
                    std::iter_swap(at, tasks.end() - 1);
            }
            RefillPanelSlot(index);
            break;
        }
        default:
            break;
        }
    }
    if (slot.state == PanelSlotPopping && slot.scale < 1.2f)
        ApproachValue(slot.scale, 1.1f, true, dt);
    else if (slot.state == PanelSlotExpiring && slot.scale > 0.2f)
        ApproachValue(slot.scale, 1.1f, false, dt);
    else if (slot.scale < 0.2f)
    {
        // Reached when the expiring picture has shrunk below 0.2. The timer restarts so that the
        // slide out begins at its first position. A refilled slot starts at exactly 0.2 and does
        // not come here.
        slot.scale = 0.2f;
        slot.stateTime = 0.0f;
        if (slot.state == PanelSlotExpiring)
            slot.state = PanelSlotLeavingExpired;
    }
    // Sliding in runs from -200 to -5 over 0.75 seconds and leaving runs back from -5 to -200. An
    // expired slot has a full second, so it moves on to about -265.
    if (slot.state == PanelSlotSlidingIn)
        slot.slideOffset = slot.stateTime / 0.75f * 195.0f - 200.0f;
    else if (slot.state == PanelSlotLeaving || slot.state == PanelSlotLeavingExpired)
        slot.slideOffset = slot.stateTime / 0.75f * -195.0f - 5.0f;
}

// Counts down how long a task stays listed, shakes it when time runs short and starts its expiry.
// The countdown rests while the object is being found or panelGate is below 1.
void HiddenObjectScreen::UpdatePanelTimeout(HiddenObjectPanelSlot& slot, float dt)
{
    const float shakeTime = Balance::HOActiveObjectShakeTime;
    const bool beingFound = slot.object != nullptr && slot.object->found;
    if (!beingFound && panelGate >= 1.0f)
        slot.timeLeft -= dt;
    if (TaskCount() > kLastTasks)
    {
        if (slot.timeLeft < shakeTime)
        {
            const Vector2 delta = slot.shakeTarget - slot.shakeOffset;
            const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y);
            // A new random target is chosen once the old one is reached or none is set. In the
            // other branch d is therefore above 0.05, and dividing by it is sound.
            if ((slot.shakeTarget.x == 0.0f && slot.shakeTarget.y == 0.0f) || d <= 0.05f)
            {
                const float a = beingFound ? 0.0f : Random01() * 6.28f;
                // The shake grows from 0 to 2 pixels as the time runs out: with a shake time of 4
                // seconds and 1 second left, it is 2 * 3 / 4 = 1.5.
                const float length = 2.0f * (shakeTime - slot.timeLeft) / shakeTime;
                float s = 0.0f, c = 0.0f;
                SinCosDegrees(static_cast<int>(a * 57.2957f), s, c);
                slot.shakeTarget = Vector2(length * s, length * c);
            }
            else
            {
                // Limited to the remaining distance so that a long frame cannot overshoot. At 60
                // frames a second the factor is 2.5, so the target is reached in one step.
                const float step = std::min(d, d * dt * 150.0f);
                slot.shakeOffset += delta * (step / d);
            }
        }
    }
    else
    {
        // With this few tasks left there is nothing to rotate in, so the timers are held at their
        // full time and the slots stop shaking.
        slot.timeLeft = slot.timeTotal;
        slot.shakeOffset = Vector2(0.0f, 0.0f);
    }
    if (slot.timeLeft <= 0.0f && slot.state == PanelSlotShown)
    {
        slot.state = PanelSlotExpiring;
        slot.stateTime = 0.0f;
    }
}

// True when no more than kLastTasks remain and each filled slot's object has its found animation
// under way. Empty slots do not count against it, so an empty panel gives true as well.
bool HiddenObjectScreen::AreLastTasksBeingFound() const
{
    if (TaskCount() > kLastTasks)
        return false;
    for (const HiddenObjectPanelSlot& slot : panel)
        if (slot.object != nullptr && slot.object->foundTime <= 0.0f)
            return false;
    return true;
}

// ---- Clicks, finds and rewards

void HiddenObjectScreen::OnMouseDown(float x, float y, int button)
{
    if (button != 1)
        return;
    // Set by Victory: after a win any left click leaves, whatever lies under it.
    if (leaveOnClick)
    {
        StartLeaving();
        return;
    }
    HiddenObjectSceneObject* hit = nullptr;
    // Tested from the back, so where objects overlap the one added last takes the click, even if
    // it turns out not to count.
    for (auto it = activeObjects.rbegin(); it != activeObjects.rend(); ++it)
        if ((*it)->HitTestMask(x, y))
        {
            hit = *it;
            break;
        }
    bool counts = false;
    if (hit != nullptr && !hit->found)
    {
        // A task counts just while a slot shows it in full, not while that slot is sliding,
        // popping or expiring. Lights and specials do not count by themselves; other kinds count
        // at any time.
        if (hit->kind == HiddenObjectTask)
        {
            for (const HiddenObjectPanelSlot& slot : panel)
                if (slot.object == hit && slot.state == PanelSlotShown)
                    counts = true;
        }
        else if (hit->kind != HiddenObjectLight && hit->kind != HiddenObjectSpecial)
            counts = true;
    }
    if (hit != nullptr && hit->GetName() == "CrashPlane.Teddybear")
        for (HiddenObjectSceneObject* object : allObjects)
            if (object->GetName() == "CrashPlane.Swing")
                object->swingAmplitude = 1.0f;
    // The tutorial has the last word and can turn the result either way. It is asked only about an
    // unfound object, so past the next check hit is not null.
    if (hit != nullptr && !hit->found && tutorialActive && !tutorialSteps.empty())
        counts = ApplyTutorialClickRules(hit->GetName(), counts);
    // Empty space, an unlisted task and an object already found all end here with a miss mark and
    // a sound. The combo count is left as it is.
    if (!counts)
    {
        missMarks.push_back({0.0f, x, y});
        services.PlaySound("Sounds/invalidAction");
        return;
    }
    idleTime = 0.0f;
    hit->StartFoundAnimation(false);
    // Moved from the screen to sceneLayer, where its found animation plays. It stays in the lists
    // until OnObjectFound.
    RemoveChild(hit);
    sceneLayer->AddChild(hit);
    hit->found = true;
    // Gold returns early: it neither raises nor resets the combo, and it adds no search record.
    if (hit->kind == HiddenObjectBonus && hit->values.GetAmount(ItemType::Gold) > 0)
    {
        services.PlaySound("Sounds/HOClickMoney");
        return;
    }
    comboTime = 0.0f;
    static constexpr const char* kComboSounds[5] = {
        "Sounds/clickHiddenObject_1", "Sounds/clickHiddenObject_2", "Sounds/clickHiddenObject_3",
        "Sounds/clickHiddenObject_4", "Sounds/clickHiddenObject_5"};
    services.PlaySound(kComboSounds[std::clamp(comboCount, 0, 4)]);
    // The third quick find in a row gets the first praise and the fifth the second. The count then
    // goes to -1 and the increment below makes it 0, so the sixth find starts again with the first
    // sound.
    if (comboCount == 2 || comboCount == 4)
    {
        praiseOn = true;
        praiseTime = 0.0f;
        praiseScale = 0.2f;
        praiseKind = comboCount == 2 ? 1 : 2;
        services.PlaySound(praiseKind == 1 ? "Sounds/Excellent" : "Sounds/Wooooow");
        praisePos = IntPoint(static_cast<int>(x), static_cast<int>(std::max(y - 100.0f, 50.0f)));
        if (comboCount == 4)
            comboCount = -1;
    }
    if (comboCount < 4)
        ++comboCount;
    if (HiddenObjectStatsSession* record = LastVisitRecord())
    {
        HiddenObjectStatsObject find;
        find.searchTime = visitTime - lastFindTime;
        find.name = NarrowToWide(hit->GetName());
        find.hintUsed = hit->hintUsed;
        record->objects.Add(find);
    }
    lastFindTime = visitTime;
}

// Adds everything to the visit's total, then splits the list: quest items go to the popup, ids
// within the economy's slots become resources. If several quest items come at once, the popup
// shows the last one.
void HiddenObjectScreen::CollectReward(const AmountList& values)
{
    visitRewards.AddAll(values);
    int lastItem = -1;
    AmountList resources;
    for (const AmountEntry& entry : values)
    {
        if (IsQuestItem(entry.id))
            lastItem = entry.id;
        else if (entry.id >= 0 && entry.id < LevelEconomy::SlotCount)
            resources.Add(entry.id, entry.amount);
    }
    if (lastItem >= 0)
    {
        if (AwardPopup* popup = level.GetFlow().GetAwardPopup())
            popup->ShowNewItem(lastItem, Vector2(0.0f, 0.0f));
        if (lastItem == ItemType::ItemExtinguisher)
            AddTutorialStep(String(), "TutorialHO.Extinguisher", 0.0f, Vector2(-100.0f, -100.0f));
    }
    // The resources are applied as one list, or skipped altogether when CanAfford refuses them.
    if (resources.GetCount() > 0 && level.GetEconomy().CanAfford(resources))
        level.GetEconomy().ChangeResources(resources);
}

void HiddenObjectScreen::RemoveFromLists(HiddenObjectSceneObject* object)
{
    for (std::vector<HiddenObjectSceneObject*>& list : objectsByKind)
        Erase(list, object);
    Erase(activeObjects, object);
    Erase(allObjects, object);
}

// Finishes a find: takes the object out of all lists, pays the speed bonus, refills the panel and
// destroys the object. A second call for the same object finds no owner and returns, so both the
// panel and OnHide may report it.
void HiddenObjectScreen::OnObjectFound(HiddenObjectSceneObject* object)
{
    auto owned = std::find_if(scene.objects.begin(), scene.objects.end(),
                              [&](const auto& kept) { return kept.get() == object; });
    if (owned == scene.objects.end())
        return; // already gone
    const bool task = object->kind == HiddenObjectTask;
    // Has to come before the refills below, or the object could be listed again.
    RemoveFromLists(object);
    if (object->GetName().Find("Coin") >= 0 && !coinStepDone)
    {
        level.GetProfiles().SetFlag(1, true);
        coinStepDone = true;
        AddTutorialStep(String(), "TutorialHO.GoldCoin", 0.0f, Vector2(-100.0f, -100.0f));
    }
    if (task)
    {
        findTimes.push_back(visitTime);
        const size_t n = findTimes.size();
        // The last three tasks have to fall within bonusTime. With 5 seconds, finds at 10, 12 and
        // 14 pay once, and a further one at 16 pays again because 16 - 12 is 4.
        if (n >= 3 && findTimes[n - 1] - findTimes[n - 3] <= scene.bonusTime)
            CollectReward(scene.bonusReward);
        for (int i = 0; i < kPanelSlots; ++i)
            if (panel[static_cast<size_t>(i)].object == object)
            {
                panel[static_cast<size_t>(i)].object = nullptr;
                RefillPanelSlot(i);
            }
        // Slots left empty while no other task could be listed take one now.
        for (int i = 0; i < kPanelSlots; ++i)
            if (panel[static_cast<size_t>(i)].object == nullptr)
                RefillPanelSlot(i);
    }
    if (object->GetParent() != nullptr)
        object->GetParent()->RemoveChild(object);
    // Ownership is given up before the erase, which would otherwise delete the object at once
    // while callers may still be using it. The widget manager deletes it later; without one it is
    // deleted here.
    HiddenObjectSceneObject* released = owned->release();
    scene.objects.erase(owned);
    if (WidgetManager* widgets = services.GetWidgets())
        widgets->DeleteLater(released);
    else
        delete released;
    // victoryDone keeps a later find, such as a leftover bonus object, from winning the same visit
    // twice.
    if (objectsByKind[HiddenObjectTask].empty() && !victoryDone)
        Victory();
}

void HiddenObjectScreen::Victory()
{
    victoryDone = true;
    // Compared before the increment below. With maxPackId 2, finishing pack 2 marks the scene as
    // fully explored and leaves currentPack at 3, a value LoadFromDump accepts.
    if (currentPack >= scene.maxPackId)
        progress.fullyExplored = true;
    level.GetEventListeners().FireLevelEvent(LevelEvent::PuzzleSolved);
    ++currentPack;
    // Past the last listed cost the next price becomes an empty list.
    progress.nextPrice = currentPack < static_cast<int>(scene.packCosts.size())
                             ? scene.packCosts[static_cast<size_t>(currentPack)]
                             : AmountList();
    progress.packBought = false;
    if (HiddenObjectStatsSession* record = LastVisitRecord())
    {
        record->playTime = visitTime;
        record->exitReason = u"VICTORY";
    }
    const int w = services.GetScreenWidth();
    const int h = services.GetScreenHeight();
    for (int i = 0; i < kFireworks; ++i)
    {
        std::unique_ptr<ParticleEmitter>& firework = fireworks[static_cast<size_t>(i)];
        if (firework != nullptr)
            continue;
        firework = std::make_unique<ParticleEmitter>(services, level.GetEffects(), kFireworkPreset);
        // Keeps a margin of 100 pixels at the top and sides and stays in the upper part of the
        // screen. At 1024 by 768, x runs from 100 to 923 and y from 100 to 411. The screen has to
        // be larger than 200 wide and 300 high for these ranges to hold.
        const int y = RandomInt(2 * h / 3 - 200) + 100;
        firework->SetPosition(static_cast<float>(RandomInt(w - 200) + 100), static_cast<float>(y));
        sceneLayer->AddChild(firework.get());
        firework->Start();
        // Negative start times stagger the fireworks: the first begins at 0, the fourth somewhere
        // between -1.5 and -4.5 seconds.
        firework->SetElapsed(-RandomFloat(0.5f, 1.5f) * static_cast<float>(i));
        const int blue = RandomInt(206) + 50;
        const int green = RandomInt(206) + 50;
        firework->SetColor(Color(RandomInt(206) + 50, green, blue, 255));
        firework->SetRepeat(100, 0.05f);
    }
    leaveOnClick = true;
    // currentPack has already been raised, so 1 means the first pack was just completed. Flags 1
    // and 2 are the ones the coin and hint steps set, so a player who skipped those steps gets
    // them marked too.
    if (scene.name == u"Crashed Plane" && currentPack == 1)
    {
        level.GetProfiles().SetFlag(0, true);
        level.GetProfiles().SetFlag(2, true);
        level.GetProfiles().SetFlag(1, true);
    }
}

// ---- Hints

void HiddenObjectScreen::OnButtonClicked(int32_t id)
{
    if (id == kHintButtonId)
        UseHint();
    else if (id == kMenuButtonId)
        level.GetFlow().ShowGameMenu();
}

// Does nothing while recharging, without tasks or when no slot is usable. A usable slot is fully
// shown and its object has no found animation running. A random slot is tried first, then the
// first usable one.
void HiddenObjectScreen::UseHint()
{
    if (hintRecharge > 0.0f || objectsByKind[HiddenObjectTask].empty())
        return;
    auto usable = [&](int i)
    {
        const HiddenObjectPanelSlot& slot = panel[static_cast<size_t>(i)];
        return slot.object != nullptr && slot.state == PanelSlotShown &&
               !(slot.object->foundTime > 0.0f);
    };
    int chosen = RandomInt(kPanelSlots);
    if (!usable(chosen))
    {
        chosen = -1;
        for (int i = 0; i < kPanelSlots && chosen < 0; ++i)
            if (usable(i))
                chosen = i;
    }
    if (chosen < 0)
        return;
    if (HiddenObjectStatsSession* record = LastVisitRecord())
        ++record->usedHints;
    panel[static_cast<size_t>(chosen)].object->hintUsed = true;
    hintRecharge = HintRechargeSeconds();
    // Zero means that no hint is in flight, so the flight starts just above it.
    hintFlightTime = 0.001f;
    hintSlot = chosen;
    hintButton->SetDisabled(true);
    services.PlaySound("Sounds/HOUseHint");
    if (!tutorialSteps.empty() && tutorialSteps.front() == "Hint")
    {
        DialogManager* dialogs = level.GetDialogs().GetManager();
        if (dialogs != nullptr && dialogs->OnTutorialStep("Hint"))
        {
            DropFirstTutorialStep();
            AdvanceTutorialArrow();
            arrowAdvance = true;
        }
    }
    if (!hintStepDone)
    {
        hintStepDone = true;
        level.GetProfiles().SetFlag(2, true);
    }
}

// Sends a trail of stars from the hint button to the hinted object. The object is read from its
// slot on each frame instead of being remembered, so one deleted in the meantime is not touched.
void HiddenObjectScreen::UpdateHintFlight(float dt)
{
    if (hintFlightTime <= 0.0f || hintSlot < 0 || hintSlot >= kPanelSlots)
        return;
    hintFlightTime += dt;
    const float t = hintFlightTime / kHintFlightSeconds;
    HiddenObjectSceneObject* object = panel[static_cast<size_t>(hintSlot)].object;
    if (t > 1.0f)
    {
        hintFlightTime = 0.0f;
        if (object != nullptr)
        {
            // The object is highlighted but its found flag is not set, so the player still has to
            // click it.
            object->StartHighlight();
            object->StartFoundAnimation(true);
        }
        hintSlot = -1;
        return;
    }
    if (object == nullptr)
        return;
    const Vector2 s(80.0f, 675.0f);
    const Vector2 c(services.GetScreenWidth() / 2.0f, services.GetScreenHeight() / 2.0f);
    const Rect& r = object->GetRect();
    const Vector2 e(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
    // A quadratic Bezier curve from the button, bent towards the screen centre, to the object.
    // Halfway the weights are 0.25, 0.5 and 0.25: at 1024 by 768 with the object at (800, 200),
    // the star is near (476, 411).
    const Vector2 p = s * ((1.0f - t) * (1.0f - t)) + c * (2.0f * t * (1.0f - t)) + e * (t * t);
    stars.push_back({p.x + RandomFloat(-10.0f, 10.0f), p.y + RandomFloat(-10.0f, 10.0f), 0.0f});
    // For the first 0.3 seconds of the flight more stars sparkle around the button.
    if (t < 0.2f)
        stars.push_back(
            {80.0f + RandomFloat(-65.0f, 65.0f), 675.0f + RandomFloat(-15.0f, 15.0f), 0.0f});
}

void HiddenObjectScreen::UpdateHintRecharge(float dt)
{
    if (hintRecharge <= 0.0f)
        return;
    hintRecharge -= dt;
    if (hintRecharge > 0.0f)
    {
        const float full = HintRechargeSeconds();
        const float progressValue = full > 0.0f ? 1.0f - hintRecharge / full : 1.0f;
        // The full time can shrink during a recharge, which makes the value negative; dropping the
        // whole part brings it back to between 0 and 1. With 60 seconds left of a full time now
        // 40, 1 - 1.5 = -0.5 becomes 0.5.
        hintButton->SetRechargeProgress(progressValue - std::floor(progressValue));
        return;
    }
    // Reached once per recharge, in the frame the time runs out; after that the check at the top
    // returns early.
    hintButton->SetDisabled(false);
    hintButton->Flash();
}

// ---- Leaving

void HiddenObjectScreen::StartLeaving()
{
    fade->FadeOut(Color::Black(255), Balance::HiddenObjectZoomTime, 0, true);
}

void HiddenObjectScreen::OnFadeFinished(int32_t direction, int32_t)
{
    // The end of the fade in started by OnShow must not close the screen.
    if (direction != ScreenFade::kDirectionOut)
        return;
    Close();
    level.UnblockUpdates();
    level.GetFlow().StartTransition(LevelFlowLink::TransitionZoomOut);
}

// Stops the fireworks from repeating and takes the layers and the screen out of the tree. The
// screen object stays alive, with its progress and remaining objects, and can be opened again.
void HiddenObjectScreen::Close()
{
    for (std::unique_ptr<ParticleEmitter>& firework : fireworks)
        if (firework != nullptr)
            firework->SetRepeat(0, 0.0f);
    for (Widget* layer :
         {static_cast<Widget*>(sceneLayer.get()), static_cast<Widget*>(barLayer.get())})
        if (layer->GetParent() != nullptr)
            layer->GetParent()->RemoveChild(layer);
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
}

void HiddenObjectScreen::Open(WidgetManager& widgets)
{
    widgets.AddChild(this);
}

// An index outside the cost list leaves the price as it was, whereas Victory clears it.
void HiddenObjectScreen::PriceCurrentPack()
{
    const std::vector<AmountList>& costs = scene.packCosts;
    if (currentPack >= 0 && currentPack < static_cast<int>(costs.size()))
        progress.nextPrice = costs[static_cast<size_t>(currentPack)];
}

void HiddenObjectScreen::RecordQuitStats()
{
    // A visit already won keeps the VICTORY reason and play time written by Victory.
    if (victoryDone)
        return;
    if (HiddenObjectStatsSession* record = LastVisitRecord())
    {
        record->exitReason = u"QUITGAME";
        record->playTime = visitTime;
    }
}

// ---- Save and restore

void HiddenObjectScreen::SaveToDump(GameStateDump& dump) const
{
    dump.WriteInt(currentPack);
    WriteAmountList(dump, visitRewards);
    dump.WriteInt(static_cast<int32_t>(allObjects.size()));
    for (const HiddenObjectSceneObject* object : allObjects)
        dump.WritePair(object->position);
}

void HiddenObjectScreen::LoadFromDump(GameStateDump& dump)
{
    int32_t pack = 0;
    dump.ReadInt(pack);
    // One pack past the last is a scene explored to its end.
    if (pack < 0 || pack > scene.maxPackId + 1)
    {
        LogPrintf("error: a saved hidden-object scene names pack %i of %i; the save is damaged\n",
                  pack, scene.maxPackId + 1);
        throw Exception("Error reading game state dump.");
    }
    AmountList rewards;
    ReadAmountList(dump, rewards);
    int32_t count = 0;
    dump.ReadInt(count);
    // Two ints a place: a count the rest of the record cannot hold is damage.
    if (count < 0 || int64_t(count) * 8 > dump.GetRemaining())
    {
        LogPrintf("error: a saved hidden-object scene claims %i objects in %i bytes; the save is "
                  "damaged\n",
                  count, dump.GetRemaining());
        throw Exception("Error reading game state dump.");
    }
    std::vector<IntPoint> kept;
    kept.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        IntPoint at;
        dump.ReadPair(at);
        kept.push_back(at);
    }
    // Assigned after the whole record has been read, so the checks above throw before this screen
    // has changed.
    currentPack = pack;
    visitRewards = rewards;
    if (count == 0)
        return; // every object was found: nothing is dropped
    std::vector<HiddenObjectSceneObject*> dropped;
    for (HiddenObjectSceneObject* object : allObjects)
    {
        const bool stored = std::find(kept.begin(), kept.end(), object->position) != kept.end();
        // An object missing from the save was found earlier and is dropped, unless it belongs to
        // the current pack, whose objects all stay.
        if (!stored && object->packId != currentPack)
            dropped.push_back(object);
    }
    for (HiddenObjectSceneObject* object : dropped)
    {
        // The plain pointers go first, because the erase that follows destroys the object.
        RemoveFromLists(object);
        scene.objects.erase(std::find_if(scene.objects.begin(), scene.objects.end(),
                                         [&](const auto& owned) { return owned.get() == object; }));
    }
}
