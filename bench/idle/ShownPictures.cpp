// Loaded into the game by bench_IdleCpu (LD_PRELOAD): counts the frames the
// game runs and the pictures it sends to its window, and can give it one
// click, so that the benchmark reads what each share of a core bought and
// can measure screens that only a click opens (the world map). The game
// itself is left as it is built.
//
// TUMBLEROOT_IDLE_COUNTS names a file of two 64-bit counters that this
// library keeps up to date: the frames (each frame's message pump ends with
// one empty poll, or, in the later updates of a calm picture, one empty look
// at the events read already) and the pictures sent to the window.
// TUMBLEROOT_IDLE_CLICK "x y ms" moves the mouse to x, y of the window and
// clicks there once, ms milliseconds after the first poll.
#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

struct Counts
{
    std::atomic<uint64_t> frames;
    std::atomic<uint64_t> pictures;
};

Counts* SharedCounts()
{
    static Counts* counts = []() -> Counts*
    {
        const char* path = std::getenv("TUMBLEROOT_IDLE_COUNTS");
        if (path == nullptr)
            return nullptr;
        const int file = open(path, O_RDWR);
        if (file < 0)
            return nullptr;
        void* memory = mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        close(file);
        return memory == MAP_FAILED ? nullptr : static_cast<Counts*>(memory);
    }();
    return counts;
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The window the game shows its pictures in: the click goes there.
std::atomic<SDL_Window*> shownWindow{nullptr};

void CountPicture(SDL_Window* window)
{
    shownWindow.store(window, std::memory_order_relaxed);
    if (Counts* counts = SharedCounts())
        counts->pictures.fetch_add(1, std::memory_order_relaxed);
}

// The scripted click: the mouse arrives first, and presses and lets go a
// moment later, once the widgets have seen what it is over (as a hand would).
void ClickWhenDue()
{
    static const char* script = std::getenv("TUMBLEROOT_IDLE_CLICK");
    static int x = 0;
    static int y = 0;
    static Uint32 due = 0;
    static int step = script == nullptr ? 3 : 0;
    if (step == 3)
        return;
    if (due == 0)
    {
        int ms = 0;
        if (std::sscanf(script, "%d %d %d", &x, &y, &ms) != 3)
        {
            step = 3;
            return;
        }
        due = SDL_GetTicks() + Uint32(ms) + 1;
        return;
    }
    if (SDL_TICKS_PASSED(SDL_GetTicks(), due) == 0)
        return;
    SDL_Window* window = shownWindow.load(std::memory_order_relaxed);
    const Uint32 id = window != nullptr ? SDL_GetWindowID(window) : 1;
    SDL_Event event{};
    if (step == 0)
    {
        event.motion = SDL_MouseMotionEvent{SDL_MOUSEMOTION, SDL_GetTicks(), id, 0, 0, x, y, 0, 0};
    }
    else
    {
        event.button.type = step == 1 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.timestamp = SDL_GetTicks();
        event.button.windowID = id;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = step == 1 ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
    ++step;
    due = SDL_GetTicks() + 200;
}

} // namespace

extern "C"
{

    int SDL_PollEvent(SDL_Event* event)
    {
        static auto next = Next<int (*)(SDL_Event*)>("SDL_PollEvent");
        ClickWhenDue();
        const int got = next(event);
        if (got == 0)
            if (Counts* counts = SharedCounts())
                counts->frames.fetch_add(1, std::memory_order_relaxed);
        return got;
    }

    int SDL_PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 minType,
                       Uint32 maxType)
    {
        static auto next =
            Next<int (*)(SDL_Event*, int, SDL_eventaction, Uint32, Uint32)>("SDL_PeepEvents");
        if (action == SDL_GETEVENT)
            ClickWhenDue();
        const int got = next(events, count, action, minType, maxType);
        if (got == 0 && action == SDL_GETEVENT)
            if (Counts* counts = SharedCounts())
                counts->frames.fetch_add(1, std::memory_order_relaxed);
        return got;
    }

    int SDL_UpdateWindowSurface(SDL_Window* window)
    {
        static auto next = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
        CountPicture(window);
        return next(window);
    }

    int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count)
    {
        static auto next =
            Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
        CountPicture(window);
        return next(window, rects, count);
    }

    void SDL_RenderPresent(SDL_Renderer* renderer)
    {
        static auto next = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
        CountPicture(SDL_RenderGetWindow(renderer));
        next(renderer);
    }

} // extern "C"
