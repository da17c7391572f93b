// The piles a building drops of its production: where on the ring round its
// footprint they go, and how the building lets go of them when it leaves.
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelScreen.h"
#include "game/level/VillagerLink.h"
#include "game/level/Worker.h"

#include <vector>

namespace
{

// The squares round the footprint, corners left out: the lower row, the right
// column, the left column and the upper row, each walked from its far end.
std::vector<LevelSquare*> CollectRing(LevelGrid& grid, int c, int r, int w, int h)
{
    std::vector<LevelSquare*> ring;
    auto take = [&](int column, int row)
    {
        LevelSquare* square = grid.FindSquare(column, row);
        if (square == nullptr || !square->onScreen || square->margin || square->forbidden)
            return;
        if (square->building != nullptr && !square->building->IsWalkable())
            return;
        ring.push_back(square);
    };
    for (int column = c + w - 1; column >= c; --column)
        take(column, r + h);
    for (int row = r + h - 1; row >= r; --row)
        take(c + w, row);
    for (int row = r + h - 1; row >= r; --row)
        take(c - 1, row);
    for (int column = c + w - 1; column >= c; --column)
        take(column, r - 1);
    return ring;
}

} // namespace

void Building::DropProduction()
{
    const int amount = GetProductionAmount();
    if (amount <= 0 || type == BuildingType::MainBuilding)
        return;
    SpawnCollectables(AmountList(GetProducedResource(), amount), false);
}

void Building::SpawnCollectables(const AmountList& contents, bool hidden)
{
    if (contents.IsZero() || level == nullptr || LinkOf(level->GetFlow()).IsLevelCompleted() ||
        anchorSquare == nullptr)
        return;
    LevelGrid& grid = level->GetGrid();
    const int c = anchorSquare->column;
    const int r = anchorSquare->row;
    const std::vector<LevelSquare*> ring = CollectRing(grid, c, r, footprintWidth, footprintHeight);

    // The building's own pile still lying there takes the new production.
    for (LevelSquare* square : ring)
    {
        Collectable* pile = Collectable::FirstOnSquare(square);
        if (pile != nullptr && pile->GetOwner() == this)
        {
            pile->SetContents(contents);
            return;
        }
    }

    auto covered = [&](const LevelSquare* square)
    {
        return grid.IsRectCoveredByBuilding(square->column + 0.5f, square->row + 0.5f, 25.0f, 37.0f,
                                            50.0f, 50.0f, 0.3f);
    };
    // The first pass also keeps the pile from under a villager's feet.
    auto villagerOn = [&](const LevelSquare* square)
    {
        for (const Worker* villager : LinkOf(level->GetCreatures()).GetWorkers())
            if (villager->GetSquare() == square)
                return true;
        return false;
    };
    auto passes = [&](const LevelSquare* square, int pass)
    {
        if (Collectable::FirstOnSquare(square) != nullptr)
            return false;
        if (pass == 4)
            return true;
        if (square->area > 0)
            return false;
        if (pass == 3)
            return true;
        if (covered(square) || square->building != nullptr)
            return false;
        if (pass == 2)
            return true;
        return square->column >= c && square->row >= r && !villagerOn(square);
    };
    for (int pass = 1; pass <= 4; ++pass)
        for (LevelSquare* square : ring)
        {
            if (!passes(square, pass))
                continue;
            auto* pile = new Collectable(square, this);
            droppedPile = pile;
            pile->SetName(productId);
            pile->SetContents(contents);
            const Vector2 box = grid.GetSquareBox();
            pile->SetMapPosition(square->x + box.x / 2.0f, square->y + box.y / 2.0f);
            level->AddEntity(pile);
            if (hidden)
                pile->SetVisible(false);
            return;
        }

    // No free square: the pile on the first ring square takes the production.
    if (ring.empty())
        return;
    if (Collectable* pile = Collectable::FirstOnSquare(ring.front()))
    {
        if (!productId.IsEmpty() && pile->GetName().IsEmpty())
            pile->SetName(productId);
        pile->SetContents(contents);
    }
}

void Building::UpdateDropBonus()
{
    if (!Balance::buildingsDropBonus || level == nullptr)
        return;
    if (level->GetClocks().GetLevelTime() - lastDropTime <
        static_cast<float>(Balance::DropBonusTime))
        return;
    lastDropTime = level->GetClocks().GetLevelTime();
    DropProduction();
}

void Building::ReleaseDroppedPiles()
{
    droppedPile = nullptr;
    if (level == nullptr)
        return;
    for (Collectable* pile : level->GetCollectables().GetItems())
        if (pile->GetOwner() == this)
            pile->ClearOwner();
}
