// The resident buttons of a forester hut or a pig farm: the button itself
// (the tint of its villager while hovered, the click that sends the villager
// away) and the building's row of them.
#include "game/buildings/BuildingActionButton.h"

#include "framework/gui/WidgetManager.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/buildings/Building.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/level/VillagerLink.h"
#include "game/level/Worker.h"

#include <algorithm>
#include <cmath>

BuildingActionButton::BuildingActionButton(GameServices& services, Worker& creature,
                                           Building& building)
    : ImageButton(services, 0, this), creature(creature), building(building)
{
    SetImageStrip(services.GetImage("Images/Constructions/HumanButton"),
                  Rect(0.0f, 0.0f, FrameWidth, FrameHeight));
    // One frame's size, also while the picture is missing.
    ImageButton::SetSize(FrameWidth, FrameHeight);
    SetHitRect(Rect(3.0f, 2.0f, 28.0f, 37.0f));
}

void BuildingActionButton::OnUpdate(float dt)
{
    // A villager no longer in the building may have left the level too: it
    // is not touched before it is known to be a member.
    if (!building.GetMembers().Contains(&creature))
    {
        // The building deletes the button later; nothing of it is touched
        // after this.
        building.RemoveResidentButton(this);
        return;
    }

    // The villager shows the blue tint while its button is hovered; a mark
    // another part of the game set is left alone.
    if (hovered && !creature.GetEntity().marked)
    {
        marking = true;
        creature.GetEntity().marked = true;
    }
    else if (!hovered && marking)
        ClearMark();

    if (hovered)
        hoverTime = std::min(hoverTime + dt, Balance::InfoAppearTime + 0.25f);
    else
        hoverTime = std::max(hoverTime - dt, 0.0f);
}

void BuildingActionButton::ClearMark()
{
    if (!marking)
        return;
    marking = false;
    creature.GetEntity().marked = false;
}

void BuildingActionButton::OnMouseEnter()
{
    ImageButton::OnMouseEnter();
    hovered = true;
}

void BuildingActionButton::OnMouseLeave()
{
    ImageButton::OnMouseLeave();
    hovered = false;
}

void BuildingActionButton::OnButtonClicked(int32_t id)
{
    (void)id;
    // The next job takes the villager out of the building it is in.
    creature.SetTask(StovikTask::NextJob, nullptr);
    building.RemoveResidentButton(this);
}

// ---- the building's side

void Building::ResidentButtonDelete::operator()(BuildingActionButton* button) const
{
    delete button;
}

bool Building::HasResidentButton(const Worker* villager) const
{
    return std::any_of(residentButtons.begin(), residentButtons.end(),
                       [villager](const ResidentButtonPointer& button)
                       { return &button->GetCreature() == villager; });
}

void Building::UpdateResidentButtons()
{
    if (type != BuildingType::ForesterHut && type != BuildingType::PigFarm)
        return;
    if (level == nullptr || !IsOperational() || IsProductionStopped())
        return;
    for (int i = 0; i < members.GetCount(); ++i)
    {
        Worker* villager = members[i];
        if (villager == nullptr || HasResidentButton(villager))
            continue;
        residentButtons.emplace_back(
            new BuildingActionButton(level->GetServices(), *villager, *this));
        AddChild(residentButtons.back().get());
        LayOutResidentButtons();
    }
}

void Building::LayOutResidentButtons()
{
    const int n = static_cast<int>(residentButtons.size());
    for (int i = 0; i < n; ++i)
        residentButtons[i]->SetPosition(std::trunc(interfaceRect.x + interfaceRect.w / 2 -
                                                   9.0f * float(n) + 18.0f * float(i) - 7.0f),
                                        -20.0f);
}

void Building::RemoveResidentButton(BuildingActionButton* button)
{
    auto found = std::find_if(residentButtons.begin(), residentButtons.end(),
                              [button](const ResidentButtonPointer& owned)
                              { return owned.get() == button; });
    if (found == residentButtons.end())
        return;
    if (level != nullptr)
    {
        level->GetServices().PlaySound("Sounds/ForesterHutOut");
        // The tint goes with the button, unless the villager has left the
        // level (and may be gone).
        const std::vector<Worker*>& villagers = LinkOf(level->GetCreatures()).GetWorkers();
        if (std::find(villagers.begin(), villagers.end(), &button->GetCreature()) !=
            villagers.end())
            button->ClearMark();
    }
    // The button may be what is calling: it leaves the tree now and is
    // deleted where nothing of it runs.
    ResidentButtonPointer owned = std::move(*found);
    residentButtons.erase(found);
    RemoveChild(button);
    WidgetManager* manager = level != nullptr ? level->GetServices().GetWidgets() : nullptr;
    if (manager != nullptr)
        manager->DeleteLater(owned.release());
    else
        retiredResidentButtons.push_back(std::move(owned));
    LayOutResidentButtons();
}
