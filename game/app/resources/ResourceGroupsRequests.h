#pragma once
// How the group loaders make their requests: a list of slot requests in
// request order, each one call of the resource manager in the record's group.
#include "framework/core/String.h"

#include <cstdint>

class PrefetchBatch;
class ResourceBase;
class ResourceManager;
enum class PrefetchKind;

enum class SlotRequestKind : uint8_t
{
    Image,         // required: a missing file gives the placeholder image
    OptionalImage, // a missing file leaves the slot null
    Animation,
};

struct SlotRequest
{
    int16_t slot;
    SlotRequestKind kind;
    const char* name;
};

PrefetchKind ToPrefetchKind(SlotRequestKind kind);

ResourceBase* RequestResource(ResourceManager& manager, SlotRequestKind kind, const String& name,
                              const String& group);

// Makes each request in turn and stores its result in its slot, the files of
// the list decoded ahead on the manager's decoding threads. Slots outside
// the record are skipped (the tables are checked by the tests; this keeps a
// wrong entry from writing past a record).
void RequestSlots(ResourceManager& manager, ResourceBase** slots, int slotCount,
                  const SlotRequest* requests, int requestCount, const char* group);

// Queues the list's requests that fall in the record for decoding ahead, for
// a loader that requests several lists in turn: the decoding threads then
// work on the later lists while the first ones are taken.
void PrefetchSlots(PrefetchBatch& batch, int slotCount, const SlotRequest* requests,
                   int requestCount, const char* group);

template <int RecordSlots, int RequestCount>
void PrefetchSlots(PrefetchBatch& batch, ResourceBase* (&)[RecordSlots],
                   const SlotRequest (&requests)[RequestCount], const char* group)
{
    PrefetchSlots(batch, RecordSlots, requests, RequestCount, group);
}

template <int RecordSlots, int RequestCount>
void RequestSlots(ResourceManager& manager, ResourceBase* (&slots)[RecordSlots],
                  const SlotRequest (&requests)[RequestCount], const char* group)
{
    RequestSlots(manager, slots, RecordSlots, requests, RequestCount, group);
}

// Releases the group and empties the record's slots; nothing while
// ResourceListsManager is null.
void ReleaseResourceGroup(const char* group, ResourceBase** slots, int slotCount);
