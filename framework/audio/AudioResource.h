#pragma once
// Sounds and music are resources of the resource manager; their files are
// opened by the audio on their first play, not when they are requested.
#include "framework/core/ResourceBase.h"

class AudioResource : public ResourceBase
{
public:
    static Object* Create() { return new AudioResource(); }

    DECLARE_OBJECT_TYPE(AudioResource)
};
