#pragma once
// A hidden-object place on a level (the Ship, the fairground, the airship and
// the UFO): the building that opens one hidden-object scene. A click on it
// pays for the next pack of the scene and, after a short exploring action,
// the level zooms into the building and shows the scene; when every pack has
// been found the place asks for nothing more. The scene screen keeps what the
// place has explored, whether the current pack is paid for and the price of
// the next one; the place offers, saves and restores that progress.
//
// The place also draws its own decorations (the ship's sails, the fairground's
// flags, balloons and lights, the UFO's landing) and the beams and glow with
// which a level script makes it appear or vanish.
#include "framework/core/AmountList.h"
#include "framework/core/Vector3.h"
#include "game/buildings/Building.h"
#include "game/decor/DistortionGrid.h"
#include "game/level/HiddenObjectSceneLink.h"
#include "game/level/SceneZoomTarget.h"

#include <array>
#include <memory>
#include <vector>

class HiddenObjectScreen;
class ParticleEmitter;

class HiddenObjectBuilding final : public Building, public SceneZoomTarget
{
    DECLARE_OBJECT_TYPE(HiddenObjectBuilding)

public:
    // What the place hands out (BuildingRequest codes of its own).
    static constexpr int ExploreRequest = 20;
    static constexpr int OpenSceneRequest = 22;
    // The UFO's landing: 1 a ruin not yet built, 2 to 7 landing, 8 landed.
    static constexpr int UfoWaiting = 1;
    static constexpr int UfoLanded = 8;
    static constexpr int BeamCount = 50;
    static constexpr int LightCount = 10;
    static constexpr int EmitterCount = 3;

    explicit HiddenObjectBuilding(int type);
    ~HiddenObjectBuilding() override;

    // The scene file of a place type; empty for any other type.
    static String ScenePathOf(int type);

    // The scene screen (null before the place joins a level).
    HiddenObjectScreen* GetScene() const { return scene != nullptr ? scene->GetScreen() : nullptr; }
    // Every pack has been found.
    bool IsExplored() const;
    // The current pack is paid for and waits to be found.
    bool IsExplorePaid() const;
    // What the next pack costs; empty once the last pack is found.
    AmountList GetExploreCost() const;

    // Shows the scene screen over the level; the level calls it when its zoom
    // into this place has ended. False (logged) when no scene can open.
    bool OpenScene() override;
    // The middle of the place's picture.
    Vector2 GetZoomCenter() const override;
    // Starts the appear effect; `hiding` runs it backwards and hides the place.
    void PlayAppearEffect(bool hiding);

    int GetUfoState() const { return ufoState; }
    ParticleEmitter* GetEmitter(int index) const
    {
        return emitters[static_cast<size_t>(index)].get();
    }

    // Building.
    void GetCost(AmountList& out, int action) const override;
    bool GetNeededTask(int& request, Worker* candidate) override;
    void OnCreatureEvent(int request, Worker* villager) override;
    void OnEvent(int action) override;
    void OnUpdate(float dt) override;
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    void DrawEntity(Canvas* canvas) override;
    void DrawOverlay(Canvas* canvas) override;
    // The sails and flags wave on while the scene screen holds the level.
    void Tick(float dt) override;

private:
    HiddenObjectSceneProgress* Progress() const;
    void UpdateUfo(float dt);
    void UpdateAppearEffect(float dt);
    // Drawing (HiddenObjectBuildingDraw.cpp).
    void PushWhitening(Canvas* canvas, Color& colour) const;
    void DrawFlags(Canvas* canvas);
    void DrawSails(Canvas* canvas);
    void DrawBalloonsAndLights(Canvas* canvas);
    void DrawUfo(Canvas* canvas);
    void DrawWavingPicture(Canvas* canvas);
    void DrawGlow(Canvas* canvas);
    void DrawBeams(Canvas* canvas);

    // The level keeps the screen (one per scene file), so that it outlives
    // every entity of the level; the place holds it for its whole life.
    HiddenObjectSceneLink* scene = nullptr;

    bool fadeActive = false;
    bool beamsActive = false;
    std::vector<Vector3> beams;
    float appearTime = 0.0f;
    float beamProgress = 0.0f;
    float fadeProgress = 0.0f;
    float beamDuration = 4.0f;
    float fadeDuration = 6.5f;
    float beamPulse = 0.0f;
    bool hiding = false;
    DistortionGrid sailGrid;
    std::array<DistortionGrid, 2> flagGrids;
    DistortionGrid waveGrid;
    float wheelAngle = 0.0f;
    bool wheelBackwards = false;
    float lightTimer = 0.0f;
    std::array<bool, LightCount> lights{};
    int ufoState = 0;
    float ufoStateTime = 0.0f;
    bool ufoArrived = true;
    std::array<std::unique_ptr<ParticleEmitter>, EmitterCount> emitters;
    float clock = 0.0f;
};
