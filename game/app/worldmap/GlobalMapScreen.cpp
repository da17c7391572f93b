/*
 * Shows the world map and carries the game between it, a level and the main menu. Show makes sure
 * the pictures are loaded, puts the map in the widget tree and starts a transition through
 * SetState; OnShow rebuilds pins, fog and objects from the profile, and OnHide drops what the next
 * showing rebuilds. Fades report back to OnFadeFinished by id, which then starts the level, opens
 * the menu or goes idle. Normal loading zooms a snapshot of the map, while memory-efficient
 * loading fades to black and unloads the map's resources. The pins and the scroll are shared by
 * these paths and outlast a hiding.
 */
#include "game/app/worldmap/GlobalMapScreen.h"

#include "framework/audio/SoundChannel.h"
#include "framework/core/Log.h"
#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/graphics/ImageData.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/career/CareerFlow.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/career/PlayerProfile.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/LoadingProgress.h"
#include "game/app/worldmap/GlobalMapLevelPanel.h"
#include "game/app/worldmap/GlobalMapObject.h"
#include "game/app/worldmap/GlobalMapStory.h"
#include "game/decor/ScreenFade.h"
#include "game/decor/SparkleRing.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/DialogManager.h"

#include <algorithm>

namespace
{
const char* const PinSequenceNames[5] = {"Complete", "Uncomplete", "Expert", "PinExpert",
                                         "PinOther"};

Color OpaqueBlack()
{
    return Color(0, 0, 0, 255);
}

Color TransparentBlack()
{
    return Color(0, 0, 0, 0);
}
} // namespace

// The story is given *dialogs, so the dialogs member must be declared before the story. The panel
// receives this map while it is still being constructed, so the panel's constructor may keep the
// reference but must not count on a finished map.
GlobalMapScreen::GlobalMapScreen(GameServices& services, CareerFlow& career,
                                 PlayerProfiles& profiles, const GameSettings& settings,
                                 const LoadingProgress& progress, GlobalMapHost& host,
                                 AwardHost* awards, TrophyHost* trophies)
    : services(services), career(career), profiles(profiles), settings(settings),
      progress(progress), host(host), fade(std::make_unique<ScreenFade>(services, this)),
      pinRing(std::make_unique<SparkleRing>(noLevel, 60.0f, 40.0f)),
      awardPopup(std::make_unique<AwardPopup>(services, awards, trophies)),
      panel(std::make_unique<GlobalMapLevelPanel>(services, career, profiles, settings, progress,
                                                  host, *this, trophies)),
      dialogs(std::make_unique<DialogManager>(services, settings, nullptr)),
      story(std::make_unique<GlobalMapStory>(*this, host, *dialogs))
{
    SetRect(0, 0, static_cast<float>(services.GetScreenWidth()),
            static_cast<float>(services.GetScreenHeight()));
    // The map draws the ring itself, under its pins, and keeps it for the
    // whole run: it is no hint of a level that a level would drop.
    pinRing->hidden = true;
    pinRing->persistent = true;
    burst.particles.SetSize(BurstParticleCount);
}

GlobalMapScreen::~GlobalMapScreen()
{
    services.RemoveInputListener(&keyListener);
    if (GetParent())
        GetParent()->RemoveChild(this);
    // Children come off before the objects are deleted, so the tree holds no pointer to a deleted
    // one. The dialogs and the panel are owned here as well and leave their parents below for the
    // same reason.
    RemoveAllChildren(false, false);
    for (GlobalMapObject* object : objects)
        delete object;
    objects.RemoveAll();
    FreeSnapshot();
    if (dialogs->GetParent())
        dialogs->GetParent()->RemoveChild(dialogs.get());
    if (panel->GetParent())
        panel->GetParent()->RemoveChild(panel.get());
}

int GlobalMapScreen::CareerLevelCount() const
{
    return GetLevelsDescription().careerLevels.GetCount();
}

// An index outside the levels gives a default point instead of reading past the list.
IntPoint GlobalMapScreen::LevelMapPosition(int level) const
{
    const Array<LevelDescription>& levels = GetLevelsDescription().careerLevels;
    if (level < 0 || level >= levels.GetCount())
        return IntPoint();
    return levels[level].mapPos;
}

// The pieces lie side by side, so their widths add up, and a missing piece counts as nothing. The
// sum is 0 while the map is hidden, because OnHide drops the pictures.
float GlobalMapScreen::GetMapWidth() const
{
    float width = 0;
    for (Material* image : images.map)
        if (image)
            width += static_cast<float>(image->GetWidth());
    return width;
}

void GlobalMapScreen::Show(bool enterAtCurrentLevel, bool unlocked)
{
    // Detach unloads the group in this mode, so it has to be loaded again before a showing.
    if (progress.IsMemoryEfficientLoading())
        host.LoadGlobalMapGroup();
    // With the last level completed there is no next pin to walk to, so the unlock is ignored.
    newLevelUnlocked = unlocked && profiles.GetCareerLevelsCompleted() < CareerLevelCount();

    // The main thread waits for the loading thread's world-map group in steps
    // of 100 ms. The wait is bounded: when the loading thread has finished
    // without the group (it failed) or a minute has passed, the group is
    // loaded here on the main thread instead of waiting for ever.
    uint32_t waited = 0;
    while (!host.IsGlobalMapGroupLoaded())
    {
        if (progress.HasLoadingThreadEnded() || waited >= MaxResourceWaitMs)
        {
            LogPrintf("error: the world map's resources did not arrive from the loading thread; "
                      "loading them now.\n");
            host.LoadGlobalMapGroup();
            break;
        }
        host.SleepWhileLoading(100);
        waited += 100;
    }

    WidgetManager* manager = services.GetWidgets();
    if (manager && !GetParent())
        manager->AddChild(this);
    if (manager && GetParent() == manager)
    {
        Widget* background = host.GetLevelBackgroundLayer();
        if (background && background->GetParent() == manager)
            manager->MoveChildBefore(this, background);
    }
    // The state is set last: OnShow sets Idle and fills the pins, and entering from a level needs
    // those pins for its scroll and zoom.
    SetState(enterAtCurrentLevel ? GlobalMapState::EnterFromLevel : GlobalMapState::FadeIn);
}

// A fade of no length in a clear colour takes the black off the screen. Its id of 0 makes
// OnFadeFinished leave the state alone, where another id would end it in Idle.
void GlobalMapScreen::ResetFadeForZoom(bool fadeIn)
{
    if (fadeIn)
        fade->FadeIn(TransparentBlack(), 0, 0, false);
    else
        fade->FadeOut(TransparentBlack(), 0, 0, false);
}

void GlobalMapScreen::SetState(GlobalMapState newState)
{
    state = newState;
    switch (newState)
    {
    case GlobalMapState::StartLevel:
    case GlobalMapState::ContinueLevel:
    {
        if (progress.IsMemoryEfficientLoading())
        {
            // The state's own number serves as the fade id. OnFadeFinished expects 2 for a fresh
            // start and 3 for a saved one, so the enum values and its cases must change together.
            fade->FadeOut(OpaqueBlack(), FadeSeconds, static_cast<int32_t>(newState), true);
            break;
        }
        FreeSnapshot();
        // The picture is taken before Detach, because OnHide drops the images and deletes the
        // objects that belong in it.
        snapshot = CaptureSnapshot();
        Detach();
        // When the start is refused, Show has already put the map back and set its state, so the
        // zoom must not begin.
        if (!StartSelectedLevel(newState == GlobalMapState::ContinueLevel))
            break;
        host.StartLevelZoomTransition();
        WidgetManager* manager = services.GetWidgets();
        // OnHide leaves the panel in the tree for the two level states; here it is raised above
        // the level that has just started, to draw the zoom.
        if (manager && panel->GetParent() == manager)
            manager->BringToFront(panel.get());
        ResetFadeForZoom(false);
        // Pins are in map coordinates and the zoom wants screen ones, so the scroll comes off.
        // Both values survive the hiding in Detach.
        if (currentLevel >= 0 && currentLevel < pins.GetCount())
            panel->StartZoomIn(static_cast<float>(pins[currentLevel].position.x) - scroll,
                               static_cast<float>(pins[currentLevel].position.y));
        break;
    }
    case GlobalMapState::BackToMenu:
        fade->FadeOut(OpaqueBlack(), FadeSeconds, 5, true);
        break;
    case GlobalMapState::EnterFromLevel:
    {
        int32_t level = host.GetCurrentCareerLevel();
        // A won level that is still running counts one back: 7 becomes 6, and 0 becomes -1, which
        // the clamp lifts to 0 again.
        if (career.HasRunningLevel() && career.IsLevelWon())
            level -= 1;
        level = std::clamp(level, 0, std::max(0, CareerLevelCount() - 1));
        // The pin of the next open level has the completed count as its index, so that count is
        // the highest level allowed: with 4 completed, 6 becomes 4. The inner max keeps the upper
        // bound from falling below 0, which std::clamp does not permit.
        level = std::clamp(level, 0, std::max(0, profiles.GetCareerLevelsCompleted()));
        currentLevel = level;
        // Scrolling comes before the capture, so that the snapshot and the zoom's centre agree on
        // where the pin is.
        ScrollToPin(currentLevel, true);
        FreeSnapshot();
        snapshot = CaptureSnapshot();
        if (currentLevel < pins.GetCount())
            panel->StartZoomOut(static_cast<float>(pins[currentLevel].position.x) - scroll,
                                static_cast<float>(pins[currentLevel].position.y));
        ResetFadeForZoom(true);
        break;
    }
    case GlobalMapState::FadeIn:
        // Id 1 has no case in OnFadeFinished, so the end of this fade just makes the map idle.
        fade->FadeIn(OpaqueBlack(), FadeSeconds, 1, true);
        break;
    case GlobalMapState::Idle:
        // A running fade is stopped by taking it out of the tree.
        if (fade->GetParent())
            fade->GetParent()->RemoveChild(fade.get());
        break;
    }
}

// Ids 2 and 3 start the selected level, 3 from its save, and 5 opens the main menu. Any id but 0
// ends in Idle, except after a refused start, where returning early keeps the state that Show has
// set.
void GlobalMapScreen::OnFadeFinished(int32_t direction, int32_t fadeId)
{
    (void)direction;
    switch (fadeId)
    {
    case 2:
    case 3:
        Detach();
        // A refused start has shown the map again, in a state of its own.
        if (!StartSelectedLevel(fadeId == 3))
            return;
        break;
    case 5:
        Detach();
        career.ShowMainMenu();
        break;
    default:
        break;
    }
    if (fadeId != 0)
        state = GlobalMapState::Idle;
}

// Success is read from whether a level is running afterwards. Call it after Detach: on failure it
// goes back through Show, which adds the map to the tree only when it has no parent.
bool GlobalMapScreen::StartSelectedLevel(bool fromSave)
{
    career.StartLevel({.index = selectedLevel, .kind = LevelKind::Career, .fromSave = fromSave});
    if (career.HasRunningLevel())
        return true;
    // The game could not start the level (it says why in the log): the
    // player gets the map back rather than an empty screen.
    FreeSnapshot();
    Show(false, false);
    return false;
}

void GlobalMapScreen::Detach()
{
    // Leaving the tree first lets OnHide drop the images and objects before the group they come
    // from is unloaded below.
    if (GetParent())
        GetParent()->RemoveChild(this);
    if (!progress.IsMemoryEfficientLoading())
        return;
    // For a level start OnHide keeps the panel for the zoom. This mode has no zoom, so the panel
    // must be taken out here.
    if (panel->GetParent())
        panel->GetParent()->RemoveChild(panel.get());
    FreeSnapshot();
    host.UnloadGlobalMapGroup();
}

// Draws the map as a frame of its own and reads the result back. The caller owns the returned
// bitmap. Without snapshot graphics it wraps an empty picture rather than being null.
Bitmap* GlobalMapScreen::CaptureSnapshot()
{
    ImageData picture;
    GraphicsInterface* graphics = host.GetSnapshotGraphics();
    if (graphics)
    {
        const int width = static_cast<int>(GetWidth());
        const int height = static_cast<int>(GetHeight());
        Canvas canvas(graphics, width, height);
        graphics->BeginFrame();
        Draw(&canvas);
        // The canvas is finished inside the frame, and the capture waits for the frame's end, so
        // that the picture holds all that was drawn.
        canvas.Finish();
        graphics->EndFrame();
        const IntRect viewport = host.GetSnapshotViewport();
        // The device reads the source as left, top, right, bottom.
        graphics->CaptureRect(picture, IntRect(0, 0, viewport.w, viewport.h),
                              IntPoint(width, height));
    }
    return new Bitmap(picture, false);
}

// Does nothing without a snapshot, and clears the pointer after deleting, so callers can use it
// before a new capture without a check.
void GlobalMapScreen::FreeSnapshot()
{
    if (!snapshot)
        return;
    snapshot->NotifyUnloaded();
    delete snapshot;
    snapshot = nullptr;
}

void GlobalMapScreen::ScrollToPin(int index, bool apply)
{
    // An index outside the pins (an empty levels list) leaves the scroll.
    if (!apply || index < 0 || index >= pins.GetCount())
        return;
    const float x = static_cast<float>(pins[index].position.x);
    const int w = static_cast<int>(GetWidth());
    const float mapWidth = GetMapWidth();
    // Centres the pin but stops at the map's ends. With a screen 1024 wide and a map of 3000, a
    // pin at 400 gives scroll 0, one at 1500 gives 988, and one at 2800 gives 1976.
    if (x <= static_cast<float>(w / 2))
        scroll = 0;
    else if (x <= mapWidth - static_cast<float>(w / 2))
        scroll = x - static_cast<float>(w / 2);
    else
        scroll = mapWidth - static_cast<float>(w);
}

// lastAvailableLevel is a completed count used as the index of the next level. Once it equals the
// number of levels there is no next pin and no ring.
void GlobalMapScreen::ShowNewPinRing()
{
    if (lastAvailableLevel >= CareerLevelCount())
        return;
    if (lastAvailableLevel < 0 || lastAvailableLevel >= pins.GetCount())
        return;
    Widget* ring = pinRing.get();
    if (ring->GetParent() != this)
    {
        if (ring->GetParent())
            ring->GetParent()->RemoveChild(ring);
        AddChild(ring);
    }
    // The ring is placed in map coordinates, without taking off the scroll.
    ring->SetPosition(static_cast<float>(pins[lastAvailableLevel].position.x),
                      static_cast<float>(pins[lastAvailableLevel].position.y));
}

void GlobalMapScreen::HidePinRing()
{
    pinRing->Hide();
}

void GlobalMapScreen::RecomputeTrophyGrades(const Array<int32_t>& counters, Array<int32_t>& grades,
                                            const Array<int>& needTable)
{
    PlayerProfile::RegradeTrophies(counters, grades, needTable);
}

void GlobalMapScreen::OnShow()
{
    appearTime = 0;
    if (dialogs->GetParent() != panel.get())
        panel->AddChild(dialogs.get());
    panel->ClearArrows();
    story->Reset();

    SetHitTestable(true);
    scroll = 0;
    leftKeyHeld = rightKeyHeld = false;
    dragging = false;
    firstFrame = true;
    seagullTimer = RandomFloat(10, 20);
    appearing = false;
    appearSoundPlayed = false;
    walkPending = false;
    walkWait = 0;
    walking = false;
    walkTime = 0;

    // The pictures must be in hand before the pins are built, since ScrollToPin measures the map's
    // width from them.
    if (!imagesTaken)
    {
        images = host.GetGlobalMapImages();
        imagesTaken = true;
    }
    for (int i = 0; i < 5; ++i)
        pinSequences[i] =
            images.flags ? images.flags->FindSequence(PinSequenceNames[i], false) : nullptr;

    seaChannel.reset(services.CreateSoundChannel("Sounds/BackgroundSea"));
    if (seaChannel && seaChannel->IsStopped())
        seaChannel->Play(true, true);

    const int count = CareerLevelCount();
    // The previous count is kept to tell further down whether a level was completed since the last
    // showing.
    const int32_t old = lastAvailableLevel;
    // A profile value outside 0..count would index past the levels and pins.
    lastAvailableLevel = std::clamp(profiles.GetCareerLevelsCompleted(), 0, count);
    selectedLevel = -1;

    // A pin's index equals its level's index, which the other methods rely on. With 3 of 10
    // completed there are pins 0 to 2 and the next one at 3; with 10 of 10 there are ten pins and
    // no next one, so the scroll goes to pin 9.
    pins.RemoveAll();
    for (int i = 0; i < lastAvailableLevel && i < count; ++i)
    {
        GlobalMapMarker pin;
        pin.kind = host.IsExpertResult(i) ? GlobalMapMarkerExpert : GlobalMapMarkerCompleted;
        pin.position = LevelMapPosition(i);
        pin.time = RandomFloat(0, 5);
        pins.Add(pin);
    }
    if (lastAvailableLevel < count)
    {
        GlobalMapMarker pin;
        pin.kind = GlobalMapMarkerNext;
        pin.position = LevelMapPosition(lastAvailableLevel);
        pin.time = RandomFloat(0, 5);
        pins.Add(pin);
        ScrollToPin(lastAvailableLevel, true);
    }
    else
        ScrollToPin(lastAvailableLevel - 1, true);

    if (currentLevel < 0)
        currentLevel = host.GetCurrentCareerLevel();
    // After the last level this can equal the number of levels, which has no pin, so SetState
    // checks the range before it uses the index.
    currentLevel = std::min(currentLevel, lastAvailableLevel);
    selectedLevel = std::min(selectedLevel, lastAvailableLevel);
    hoveredLevel = std::min(hoveredLevel, lastAvailableLevel);
    state = GlobalMapState::Idle;
    // A negative value means the fog has no level yet; it then begins one past the next open
    // level.
    if (fogLevel < 0)
        fogLevel = lastAvailableLevel + 1;

    // The walk to a new pin needs both the caller's unlock flag and a changed count, as from 3 to
    // 4. The flag is cleared here so that a later showing does not repeat the walk.
    if (newLevelUnlocked && lastAvailableLevel < count && lastAvailableLevel != old)
    {
        walkPending = true;
        walkWait = 0;
        newLevelUnlocked = false;
    }
    // While a walk is pending the ring is held back, so the new pin is not marked ahead of it.
    if (!walkPending || lastAvailableLevel >= count)
        ShowNewPinRing();
    if (walkPending)
        story->QueueStageLines();

    LoadMapXml();
    BuildFogOfWar();
    LoadObjects();

    SetFocus();
    // After a level start the panel may still be in the tree, so it is taken out and added anew.
    if (panel->GetParent())
        panel->GetParent()->RemoveChild(panel.get());
    // Leaving the tree takes the panel's children off it.
    if (dialogs->GetParent() != panel.get())
        panel->AddChild(dialogs.get());
    if (WidgetManager* manager = services.GetWidgets())
        manager->AddChild(panel.get());

    Array<int32_t>* counters = host.GetTrophyCounters();
    Array<int32_t>* grades = profiles.GetTrophyGrades();
    // The grades are worked out from the counters in place, in the profile's own array, and are
    // left alone when either list is missing.
    if (counters && grades)
        RecomputeTrophyGrades(*counters, *grades, TrophyNeedTable);

    services.AddInputListener(&keyListener, true);
}

// The pins, the scroll, the completed count and the fog level are kept on purpose: the next OnShow
// compares the old count with the new one to find an unlocked level.
void GlobalMapScreen::OnHide()
{
    RemoveAllChildren(false, false);
    images = GlobalMapImages();
    imagesTaken = false;
    for (GlobalMapObject* object : objects)
        delete object;
    objects.RemoveAll();
    // When a level is starting the panel stays in the tree, because it still has to draw the zoom
    // after the map has gone.
    if (panel->GetParent() && state != GlobalMapState::StartLevel &&
        state != GlobalMapState::ContinueLevel)
        panel->GetParent()->RemoveChild(panel.get());
    if (dialogs->GetParent())
        dialogs->GetParent()->RemoveChild(dialogs.get());
    // The next showing counts up from here.
    panel->SetShownScore(host.GetTotalScore());
    seaChannel.reset();
    services.RemoveInputListener(&keyListener);
}
