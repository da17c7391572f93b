/*
 * Passes a resource's destruction, reload and unload on to its listener, if one is set.
 */
#include "framework/core/ResourceBase.h"

DEFINE_OBJECT_TYPE(ResourceBase, Object, ResourceBase::Create);

ResourceBase::~ResourceBase()
{
    // Derived parts are already destroyed here, so the listener can rely only on ResourceBase's
    // own members.
    if (listener != nullptr)
        listener->OnResourceDestroyed(this);
}

void ResourceBase::NotifyReloaded()
{
    if (listener != nullptr)
        listener->OnResourceReloaded(this);
}

void ResourceBase::NotifyUnloaded()
{
    if (listener != nullptr)
        listener->OnResourceUnloaded(this);
}
