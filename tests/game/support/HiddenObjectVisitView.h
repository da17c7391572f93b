#pragma once
// A hidden-object visit read where the game itself reads it: the objects laid
// on the screen for the player to click, the visit's record in the level's
// statistics, and the screen's save record.
#include "framework/core/AmountList.h"
#include "framework/gui/Widget.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/hiddenobjects/LevelHiddenObjects.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"

#include <cstdint>
#include <vector>

// The objects of the running visit still to be found, in scene order; of one
// kind only when kind is not negative. A clicked object leaves the screen for
// the layer above it while it flies to the panel, so it is no longer here.
inline std::vector<HiddenObjectSceneObject*> ObjectsOnScreen(const HiddenObjectScreen& screen,
                                                             int kind = -1)
{
    std::vector<HiddenObjectSceneObject*> found;
    for (Widget* child : screen.GetChildren())
        if (auto* object = dynamic_cast<HiddenObjectSceneObject*>(child);
            object != nullptr && (kind < 0 || object->kind == kind))
            found.push_back(object);
    return found;
}

// The running (or last) visit was won: its statistics record says so.
inline bool IsVisitWon(const HiddenObjectScreen& screen)
{
    const Array<HiddenObjectStatsSession>& visits =
        screen.GetLevel().GetHiddenObjects().GetSessions();
    return visits.GetCount() > 0 && visits[visits.GetCount() - 1].exitReason == u"VICTORY";
}

// What the screen's save record holds: the pack the next visit plays, the
// rewards of the visit and how many objects are still to be found in the
// whole scene.
struct SavedScene
{
    int32_t pack = 0;
    AmountList rewards;
    int32_t objects = 0;
};

inline SavedScene SavedSceneOf(const HiddenObjectScreen& screen)
{
    GameStateDump dump;
    screen.SaveToDump(dump);
    dump.Rewind();
    SavedScene saved;
    dump.ReadInt(saved.pack);
    ReadAmountList(dump, saved.rewards);
    dump.ReadInt(saved.objects);
    return saved;
}
