/*
 * Asks by run-time cast whether the application also implements the border registry; null if not.
 */
#include "game/app/BorderDrawerRegistry.h"

#include "framework/app/GameAppBase.h"

BorderDrawerRegistry* FindBorderDrawerRegistry(GameAppBase* app)
{
    return dynamic_cast<BorderDrawerRegistry*>(app);
}
