#pragma once
// A pendant bridge's railing: an entity of its own, so that it is drawn in
// front of whatever stands on or crosses the bridge's last row while the
// bridge itself is drawn behind them.
#include "game/buildings/Building.h"

class AttachedEntity final : public LevelEntity
{
    DECLARE_OBJECT_TYPE(AttachedEntity)

public:
    explicit AttachedEntity(Building* owner);
    Building* GetOwner() const { return owner; }

    // Sorts a tenth of a row below the bridge's last row.
    void OnMoved() override;
    void DrawEntity(Canvas* canvas) override;

private:
    Building* owner;
};

// The pendant bridges: they put up their railing when their construction
// ends and take it down when they leave the level. The railing is not saved.
class PendantBridgeBuilding final : public Building
{
    DECLARE_OBJECT_TYPE(PendantBridgeBuilding)

public:
    explicit PendantBridgeBuilding(int type);

    void OnEvent(int action) override;
    void OnRemovedFromLevel() override;

private:
    AttachedEntity* railing = nullptr; // an entity of the level
};
