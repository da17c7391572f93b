/*
 * Hands out the installed host, or a shared do-nothing one while none is installed, so callers
 * need no null check.
 */
#include "game/decor/EffectsLevelHost.h"

namespace
{

EffectsLevelHost silentHost;
EffectsLevelHost* installedHost = nullptr;

} // namespace

EffectsLevelHost& GetEffectsLevelHost()
{
    return installedHost != nullptr ? *installedHost : silentHost;
}

void SetEffectsLevelHost(EffectsLevelHost* host)
{
    installedHost = host;
}
