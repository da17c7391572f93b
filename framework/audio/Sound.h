#pragma once
#include "framework/audio/AudioResource.h"

#include <cstdint>

// A short sound, decoded whole into memory on its first play.
class Sound : public AudioResource
{
public:
    static Object* Create() { return new Sound(); }

    // The most channels of this sound that may exist at once when it is
    // played by AudioInterface::PlaySound; 0 or less means no limit.
    int32_t maxInstances = 0;
    // The sound's own volume factor.
    float volume = 1.0f;

    DECLARE_OBJECT_TYPE(Sound)
};
