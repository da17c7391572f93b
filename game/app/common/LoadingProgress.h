#pragma once
// How far the background loading has come and how the game loads: whether
// the loading thread has ended, whether the in-game phase is in, the count of
// resources loaded against the count the version settings expect, and
// whether the version settings ask for the memory-saving way of loading. The
// application owns one and hands it to the screens and the level that wait
// for the loading, show its progress or let the devices' caches go. The
// loading thread writes the two flags; the main thread reads them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

class LoadingProgress
{
public:
    // What the progress is measured with and what it lets go: the resource
    // manager's count of loaded resources (read without a lock; a value one
    // frame old is harmless), and what lets the graphics device's cached
    // textures and the audio device's cached sounds and music go. Either may
    // be empty: nothing counted, nothing to let go.
    struct Machine
    {
        std::function<uint32_t()> loadedCount;
        std::function<void()> flushCaches;
    };

    LoadingProgress() = default;
    explicit LoadingProgress(Machine machine) : machine(std::move(machine)) {}
    LoadingProgress(const LoadingProgress&) = delete;
    LoadingProgress& operator=(const LoadingProgress&) = delete;

    // The loading thread has ended, with or without every phase. Each flag is
    // set after everything it announces is in place (release) and read with
    // acquire.
    bool HasLoadingThreadEnded() const { return threadEnded.load(std::memory_order_acquire); }
    void SetLoadingThreadEnded(bool ended) { threadEnded.store(ended, std::memory_order_release); }
    // The in-game phase of the resources is in (in memory-saving mode it goes
    // again with the level that needed it).
    bool HasInGameResources() const { return inGameResources.load(std::memory_order_acquire); }
    void SetInGameResources(bool loaded)
    {
        inGameResources.store(loaded, std::memory_order_release);
    }

    // The version setting: the main-menu and world-map resources are loaded
    // on the main thread when shown and released when left.
    bool IsMemoryEfficientLoading() const { return memoryEfficient; }
    void SetMemoryEfficientLoading(bool on) { memoryEfficient = on; }
    // The count "Data/Version.xml" expects once everything is in.
    int32_t GetNumTotalResources() const { return totalResources; }
    void SetNumTotalResources(int32_t count) { totalResources = count; }

    // The resource manager's count of loaded resources: the progress measure.
    uint32_t GetLoadedResourceCount() const
    {
        return machine.loadedCount ? machine.loadedCount() : 0;
    }
    // Lets the devices' cached textures, sounds and music go (each only when
    // the device exists).
    void FlushCaches() const
    {
        if (machine.flushCaches)
            machine.flushCaches();
    }

private:
    Machine machine;
    std::atomic<bool> threadEnded{false};
    std::atomic<bool> inGameResources{false};
    bool memoryEfficient = false;
    int32_t totalResources = 0;
};
