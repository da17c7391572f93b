// The icon button of the main building and the leisure buildings: its cell
// by building type, the ripple while there is a request, the pop and hover
// scale, the grey of a Cauldron short of food, and the click that answers
// the building's request.
#include "game/buildings/BuildingIconButton.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingGlow.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

// The colour mode that draws a picture in grey.
constexpr int kGreyColorMode = 0x8000;

float CellX(int type)
{
    switch (type)
    {
    case BuildingType::MainBuilding:
        return 250.0f;
    case BuildingType::Theatre:
        return 50.0f;
    case BuildingType::BathHouse:
        return 200.0f;
    case BuildingType::CocktailLounge:
        return 150.0f;
    case BuildingType::DragonNest:
        return 100.0f;
    default: // the Cauldron and any other type
        return 0.0f;
    }
}

} // namespace

BuildingIconButton::BuildingIconButton(GameServices& services, Building& owner)
    : ImageButton(services, 0, this), building(owner),
      cell(CellX(owner.GetBuildingType()), 0.0f, CellSize, CellSize)
{
    ImageButton::SetSize(CellSize, CellSize);
    SetHitRect(Rect(0.0f, 0.0f, CellSize, CellSize));
    SetHitTestable(false);
}

void BuildingIconButton::SetShown(bool on)
{
    shown = on;
    SetHitTestable(on);
}

void BuildingIconButton::OnUpdate(float dt)
{
    rippleTime += dt;
    if (rippleTime > RippleCycle)
        rippleTime = 0.0f;
}

float BuildingIconButton::IconScale() const
{
    float s = appear <= 1.1f ? appear : 2.2f - appear;
    if (IsHovered())
        s += 0.1f;
    return s;
}

void BuildingIconButton::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr || appear <= 0.0f)
        return;
    Bitmap* atlas = services.GetImage("Images/Constructions/IconSpecialEvent");
    // A sheet too small for the cell would be read outside its pixels.
    if (atlas == nullptr || cell.x + cell.w > static_cast<float>(atlas->GetWidth()) ||
        cell.y + cell.h > static_cast<float>(atlas->GetHeight()))
        return;
    const Rect box(0.0f, 0.0f, CellSize, CellSize);
    const float middle = CellSize / 2.0f;

    int request = 0;
    if (rippleTime > RippleStart && building.GetNeededTask(request, nullptr))
    {
        // A copy grows from nothing to twice the size while it fades out.
        const float a = rippleTime - RippleStart;
        canvas->PushState();
        canvas->ScaleAround(2.0f * a, 2.0f * a, middle, middle);
        canvas->DrawImagePartColored(
            cell, box, atlas, Color(255, 255, 255, building_glow::AlphaByte((1.0f - a) * 255.0f)));
        canvas->PopState();
    }

    const float s = IconScale();
    const uint8_t alpha = building_glow::AlphaByte(std::trunc(appear * 255.0f));
    canvas->PushState();
    canvas->ScaleAround(s, s, middle, middle);
    // A Cauldron without food for a meal cannot feed anybody.
    LevelScreen* level = building.GetLevel();
    if (building.GetBuildingType() == BuildingType::Cauldron && level != nullptr &&
        level->GetEconomy().GetResourceAmount(ItemType::Food) < Balance::HumanGluttony)
        canvas->SetColorMode(kGreyColorMode);
    canvas->DrawImagePartColored(cell, box, atlas, Color(255, 255, 255, alpha));
    canvas->PopState();
}

void BuildingIconButton::OnMouseEnter()
{
    ImageButton::OnMouseEnter();
    building.SetIconButtonHovered(true);
}

void BuildingIconButton::OnMouseLeave()
{
    ImageButton::OnMouseLeave();
    building.SetIconButtonHovered(false);
}

void BuildingIconButton::OnButtonClicked(int32_t id)
{
    (void)id;
    if (!building.CanInteract() || !building.IsActive())
        return;
    int request = 0;
    if (building.GetNeededTask(request, nullptr))
        building.OnCreatureEvent(request, nullptr);
    if (LevelScreen* level = building.GetLevel())
        level->GetEventListeners().FireEntityEvent(0, &building);
}

// ---- the building's side

void Building::IconButtonDelete::operator()(BuildingIconButton* button) const
{
    delete button;
}

void Building::MakeIconButton()
{
    const bool wanted = type == BuildingType::MainBuilding ||
                        (type >= BuildingType::Cauldron && type <= BuildingType::DragonNest);
    if (!wanted || level == nullptr)
        return;
    if (iconButton == nullptr)
    {
        iconButton.reset(new BuildingIconButton(level->GetServices(), *this));
        AddChild(iconButton.get());
    }
    const Vector2 percent = Balance::ConstrAloneIconPercentOffset;
    const IntPoint pixel = Balance::ConstrAloneIconPixelOffset;
    iconButton->SetPosition(interfaceRect.w * percent.x + interfaceRect.x +
                                static_cast<float>(pixel.x) + iconOffset.x - 25.0f - 2.0f,
                            interfaceRect.h * percent.y + interfaceRect.y +
                                static_cast<float>(pixel.y) + iconOffset.y - 25.0f - 1.0f);
}
