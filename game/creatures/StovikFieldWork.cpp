// The villager's work on a wheat field: a field is sown and harvested cell by
// cell, from its last cell down. Each work cycle takes the field's next cell,
// walks to it and spends on it the share of the field's action time that
// belongs to that cell, so that the last cell is reached as the action ends.
#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "game/buildings/BuildingAction.h"
#include "game/buildings/WheatFieldBuilding.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"

#include <algorithm>

namespace
{
// Where a sower stands in its cell, one of these at random (grid fractions).
constexpr float kSowingSpots[4][2] = {{0.5f, 0.7f}, {0.5f, 0.2f}, {0.7f, 0.5f}, {0.2f, 0.5f}};
// The villager reaches a cell this many pixels' walk before its share ends.
constexpr float kWalkAllowance = 100.0f;
// A share already used up still gets this much time.
constexpr float kShortestShare = 0.1f;
// Harvesting runs this much faster than the villager's own pace.
constexpr float kHarvestPace = 1.3f;
} // namespace

Vector2 Stovik::PlanFieldWorkAt(WheatFieldBuilding& field)
{
    const LevelSquare* anchor = field.GetAnchorSquare();
    const int w = field.GetFootprintWidth();
    const int n = field.GetCellCount();
    const bool sowing = field.GetState() == BuildingAction::Construct;

    // The field codes its cells as 3 minus the cell's index.
    int code = field.FindWorkCell();
    // Standing on the field, the sower has just worked its cell: it is sown
    // now and the next one is taken.
    if (sowing && !IsCarrying() && BuildingUnder() == &field)
    {
        field.SetCellState(3 - code, true);
        code = field.FindWorkCell();
    }
    const int cell = std::clamp(3 - code, 0, n - 1);
    // How many cells come after this one: the cells are worked from the last
    // down, so this counts the cells already done.
    const int done = n - 1 - cell;

    float share = (static_cast<float>(done + 1) / static_cast<float>(n) - field.GetProgress()) *
                  field.GetActionTime();
    if (productivity > 0.0f)
        share /= productivity;
    if (moveSpeed > 0.0f)
        share -= kWalkAllowance / moveSpeed;
    if (share <= 0.0f)
        share = kShortestShare;
    // The field's first cell is worked until the action ends.
    if (done >= n - 1)
        share = -1.0f;

    const float column = static_cast<float>(anchor->column + cell % w);
    const float row = static_cast<float>(anchor->row + cell / w);
    auto grid = [this](float x, float y) { return level->GetGrid().GridToScreen(x, y); };
    const CreatureCommand work = commands.Last();
    auto push = [this, &work](int32_t action, float time)
    {
        CreatureCommand copy = work;
        copy.action = action;
        copy.time = time;
        copy.isMove = false;
        return commands.Add(copy);
    };

    Vector2 point;
    int32_t action = StovikAction::Wait;
    if (sowing)
    {
        const float(&spot)[2] = kSowingSpots[RandomInt(4)];
        point = grid(column + spot[0], row + spot[1]);
    }
    else
    {
        // One pull of the harvest animation, then the rest of the share as
        // a pause.
        const float pace =
            productivity < 1.0f ? productivity + (1.0f - productivity) / 2.0f : productivity;
        const AnimationSequence* pull = animations.workB[OutfitFarmer][0];
        const float pullTime =
            pull != nullptr && pace > 0.0f ? pull->GetDuration() / (pace * kHarvestPace) : 0.0f;
        if (pullTime < share || share < 0.0f)
            push(StovikAction::FarmerPause, share < 0.0f ? -1.0f : share - pullTime);
        share = pullTime;
        point = grid(column + 0.6f, row + 0.5f);
        action = StovikAction::Harvest;
    }
    const int index = push(action, share);
    commands[index].number = 3 - cell;
    CreatureCommand face = work;
    face.action = StovikAction::FacePoint;
    face.time = -1.0f;
    face.isMove = false;
    face.point = grid(column + 0.5f, row + 0.5f);
    commands.Add(face);
    return point;
}

void Stovik::StartHarvestCell(const CreatureCommand& command)
{
    if (auto* field = dynamic_cast<WheatFieldBuilding*>(command.target))
        field->SetCellState(3 - command.number, false);
}
