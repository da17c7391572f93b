/*
 * Cross-casts the application object to its drawer list; a null application gives null too.
 */
#include "game/app/common/BorderDrawerRegistry.h"

#include "framework/app/GameAppBase.h"

BorderDrawerRegistry* FindBorderDrawerRegistry(GameAppBase* app)
{
    return dynamic_cast<BorderDrawerRegistry*>(app);
}
