#pragma once
// The cauldron where hungry villagers eat: a pot that bubbles "Full" while
// there is food to serve and "Empty" otherwise, glowing coals under it, three
// bowls and three bowl props set round it, and a hidden placeholder building
// that takes the two squares beside the pot.
#include "game/buildings/Building.h"

#include <array>

class Animation;
class DecorEntity;

class CauldronBuilding final : public Building
{
    DECLARE_OBJECT_TYPE(CauldronBuilding)

public:
    static constexpr int CoalCount = 30;
    static constexpr int BowlCount = 3;

    CauldronBuilding();
    ~CauldronBuilding() override;

    // The level's food covers a meal, or somebody works the cauldron.
    bool HasFood() const;

    void OnUpdate(float dt) override;
    void DrawEntity(Canvas* canvas) override;
    void OnRemovedFromLevel() override;

protected:
    void OnPlacementFinished() override;

private:
    struct Coal
    {
        int frame = 0;
        float phase = 0.0f;
        float speed = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
    };
    void FindSequences();
    // Takes the bowls and props off the level (they are made again).
    void RemoveProps();
    // Gives the squares beside the pot back to nobody.
    void ReleaseDummySquares();
    DecorEntity* AddProp(const char* name, float column, float row);
    void DrawCoals(Canvas* canvas);
    void DrawPot(Canvas* canvas);

    AnimationSequence* fullSequence = nullptr;
    AnimationSequence* emptySequence = nullptr;
    bool sequencesLooked = false;
    Array<Coal> coals{32};
    // How full the pot looks, 0 to 1; the coals glow by it.
    float fill = 1.0f;
    // The bowls and their props: level decor the cauldron places, never
    // saved with the level's decor.
    std::array<DecorEntity*, BowlCount> bowls{};
    std::array<DecorEntity*, BowlCount> bowlProps{};
    // The placeholder that holds the squares beside the pot; in no list of
    // the level.
    std::unique_ptr<Building> dummy;
    // The squares beside the pot that hold the dummy.
    std::array<LevelSquare*, 2> dummySquares{};
};
