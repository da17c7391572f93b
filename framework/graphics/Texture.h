#pragma once

#include "framework/graphics/Bitmap.h"

// A bitmap that the texture cache uploads with a mip-map chain. The framework
// makes none itself; the class exists for the type system and the game.
class Texture : public Bitmap
{
public:
    Texture() = default;
    Texture(ImageData& image, bool deviceHeld, GraphicsInterface* graphics = nullptr)
        : Bitmap(image, deviceHeld, graphics)
    {
    }

    bool HasAlpha() const override { return !noAlpha && Bitmap::HasAlpha(); }

    static Object* Create() { return new Texture(); }

    // Draw as opaque whatever the pixel format says.
    bool noAlpha = false;
    // Two texture-stage options the texture cache applies when it uploads a
    // Texture (plain bitmaps always have both on).
    bool stageOption1 = false;
    bool stageOption2 = false;

    DECLARE_OBJECT_TYPE(Texture)
};
