// Everything starts here. The entry point makes the one application object,
// runs it and returns its result; the application lives in game/app, the
// framework it stands on in framework/, and the machine is reached only
// through platform/. See README.md for the map of the layers.
#include "game/app/MyGameApp.h"

#include <cstdlib>

int main()
{
    MyGameApp app;
    app.RequireGameData();
    // For headless runs of the build (tests, CI): close the window this many
    // frames after loading has finished and the loading screen has gone. A
    // developer aid only; the game itself never reads it.
    if (const char* frames = std::getenv("TUMBLEROOT_QUIT_AFTER_FRAMES"))
        app.CloseAfterFrames(std::atoi(frames));
    return app.Run();
}
