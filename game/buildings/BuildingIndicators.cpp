// The small state values that make a building readable on screen, advanced
// every frame: the clocks of its pops, glows and flickers, the icon over it
// (what it wants, or what it is busy with), the hover that arms its info
// label and influence area, the attention marker and the pop of its icon
// button. The drawing passes only read them.
#include "game/buildings/Building.h"

#include "framework/audio/SoundChannel.h"
#include "framework/core/Random.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/BuildingGlow.h"
#include "game/buildings/BuildingIconButton.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <limits>

using building_glow::Glow;

namespace
{

// A GemVein's product: it has no item name of its own.
constexpr int kGems = 4;

// The icon of what a building is busy with, by its state (0: none).
int ActivityIcon(int state, int type, int producedItem)
{
    switch (state)
    {
    case BuildingAction::Construct:
        return 17;
    case BuildingAction::Repair:
        return 13;
    case BuildingAction::Upgrade:
        return 15;
    case BuildingAction::Demolish:
        return 18;
    case BuildingAction::Explore:
        return 20;
    case BuildingAction::OpenCave:
        return 21;
    case BuildingAction::PutOutFire:
        return 14;
    case BuildingAction::ServeVisitors:
        switch (type)
        {
        case BuildingType::Cauldron:
            return 3;
        case BuildingType::Theatre:
            return 4;
        case BuildingType::BathHouse:
            return 6;
        case BuildingType::CocktailLounge:
            return 5;
        case BuildingType::DragonNest:
            return 7;
        default:
            return 0;
        }
    case BuildingAction::BuySavageHut:
        return 19;
    case BuildingAction::Harvest:
        switch (producedItem)
        {
        case ItemType::Food:
            return 24;
        case ItemType::Gold:
            return 23;
        case ItemType::Wood:
            return 25;
        case kGems:
            return 26;
        default:
            return 0;
        }
    case BuildingAction::HutSecondAction:
        return 27;
    case BuildingAction::Fireworks:
        return 28;
    case BuildingAction::RollBack:
        return 2;
    default:
        return 0;
    }
}

// The harvest icon of an idle deposit's resource (0: none).
int HarvestIcon(int producedItem)
{
    switch (producedItem)
    {
    case ItemType::Food:
        return 24;
    case ItemType::Gold:
        return 23;
    case ItemType::Wood:
        return 25;
    default:
        return 0;
    }
}

constexpr float kRevealTurnSpeed = 0.5f;
// The balance's drop way that puts a building's piles on the grass only.
constexpr int kBonusOnGrass = 1;

} // namespace

// ---- clocks

void Building::UpdatePresentation(float dt)
{
    if (shudderTime > 0.0f)
        shudderTime = std::max(0.0f, shudderTime - dt);

    if (revealRunning || revealStarted)
    {
        revealClock += revealHiding ? -dt : dt;
        const float first = revealDuration > 0.0f ? revealClock / revealDuration : 1.0f;
        const float second = revealFullDuration > 0.0f ? revealClock / revealFullDuration : 1.0f;
        if (revealRunning && (revealHiding ? first < 0.0f : first > 1.0f))
            revealRunning = false;
        if (revealStarted && (revealHiding ? second < 0.0f : second > 1.0f))
        {
            revealStarted = false;
            if (revealHiding)
                SetHidden(true);
            else
            {
                SetVisible(true);
                SetHitTestable(true);
            }
        }
        // The beams turn about the vertical axis, backwards while hiding.
        const float turn = (revealHiding ? -dt : dt) * kRevealTurnSpeed;
        const float c = std::cos(turn), s = std::sin(turn);
        for (int i = 0; i < revealPoints.GetCount(); ++i)
        {
            std::array<float, 3>& p = revealPoints[i];
            const float x = p[0] * c + p[2] * s;
            const float z = -p[0] * s + p[2] * c;
            p[0] = x;
            p[2] = z;
        }
    }

    for (int i = 0; i < sparkles.GetCount(); ++i)
    {
        sparkles[i].phase += dt * 0.5f;
        if (sparkles[i].phase > 5.0f)
            sparkles[i].phase = 0.0f;
    }
    // Below 0 the main building's fireworks are ready again.
    if (fireworksCooldown > 0.0f)
    {
        fireworksCooldown -= dt;
        // A reload that ends exactly on 0 would stop there and never be
        // ready: it ends just below.
        if (fireworksCooldown == 0.0f)
            fireworksCooldown = -std::numeric_limits<float>::min();
    }
    if (upgradeEffectTime > 0.0f)
    {
        upgradeEffectTime += dt;
        if (upgradeEffectTime < 1.0f && upgradeEffectScale < 2.4f)
            ApproachValue(upgradeEffectScale, 1.7f, true, dt);
    }
    cycleTime += dt;
    if (cycleTime > 2.0f)
        cycleTime = 0.0f;
    Glow(highlightValue, isAbandoned, dt * 1.6f);
    Glow(happyGlowValue, happyGlow, dt * 1.6f);
    // A running action nobody works on waits under the hourglass.
    isAbandoned = !IsOperational() && !selfRunning && CountWorkers(false) == 0 &&
                  CountCreaturesInside(false) == 0 && state != BuildingAction::BeingRemoved;
    if (type == BuildingType::PigFarm && !isConstructionRequired && state == BuildingAction::Idle &&
        level != nullptr)
    {
        farmSoundTime -= dt;
        if (farmSoundTime <= 0.0f)
        {
            level->GetServices().PlaySound("Sounds/BackgroundFarm");
            farmSoundTime = RandomFloat(15.0f, 20.0f);
        }
    }
    if (!isHidden && alpha < 1.0f)
        alpha = std::min(1.0f, alpha + dt);
    if (pulsing && pulseTime < 0.5f)
    {
        Glow(pulseValue, true, dt);
        pulseTime += dt;
    }
    const bool over = PointerOver();
    if (Balance::ShowPossibleUpgrading)
    {
        if (over || blinkTime >= 0.5f)
        {
            blinkTime += dt * 0.5f;
            if (blinkTime > 1.0f)
                blinkTime = over ? 0.01f : 0.0f;
        }
        else
            blinkTime = std::max(0.0f, blinkTime - dt * 0.5f);
    }
    if (over && bouncePhase == -1.0f)
        bouncePhase = -0.5f;
    else if (!over)
        bouncePhase = -1.0f;
    else if (bouncePhase > -1.0f)
    {
        bouncePhase += dt;
        if (bouncePhase > 1.0f)
            bouncePhase = 0.001f;
    }
    if (isBurning)
    {
        fireAnimTime += dt;
        if (fireAnimTime > 1.5f)
            fireAnimTime = 0.0f;
    }
    UpdateSmile(dt);
    UpdateDust(dt);
    UpdateHover(dt);
}

void Building::UpdateSmile(float dt)
{
    if (smileTime <= 0.0f)
        return;
    smileTime += dt;
    if (smileTime > 0.5f && !happyGlow)
    {
        // The smile has risen: the building glows happy from now on.
        happyGlow = true;
        happyGlowValue = 0.2f;
        StartSmileSparkles();
        if (level != nullptr)
            level->GetServices().PlaySound("Sounds/SmileAppeared");
    }
    if (smileTime > 2.5f)
    {
        smileTime = 0.0f;
        return;
    }
    const float width = rect.w;
    for (int i = 0; i < smileParticles.GetCount(); ++i)
    {
        SmileParticle& heart = smileParticles[i];
        heart.y += dt * heart.rise;
        if (heart.y > heart.fade)
        {
            heart.x = RandomFloat(0.0f, 0.8f * width) + 0.1f * width;
            heart.y = RandomFloat(0.0f, 30.0f);
        }
    }
}

// ---- hover, icon and marker

bool Building::PointerOver() const
{
    return IsHovered() || iconButtonHovered;
}

void Building::SetIconButtonHovered(bool over)
{
    iconButtonHovered = over;
    if (over && IsInteractive())
        hoverArmed = true;
}

void Building::ChooseWantedIcon(bool over)
{
    int code = 0;
    const bool can = GetNeededTask(code, draggedOver);
    if (code == 0)
        return;
    iconCode = code;
    iconEnabled = iconEnabledCopy = can;
    GameServices& services = level->GetServices();
    services.SetCursor(can && IsInteractive() ? kCursorDrag : kCursorOver);
    // A request that cannot be had explains itself at once.
    if (over && IsInteractive() && !can)
        infoTime = std::max(infoTime, Balance::InfoAppearTime);
    iconShown = true;
}

void Building::ChooseActivityIcon(bool over)
{
    const bool operational = IsOperational();
    const int workers = CountWorkers(false);
    const int inside = CountCreaturesInside(false);
    const bool members = workers + inside > 0;
    if (!iconShown && state != BuildingAction::UpgradeByOwnWorkers &&
        (!operational || progress > 0.0f || (state == BuildingAction::ServeVisitors && members) ||
         (workers > 0 && state != BuildingAction::Idle)) &&
        type != BuildingType::Cauldron)
    {
        iconCode = ActivityIcon(state, type, GetProducedResource());
        iconEnabled = iconEnabledCopy = (!operational && (inside > 0 || selfRunning)) ||
                                        (state == BuildingAction::ServeVisitors && members) ||
                                        (operational && workers > 0);
        iconShown = iconCode != 0;
        activityIconChosen = iconShown;
    }
    // A deposit whose workers all stand idle offers its harvest.
    if (!iconShown && isDeposit && workers > 0 && CountWorkers(true) == 0)
    {
        iconCode = HarvestIcon(GetProducedResource());
        iconEnabled = iconEnabledCopy = true;
        iconShown = iconCode != 0;
        if (over)
            level->GetServices().SetCursor(IsInteractive() ? kCursorDrag : kCursorOver);
    }
}

void Building::UpdateHover(float dt)
{
    if (level == nullptr)
        return;
    GameServices& services = level->GetServices();
    const bool over = PointerOver();

    // The hover arms once the pointer rests (or at once, by the balance).
    if (over && IsInteractive() && !hoverArmed)
    {
        if (!Balance::showButtonThenMouseIsStop)
            hoverArmed = true;
        else
        {
            const IntPoint pointer = services.GetCursorPosition(false);
            if (pointer.x == lastPointer.x && pointer.y == lastPointer.y)
                hoverArmed = true;
            else
                lastPointer = pointer;
        }
    }
    else if (!over && hoverArmed)
    {
        hoverArmed = false;
        lastPointer = IntPoint(-100, -100);
    }

    // A carried-out request keeps its icon away until the pointer leaves or
    // the building drops a pile.
    if (!over || droppedPile != nullptr)
        actionRequested = false;
    iconShown = false;
    activityIconChosen = false;

    // A villager dragged over the building asks with itself as the candidate.
    const bool asking =
        ((hoverArmed && !actionRequested) || draggedOver != nullptr) && CanInteract();
    if (asking)
        ChooseWantedIcon(over);
    const bool wantedShown = iconShown;
    if (hoverArmed && actionRequested && iconCode != 0)
        iconShown = true;
    ChooseActivityIcon(over);

    Glow(iconGlow, iconShown, dt * 1.6f * Balance::SpeedShowIconForBuilding);
    if (iconGlow <= 0.2f)
        iconCode = 0;
    if (wantedShown && iconGlow >= 1.2f && iconEnabled)
        iconHoldTime += dt;
    else
        iconHoldTime = 0.0f;

    // The info label and the influence area come when the pointer rests.
    const float appear = Balance::InfoAppearTime;
    if (asking)
    {
        if (draggedOver == nullptr)
            hoverTime = std::min(appear + 0.25f, hoverTime + dt);
        infoTime = std::min(appear + 0.25f, infoTime + dt);
        if (hoverTime >= appear && !influenceShown)
            ShowInfluenceArea(isConstructionRequired ? GetAffectedBuildings(true)
                                                     : linkedBuildings);
    }
    else
    {
        if (infoTime > appear && !activityIconChosen)
            infoTime -= dt;
        else
            infoTime = 0.0f;
        if (actionRequested)
            hoverTime = 0.0f;
        else if (hoverTime > appear)
            hoverTime -= dt;
        else
            hoverTime = 0.0f;
    }

    int request = 0;
    GetNeededTask(request, nullptr);
    if (hoverArmed && request != 0 && CanInteract())
        iconOverFade = std::min(1.0f, iconOverFade + 5.0f * dt);
    else
        iconOverFade = std::max(0.0f, iconOverFade - 5.0f * dt);

    if (Balance::notConstructedBuildingBlinkThenMouseIsOver && isConstructionRequired)
    {
        const float step = dt * Balance::NotConstructedBuildingBlinkSpeed;
        blinkPhase = over ? std::min(1.0f, blinkPhase + step) : std::max(0.0f, blinkPhase - step);
        if (blinkPhase >= 1.0f)
            blinkHold += dt;
        else if (blinkPhase <= 0.0f)
            blinkHold = 0.0f;
    }

    UpdateAttention(dt);

    if (influenceShown && !over)
        HideInfluenceArea();
    influenceFade = influenceShown ? std::min(1.0f, influenceFade + 4.0f * dt)
                                   : std::max(0.0f, influenceFade - 4.0f * dt);
    // A work sound started for a selected building fades once it is let go.
    if (soundStarted && !IsSelected() && workSound != nullptr && !workSound->IsStopped())
    {
        const float volume = workSound->GetVolume() - 1.5f * dt;
        if (volume <= 0.0f)
        {
            workSound->Stop();
            soundStarted = false;
        }
        else
            workSound->SetVolume(volume);
    }
}

void Building::UpdateAttention(float dt)
{
    // A pile the building dropped on itself, or a villager's wish for the
    // building until the player has it selected, calls for attention.
    int marker = 0;
    if (droppedPile != nullptr && Balance::bonusDropWay != kBonusOnGrass)
        marker = 2;
    else if ((wantedByWisher && !IsSelected()) ||
             (type == BuildingType::MainBuilding &&
              level->GetEconomy().GetItemBonuses().fireworksOwned && fireworksCooldown < 0.0f))
        marker = 1;
    attentionMarker = marker;
    if (marker != 0)
        attentionMarkerCopy = marker;

    if (iconButton == nullptr)
        return;
    float appear = iconButton->GetAppear();
    const float rate = dt * 1.6f;
    if (attentionMarker != 0 && appear <= 1.2f)
        ApproachValue(appear, 1.1f, true, rate);
    else if ((attentionMarker == 0 || (attentionMarker == 1 && appear > 1.2f)) && appear > 0.0f)
        ApproachValue(appear, 1.1f, false, rate);
    iconButton->SetAppear(appear);
    iconButton->SetShown(appear > 0.2f);
    iconButtonShown = iconButton->IsShown();
}
