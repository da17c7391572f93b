/*
 * Defines the object type AudioResource, with ResourceBase as parent and AudioResource::Create as
 * factory.
 */
#include "framework/audio/AudioResource.h"

DEFINE_OBJECT_TYPE(AudioResource, ResourceBase, AudioResource::Create);
