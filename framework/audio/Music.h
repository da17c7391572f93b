#pragma once
#include "framework/audio/AudioResource.h"

// A looping music track, streamed from its file while it plays.
class Music : public AudioResource
{
public:
    static Object* Create() { return new Music(); }

    DECLARE_OBJECT_TYPE(Music)
};
