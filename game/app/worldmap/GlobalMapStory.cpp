/*
 * Tells the world map's story by choosing lines from the number of completed career levels and
 * handing them to the dialog manager one at a time. Reset has to come before QueueStageLines,
 * which only appends to the lists. Update then runs each frame: it lets the timer grow while
 * nothing covers the map, and FeedLine moves the front entry of the lists into the dialogs and
 * fades the fog. Once the lists are empty and the dialogs idle, End gives the map back to the
 * player. The pending flag gates all of this, so clearing it stops the story at once.
 */
#include "game/app/worldmap/GlobalMapStory.h"

#include "framework/graphics/Material.h"
#include "framework/text/TextTable.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/worldmap/GlobalMapHost.h"
#include "game/app/worldmap/GlobalMapLevelPanel.h"
#include "game/app/worldmap/GlobalMapObject.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/DialogManager.h"

#include <cmath>

namespace
{
// Profile flags: a story of the map has ended; the shoe lines of stage 3 are
// not told (the player has been shown them by a timed arrow).
constexpr int StoryEndedFlag = 3;
constexpr int SkipShoesFlag = 4;

// The career level whose fog clears while the story of a stage is told.
int StoryFogLevel(int lastAvailableLevel)
{
    // These results match the levels QueueStageLines points its pin arrows at, for example 6 gives
    // 8 in both places, so change the two together. A result of -1 means no fog clears.
    switch (lastAvailableLevel)
    {
    case 6:
        return 8;
    case 10:
        return 12;
    case 19:
        return 20;
    case 21:
        return 24;
    default:
        return -1;
    }
}

// The levels list of the demo data is shorter than the table's stages: a
// level that is not in the list has no map position, and its arrow and fog
// are left out rather than read past the list.
bool CareerLevelPosition(int level, IntPoint& position)
{
    const Array<LevelDescription>& levels = GetLevelsDescription().careerLevels;
    if (level < 0 || level >= levels.GetCount())
        return false;
    position = levels[level].mapPos;
    return true;
}
} // namespace

GlobalMapStory::GlobalMapStory(GlobalMapScreen& map, GlobalMapHost& host, DialogManager& dialogs)
    : map(map), host(host), dialogs(dialogs)
{
}

void GlobalMapStory::Reset()
{
    dialogTimer = 0;
    conditions.RemoveAll();
    texts.RemoveAll();
    speakers.RemoveAll();
    pending = false;
    lineShown = false;
    currentSpeaker.Clear();
    fogTarget = -1;
}

void GlobalMapStory::AddLine(const char* speaker, const char16_t* textKey)
{
    // All three lists grow together, because FeedLine reads and removes index 0 of each as one
    // line.
    conditions.Add(String());
    texts.Add(WString(textKey));
    speakers.Add(String(speaker));
}

void GlobalMapStory::AddPinArrow(int level, float offsetX)
{
    IntPoint pin;
    // Without the level an empty arrow keeps the pairing of the row's lines
    // and arrows.
    if (!CareerLevelPosition(level, pin))
    {
        map.GetPanel().AddArrow(0, 0, 270, 0, false);
        return;
    }
    map.GetPanel().AddArrow(static_cast<float>(pin.x) + offsetX, static_cast<float>(pin.y), 270, 0,
                            true);
}

void GlobalMapStory::QueueStageLines()
{
    const int n = map.GetProfiles().GetCareerLevelsCompleted();
    GlobalMapLevelPanel& panel = map.GetPanel();
    // Holds the panel's arrows back until FeedLine or an ending turns advance on again. Clearing
    // lineShown keeps the first line from doing so.
    auto begin = [&]()
    {
        pending = true;
        panel.SetAdvance(false);
        lineShown = false;
    };
    auto emptyArrow = [&]() { panel.AddArrow(0, 0, 270, 0, false); };

    if (n == 1)
    {
        begin();
        panel.AddArrow(941, 685, 270, 0, false);
        AddLine("Rainbow", u"TutorialGM.Start");
        emptyArrow();
    }
    if (n == 2)
    {
        begin();
        AddLine("Rainbow", u"TutorialGM.Reputation");
        panel.AddArrow(274, 39, 180, 0, false);
    }
    if (n == 3)
    {
        // Returning before begin() leaves pending false, so Update does nothing for this stage.
        if (map.GetProfiles().HasFlag(SkipShoesFlag))
            return;
        begin();
        AddLine("Hero", u"TutorialGM.Shoes1");
        panel.AddArrow(268, 660, 270, 0, false);
        AddLine("Hero", u"TutorialGM.Shoes2");
        emptyArrow();
    }
    else if (n == 6)
    {
        begin();
        AddLine("BullSpear", u"BullSpearGM.PirateShip");
        AddPinArrow(8, 0);
        AddLine("Hero", u"HeroGM.Clothes");
        emptyArrow();
    }
    else if (n == 10)
    {
        begin();
        AddLine("Rainbow", u"RainbowGM.Carnivale");
        AddPinArrow(12, -56);
        AddLine("Hero", u"HeroGM.Mushrooms");
        emptyArrow();
    }
    else if (n == 19)
    {
        begin();
        AddLine("Rainbow", u"RainbowGM.Wedding");
        AddPinArrow(20, 0);
    }
    else if (n == 21)
    {
        begin();
        AddLine("HeadFamily2", u"HeadFamily2GM.Observation");
        AddPinArrow(24, 0);
        AddLine("Hero", u"HeroGM.Wish");
        emptyArrow();
    }
}

void GlobalMapStory::Update(float dt)
{
    if (!pending)
        return;
    const int n = map.GetProfiles().GetCareerLevelsCompleted();
    const bool trophiesShown = map.GetPanel().IsTrophiesDialogShown();
    // The timer pauses rather than restarts while something is in the way. Only the first stage
    // also waits for appearTime, since n > 1 passes that test at once.
    if (!map.IsBusy() && (map.appearTime >= GlobalMapScreen::AppearSeconds || n > 1) &&
        !trophiesShown && !map.GetAwardPopup().IsShown())
        dialogTimer += dt;

    // The timer is not reset between lines, so the delay holds back only the first one; after
    // that, the wait for the dialogs to go idle sets the pace.
    const bool mayFeed =
        !dialogs.IsActive() && texts.GetCount() > 0 && conditions.GetCount() > 0 &&
        dialogTimer > Balance::TimeAtBeginningDialogGM &&
        (n != 1 || dialogTimer > Balance::TimeAtBeginningDialogGM + FirstStageDelay) &&
        !trophiesShown;
    // A frame that queued a line stops here, so the ending test below never runs in the same
    // frame.
    if (mayFeed && FeedLine())
        return;
    if (!dialogs.IsActive() && texts.GetCount() == 0 && !currentSpeaker.IsEmpty() &&
        dialogs.IsCharacterShown(currentSpeaker))
        End();
}

bool GlobalMapStory::FeedLine()
{
    // A copy, because the entry is removed from the list further down while the name is still in
    // use.
    const String speaker = speakers[0];
    const bool right = speaker == String("Hero");
    if (!dialogs.IsCharacterShown(speaker))
        dialogs.ShowCharacter(speaker, PortraitSlotY, right);
    // True from the second line on: the panel may advance once the previous line has been told.
    if (lineShown)
    {
        map.GetPanel().SetAdvance(true);
        lineShown = false;
    }
    // A line with a condition stays at the front of the lists and is tried again on a later frame.
    if (!conditions[0].IsEmpty())
        return false;
    if (currentSpeaker != speaker)
    {
        dialogs.HideCharacter(currentSpeaker);
        currentSpeaker = speaker;
        dialogs.ShowCharacter(speaker, PortraitSlotY, right);
    }
    dialogs.QueueClickDialog(speaker, TextTable::GetWide(texts[0]));
    conditions.RemoveAt(0);
    texts.RemoveAt(0);
    speakers.RemoveAt(0);
    lineShown = true;

    // -1 stands both for not chosen yet and for no fog at this stage, so a stage without fog
    // simply asks again with each line.
    if (fogTarget == -1)
        fogTarget = StoryFogLevel(map.lastAvailableLevel);
    if (fogTarget > 0)
        FadeStoryFog();
    return true;
}

void GlobalMapStory::FadeStoryFog()
{
    IntPoint target;
    if (!CareerLevelPosition(fogTarget, target))
        return;
    // The fog sprites lie at their top-left corners: the distance is taken
    // from about the middle of an average sprite.
    float widths = 0;
    float heights = 0;
    // Three images 200 wide give 600 / 3 * 0.75 = 150 for cx.
    for (Material* fog : map.GetImages().fog)
        if (fog)
        {
            widths += static_cast<float>(fog->GetWidth());
            heights += static_cast<float>(fog->GetHeight());
        }
    const float cx = widths / 3 * 0.75f;
    const float cy = heights / 3 * 0.75f;
    const int radius = fogTarget == 24 ? 400 : Balance::LevelRadiusFogWar;
    for (GlobalMapObject* object : map.GetObjects())
    {
        // A sprite whose fade is over stays gone; fading it again would
        // bring the fog back for a moment.
        if (object->kind != GlobalMapFogWar || object->fadeTime < 0)
            continue;
        const float dx = static_cast<float>(target.x) - (object->position.x + cx);
        const float dy = static_cast<float>(target.y) - (object->position.y + cy);
        // The distance must be below the radius: with 400, offsets of 240 and 320 give exactly 400
        // and the sprite stays.
        if (static_cast<int>(std::sqrt(dx * dx + dy * dy)) < radius)
            object->StartFade();
    }
}

// Reached from Update after the last line; clearing pending keeps it from running again in this
// showing.
void GlobalMapStory::End()
{
    dialogs.HideCharacter(currentSpeaker);
    map.GetPanel().SetAdvance(true);
    map.SetHitTestable(true);
    pending = false;
    map.GetProfiles().SetFlag(StoryEndedFlag, true);
}

void GlobalMapStory::InterruptForPlay()
{
    // StoryEndedFlag is left as it was here, unlike in End and InterruptForBack.
    if (dialogs.IsActive())
        dialogs.HideAll();
    pending = false;
}

void GlobalMapStory::InterruptForBack()
{
    // Without a pending story, Back must not mark one as ended or touch the panel.
    if (!pending)
        return;
    dialogs.HideCharacter("Rainbow");
    pending = false;
    map.SetHitTestable(true);
    map.GetPanel().SetAdvance(true);
    map.GetProfiles().SetFlag(StoryEndedFlag, true);
}
