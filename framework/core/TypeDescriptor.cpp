/*
 * Keeps type descriptors in a hash table keyed by class name. RegisterType fills a descriptor and
 * passes it to LinkType, and GetTypeBucket and FindType read the lists. The links are inside the
 * descriptors, so nothing is allocated and a linked descriptor must stay alive.
 */
#include "framework/core/TypeDescriptor.h"

#include "framework/core/String.h"

#include <cstring>

namespace
{
// Zero-initialised before any static constructor runs, so descriptors can be
// linked in whatever order the static initialisers come.
TypeDescriptor* registry[kTypeRegistryBuckets];
} // namespace

uint32_t HashTypeName(const char* name)
{
    if (!name)
        return 0;
    return String::Hash(name, static_cast<int>(std::strlen(name)));
}

void LinkType(TypeDescriptor* descriptor)
{
    // The bucket count is a power of two, so the mask keeps the low ten bits: hash 1025 goes to
    // bucket 1.
    uint32_t bucket = HashTypeName(descriptor->name) & (kTypeRegistryBuckets - 1);
    // Link a descriptor only once: linking the head of a bucket again would make it its own
    // successor.
    descriptor->next = registry[bucket];
    registry[bucket] = descriptor;
}

void RegisterType(TypeDescriptor* base, const char* name, Object* (*factory)(),
                  TypeDescriptor* descriptor)
{
    descriptor->next = nullptr;
    descriptor->name = name;
    descriptor->base = base;
    descriptor->factory = factory;
    LinkType(descriptor);
}

TypeDescriptor* GetTypeBucket(int bucket)
{
    if (bucket < 0 || bucket >= kTypeRegistryBuckets)
        return nullptr;
    return registry[bucket];
}

TypeDescriptor* FindType(const char* name)
{
    if (!name)
        return nullptr;
    for (TypeDescriptor* d = registry[HashTypeName(name) & (kTypeRegistryBuckets - 1)]; d;
         d = d->next)
        if (std::strcmp(d->name, name) == 0)
            return d;
    return nullptr;
}
