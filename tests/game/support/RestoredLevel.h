#pragma once
// A level made again from its save with a hidden-object score in it. The
// scenes that close hand the level no points, so a score above 0 reaches a
// level only through a save that holds one: the tests of the level-end score
// put it there, at its place among the level's own values.
#include "game/level/LevelLoading.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSave.h"
#include "game/level/LevelScreen.h"
#include "tests/support/SaveBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// Where the hidden-object score stands in the dump: behind the signature,
// the four clocks, the seven resource entries (id and amount), the decor and
// road settings, the two ambient colours, the water alpha, the day phase, its
// change flag and timer, the colour-set flag, the count of happy periods and
// the wish flag.
constexpr size_t kHiddenObjectScoreAt = 4 + 4 * LevelScreen::SaveSignatureCount + 4 * 4 + 7 * 8 +
                                        4 + 4 + 4 + 4 + 4 + 4 + 1 + 4 + 1 + 4 + 1;

// The restored level, on the screen as a restore leaves it until it goes.
class RestoredLevel
{
public:
    // `level` saved into the folder, its hidden-object score set to `score`
    // in the save, and the level made from that save under the same name;
    // empty when the restore fails (a test failure says so).
    RestoredLevel(LevelScreen& level, int32_t score, const LevelLinks& links,
                  const TempFolder& folder)
    {
        level.SaveLevelToDump();
        std::vector<uint8_t> dump = DumpBytes(level.GetDump());
        EXPECT_GE(dump.size(), kHiddenObjectScoreAt + 4);
        if (dump.size() < kHiddenObjectScoreAt + 4)
            return;
        std::memcpy(dump.data() + kHiddenObjectScoreAt, &score, 4);
        LevelStart start;
        start.name = level.GetProperties().GetLevelName();
        made = CreateLevelFromDump(links, start, folder.Write("Restored.sav", SaveFileBytes(dump)));
        EXPECT_NE(made, nullptr);
    }
    ~RestoredLevel()
    {
        if (made != nullptr && made->GetParent() != nullptr)
            made->GetParent()->RemoveChild(made.get());
    }
    RestoredLevel(const RestoredLevel&) = delete;
    RestoredLevel& operator=(const RestoredLevel&) = delete;

    LevelScreen* Get() const { return made.get(); }

private:
    std::unique_ptr<LevelScreen> made;
};
