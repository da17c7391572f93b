/*
 * Takes a place through paying, exploring and opening its scene, and runs the timers behind its
 * animations. OnAddedToLevel attaches the scene, whose progress record then tells what is
 * explored, paid for and priced. GetNeededTask turns that record into a request, OnCreatureEvent
 * starts the matching action or zoom, and OnEvent marks the pack as bought and zooms in. A UFO
 * must first be constructed, which sets off the landing that UpdateUfo steps through.
 * PlayAppearEffect sets up an effect that OnUpdate advances and the drawing code reads.
 */
#include "game/buildings/HiddenObjectBuilding.h"

#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/core/Matrix3.h"
#include "framework/core/Random.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/common/GameServices.h"
#include "game/buildings/BuildingRequest.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/GameEventListener.h"
#include "game/level/GameEventListenerList.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelView.h"

#include <cmath>
#include <numbers>

DEFINE_OBJECT_TYPE(HiddenObjectBuilding, Building, nullptr);

namespace
{
// How long each step of the UFO's landing lasts before the next one, for the
// steps 2 to 7.
constexpr float kUfoStepSeconds[] = {1.0f, 2.0f, 3.0f, 1.0f, 1.0f, 1.0f};
// Where the landed UFO's three light bursts stand, from its widget position.
constexpr float kUfoBurstAt[HiddenObjectBuilding::EmitterCount][2] = {
    {15.0f, 138.0f}, {109.0f, 200.0f}, {228.0f, 137.0f}};
// Limits where beams start. Turning about the Y axis keeps a beam within 125 * sqrt(2), about 177,
// of that axis, so the depth plus 200 that DrawBeams divides by stays positive; a box above
// roughly 141 would no longer ensure that.
constexpr float kBeamBox = 125.0f;
} // namespace

HiddenObjectBuilding::HiddenObjectBuilding(int type) : Building(type)
{
    if (type == BuildingType::Lunapark)
    {
        // Every second light starts lit; as OnUpdate flips them all together, neighbours stay
        // opposite.
        for (int i = 0; i < LightCount; ++i)
            lights[static_cast<size_t>(i)] = i % 2 == 0;
        wheelBackwards = RandomInt(2) == 0;
    }
    if (type == BuildingType::UFO)
    {
        // The member defaults describe a place that needs no landing, so the UFO alone is set back
        // to a ruin.
        ufoState = UfoWaiting;
        ufoArrived = false;
    }
}

HiddenObjectBuilding::~HiddenObjectBuilding()
{
    // The parent holds plain pointers to emitters this object owns, so they are detached before
    // the unique_ptrs free them. This covers a place deleted while its emitters are still
    // attached.
    for (std::unique_ptr<ParticleEmitter>& emitter : emitters)
        if (emitter != nullptr && emitter->GetParent() != nullptr)
            emitter->GetParent()->RemoveChild(emitter.get());
}

String HiddenObjectBuilding::ScenePathOf(int type)
{
    switch (type)
    {
    case BuildingType::Ship:
        return "Data/HiddenObjects/Ship.xml";
    case BuildingType::Lunapark:
        return "Data/HiddenObjects/Lunapark.xml";
    case BuildingType::Airship:
        return "Data/HiddenObjects/CrashPlane.xml";
    case BuildingType::UFO:
        return "Data/HiddenObjects/UFO.xml";
    default:
        return String();
    }
}

HiddenObjectSceneProgress* HiddenObjectBuilding::Progress() const
{
    // Null until a scene is attached; the three queries below then answer not explored, not paid
    // and an empty price.
    return scene != nullptr ? &scene->GetProgress() : nullptr;
}

bool HiddenObjectBuilding::IsExplored() const
{
    const HiddenObjectSceneProgress* progress = Progress();
    return progress != nullptr && progress->fullyExplored;
}

bool HiddenObjectBuilding::IsExplorePaid() const
{
    const HiddenObjectSceneProgress* progress = Progress();
    return progress != nullptr && progress->packBought;
}

AmountList HiddenObjectBuilding::GetExploreCost() const
{
    const HiddenObjectSceneProgress* progress = Progress();
    return progress != nullptr ? progress->nextPrice : AmountList();
}

// ---- Requests and actions

void HiddenObjectBuilding::GetCost(AmountList& out, int action) const
{
    if (action == BuildingAction::Explore)
        out = GetExploreCost();
    else
        Building::GetCost(out, action);
}

bool HiddenObjectBuilding::GetNeededTask(int& request, Worker* candidate)
{
    // The cases below are tried in order and the first match answers. As with other buildings, a
    // request may be set while the result is false, for instance when the price cannot be met.
    request = BuildingRequest::None;
    if (!IsActive())
        return false;
    auto affords = [this](int action)
    {
        AmountList cost;
        GetCost(cost, action);
        cost.Scale(-1);
        return level != nullptr && level->GetEconomy().CanAfford(cost);
    };
    const int kind = GetKindType();
    const bool explored = IsExplored();
    const bool idle = GetState() == BuildingAction::Idle;
    // The fairground stands open on every side: it is entered from anywhere.
    const bool reachable = BordersArea(0) || kind == BuildingType::Lunapark;
    // A ruined UFO is offered as a restoration at the construction price. During the landing
    // neither UFO case matches, since ufoArrived is already true but the state is not yet
    // UfoLanded.
    if (!explored && kind == BuildingType::UFO && idle && !ufoArrived)
    {
        request = BuildingRequest::Restore;
        return BordersArea(0) && affords(BuildingAction::Construct);
    }
    if (!explored && kind == BuildingType::UFO && idle && ufoArrived && ufoState == UfoLanded)
    {
        request = ExploreRequest;
        return BordersArea(0) && affords(BuildingAction::Explore);
    }
    // A bought pack costs nothing more, so this asks only for access and makes no price check.
    if (!explored && IsExplorePaid() && candidate == nullptr)
    {
        request = OpenSceneRequest;
        return reachable;
    }
    if (explored || IsExplorePaid() || !idle || candidate != nullptr || kind == BuildingType::UFO)
        return Building::GetNeededTask(request, candidate);
    request = ExploreRequest;
    return reachable && affords(BuildingAction::Explore);
}

void HiddenObjectBuilding::OnCreatureEvent(int request, Worker* villager)
{
    if (request == ExploreRequest)
        StartAction(BuildingAction::Explore, false);
    else if (request == OpenSceneRequest)
    {
        if (level != nullptr)
            level->GetView().StartZoomInto(this);
    }
    else
        Building::OnCreatureEvent(request, villager);
    // Reached after all three branches, including the zoom, which starts no building action.
    SetActionRequested(true);
}

void HiddenObjectBuilding::OnEvent(int action)
{
    // The level is remembered before the base class handles the event, so the listeners and the
    // zoom below do not depend on the member still being set afterwards.
    LevelScreen* const onLevel = level;
    Building::OnEvent(action);
    if (action == BuildingAction::Explore)
    {
        if (HiddenObjectSceneProgress* progress = Progress())
            progress->packBought = true;
        if (onLevel != nullptr)
        {
            onLevel->GetEventListeners().FireConstructionEvent(ConstructionEvent::HOExplored, this);
            onLevel->GetView().StartZoomInto(this);
        }
    }
    else if (action == BuildingAction::Construct)
    {
        // UpdateUfo keeps adding to the state time while the ruin waits, so it must be zeroed here
        // or the first landing step would be cut short. The other kinds may pass through here too,
        // but their updating and drawing ignore the UFO state.
        ufoArrived = true;
        ufoStateTime = 0.0f;
        ufoState = 2;
    }
}

Vector2 HiddenObjectBuilding::GetZoomCenter() const
{
    // The interface rectangle is relative to the building: at X 100, with rect.x 10 and a width of
    // 200, the centre lies at 210.
    const Rect& rect = GetInterfaceRect();
    return Vector2(GetX() + rect.x + rect.w / 2.0f, GetY() + rect.y + rect.h / 2.0f);
}

bool HiddenObjectBuilding::OpenScene()
{
    if (scene == nullptr || level == nullptr)
        return false;
    // A repeated call while this scene is showing counts as success and does not open it twice.
    if (scene->IsOpen())
        return true;
    WidgetManager* widgets = level->GetServices().GetWidgets();
    if (widgets == nullptr)
        return false;
    // Another visit still runs (a developer's scene): this one waits for the
    // next click.
    if (level->GetView().GetActiveHiddenObjectScreen() != nullptr)
    {
        LogPrintf("warning: the scene of '%s' not opened: another visit runs\n", GetName());
        return false;
    }
    scene->Open(*widgets);
    return true;
}

// ---- Joining and leaving the level

void HiddenObjectBuilding::OnAddedToLevel()
{
    Building::OnAddedToLevel();
    if (level == nullptr)
        return;
    // Fetched once and kept, so a place that rejoins a level goes on with the same scene and
    // progress.
    if (scene == nullptr)
    {
        const String path = ScenePathOf(GetKindType());
        if (!path.IsEmpty())
            scene = &SceneOf(level->GetHiddenObjects(), path);
    }
    if (scene != nullptr && !IsExplored())
        scene->PriceCurrentPack();
    if (GetKindType() == BuildingType::Ship)
        sailGrid.SetPresetByName("ShipTails");
    if (GetKindType() == BuildingType::Lunapark)
        for (DistortionGrid& grid : flagGrids)
            grid.SetPresetByName("LunaparkFlagTails");
    // The light bursts draw above the level, in its interface layer.
    Widget* hud = LinkOf(level->GetLevelHud()).GetWidget();
    // Each kind of place gets its emitters, but only the UFO's landing starts them here. Both
    // tests let the place join again without making or attaching an emitter twice.
    for (std::unique_ptr<ParticleEmitter>& emitter : emitters)
    {
        if (emitter == nullptr)
            emitter = std::make_unique<ParticleEmitter>(level->GetServices(), level->GetEffects(),
                                                        ParticlePreset::HiddenObjectSmoke);
        if (hud != nullptr && emitter->GetParent() == nullptr)
            hud->AddChild(emitter.get());
    }
}

void HiddenObjectBuilding::OnRemovedFromLevel()
{
    if (scene != nullptr && scene->IsOpen())
        scene->Close();
    for (std::unique_ptr<ParticleEmitter>& emitter : emitters)
        if (emitter != nullptr && emitter->GetParent() != nullptr)
            emitter->GetParent()->RemoveChild(emitter.get());
    // Done before the base call, while the level pointer can still be used, so that the view keeps
    // no pointer to a place that has left.
    if (level != nullptr)
        level->GetView().ForgetZoomTarget(this);
    Building::OnRemovedFromLevel();
}

// ---- Save

void HiddenObjectBuilding::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    Building::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    // ReadDump reads these fields in exactly this order: the two flags, the price, then the
    // scene's own record. Change both together.
    dump.WriteByte(IsExplored()).WriteByte(IsExplorePaid());
    WriteAmountList(dump, GetExploreCost());
    if (scene != nullptr)
        scene->SaveToDump(dump);
    else
    {
        // A place with no scene keeps the record's shape: no pack, no
        // rewards, no objects.
        dump.WriteInt(0);
        WriteAmountList(dump, AmountList());
        dump.WriteInt(0);
    }
}

void HiddenObjectBuilding::ReadDump(GameStateDump& dump, bool identityOnly)
{
    Building::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    bool explored = false;
    bool paid = false;
    AmountList cost;
    dump.ReadByte(explored).ReadByte(paid);
    ReadAmountList(dump, cost);
    // The scene comes from OnAddedToLevel, so the place must have been attached to one by now;
    // otherwise loading stops with an exception.
    if (scene == nullptr)
    {
        LogPrintf("error: the saved hidden-object place '%s' has no scene to restore into\n",
                  GetName());
        throw Exception("Error reading game state dump.");
    }
    scene->LoadFromDump(dump);
    // Set after the scene has loaded its record, so the flags and price saved by the place are the
    // ones that remain.
    HiddenObjectSceneProgress& progress = scene->GetProgress();
    progress.fullyExplored = explored;
    progress.packBought = paid;
    progress.nextPrice = cost;
}

// ---- Update

void HiddenObjectBuilding::Tick(float dt)
{
    if (GetKindType() == BuildingType::Ship)
        sailGrid.Update(dt);
    if (GetKindType() == BuildingType::Lunapark)
        for (DistortionGrid& grid : flagGrids)
            grid.Update(dt);
}

void HiddenObjectBuilding::OnUpdate(float dt)
{
    Building::OnUpdate(dt);
    clock += dt;
    if (GetKindType() == BuildingType::UFO)
        UpdateUfo(dt);
    if (fadeActive)
    {
        // Rebuilt each frame because the wave calms as the place appears: the amplitude is 0.025
        // at the start, 0.0125 after 3.25 of the 6.5 seconds and 0 at the end. Hiding runs the
        // same curve backwards.
        DistortionPreset wave;
        wave.gridX = 10;
        wave.gridY = 10;
        wave.amplitudeX = wave.amplitudeY = (1.0f - appearTime / fadeDuration) * 0.025f;
        wave.frequencyX = wave.frequencyY = 0.05f;
        wave.lengthX = wave.lengthY = 2.0f;
        wave.phaseOffsetX = wave.phaseOffsetY = 2.0f;
        waveGrid.SetPreset(wave);
        waveGrid.Update(dt);
    }
    if (GetKindType() == BuildingType::Lunapark)
        wheelAngle += wheelBackwards ? -dt : dt;
    lightTimer += dt;
    if (lightTimer > 0.5f)
    {
        lightTimer = 0.0f;
        for (bool& light : lights)
            light = !light;
    }
    UpdateAppearEffect(dt);
}

void HiddenObjectBuilding::UpdateUfo(float dt)
{
    // Counts in every state, since DrawUfo uses it as the time within the current step.
    ufoStateTime += dt;
    if (ufoState < 2 || ufoState >= UfoLanded)
        return;
    // State 2 uses entry 0, so the landing takes 1 + 2 + 3 + 1 + 1 + 1 = 9 seconds, plus what each
    // frame overshoots, as the surplus is dropped. The range check above keeps the index within
    // the table.
    if (ufoStateTime <= kUfoStepSeconds[ufoState - 2])
        return;
    ufoStateTime = 0.0f;
    ++ufoState;
    // The bursts go off once, on entering the last step, when the craft touches down.
    if (ufoState == 7)
        for (int i = 0; i < EmitterCount; ++i)
            if (ParticleEmitter* emitter = emitters[static_cast<size_t>(i)].get())
            {
                emitter->SetPosition(GetX() + kUfoBurstAt[i][0], GetY() + kUfoBurstAt[i][1]);
                emitter->Start();
            }
}

void HiddenObjectBuilding::UpdateAppearEffect(float dt)
{
    if (!beamsActive && !fadeActive)
        return;
    // One clock drives both parts. Appearing, it rises from 0: the beams end after 4 seconds and
    // the fade after 6.5. Hiding, it falls from 6.5, so beam progress starts at 1.625 and both
    // parts end together below 0.
    appearTime += hiding ? -dt : dt;
    beamProgress = appearTime / beamDuration;
    fadeProgress = appearTime / fadeDuration;
    if (beamsActive && (hiding ? beamProgress < 0.0f : beamProgress > 1.0f))
        beamsActive = false;
    if (fadeActive && (hiding ? fadeProgress < 0.0f : fadeProgress > 1.0f))
    {
        fadeActive = false;
        if (hiding)
            SetVisible(false);
    }
    // A smooth pulse: 0 at progress 0, 1 at 0.5 and 0 again at 1, so the beams neither pop in nor
    // vanish abruptly.
    beamPulse = 1.0f - (std::cos(2.0f * std::numbers::pi_v<float> * beamProgress) + 1.0f) / 2.0f;
    // The turn changes x and z but leaves y alone, so beams sweep sideways and also change size,
    // which DrawBeams takes from z.
    const Matrix3 turn = Matrix3::RotationY(hiding ? -dt * 0.5f : dt * 0.5f);
    for (Vector3& beam : beams)
        beam = beam * turn;
}

void HiddenObjectBuilding::PlayAppearEffect(bool hidingNow)
{
    beamsActive = true;
    fadeActive = true;
    hiding = hidingNow;
    // A vanishing place stops taking clicks at once, though it stays visible until the fade ends.
    SetHitTestable(!hiding);
    beamDuration = 4.0f;
    fadeDuration = 6.5f;
    appearTime = hiding ? fadeDuration : 0.0f;
    // Needed for hiding too, as the effect has to be seen; UpdateAppearEffect hides the place when
    // it is over.
    SetVisible(true);
    beams.clear();
    for (int i = 0; i < BeamCount; ++i)
    {
        const float z = RandomFloat(-kBeamBox, 0.0f);
        const float y = RandomFloat(-kBeamBox / 2.0f, kBeamBox);
        const float x = RandomFloat(0.0f, kBeamBox);
        beams.emplace_back(x, y, z);
    }
    if (level != nullptr)
        level->GetServices().PlaySound("Sounds/HOShowBuilding");
    // A step of zero time works out the progress, pulse and wave for the new start time, so the
    // first drawing uses no values left from an earlier effect. It cannot end the effect, as
    // neither start time lies past its limit.
    OnUpdate(0.0f);
}
