// Everything starts here. The entry point makes the one application object,
// runs it and returns its result; the application lives in game/app, the
// framework it stands on in framework/, and the machine is reached only
// through platform/. See README.md for the map of the layers.
#include <cstdio>

int main()
{
    std::fputs("tumbleroot: the game application is not built yet.\n", stderr);
    return 0;
}
