#pragma once
// The decor's part of the level save: the creation records of the decor
// lists (still decor, flying decor, moving decor, firefly swarms, butterfly
// swarms, waves, in that order) and then their states, each list in the
// same order. Waterfall sprays and campfire flames are not saved: a restored
// level has no spray, and a campfire lights again when its decor returns.
#include "game/decor/DecorSave.h"
#include "game/level/LevelSaveBlock.h"

#include <memory>
#include <vector>

class LevelEntity;
class LevelScreen;
class PropsLibrary;

namespace decorsave
{

// The first entity list of the save that is decor, and the number of them.
inline constexpr int FirstList = 12;
inline constexpr int ListCount = 6;

void WriteRecords(const LevelScreen& level, GameStateDump& out);
void WriteStates(const LevelScreen& level, GameStateDump& out);

// Makes the saved decor again. The entities are owned here until they join
// the level, so that a damaged save leaves none behind.
class Restore final : public LevelSaveBlock::Restore
{
public:
    Restore(LevelScreen& level, const PropsLibrary& props);
    ~Restore() override;
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

    // Reads the six lists' records; every entity made is appended to
    // `made` (the restore's list of entities that links may name).
    void ReadRecords(GameStateDump& in, std::vector<LevelEntity*>& made) override;
    // Adds them to the level and lets each read its state.
    void ReadStates(GameStateDump& in) override;

private:
    LevelScreen& level;
    const PropsLibrary& props;
    // One list per save list, in order.
    std::vector<std::unique_ptr<LevelEntity>> lists[ListCount];
};

} // namespace decorsave
