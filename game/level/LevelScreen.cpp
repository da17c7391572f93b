// The level object: construction, the entity list, the level's settings and
// squares, the frame update and the level's answers to its
// dialogs. Drawing is in LevelScreenDraw.cpp, sounds and
// background pictures in LevelScreenSound.cpp.
#include "game/level/LevelScreen.h"

#include "framework/audio/SoundChannel.h"
#include "framework/core/Log.h"
#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/ImageData.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/Balance.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/GameSettings.h"
#include "game/level/BuildingPartLinks.h"
#include "game/level/DraggableEntity.h"
#include "game/level/EconomyLink.h"
#include "game/level/LevelBackgroundLayer.h"
#include "game/level/LevelDecorLink.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelGoalsLink.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSound.h"
#include "game/level/LevelView.h"
#include "game/level/ScriptCharacterLink.h"
#include "game/level/VillagerLink.h"

#include <algorithm>

// Builds the level, owns its entities and carries it through each frame. Update scales the frame
// time by the game speed, and OnUpdate does the level's own work on it, from clocks and child
// order to economy, goals, fires and creatures. Entities come in through AddEntity and leave
// through RemoveEntity or the destructor, with their level pointer set while the callbacks run.
// Buildings stand in a second list that owns nothing and serves, with the main building, to label
// the walkable areas. The order of construction matters, because later parts are handed links to
// earlier ones.
LevelScreen::LevelScreen(const LevelLinks& links)
    : services(links.services), profiles(links.profiles), loading(links.loading),
      settings(links.settings), effects(std::make_unique<LevelEffects>(*this)),
      eventNames(LevelPartOf<EventObjectNames>::Make(*this)),
      eventConditions(eventListeners, LinkOf(*eventNames))
{
    // First: the sound draws its background calls' random timers before
    // any other part draws from the same sequence.
    properties = std::make_unique<LevelProperties>();
    view = std::make_unique<LevelView>(*this);
    pointer = std::make_unique<LevelPointer>();
    MakeLevelParts(*this, sound, buildingsPart, collectables, creatures, decor, economy, enemies,
                   fires, goals, hiddenObjects, levelHud, menuVillage, npcs, scriptServices);
    // Each head is a sentinel before its layer's list, so even the first entity of a layer has a
    // previous neighbour to relink.
    for (auto& head : drawLayerHeads)
        head = std::make_unique<LevelEntity>(EntityPlain);
    // Every level numbers its entities from 0 (the heads are not saved).
    LevelEntity::ResetIdCounter();
    SetInputGroupMask(4);

    backgroundLayer = std::make_unique<LevelBackgroundLayer>(*this);
    flow = MakeLevelFlow(*this, links);
    dialogs = std::make_unique<LevelDialogs>(*this, LinkOf(*eventNames), LinkOf(*buildingsPart));
    hintOverlay = std::make_unique<LevelHintOverlay>(*this);
    LinkOf(*creatures).PrepareWorkVoice();
    properties->SetDayCycle(Balance::DayColors, Balance::DayTimesLength,
                            Balance::DayTimesChangeTime);
}

LevelScreen::~LevelScreen()
{
    // The entities go first: their removal calls back into the level.
    while (!entities.empty())
    {
        // Taken off the list before any callback: should one call RemoveEntity for this entity, it
        // is no longer found and is not deleted twice. The level pointer stays set until
        // OnRemovedFromLevel returns.
        LevelEntity* entity = entities.back();
        entities.pop_back();
        if (entity->GetParent() == this)
            RemoveChild(entity);
        entity->OnRemovedFromLevel();
        entity->level = nullptr;
        delete entity;
    }
    // The dialog manager leaves the event listeners before they go.
    dialogs.reset();
}

void LevelScreen::SetSize(float width, float height)
{
    Widget::SetSize(width, height);
    if (backgroundLayer != nullptr)
        backgroundLayer->SetRect(GetRect());
}

int LevelScreen::CountEntitiesOfKind(int kind) const
{
    return static_cast<int>(std::count_if(entities.begin(), entities.end(),
                                          [kind](const LevelEntity* entity)
                                          { return entity->GetKind() == kind; }));
}

// ---- entities

void LevelScreen::AddEntity(LevelEntity* entity)
{
    if (entity == nullptr)
        return;
    // A second entry for the same entity would make the destructor delete it twice.
    if (std::find(entities.begin(), entities.end(), entity) != entities.end())
        return;
    // The pointer, the child link and the list entry are all in place before OnAddedToLevel runs,
    // so the callback finds the entity fully on the level.
    entity->level = this;
    AddChild(entity);
    entities.push_back(entity);
    entity->OnAddedToLevel();
}

void LevelScreen::RemoveEntity(LevelEntity* entity, bool destroy)
{
    auto found = std::find(entities.begin(), entities.end(), entity);
    if (entity == nullptr || found == entities.end())
        return;
    // The iterator found must stay valid up to the erase, so the calls in between may not add or
    // remove entities.
    pointer->Forget(entity);
    if (hintOverlay != nullptr)
    {
        hintOverlay->ReleaseArrowOf(entity);
        hintOverlay->ReleaseHighlightOf(entity);
    }
    if (entity->GetParent() == this)
        RemoveChild(entity);
    entities.erase(found);
    entity->OnRemovedFromLevel();
    entity->level = nullptr;
    // Without destroy the entity passes to the caller, who must delete it or add it again.
    if (!destroy)
        return;
    if (WidgetManager* widgets = services.GetWidgets())
        widgets->DeleteLater(entity);
    else
        delete entity;
}

void LevelScreen::AddBuilding(GridBuilding* building)
{
    if (building == nullptr ||
        std::find(buildings.begin(), buildings.end(), building) != buildings.end())
        return;
    buildings.push_back(building);
}

void LevelScreen::RemoveBuilding(GridBuilding* building)
{
    auto found = std::find(buildings.begin(), buildings.end(), building);
    if (found != buildings.end())
        buildings.erase(found);
    // Checked apart from the list, so a main building that was never added is forgotten too.
    if (mainBuilding == building)
        mainBuilding = nullptr;
}

bool LevelScreen::UpdateReachableAreas()
{
    if (!grid.UpdateReachableAreas(mainBuilding, buildings))
        return false;
    // ---- Villagers: the leisure buildings' waiting spots follow the areas.
    LinkOf(*buildingsPart).ComputeServiceSpots();
    return true;
}

LevelEntity* LevelScreen::FindEntityByName(const String& name) const
{
    // Case is ignored and the entity added earliest wins. An empty name matches the first unnamed
    // entity here, while FindEntityByNonEmptyName returns null for it.
    for (LevelEntity* entity : entities)
        if (entity->name.CompareNoCase(name) == 0)
            return entity;
    return nullptr;
}

LevelEntity* LevelScreen::FindEntityByNonEmptyName(const String& name) const
{
    for (LevelEntity* entity : entities)
        if (!entity->name.IsEmpty() && entity->name.CompareNoCase(name) == 0)
            return entity;
    return nullptr;
}

bool LevelScreen::CompareChildDepth(const Widget* a, const Widget* b)
{
    // Layer 1 with depth index 5 gives 2005 and sorts after layer 0 with index 1999. An index of
    // 2000 or more would run into the next layer's keys. Layers below 0 get negative keys, such as
    // -3997 for layer -2 and index 3, and so come before plain widgets at 0.
    auto key = [](const Widget* widget)
    {
        const LevelEntity* entity = ObjectCast<LevelEntity>(widget);
        return entity != nullptr ? entity->drawLayer * 2000 + entity->depthIndex : 0;
    };
    return key(b) > key(a);
}

// ---- frame

void LevelScreen::Update(float dt)
{
    // Everything below runs on scaled time: at speed 2 a frame of 0.02 seconds counts as 0.04. A
    // block stops only the widget update, while the total clock, the economy's counters, the
    // ambient loops and the effects go on.
    const float d = dt * LinkOf(*flow).GetGameSpeed();
    if (updateBlockCount == 0)
        Widget::Update(d);
    // The time that runs while the level is blocked.
    clocks.RunTotal(d, sound->HasBackgroundAlpha());
    LinkOf(*economy).AgeCounters(d);
    sound->UpdateAmbientLoops(d, updateBlockCount > 0);
    effects->Tick(d);
}

void LevelScreen::OnUpdate(float dt)
{
    clocks.RunLevel(dt);
    if (clocks.IsFrameRateSampleDue())
        clocks.AddFrameRateSample(settings.GetFps());
    sound->PlayBackgroundCalls(dt);
    const float expertTime = properties->GetExpertTime();
    // An expert time of 0 or less means no notice. The flag keeps the sound from starting again on
    // every frame after the limit.
    if (expertTime > 0.0f && clocks.GetPlayedTime() > expertTime && !expertNoticePlayed)
    {
        services.PlaySound("Sounds/EndedExpertTime");
        expertNoticePlayed = true;
    }
    // Hit testing walks the children from last to first, so they follow the
    // drawing order.
    SortChildren(&LevelScreen::CompareChildDepth);
    LinkOf(*economy).UpdateIncome();
    const bool paused = LinkOf(*flow).IsGamePaused();
    if (!paused && !eventListeners.IsBeforeFirstEntityEvent() && !menuLevel)
        properties->UpdateDayCycle(dt);
    LinkOf(*goals).Update();
    LinkOf(*flow).UpdateLevelEnd();
    // Asked again instead of reusing paused, so that a pause begun by the goals or the level end
    // just above already holds in this frame.
    if (!LinkOf(*flow).IsGamePaused())
    {
        // Before the first entity event and on a menu level there are no fires, pay days or played
        // time, yet the creatures are still updated.
        if (!eventListeners.IsBeforeFirstEntityEvent() && !menuLevel)
        {
            LinkOf(*fires).Update(dt);
            LinkOf(*economy).PayDayIfDue(dt);
            clocks.RunPlayed(dt);
        }
        // While a script pauses the game the buildings keep asking for
        // workers as they did before the pause.
        LinkOf(*creatures).Update(dt);
    }
    AgeGroundTraces(dt);
}

void LevelScreen::AgeGroundTraces(float dt)
{
    Array<GroundTrace>& traces = grid.GetGroundTraces();
    // Faded traces are removed in place without keeping their order. With 4 traces and index 1
    // faded, the trace at 3 moves to 1, i becomes 2 and 3 traces remain; the moved one is next
    // aged in the following call. When the last trace fades, the array only shrinks.
    for (int i = 0; i < traces.GetCount();)
    {
        GroundTrace& trace = traces[i];
        trace.age += dt;
        if (trace.age > Balance::FootStepsLivingTime)
            trace.alpha -= Balance::FootStepsVisibleSpeed * 1.5f;
        if (trace.alpha > 0.0f)
        {
            ++i;
            continue;
        }
        // The last record takes the place; it is not aged again this frame.
        const int lastIndex = traces.GetCount() - 1;
        if (i != lastIndex)
        {
            traces[i] = traces[lastIndex];
            ++i;
        }
        traces.SetSize(lastIndex);
    }
}
