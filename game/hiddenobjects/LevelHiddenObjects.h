#pragma once
// The level's hidden-object places: one scene screen per scene file, made on
// first use, and the record of every visit for the play statistics. The
// level owns this part.
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "game/app/career/PlayStatistics.h"
// Whoever asks for a place's scene shows it: the class comes with it.
#include "game/hiddenobjects/HiddenObjectScreen.h"

#include <memory>
#include <vector>

class LevelScreen;

class LevelHiddenObjects final
{
public:
    explicit LevelHiddenObjects(LevelScreen& level) : level(level) {}
    LevelHiddenObjects(const LevelHiddenObjects&) = delete;
    LevelHiddenObjects& operator=(const LevelHiddenObjects&) = delete;

    // The screen of that scene file, made on first use (owned here).
    HiddenObjectScreen* GetScreen(const String& scenePath);
    Array<HiddenObjectStatsSession>& GetSessions() { return sessions; }

private:
    LevelScreen& level;
    Array<HiddenObjectStatsSession> sessions{32};
    std::vector<std::unique_ptr<HiddenObjectScreen>> screens;
};
