/*
 * Writes a message to standard error and then, where the environment names a display, shows it
 * through SDL as well, so the text survives even when no box can be opened.
 */
#include "platform/MessageBox.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform
{

bool CanShowMessageBoxes()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

int ShowMessageBox(const std::string& text, const std::string& caption, bool errorIcon,
                   std::string* failure)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (!CanShowMessageBoxes())
    {
        if (failure != nullptr)
            *failure = "no display to show it on";
        return 0;
    }
    // SDL's cursor calls need a running video subsystem; the box itself can be shown without one.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(SDL_ENABLE);
    Uint32 flags = errorIcon ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) != 0)
    {
        // Copied at once, since SDL's error buffer can be overwritten by a later SDL call.
        const std::string reason = SDL_GetError();
        std::fprintf(stderr, "warning: the message box could not be shown: %s\n", reason.c_str());
        std::fflush(stderr);
        if (failure != nullptr)
            *failure = reason;
        return 0;
    }
    return 1;
}

} // namespace platform
