#pragma once
// A heap of garbage (or a jam of logs in a river) that villagers clear away.
// It may hide resources or a quest item, which fall out as collectables when
// it is gone; a cleared river jam closes the river again where it stood.
#include "game/buildings/Building.h"

class GarbageBuilding final : public Building
{
    DECLARE_OBJECT_TYPE(GarbageBuilding)

public:
    explicit GarbageBuilding(int placedType);

    // What the heap releases when it is cleared.
    const AmountList& GetContents() const { return contents; }

    void ReadXml(const LevelElement& element) override;
    bool GetNeededTask(int& request, Worker* candidate) override;
    void GetCost(AmountList& out, int action) const override;
    void RemoveFromMap(bool removeEntity) override;
    using Building::RemoveFromMap;

private:
    void SpillContents();

    AmountList contents;
};
