#pragma once

#include "framework/core/Object.h"
#include "framework/core/ResourceListener.h"
#include "framework/core/String.h"

class ResourceManager;

// Base of every named resource (images, animations, fonts, sounds, music).
// The ResourceManager that links a resource owns it and deletes it when the
// resource, its group or everything is released; everyone else keeps plain
// pointers.
class ResourceBase : public Object
{
public:
    ResourceBase() = default;
    ResourceBase(const ResourceBase&) = delete;
    ResourceBase& operator=(const ResourceBase&) = delete;
    // Tells the listener first, so that no cache keeps a copy of a resource
    // that is gone.
    ~ResourceBase() override;

    // Tells the listener that the resource's data changed.
    virtual void NotifyReloaded();
    // Tells the listener that it may drop its copy.
    virtual void NotifyUnloaded();

    const String& GetName() const { return name; }
    const String& GetGroup() const { return group; }
    ResourceManager* GetManager() const { return manager; }
    ResourceListener* GetListener() const { return listener; }
    void SetListener(ResourceListener* newListener) { listener = newListener; }

    static Object* Create() { return new ResourceBase(); }

    // The next resource in the same bucket chain of the manager.
    ResourceBase* next = nullptr;
    // Set when the resource is linked into a manager.
    ResourceManager* manager = nullptr;
    ResourceListener* listener = nullptr;
    // The name the resource was requested by, unchanged.
    String name;
    // The group it was requested in; empty for ungrouped resources.
    String group;

    DECLARE_OBJECT_TYPE(ResourceBase)
};
