#pragma once
// The play log for testers, kept when the version setting "submitStats" is
// on: "stats.xml" in the per-user data folder gets one "session" element per
// run (the file is only appended to, so it has no single root) with one
// "level" element per level left. At exit the log becomes a script next to a
// small HTML report page, and the page is opened.
#include "framework/core/Array.h"
#include "framework/core/Random.h"
#include "framework/core/String.h"
#include "framework/core/SystemHelpers.h"
#include "framework/core/WString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class XmlWriter;

// The graphics device's description as the statistics report it.
struct StatsDeviceInfo
{
    WString adapterName;
    int textureMemoryMb = 0;
};

// One object of a hidden-object session: found, or still listed at its end.
struct HiddenObjectStatsObject
{
    WString name;
    float searchTime = 0.0f; // seconds
    bool hintUsed = false;
};

struct HiddenObjectStatsSession
{
    WString exitReason;
    float playTime = 0.0f; // seconds
    int usedHints = 0;
    Array<HiddenObjectStatsObject> objects{32};
};

// What a level hands over when it is left.
struct LevelStats
{
    WString playerName; // the current profile's name, empty without one
    String levelName;
    float loadingTime = 0.0f; // seconds
    float averageFps = 0.0f;
    float gameplayTime = 0.0f; // seconds
    int villagersDragged = 0;  // dragged and dropped
    int buildingClicks = 0;
    int strikes = 0;
    float totalStrikeTime = 0.0f; // seconds, over all strikes
    Array<HiddenObjectStatsSession> hiddenObjectSessions{32};
};

class PlayStatistics
{
public:
    // The exit reasons of a "level" element.
    static constexpr const char16_t* ExitVictory = u"VICTORY";
    static constexpr const char16_t* ExitQuitGame = u"QUITGAME";
    static constexpr const char16_t* ExitRestart = u"RESTART";

    // What the statistics ask of the machine; tests replace any of them.
    struct Services
    {
        std::function<int(int)> randomInt = RandomInt;
        // Opens the report page; never through a command interpreter.
        std::function<bool(const String&)> openDocument = ShellOpen;
        // 0 when unknown: the "cpuMhz" attribute is then left out.
        std::function<int()> processorMhz = GetProcessorSpeedMhz;
        std::function<uint64_t()> totalMemory = GetTotalPhysicalMemory;
        // The graphics device's description, asked at the session's start.
        std::function<StatsDeviceInfo()> deviceInfo;
        // The report's template, relative to the game's own folder.
        String templateFolder = "html";
    };

    PlayStatistics(bool submitStats, const String& userDataFolder, Services services);
    PlayStatistics(bool submitStats, const String& userDataFolder)
        : PlayStatistics(submitStats, userDataFolder, Services())
    {
    }
    // Closes an open session.
    ~PlayStatistics();

    PlayStatistics(const PlayStatistics&) = delete;
    PlayStatistics& operator=(const PlayStatistics&) = delete;

    // Appends the run's "session" start element to "stats.xml"; once per run,
    // nothing unless active.
    void StartStatsSession(float secondsSinceInitialize);
    // One "level" element with the level's hidden-object sessions.
    void WriteLevelStats(const WString& exitReason, const LevelStats& level);
    // Closes the "session" element with its full end tag and the file.
    void EndStatsSession();
    // Copies the report template when the player has none, writes
    // "html/stats.js" from the whole log and opens "html/index.html".
    void WriteStatsHtml(const WString& playerName);

    // The script the report page reads: the log's text as one JavaScript
    // string built from one quoted piece per line, and the player's name.
    static std::string MakeStatsScript(const Array<uint8_t>& statsXml, const WString& playerName);

    bool IsActive() const { return statsActive; }

private:
    bool statsActive = false;
    [[maybe_unused]] bool submitStats = false;
    String userDataFolder; // ends with '/'
    String statsPath;
    std::unique_ptr<XmlWriter> statsWriter;
    String statsScratchPath; // the copy of "stats.xml" this session is written into
    bool sessionStarted = false;
    Services services;
};
