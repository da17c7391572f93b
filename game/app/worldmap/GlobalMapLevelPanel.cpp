/*
 * Draws and runs the controls laid over the world map: the row of owned items, the rank bar, the
 * tips, the tutorial arrows and the bars shown on the way into a level. OnShow resets the state
 * and attaches the buttons, OnUpdate advances the timers and fades, and OnDraw only reads them.
 * The value slide moves the controls off the screen (0 in place, 1 gone) and zoom drives the
 * picture of the map between 1 and 3 times its size. Play calls StartPlay, after which
 * UpdateLeaving waits for its conditions and hands the start of the level to the map through
 * SetState. Pins, scroll, snapshot and selected level belong to the map object and are shared with
 * it.
 */
#include "game/app/worldmap/GlobalMapLevelPanel.h"

#include "framework/core/Format.h"
#include "framework/core/Log.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Font.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "framework/text/TextUtils.h"
#include "game/app/career/CareerFlow.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/GameSettings.h"
#include "game/app/common/LoadingProgress.h"
#include "game/app/common/MoneyFormat.h"
#include "game/app/widgets/ImageButton.h"
#include "game/app/worldmap/GlobalMapHost.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/app/worldmap/GlobalMapStory.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/StoredItemsDialog.h"
#include "game/ui/TrophiesDialog.h"
#include "game/ui/TrophyInfoPanel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float Pi = 3.14159265f;
constexpr const char* CaptionFont = "Fonts/TrebuchetMSBold10";
// Pixels the controls travel when slide goes from 0 to 1: the bottom ones go down, the trophies
// corner goes up.
constexpr float SlideDistance = 150.0f;
// Zoom units per second, so a whole zoom from 0 to 1 takes 1 / 0.6, about 1.7 seconds.
constexpr float ZoomSpeed = 0.6f;
constexpr int FirstItemCode = 8;
// Item codes also index GlobalMapImages::items, so a code of ItemCount (30) or more would get a
// slot with no picture.
constexpr int LastItemCode = 29;
constexpr int DeveloperReadoutSwitch = 9;

// Common texts the panel shows.
enum CommonText : int
{
    TextLoading = 28,
    TextLoadingText = 29,
    TextLevelNo = 52,
    TextClickToReplay = 53,
    TextClickToContinue = 54,
    // TakeRankName adds ranks 0 to 4 to this number, so the texts 60 to 64 must stay consecutive;
    // higher ranks share text 65.
    TextFirstRankName = 60,
    TextHighestRankName = 65,
    TextNextRank = 67,
    TextMaximumRank = 68,
    TextTotalScore = 69,
};

// The clamp lets callers pass a fade that has run past either end without the alpha wrapping
// round.
Color White(int alpha)
{
    return Color(255, 255, 255, std::clamp(alpha, 0, 255));
}

// The fraction is dropped before the clamp, so 127.5 gives 127 and -3.2 gives 0. The value must
// fit an int, because the cast comes first.
int ClampByte(float value)
{
    return std::clamp(static_cast<int>(value), 0, 255);
}

// A missing picture counts as zero wide, so layout code can run without testing for null; drawing
// still needs its own test.
float Width(const Material* image)
{
    return image ? static_cast<float>(image->GetWidth()) : 0.0f;
}

float Height(const Material* image)
{
    return image ? static_cast<float>(image->GetHeight()) : 0.0f;
}

// The sum of the first `count` rank steps.
int64_t StepSum(int count)
{
    // A count beyond the table stops at its end, and a count of 0 gives 0. With steps 100, 200,
    // 300 the sums for counts 0 to 3 are 0, 100, 300, 600. The sum for a rank is the score at
    // which that rank begins.
    const Array<int>& steps = Balance::GlobalMapScoreUpgradeValues;
    int64_t sum = 0;
    for (int i = 0; i < count && i < steps.GetCount(); ++i)
        sum += steps[i];
    return sum;
}
} // namespace

// The buttons get this panel as their listener and report clicks by id to OnButtonClicked. Their
// pictures are set in OnShow, because they come from the map's images.
GlobalMapLevelPanel::GlobalMapLevelPanel(GameServices& services, CareerFlow& career,
                                         PlayerProfiles& profiles, const GameSettings& settings,
                                         const LoadingProgress& progress, GlobalMapHost& host,
                                         GlobalMapScreen& map, TrophyHost* trophies)
    : services(services), career(career), profiles(profiles), settings(settings),
      progress(progress), host(host), map(map),
      trophiesDialog(std::make_unique<TrophiesDialog>(services, trophies)),
      playButton(std::make_unique<ImageButton>(services, PlayId, this)),
      backButton(std::make_unique<ImageButton>(services, BackId, this)),
      nextButton(std::make_unique<ImageButton>(services, NextId, this)),
      previousButton(std::make_unique<ImageButton>(services, PreviousId, this)),
      trophyButton(std::make_unique<ImageButton>(services, TrophyId, this)),
      itemDialog(std::make_unique<StoredItemsDialog>(services)),
      trophyInfo(std::make_unique<TrophyInfoPanel>(services, trophies))
{
    Font* font = services.GetFont(CaptionFont);
    playButton->SetText(TextTable::GetWide(u"GlobalMap.Play"), font);
    backButton->SetText(TextTable::GetWide(u"GlobalMap.Back"), font);
    trophyButton->SetText(TextTable::GetWide(u"GlobalMap.Trophy"), font);
    playButton->SetHitRect(Rect(9, 9, 117, 59));
    backButton->SetHitRect(Rect(7, 7, 90, 45));
    nextButton->SetHitRect(Rect(7, 8, 44, 53));
    previousButton->SetHitRect(Rect(7, 8, 44, 53));
    trophyButton->SetHitRect(Rect(7, 7, 90, 45));
    SetRect(0, 0, static_cast<float>(services.GetScreenWidth()),
            static_cast<float>(services.GetScreenHeight()));
    // The panel is as large as the screen, so it must not take the pointer itself while the map is
    // in use; StartPlay turns this on when the map should no longer react.
    SetHitTestable(false);
}

GlobalMapLevelPanel::~GlobalMapLevelPanel()
{
    // The parent must not be left holding a pointer to a destroyed panel.
    if (GetParent())
        GetParent()->RemoveChild(this);
    // The buttons are members: they leave the panel before they go.
    RemoveAllChildren(false, false);
}

bool GlobalMapLevelPanel::IsTrophiesDialogShown() const
{
    return trophiesDialog->IsShowing();
}

int GlobalMapLevelPanel::GetCoverAlpha() const
{
    // Opaque for the first half of the zoom, then fading out: zoom 0.5 gives 255, 0.75 gives 127
    // and 1 gives 0.
    return ClampByte((1 - zoom) * 510);
}

int GlobalMapLevelPanel::StepCount() const
{
    return Balance::GlobalMapScoreUpgradeValues.GetCount();
}

void GlobalMapLevelPanel::TakeRankName()
{
    rankName = GetCommonText(rank <= 4 ? TextFirstRankName + rank : TextHighestRankName);
}

void GlobalMapLevelPanel::TakeRank()
{
    // Without rank steps there is only the first rank, and the bounds keep
    // their values (the balance file gives the steps).
    const int steps = StepCount();
    // The rank is the number of bounds strictly below the shown score, at most steps - 1. With
    // steps 100, 200, 300 a score of 101 gives rank 1 with bounds 100 and 300. A score of exactly
    // 100 stays at rank 0, and UpdateScore, which compares with >=, then makes the promotion with
    // its popup.
    rank = 0;
    if (steps == 0)
        return;
    for (int i = 0; i < steps; ++i)
        if (static_cast<uint64_t>(std::max<int64_t>(StepSum(i + 1), 0)) < shownScore)
            rank = i + 1;
    rank = std::min(rank, steps - 1);
    lowerBound = static_cast<float>(StepSum(rank));
    upperBound = lowerBound + static_cast<float>(Balance::GlobalMapScoreUpgradeValues[rank]);
}

// Uses the current slide, so it has to be called again after each change of slide. The trophy
// button is measured from the right edge by the width of its panel picture and moves up while the
// others move down.
void GlobalMapLevelPanel::PlaceButtons()
{
    const float down = SlideDistance * slide;
    playButton->SetPosition(874, 678 + down);
    backButton->SetPosition(17, 688 + down);
    nextButton->SetPosition(769, 682 + down);
    previousButton->SetPosition(149, 682 + down);
    const float panelWidth = Width(map.GetImages().trophiesPanel);
    trophyButton->SetPosition(GetWidth() - panelWidth + 60, 3 - down);
}

void GlobalMapLevelPanel::OnShow()
{
    arrowFade = 0;
    totalScore = host.GetTotalScore();
    // Only the first show takes the total as it is. Later shows keep the score last displayed, so
    // points earned since then are counted up by UpdateScore.
    if (shownScore == UnsetScore)
        shownScore = totalScore;
    countStart = static_cast<float>(shownScore);
    countTime = 0;
    // The name depends on the rank, so the rank comes first.
    TakeRank();
    TakeRankName();

    slide = 0;
    waitFade = 0;
    leaving = false;
    leaveTime = 0;
    resourceBaseline = 0;
    zoomingIn = zoomingOut = false;
    zoom = 0;
    hoveredItem = -1;
    pinTipLevel = -1;
    PlaceButtons();

    // Rebuilt on each show because the profile may have gained items; the list is in order of item
    // code and scrolled back to its start.
    items.RemoveAll();
    for (int code = FirstItemCode; code <= LastItemCode; ++code)
        if (profiles.HasItem(code))
            items.Add(code);
    firstItem = 0;

    const GlobalMapImages& images = map.GetImages();
    playButton->SetImage(images.buttonBig, true);
    backButton->SetImage(images.buttonSmall, true);
    trophyButton->SetImage(images.buttonSmall, true);
    nextButton->SetImageStrip(images.inventoryButtons, Rect(60, 0, 60, 70), false);
    previousButton->SetImageStrip(images.inventoryButtons, Rect(0, 0, 60, 70), false);
    // SetImage sizes a button to its picture: the slide puts them back.
    PlaceButtons();
    // Scrolling is possible only when there are more items than slots, and the row starts at its
    // left end, so Previous starts disabled.
    nextButton->SetDisabled(items.GetCount() <= VisibleSlots);
    previousButton->SetDisabled(true);

    SetHitTestable(false);
    for (ImageButton* button : {playButton.get(), backButton.get(), nextButton.get(),
                                previousButton.get(), trophyButton.get()})
    {
        // StartPlay switched this off for the buttons, so a panel shown again has to switch it
        // back on.
        button->SetHitTestable(true);
        AddChild(button);
    }
}

void GlobalMapLevelPanel::OnHide()
{
    // The buttons are owned by unique_ptr members, so they are only detached here and can be added
    // again by the next OnShow.
    RemoveAllChildren(false, false);
    // These three may hang on some other parent than this panel, so each is taken from whichever
    // parent it has at the moment.
    for (Widget* widget :
         {static_cast<Widget*>(itemDialog.get()), static_cast<Widget*>(trophyInfo.get()),
          static_cast<Widget*>(trophiesDialog.get())})
        if (widget->GetParent())
            widget->GetParent()->RemoveChild(widget);
}

void GlobalMapLevelPanel::OnButtonClicked(int32_t id)
{
    // While the map is busy clicks are dropped, not queued.
    if (map.IsBusy())
        return;
    switch (id)
    {
    case PlayId:
    {
        // Lets UpdateArrows fade out the tutorial arrow now shown and go on to the next one.
        advance = true;
        map.GetStory().InterruptForPlay();
        const int count = GetLevelsDescription().careerLevels.GetCount();
        if (count == 0)
        {
            LogPrintf("warning: Play does nothing: the levels list has no career levels\n");
            return;
        }
        // Once the last available level passes the end of the list, Play takes the last career
        // level: with 40 levels and lastAvailableLevel 40 it is index 39.
        const int32_t level = map.lastAvailableLevel < count ? map.lastAvailableLevel : count - 1;
        map.currentLevel = level;
        map.selectedLevel = level;
        if (trophiesDialog->IsShowing())
            trophiesDialog->Close();
        StartPlay();
        break;
    }
    case BackId:
        if (trophiesDialog->IsShowing())
            trophiesDialog->Close();
        map.SetState(GlobalMapState::BackToMenu);
        map.GetStory().InterruptForBack();
        break;
    case NextId:
        firstItem += 1;
        // The row moves one item per click and ends when the last item reaches the last slot. With
        // 8 items and 5 slots, for instance, the third click makes firstItem 3 and disables Next.
        if (firstItem >= items.GetCount() - VisibleSlots)
            nextButton->SetDisabled(true);
        previousButton->SetDisabled(false);
        break;
    case PreviousId:
        firstItem = std::max(firstItem - 1, 0);
        if (firstItem == 0)
            previousButton->SetDisabled(true);
        nextButton->SetDisabled(false);
        break;
    case TrophyId:
        // The button toggles the dialog. The map gives up the pointer while the dialog is open and
        // gets it back on closing; the small trophy panel is hidden either way.
        if (!trophiesDialog->IsShowing())
        {
            map.SetHitTestable(false);
            if (trophyInfo->IsShowing())
                trophyInfo->Hide();
            trophiesDialog->Show();
        }
        else
        {
            map.SetHitTestable(true);
            if (trophyInfo->IsShowing())
                trophyInfo->Hide();
            trophiesDialog->Close();
        }
        break;
    default:
        break;
    }
}

// Needs map.currentLevel to be set, as the Play click does, because the scroll target is taken
// from that level's pin. The level does not start here: leaving makes UpdateLeaving run the exit
// frame by frame.
void GlobalMapLevelPanel::StartPlay()
{
    leaving = true;
    // The waiting bar measures only what is loaded from this moment on, so it starts at 0 even if
    // much is loaded already.
    resourceBaseline = progress.GetLoadedResourceCount();
    SetHitTestable(true);
    waitFade = 0;
    slide = 0;
    map.HidePinRing();

    const int level = map.currentLevel;
    // Brings the pin to the middle of the screen without showing anything beyond the map's edges.
    // With a screen of 1024 and a map of 2048, a pin at 300 gives 0, one at 1000 gives 488 and one
    // at 1900 gives 1024.
    if (level >= 0 && level < map.pins.GetCount())
    {
        const float x = static_cast<float>(map.pins[level].position.x);
        const float w = GetWidth();
        const float mapWidth = map.GetMapWidth();
        if (x <= w / 2)
            map.scrollTarget = 0;
        else if (x <= mapWidth - w / 2)
            map.scrollTarget = x - w / 2;
        else
            map.scrollTarget = mapWidth - w;
    }
    // A second click must not restart the exit or go elsewhere while it runs.
    for (ImageButton* button : {playButton.get(), backButton.get(), nextButton.get(),
                                previousButton.get(), trophyButton.get()})
        button->SetHitTestable(false);
}

// Starts zoom at 0 for UpdateZoom to raise. The point is in panel coordinates and stays fixed on
// the screen while the snapshot grows around it.
void GlobalMapLevelPanel::StartZoomIn(float x, float y)
{
    zoom = 0;
    zoomCentre = Vector2(x, y);
    zoomingIn = true;
    zoomingOut = false;
}

void GlobalMapLevelPanel::StartZoomOut(float x, float y)
{
    zoom = 1;
    zoomCentre = Vector2(x, y);
    zoomingOut = true;
    zoomingIn = false;
    // The controls begin off the screen; UpdateZoom slides them back near the end of the zoom.
    slide = 1;
    PlaceButtons();
}

// Appends to a queue of which only the first arrow is drawn. A time limit of 0 means none, so such
// an arrow stays until something sets advance. With onMap the target is in map coordinates and
// follows the scroll.
void GlobalMapLevelPanel::AddArrow(float x, float y, float angle, float timeLimit, bool onMap)
{
    GlobalMapArrow arrow;
    arrow.angle = angle;
    arrow.target = Vector2(x, y);
    arrow.timed = timeLimit != 0;
    if (arrow.timed)
        arrow.timeLeft = timeLimit;
    arrow.onMap = onMap;
    arrows.Add(arrow);
}

void GlobalMapLevelPanel::UpdateArrows(float dt)
{
    // Arrows stand still until the story's dialog timer has passed its start value, and while the
    // map is busy or the trophies dialog covers it. No fade or time limit runs meanwhile.
    if (arrows.GetCount() == 0 ||
        map.GetStory().GetDialogTimer() <= Balance::TimeAtBeginningOfTutorial - 1.0f ||
        map.IsBusy() || trophiesDialog->IsShowing())
        return;
    if (!advance)
        arrowFade = std::min(arrowFade + dt * 10, 1.0f);
    else
    {
        // The old arrow must fade out, in about a tenth of a second, before it leaves the queue.
        // Clearing both the fade and advance lets the next arrow fade in from nothing and stay.
        arrowFade -= dt * 10;
        if (arrowFade <= 0)
        {
            arrowFade = 0;
            arrows.RemoveAt(0);
            advance = false;
        }
    }
    for (GlobalMapArrow& arrow : arrows)
    {
        if (arrow.timed)
        {
            arrow.timeLeft -= dt;
            if (arrow.timeLeft < 0)
            {
                advance = true;
                profiles.SetFlag(4, true);
            }
        }
        // A cycle of 5 seconds; DrawTutorialArrow makes the arrow glow in its last 2 seconds.
        arrow.phase += dt;
        if (arrow.phase > 5)
            arrow.phase = 0;
    }
}

// One tip serves all pins and never jumps while visible. When the pointer goes from pin 2 to pin
// 5, the tip of pin 2 first fades out, pinTipLevel returns to -1, and only then may pin 5 take it.
// Each fade lasts a sixth of a second.
void GlobalMapLevelPanel::UpdatePinTip(float dt)
{
    const int32_t h = map.hoveredLevel;
    if (h >= 0 && (pinTipLevel < 0 || pinTipLevel == h) && !map.IsBusy() && pinTipAlpha < 1 &&
        !leaving)
    {
        pinTipLevel = h;
        pinTipAlpha = std::min(pinTipAlpha + dt * 6, 1.0f);
    }
    else if ((h < 0 || (pinTipLevel >= 0 && pinTipLevel != h) || map.IsBusy() || leaving) &&
             pinTipAlpha > 0)
    {
        pinTipAlpha -= dt * 6;
        if (pinTipAlpha <= 0)
        {
            pinTipAlpha = 0;
            pinTipLevel = -1;
        }
    }
}

void GlobalMapLevelPanel::UpdateScore(float dt)
{
    // Counting waits until the player can watch it: no busy map, no award popup and no pending
    // story, except that after the first completed level the story does not hold it back. It also
    // stops during a rank change.
    if (!rankUp && shownScore < totalScore && !map.IsBusy() && !map.GetAwardPopup().IsShown() &&
        (profiles.GetCareerLevelsCompleted() == 1 || !map.GetStory().IsPending()))
    {
        countTime = std::min(countTime + dt, CountSeconds);
        // Moves evenly from countStart to the total over CountSeconds: from 1000 to 3000, half the
        // time shows 2000.
        shownScore = static_cast<uint64_t>(
            countStart + (static_cast<float>(totalScore) - countStart) * countTime / CountSeconds);
    }
    const float span = upperBound - lowerBound;
    // The share of the current rank's step already earned: 150 between bounds 100 and 300 fills a
    // quarter. An empty span counts as full instead of dividing by zero.
    barFill = span != 0 ? std::min((static_cast<float>(shownScore) - lowerBound) / span, 1.0f) : 1;

    const int steps = StepCount();
    if (static_cast<float>(shownScore) >= upperBound && !rankUp && rank < steps - 1)
    {
        // The score is held exactly at the bound while the bar empties, then counting restarts
        // from there. A gain that spans several ranks is therefore shown one rank at a time, each
        // with its own popup.
        shownScore = static_cast<uint64_t>(upperBound);
        rankUp = true;
        rankUpTime = 0;
        rank = std::min(rank + 1, steps - 1);
        TakeRankName();
        if (!map.IsBusy())
            map.GetAwardPopup().ShowRankChanged(rankName);
        lowerBound = static_cast<float>(StepSum(rank));
        // The start and the clock are reset together; with the old clock the score would jump
        // ahead as soon as counting resumed.
        countTime = 0;
        countStart = lowerBound;
        upperBound = lowerBound + static_cast<float>(Balance::GlobalMapScoreUpgradeValues[rank]);
    }
    if (rankUp)
    {
        rankUpTime += dt;
        // During the change this overrides the fill computed above, so the bar runs from full to
        // empty before the new rank starts filling it.
        if (rankUpTime <= RankUpSeconds)
            barFill = 1 - rankUpTime / RankUpSeconds;
        else
        {
            rankUp = false;
            countTime = 0;
        }
    }
}

void GlobalMapLevelPanel::UpdateRankTip(float dt)
{
    const IntPoint cursor = services.GetCursorPosition(true);
    const Material* bar = map.GetImages().rankBarEmpty;
    const float x = static_cast<float>(cursor.x);
    const float y = static_cast<float>(cursor.y);
    // The alpha falls to -0.5, not 0, which makes a short delay: at 3 per second the pointer must
    // rest on the bar for about a sixth of a second before anything shows. DrawRankTip skips
    // values up to 0.
    if (5 < x && x < Width(bar) + 5 && 5 < y && y < Height(bar))
        rankTipAlpha = std::min(rankTipAlpha + dt * 3, 1.0f);
    else
        rankTipAlpha = std::max(rankTipAlpha - dt * 3, -0.5f);
}

// Returns false only when the zoom into a level has ended and the panel has left its parent;
// OnUpdate must then do no more work in that frame.
bool GlobalMapLevelPanel::UpdateZoom(float dt)
{
    if (zoomingIn)
    {
        zoom += dt * ZoomSpeed;
        // The armed flag gives one sound per zoom, shortly after its start, and is set again when
        // the zoom ends.
        if (zoomSoundArmed && zoom >= 0.1f)
        {
            zoomSoundArmed = false;
            services.PlaySound("Sounds/HOZoomIn");
        }
        if (zoom >= 1)
        {
            zoomSoundArmed = true;
            zoomingIn = false;
            if (GetParent())
                GetParent()->RemoveChild(this);
            map.FreeSnapshot();
            map.SetState(GlobalMapState::Idle);
            return false;
        }
    }
    if (zoomingOut)
    {
        zoom -= dt * ZoomSpeed;
        // The remaining 0.3 of zoom takes 0.5 seconds at 0.6 per second, the same time slide needs
        // from 1 to 0 at 2 per second, so the controls arrive about when the zoom ends.
        if (zoom < 0.3f && slide > 0)
        {
            slide = std::max(slide - 2 * dt, 0.0f);
            PlaceButtons();
        }
        if (zoom <= 0)
        {
            zoomingOut = false;
            progress.FlushCaches();
            map.FreeSnapshot();
            map.SetState(GlobalMapState::Idle);
        }
    }
    return true;
}

void GlobalMapLevelPanel::UpdateLeaving(float dt)
{
    if (!leaving)
        return;
    leaveTime += dt;
    // The controls take half a second to leave, whichever way of loading is in use.
    if (slide < 1)
        slide = std::min(slide + 2 * dt, 1.0f);
    PlaceButtons();

    bool start = false;
    if (!progress.IsMemoryEfficientLoading())
    {
        const bool loaded = progress.HasInGameResources();
        // The waiting bar fades in only if the level's resources are still missing, and goes out
        // at once when they are there, so the start below is not held up by a fade.
        if (!loaded && waitFade < 1)
            waitFade = std::min(waitFade + 2 * dt, 1.0f);
        if (loaded && waitFade > 0)
            waitFade = 0;
        // Besides the resources, the controls must be gone and the map must have reached its
        // scroll target, so that the pin is in its final place when the level starts.
        start = loaded && slide >= 1 && waitFade == 0 && map.scroll == map.scrollTarget &&
                !map.IsBusy();
    }
    else
        start = !map.IsBusy();
    if (!start)
        return;
    // Only the newest level continues from its save; a level played again
    // always starts afresh.
    if (map.selectedLevel == map.lastAvailableLevel &&
        career.SaveExists(false, map.selectedLevel, false))
        map.SetState(GlobalMapState::ContinueLevel);
    else
        map.SetState(GlobalMapState::StartLevel);
}

// Finds the slot under the pointer with the same numbers DrawInventory uses (222 + 110 per slot, 3
// pixels above the bottom). Both places must change together, or the dialog opens beside the drawn
// slot.
void GlobalMapLevelPanel::UpdateInventoryHover()
{
    if (map.IsBusy())
        return;
    const Material* slotImage = map.GetImages().inventorySlot;
    const float slotWidth = Width(slotImage);
    const float slotHeight = Height(slotImage);
    const IntPoint cursor = services.GetCursorPosition(true);
    const float cx = static_cast<float>(cursor.x);
    const float cy = static_cast<float>(cursor.y);
    // Fewer items than slots leave the remaining slots out, which also keeps the index inside the
    // list.
    const int visible = std::min(VisibleSlots, items.GetCount() - firstItem);
    for (int i = 0; i < visible; ++i)
    {
        const int index = firstItem + i;
        const int item = items[index];
        const float x = 222 + 110 * static_cast<float>(i);
        const float y = GetHeight() - 3 - slotHeight;
        const bool inside = cx >= x && cx < x + slotWidth && cy >= y && cy < y + slotHeight;
        // Comparing the dialog's item makes the sound and Show happen once on entering a slot, not
        // in each frame. When the pointer moves to another slot, that slot's Show replaces the
        // item.
        const bool showsThis = itemDialog->IsShowing() && itemDialog->GetItem() == item;
        if (!showsThis)
        {
            if (inside && !leaving)
            {
                services.PlaySound("Sounds/MouseEnter");
                itemDialog->Show(item);
                // Cut to a whole pixel: with a slot 100 wide, the second slot starts at 332 and
                // puts the dialog at 332 + 50 - 135 = 247.
                itemDialog->SetPosition(
                    static_cast<float>(static_cast<int>(x + slotWidth / 2 - 135)), 535);
                hoveredItem = index;
            }
        }
        else if (!inside || leaving)
        {
            itemDialog->Hide();
            if (hoveredItem == index)
                hoveredItem = -1;
        }
    }
}

// The zoom comes before leaving and hover because it may take the panel off the map, and those two
// must not run after that.
void GlobalMapLevelPanel::OnUpdate(float dt)
{
    clock += dt;
    UpdateArrows(dt);
    UpdatePinTip(dt);
    UpdateScore(dt);
    UpdateRankTip(dt);
    if (!UpdateZoom(dt))
        return;
    UpdateLeaving(dt);
    UpdateInventoryHover();
}

// Only a score strictly above the last rank's upper bound reads as the maximum rank. Otherwise the
// line names the total score at which the current step ends, not the points still missing.
WString GlobalMapLevelPanel::GetRankTipLine() const
{
    const int steps = StepCount();
    if (static_cast<float>(shownScore) > upperBound && steps > 0 && rank == steps - 1)
        return GetCommonText(TextMaximumRank);
    return FormatWideChecked(GetCommonText(TextNextRank),
                             FormatMoney(static_cast<int32_t>(upperBound), false).c_str());
}

void GlobalMapLevelPanel::DrawZoom(Canvas* canvas)
{
    if (!zoomingIn && !zoomingOut)
        return;
    CanvasStateGuard guard(canvas);
    // The scale goes from 1 to 3, with 2 at half zoom, where the snapshot also starts to fade.
    const float scale = 2 * zoom + 1;
    canvas->ScaleAround(scale, scale, zoomCentre.x, zoomCentre.y);
    if (map.snapshot)
        canvas->DrawImageColored(map.snapshot, White(GetCoverAlpha()), 0, 0);
}

void GlobalMapLevelPanel::DrawReadouts(Canvas* canvas)
{
    if (!settings.IsDeveloperSwitchOn(DeveloperReadoutSwitch) || map.IsBusy() || leaving)
        return;
    Font* font = services.GetFont("Fonts/Resource");
    const Array<LevelDescription>& levels = GetLevelsDescription().careerLevels;
    // Pin i is taken to be career level i, and the loop stops at the first pin of a later kind, so
    // the career pins must come first in the array.
    if (font)
        for (int i = 0; i < map.pins.GetCount() && map.pins[i].kind <= GlobalMapMarkerNext; ++i)
        {
            if (i >= levels.GetCount())
                break;
            const WString name = Format(u"%hs", levels[i].name.c_str());
            const float x = static_cast<float>(map.pins[i].position.x) - map.scroll -
                            static_cast<float>(font->GetTextWidth(name)) / 2;
            font->DrawText(canvas, name, x, static_cast<float>(map.pins[i].position.y) - 28,
                           Color::White());
        }
    Font* small = services.GetFont(CaptionFont);
    if (!small)
        return;
    const IntPoint cursor = services.GetCursorPosition(true);
    const uint64_t kilobytes = settings.GetTextureBytes() / 1024;
    small->DrawText(canvas, Format(u"FPS: %0.1f", settings.GetFps()), 36, 112, Color::White());
    small->DrawText(canvas,
                    Format(u"Video memory: %0.3f Mb", static_cast<double>(kilobytes) / 1024.0), 36,
                    132, Color::White());
    // The scroll is added to x, so the readout gives a position on the map that can be compared
    // with the pins, not one on the screen.
    small->DrawText(canvas,
                    Format(u"Mouse: (%i, %i)", cursor.x + static_cast<int>(map.scroll), cursor.y),
                    36, 152, Color::White());
}

void GlobalMapLevelPanel::DrawInventory(Canvas* canvas)
{
    const GlobalMapImages& images = map.GetImages();
    const float h = GetHeight();
    CanvasStateGuard guard(canvas);
    // One shift moves the panel, slots and items together, by the same distance PlaceButtons gives
    // the buttons.
    canvas->Translate(0, SlideDistance * slide);
    if (images.inventoryPanel)
        canvas->DrawImage(images.inventoryPanel, 0, h - Height(images.inventoryPanel));
    const float slotWidth = Width(images.inventorySlot);
    const float slotHeight = Height(images.inventorySlot);
    const int visible = std::min(VisibleSlots, items.GetCount() - firstItem);
    for (int i = 0; i < visible; ++i)
    {
        const int index = firstItem + i;
        const float sx = 222 + 110 * static_cast<float>(i);
        const float sy = h - 3 - slotHeight;
        if (images.inventorySlot)
            canvas->DrawImage(images.inventorySlot, sx, sy);
        const int code = items[index];
        // A code outside the picture array or without a picture leaves an empty slot instead of
        // stopping the row.
        Bitmap* picture =
            code >= 0 && code < GlobalMapImages::ItemCount ? images.items[code] : nullptr;
        if (!picture)
            continue;
        const int pw = picture->GetWidth();
        const int ph = picture->GetHeight();
        // Halving as integers keeps the picture on whole pixels: a slot 101 wide and a picture 64
        // wide give 50 - 32 = 18.
        const float px = sx + static_cast<float>(static_cast<int>(slotWidth) / 2 - pw / 2);
        const float py = sy + static_cast<float>(static_cast<int>(slotHeight) / 2 - ph / 2);
        CanvasStateGuard itemGuard(canvas);
        // The hovered item grows by a tenth around its own centre; the guard above ends the
        // scaling before the next slot is drawn.
        if (index == hoveredItem)
            canvas->ScaleAround(1.1f, 1.1f, px + static_cast<float>(pw) / 2,
                                py + static_cast<float>(ph) / 2);
        {
            CanvasStateGuard shadowGuard(canvas);
            // Modulating with black makes a dark, half-transparent copy of the picture as its
            // shadow. The inner scope restores the colour mode, or the item itself would be drawn
            // black too.
            canvas->SetColorMode(ColorModeModulateSecondary);
            canvas->SetSecondaryColor(Color(0, 0, 0, 255));
            canvas->DrawImageColored(picture, White(150), px + 5, py + 5);
        }
        canvas->DrawImage(picture, px, py);
    }
}

void GlobalMapLevelPanel::DrawRankBar(Canvas* canvas)
{
    const GlobalMapImages& images = map.GetImages();
    const int alpha = static_cast<int>((1 - slide) * 255);
    if (images.rankBarEmpty)
        canvas->DrawImageColored(images.rankBarEmpty, White(alpha), 5, 5);
    if (images.rankBarFull)
    {
        // Source and target get the same width, so the full bar is cut off rather than squeezed: a
        // picture 200 wide at a fill of 0.25 shows its left 50 pixels.
        const float w = Width(images.rankBarFull) * barFill;
        const float h = Height(images.rankBarFull);
        canvas->DrawImagePartColored(Rect(0, 0, w, h), Rect(79, 21, w, h), images.rankBarFull,
                                     White(alpha));
    }
    if (Font* font = services.GetFont(CaptionFont))
    {
        // Centred on 173 but never starting left of 85: a name 100 wide starts at 123, one 200
        // wide at 85 instead of 73.
        const float x = std::max(173 - static_cast<float>(font->GetTextWidth(rankName)) / 2, 85.0f);
        font->DrawText(canvas, rankName, x, 12, White(alpha));
    }
}

void GlobalMapLevelPanel::DrawRankTip(Canvas* canvas)
{
    Bitmap* tip = host.GetRankTipImage();
    if (rankTipAlpha <= 0 || !tip)
        return;
    const int alpha = static_cast<int>(rankTipAlpha * 255);
    canvas->DrawImageColored(tip, White(alpha), 95, 60);
    Font* font = services.GetFont(CaptionFont);
    if (!font)
        return;
    const float centre = 95 + Width(tip) / 2;
    const Color black(0, 0, 0, std::clamp(alpha, 0, 255));
    const WString total =
        FormatWideChecked(GetCommonText(TextTotalScore), FormatMoney64(shownScore, false).c_str());
    font->DrawText(canvas, total, centre - static_cast<float>(font->GetTextWidth(total)) / 2, 65,
                   black);
    const WString next = GetRankTipLine();
    font->DrawText(canvas, next, centre - static_cast<float>(font->GetTextWidth(next)) / 2, 87,
                   black);
}

void GlobalMapLevelPanel::DrawScrollArrows(Canvas* canvas)
{
    Material* arrow = map.GetImages().scrollArrow;
    if (!arrow)
        return;
    const float w = Width(arrow);
    const float h = Height(arrow);
    const float screenW = GetWidth();
    const float screenH = GetHeight();
    // Turns the map's animation value into a small bounce: the size follows v up to 1.1 and then
    // comes back, so 1.2 gives 1.0. The alpha rises from 0 at 0.2 to full at 1.0.
    auto draw = [&](float v, float pivotX, const Rect& into)
    {
        const float s = v <= 1.1f ? v : 2.2f - v;
        const int alpha = ClampByte((v - 0.2f) * 1.25f * 255);
        CanvasStateGuard guard(canvas);
        canvas->ScaleAround(s, s, pivotX, screenH / 2);
        canvas->DrawImagePartColored(Rect(0, 0, w, h), into, arrow, White(alpha));
    };
    draw(map.leftArrowScale, w / 2 + 3, Rect(-10, screenH / 2 - h / 2, w, h));
    // The right arrow is the left one mirrored: a negative width.
    draw(map.rightArrowScale, screenW - w - 3 + w / 2,
         Rect(screenW + 10, screenH / 2 - h / 2, -w, h));
}

void GlobalMapLevelPanel::DrawPinTip(Canvas* canvas)
{
    const int k = pinTipLevel;
    if (k < 0 || k >= map.pins.GetCount())
        return;
    Bitmap* tip = services.GetImage("Images/Hud/ConstructionTipSmall");
    const int alpha = static_cast<int>(pinTipAlpha * 255);
    const float tipWidth = Width(tip);
    int x = static_cast<int>(static_cast<float>(map.pins[k].position.x) - map.scroll);
    const float y = static_cast<float>(map.pins[k].position.y) - Height(tip) / 2 - 38;
    // The tip goes on the side of the pin with more room. On a screen 1024 wide with a tip 150
    // wide, a pin at 300 puts it at 315 and a pin at 800 at 635.
    if (static_cast<float>(x) < GetWidth() / 2)
        x += 15;
    else
        x -= static_cast<int>(tipWidth) + 15;
    const float fx = static_cast<float>(x);
    if (tip)
        canvas->DrawImageColored(tip, White(alpha), fx, y);
    Font* font = services.GetFont(CaptionFont);
    if (!font)
        return;
    // Pins count from 0, the player's level numbers from 1.
    const WString line1 = Format(u"%ls %i", GetCommonText(TextLevelNo).c_str(), k + 1);
    // The pin whose index equals the number of completed levels is the next one to play: after
    // three levels pin 3 says continue, and pins 0 to 2 say replay.
    const WString line2 = GetCommonText(
        k == profiles.GetCareerLevelsCompleted() ? TextClickToContinue : TextClickToReplay);
    const Color brown(97, 63, 15, std::clamp(alpha, 0, 255));
    font->DrawTextInRect(line1, Rect(fx + 12, y + 15, 126, 22), canvas, brown, 15, 0);
    font->DrawTextInRect(line2, Rect(fx + 12, y + 37, 126, 22), canvas, brown, 15, 0);
}

void GlobalMapLevelPanel::DrawLeavingBars(Canvas* canvas)
{
    if (!leaving)
        return;
    Bitmap* bar = services.GetImage("Images/Interface/LoadingScreen/ProgressBar");
    Font* font = services.GetFont(CaptionFont);
    const float bx = GetWidth() / 2 - Width(bar) / 2 + 2;
    // Shown while there is nothing to wait for. It comes in with slide and is gone by a zoom of
    // 0.25; at full slide and zoom 0.1 the alpha is 153.
    if (slide > 0 && waitFade == 0 && bar)
    {
        const Color colour = White(ClampByte(slide * 255 * (1 - 4 * zoom)));
        canvas->DrawImagePartColored(Rect(0, 0, 512, 92), Rect(bx, 620, 512, 92), bar, colour);
        canvas->DrawImagePartColored(Rect(22, 92, 463, 36), Rect(bx + 22, 653, 463, 36), bar,
                                     colour);
        if (font)
        {
            const WString text = Format(u"%ls", GetCommonText(TextLoadingText).c_str());
            font->DrawText(canvas, text,
                           GetWidth() / 2 - static_cast<float>(font->GetTextWidth(text)) / 2, 656,
                           colour);
        }
    }
    if (waitFade <= 0)
        return;
    const Color colour = White(static_cast<int>(waitFade * 255));
    // Progress counts from the baseline taken in StartPlay: with a baseline of 200, 400 loaded and
    // a total of 600, p is 0.5 and the text says 50%.
    const float loaded = static_cast<float>(progress.GetLoadedResourceCount());
    const float base = static_cast<float>(resourceBaseline);
    const float total = static_cast<float>(progress.GetNumTotalResources());
    // A total at or below the baseline (a short list of resources) counts as
    // done rather than dividing by zero.
    const float p = total > base ? std::clamp((loaded - base) / (total - base), 0.0f, 1.0f) : 1;
    if (bar)
    {
        canvas->DrawImagePartColored(Rect(0, 0, 512, 92), Rect(bx, 620, 512, 92), bar, colour);
        // Only the strip's part right of p is drawn, cut alike in source and target, so it shrinks
        // towards the right end as loading goes on.
        canvas->DrawImagePartColored(Rect(22 + 463 * p, 92, 463 * (1 - p), 36),
                                     Rect(bx + 22 + 463 * p, 653, 463 * (1 - p), 36), bar, colour);
    }
    if (!font)
        return;
    font->DrawText(
        canvas, Format(u"%ls %i%%", GetCommonText(TextLoading).c_str(), static_cast<int>(p * 100)),
        static_cast<float>(host.GetPercentTextX()), 656, colour);
    if (settings.IsCheatsEnabled())
        font->DrawText(canvas, Format(u"Time: %0.1f", leaveTime), 475, 15, colour);
}

void GlobalMapLevelPanel::DrawTutorialArrow(Canvas* canvas)
{
    if (arrows.GetCount() == 0 || map.IsBusy())
        return;
    const GlobalMapArrow& arrow = arrows[0];
    // A zero in either coordinate means that the arrow has no target to point at.
    if (arrow.target.x == 0 || arrow.target.y == 0)
        return;
    Bitmap* image = services.GetImage("Images/Interface/TutorialArrow");
    if (!image)
        return;
    const float b = 90 + arrow.angle;
    const float radians = b * Pi / 180;
    // The distance to the target swings between 15 and 35 pixels, along the direction given by the
    // angle.
    const float d = std::fabs(std::cos(3 * clock)) * 20 + 15;
    // Map targets are moved into screen coordinates; the others are there already.
    const float ox = arrow.onMap ? map.scroll : 0;
    const float x = arrow.target.x - std::sin(radians) * d - ox;
    const float y = arrow.target.y - std::cos(radians) * d;
    // Stretches by 0 to 14 percent in one direction while shrinking up to 18 percent in the other,
    // for a springy look. An arrow lying on its side needs the two factors swapped, since the
    // scaling follows the screen's axes.
    float sx = 1 + std::cos(6 * (clock + 0.5f)) * 0.07f + 0.07f;
    float sy = 1 - (sx - 1) * 1.3f;
    if (b == 90 || b == 270)
        std::swap(sx, sy);
    const float w = Width(image);
    const float h = Height(image);
    CanvasStateGuard guard(canvas);
    if (arrow.phase > 3)
    {
        // A smooth pulse over the last two seconds of the cycle: nothing added at phase 3, 75 at
        // phase 4, nothing again at phase 5.
        const int g = static_cast<int>((1 - (std::cos(Pi * (arrow.phase - 3)) + 1) / 2) * 75);
        canvas->SetColorMode(ColorModeAddSecondary);
        canvas->SetSecondaryColor(Color(g, g, g, 255));
    }
    canvas->ScaleAround(sx, sy, x, y - h / 2);
    // The rectangle puts the middle of the picture's bottom edge at x, y, so the arrow turns about
    // that point.
    canvas->DrawImageRotatedColored(image, White(static_cast<int>(arrowFade * 255)), x, y,
                                    Rect(-w / 2, -h, w, h), b);
}

void GlobalMapLevelPanel::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    // The snapshot goes first so that the controls stay visible over it, and the tutorial arrow
    // goes last so that nothing of the panel hides it.
    DrawZoom(canvas);
    DrawReadouts(canvas);
    DrawInventory(canvas);
    if (Material* trophies = map.GetImages().trophiesPanel)
        canvas->DrawImage(trophies, GetWidth() - Width(trophies), -SlideDistance * slide);
    DrawRankBar(canvas);
    DrawRankTip(canvas);
    DrawScrollArrows(canvas);
    DrawPinTip(canvas);
    DrawLeavingBars(canvas);
    DrawTutorialArrow(canvas);
}
