#pragma once

#include "framework/core/ResourceBase.h"

// Abstract base of the images that can be drawn; the graphics interface takes
// Material pointers.
class Material : public ResourceBase
{
public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual bool HasAlpha() const = 0;

    DECLARE_OBJECT_TYPE(Material)
};
