// The hidden-object tutorial of the "Crashed Plane" scene: "Hero" speaks
// through the level's dialog manager, a bobbing arrow points at the place
// concerned, some lines wait for an action (a click on a named object, or the
// hint), and the panel's listing timers wait for the first find. The profile
// flags 0 (introduction), 1 (gold coins) and 2 (hint) make each lesson run
// once per player.
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelScreen.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/DialogManager.h"
#include "game/ui/LevelFlow.h"

#include <algorithm>

namespace
{

constexpr int kFlagIntro = 0;
constexpr int kFlagCoins = 1;
constexpr int kFlagHint = 2;
constexpr const char* kHero = "Hero";
constexpr const char* kTeddyStep = "CrashPlane.Teddybear";

} // namespace

void HiddenObjectScreen::AddTutorialStep(const String& step, const char* textKey, float angle,
                                         Vector2 position)
{
    tutorialSteps.push_back(step);
    tutorialTexts.push_back(textKey);
    tutorialArrows.push_back({angle, position});
}

void HiddenObjectScreen::DropFirstTutorialStep()
{
    if (!tutorialSteps.empty())
        tutorialSteps.erase(tutorialSteps.begin());
    if (!tutorialTexts.empty())
        tutorialTexts.erase(tutorialTexts.begin());
}

void HiddenObjectScreen::AdvanceTutorialArrow()
{
    // Whenever an advance is asked the first arrow goes, even in the first
    // frame of its fade-in; otherwise it could stay first for the rest of
    // the visit and no later arrow would ever show.
    if (!arrowAdvance)
        return;
    arrowAlpha = 0.0f;
    if (!tutorialArrows.empty())
        tutorialArrows.erase(tutorialArrows.begin());
    arrowAdvance = false;
}

void HiddenObjectScreen::SetUpTutorial()
{
    introTime = 0.0f;
    tutorialSteps.clear();
    tutorialTexts.clear();
    tutorialArrows.clear();
    tutorialActive = false;
    coinStepDone = false;
    hintStepDone = false;
    arrowAlpha = 0.0f;
    lineQueued = false;
    SetHitTestable(true);
    const bool tutorialScene = scene.name == u"Crashed Plane" && currentPack == 0;
    if (tutorialScene && !level.GetProfiles().HasFlag(kFlagIntro))
    {
        tutorialActive = true;
        panelGate = 0.0f;
        SetHitTestable(false);
        AddTutorialStep(String(), "TutorialHO.Intro", 180.0f, Vector2(95.0f, 66.0f));
        AddTutorialStep(kTeddyStep, "TutorialHO.TeddyBear", 0.0f, Vector2(927.0f, 378.0f));
        arrowAdvance = false;
    }
    else if (tutorialScene &&
             !(level.GetProfiles().HasFlag(kFlagCoins) && level.GetProfiles().HasFlag(kFlagHint)))
    {
        coinStepDone = level.GetProfiles().HasFlag(kFlagCoins);
        hintStepDone = level.GetProfiles().HasFlag(kFlagHint);
        panelGate = 0.01f;
        coinTimer = 0.01f;
        tutorialActive = true;
        arrowAdvance = false;
    }
    else
        // A visit without lessons times its listings as usual, also after an
        // earlier visit was left before the gate opened.
        panelGate = 1.0f;
    if (tutorialActive)
    {
        DialogManager* dialogs = level.GetDialogs().GetManager();
        if (dialogs != nullptr)
        {
            if (WidgetContainer* parent = dialogs->GetParent())
                parent->BringToFront(dialogs);
            dialogs->HideAll();
        }
    }
}

void HiddenObjectScreen::UpdateTutorial(float dt)
{
    const float introSeconds = Balance::TimeAtBeginningOfTutorial;
    if (introTime >= introSeconds)
        idleTime += dt;
    if (panelGate > 0.0f && panelGate < 1.0f)
        panelGate = std::min(1.0f, panelGate + dt);
    if (introTime < introSeconds)
    {
        introTime += dt;
        if (introTime >= introSeconds && !level.GetProfiles().HasFlag(kFlagIntro))
            level.GetProfiles().SetFlag(kFlagIntro, true);
    }
    if (coinTimer > 0.0f)
    {
        coinTimer += dt;
        if (coinTimer > Balance::TimeToSelectCoins && !coinStepDone && !AreLastTasksBeingFound())
        {
            level.GetProfiles().SetFlag(kFlagCoins, true);
            coinStepDone = true;
            AddTutorialStep("Gold.Coin1", "TutorialHO.GoldCoin", 180.0f, Vector2(639.0f, 117.0f));
        }
    }
    if (idleTime > Balance::TimeToSelectAnyObject && !hintStepDone && !AreLastTasksBeingFound())
    {
        level.GetProfiles().SetFlag(kFlagHint, true);
        hintStepDone = true;
        AddTutorialStep("Hint", "TutorialHO.Hint", 270.0f, Vector2(71.0f, 645.0f));
    }

    DialogManager* dialogs = level.GetDialogs().GetManager();
    const AwardPopup* popup = level.GetFlow().GetAwardPopup();
    const bool popupShown = popup != nullptr && popup->IsShown();
    bool presented = false;
    if (dialogs != nullptr && !popupShown && !dialogs->IsActive() && !dialogs->HasQueuedLines() &&
        !tutorialSteps.empty() && !tutorialTexts.empty() && introTime >= introSeconds)
    {
        presented = true;
        if (!dialogs->IsCharacterShown(kHero))
            dialogs->ShowCharacter(kHero, 700, true);
        if (lineQueued)
        {
            arrowAdvance = true;
            lineQueued = false;
        }
        const WString text = TextTable::GetByString(tutorialTexts.front());
        if (tutorialSteps.front().IsEmpty())
        {
            dialogs->QueueClickDialog(kHero, text);
            DropFirstTutorialStep();
            lineQueued = true;
        }
        else
        {
            if (tutorialSteps.front() == kTeddyStep)
                SetHitTestable(true);
            dialogs->QueueDialog(kHero, text, String("Event.TutorialHO.") + tutorialSteps.front(),
                                 false);
        }
    }
    if (!presented && dialogs != nullptr && !dialogs->IsActive() && !dialogs->HasQueuedLines() &&
        dialogs->IsCharacterShown(kHero))
        dialogs->HideCharacter(kHero);

    if (!tutorialArrows.empty() && introTime >= introSeconds)
    {
        if (!arrowAdvance)
            arrowAlpha = std::min(1.0f, arrowAlpha + 4.0f * dt);
        else
        {
            arrowAlpha -= 4.0f * dt;
            AdvanceTutorialArrow();
        }
    }
}

bool HiddenObjectScreen::ApplyTutorialClickRules(const String& name, bool counts)
{
    DialogManager* dialogs = level.GetDialogs().GetManager();
    const String step = tutorialSteps.front();
    if (step != kTeddyStep)
    {
        // Only the named object counts (nothing while a click line or the
        // hint lesson waits).
        if (step.IsEmpty() || name != step)
            return false;
        if (dialogs != nullptr && dialogs->OnTutorialStep(step))
        {
            DropFirstTutorialStep();
            AdvanceTutorialArrow();
            arrowAdvance = true;
        }
        return true;
    }
    if (name == "CrashPlane.Teddybear" || name == "CrashPlane.Disk" || name == "CrashPlane.Bag")
    {
        if (dialogs != nullptr && dialogs->OnTutorialStep(kTeddyStep))
        {
            DropFirstTutorialStep();
            AdvanceTutorialArrow();
            arrowAdvance = true;
            panelGate = 0.01f;
            coinTimer = 0.01f;
            return true;
        }
        return counts;
    }
    if (name.Find("Coin") >= 0)
        return false;
    return counts;
}
