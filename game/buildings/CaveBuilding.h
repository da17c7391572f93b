#pragma once
// A cave with eyes peering out of the dark: they open after a while without
// the pointer and hide at once under it. Villagers open the cave, and an egg
// comes out.
#include "game/buildings/Building.h"

class CaveBuilding final : public Building
{
    DECLARE_OBJECT_TYPE(CaveBuilding)

public:
    // The request of a closed cave: open it.
    static constexpr int OpenRequest = 21;
    // The egg item that comes out.
    static constexpr int EggItem = 11;

    CaveBuilding();

    bool GetNeededTask(int& request, Worker* candidate) override;
    void OnCreatureEvent(int request, Worker* villager) override;
    void OnEvent(int action) override;
    void OnUpdate(float dt) override;
    void DrawEntity(Canvas* canvas) override;

private:
    void DrawEyes(Canvas* canvas);

    bool opened = false;
    float eyeTime = 0.0f;
    // How far the eyes are open, 0 to 4.
    float eyeOpen = 0.0f;
    float calmTime = 0.0f;
    float scareTime = 0.0f;
    bool eyesWanted = false;
    bool eyesFull = false;
};
