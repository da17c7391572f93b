/*
 * Runs a cave that can be opened once for an egg, with eyes that watch from it until then. An
 * idle, unopened cave offers the open request; accepting it starts the action and gives the
 * villager a build task, and the action's event drops the egg and marks the cave opened. Apart
 * from this, each update turns hovering into two opposing timers that decide whether the eyes
 * should show, and a single openness value follows that decision. Drawing takes the eyes' place,
 * picture and opacity from these values.
 */
#include "game/buildings/CaveBuilding.h"

#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/buildings/BuildingRequest.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/level/Worker.h"

#include <algorithm>
#include <cmath>

DEFINE_OBJECT_TYPE(CaveBuilding, Building, nullptr);

namespace
{
// The pointer resting this long on the cave scares the eyes away.
constexpr float kScareTime = 0.1f;
// Openness grows by 1 a second and shrinks by 4, so the eyes take four seconds to open and one to
// close.
constexpr float kEyesFullyOpen = 4.0f;
} // namespace

CaveBuilding::CaveBuilding() : Building(BuildingType::Cave)
{
    noTint = true;
}

bool CaveBuilding::GetNeededTask(int& request, Worker* candidate)
{
    request = BuildingRequest::None;
    if (!IsActive())
        return false;
    // A candidate under a blocking effect, a busy cave or an opened one gets the ordinary building
    // tasks instead.
    if ((candidate != nullptr && candidate->HasBlockingEffect()) ||
        GetState() != BuildingAction::Idle || opened)
        return Building::GetNeededTask(request, candidate);
    // The request stays set even when the result below is false, so callers must look at both.
    request = OpenRequest;
    AmountList cost;
    GetCost(cost, BuildingAction::OpenCave);
    // The cost is negated before it goes to CanAfford; keep the sign when changing this.
    cost.Scale(-1);
    return BordersArea(0) && level != nullptr && level->GetEconomy().CanAfford(cost);
}

void CaveBuilding::OnCreatureEvent(int request, Worker* villager)
{
    // Without a villager the action still starts, with the second argument true and no task handed
    // out.
    if (request == OpenRequest)
    {
        StartAction(BuildingAction::OpenCave, villager == nullptr);
        if (villager != nullptr)
            villager->SetTask(StovikTask::Build, this);
    }
    else
        Building::OnCreatureEvent(request, villager);
    SetActionRequested(true);
}

void CaveBuilding::OnEvent(int action)
{
    LevelSquare* anchor = GetAnchorSquare();
    // Without a level or an anchor no egg appears and the cave stays closed.
    if (action == BuildingAction::OpenCave && level != nullptr && anchor != nullptr)
    {
        auto* egg = new Collectable(anchor, nullptr);
        egg->SetContents(AmountList(EggItem, 1));
        egg->SetName("Egg");
        egg->SetMapPosition(level->GetGrid().GridToScreen(static_cast<float>(anchor->column) + 1.4f,
                                                          static_cast<float>(anchor->row) + 1.1f));
        level->AddEntity(egg);
        SetBlocking(false);
        // Ends the open request and the drawing of both the eyes and the nest highlight.
        opened = true;
    }
    Building::OnEvent(action);
}

void CaveBuilding::OnUpdate(float dt)
{
    Building::OnUpdate(dt);
    eyeTime += dt / 3.0f;
    // Each timer drains while the other grows, and the decision flips only when one passes its
    // limit. A pointer crossing for 0.05 seconds costs the calm timer just that much and leaves
    // the eyes open.
    if (!IsHovered())
    {
        calmTime += dt;
        if (calmTime > Balance::EyesShowTime)
        {
            calmTime = Balance::EyesShowTime;
            scareTime = 0.0f;
            eyesWanted = true;
        }
        scareTime = std::max(scareTime - dt, 0.0f);
    }
    else
    {
        scareTime += dt;
        if (scareTime > kScareTime)
        {
            scareTime = kScareTime;
            calmTime = 0.0f;
            eyesWanted = false;
        }
        calmTime = std::max(calmTime - dt, 0.0f);
    }
    // Comes after the timers, so it overrides them for as long as the cave is being opened.
    if (GetState() == BuildingAction::OpenCave)
        eyesWanted = false;
    if (!eyesWanted)
    {
        eyeOpen -= 4.0f * dt;
        if (eyeOpen <= 0.0f)
        {
            eyeOpen = 0.0f;
            // Cleared only once the eyes are shut, so DrawEyes still knows during the closing that
            // they had been fully open.
            eyesFull = false;
        }
    }
    else
    {
        eyeOpen += dt;
        if (eyeOpen >= kEyesFullyOpen)
        {
            eyeOpen = kEyesFullyOpen;
            eyesFull = true;
        }
    }
}

void CaveBuilding::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    Building::DrawEntity(canvas);
    GameServices& services = level->GetServices();
    // The nest lights up under the pointer only while there is still something to open.
    if (IsHovered() && !opened && GetState() != BuildingAction::OpenCave)
        if (Bitmap* nest = services.GetImage("Images/Constructions/Cave/Nest"))
        {
            canvas->PushState();
            canvas->SetColorMode(ColorModeAddSecondary);
            canvas->SetSecondaryColor(Color(Balance::ColorSelectionR, Balance::ColorSelectionG,
                                            Balance::ColorSelectionB));
            canvas->DrawImage(nest, 0.0f, 0.0f);
            canvas->PopState();
        }
    if (!opened)
        DrawEyes(canvas);
}

void CaveBuilding::DrawEyes(Canvas* canvas)
{
    Bitmap* eyes =
        level->GetServices().GetImage(eyesWanted ? "Images/Constructions/Cave/EyesNormal"
                                                 : "Images/Constructions/Cave/EyesScared");
    if (eyes == nullptr)
        return;
    const float a = eyeTime;
    // Slides the eyes into place: k is 5.5 when shut, 2.75 at openness 2 and 0 when fully open,
    // added to x and taken from y.
    float k = (1.0f - eyeOpen / 4.0f) * 5.5f;
    // The sway stays within 3.5 pixels of the middle on each axis. The nested sine makes its pace
    // uneven, and the path repeats after 4π of eyeTime, about 38 seconds.
    float ex = 3.5f * std::sin(std::sin(a) + 1.5f * a);
    float ey = 3.5f * std::cos(std::cos(a) + 1.5f * a);
    int alpha = static_cast<int>(std::trunc(eyeOpen / 4.0f * 255.0f));
    if (!eyesWanted)
    {
        // Closing, the eyes tremble.
        if (eyeOpen <= 2.0f)
        {
            k = (1.0f - eyeOpen / 2.0f) * 5.0f;
            ey += RandomFloat(-2.0f, 2.0f);
        }
        else
        {
            ex += RandomFloat(-2.0f, 2.0f);
            ey += RandomFloat(-2.0f, 2.0f);
            // In the first half of closing the eyes stay in place and shake on both axes. Eyes
            // that had been fully open keep full opacity here; others keep fading from where they
            // were.
            k = 0.0f;
            if (eyesFull)
                alpha = 255;
        }
    }
    canvas->DrawImageColored(eyes, Color(level->GetProperties().GetAmbientColor(), alpha),
                             ex + 91.0f + k, ey + 70.0f - k);
}
