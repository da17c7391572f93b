#pragma once
// A dwelling that stands on the level but belongs to nobody until the player
// acquires it: a savage hut is bought, a leader's house, a menhir house or an
// enemy savage hut is freed of its dwellers. Until then it produces nothing,
// houses nobody and cannot be upgraded, robbed or demolished.
#include "game/buildings/Building.h"

class HutBuilding final : public Building
{
    DECLARE_OBJECT_TYPE(HutBuilding)

public:
    // The requests of an unacquired hut: buy it, or drive its dwellers away.
    static constexpr int BuyRequest = 19;
    static constexpr int FreeRequest = 27;

    explicit HutBuilding(int type);

    bool IsAcquired() const { return acquired; }

    int GetProducedResource() const override;
    int GetProductionAmount() const override;
    int GetCapacity() const override;
    bool CanBeRobbed() const override;
    bool IsDemolishable() const override;
    bool CanUpgrade() const override;
    bool GetNeededTask(int& request, Worker* candidate) override;
    void OnCreatureEvent(int request, Worker* villager) override;
    void OnEvent(int action) override;
    void SetVariable(const String& variable, const String& value) override;
    void ReadXml(const LevelElement& element) override;
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;

protected:
    void OnPlacementFinished() override;

private:
    // The request an unacquired hut hands out and the action it starts.
    int OfferedRequest() const;
    int OfferedAction() const;

    bool notForSale = false;
    bool acquired = false;
};
