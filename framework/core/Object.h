#pragma once
// The root of the framework's type system. Registered classes override
// GetType (DECLARE_OBJECT_TYPE); subclasses that are not registered inherit
// their base's descriptor.
#include "framework/core/TypeDescriptor.h"

class Object
{
public:
    static TypeDescriptor typeDescriptor;

    virtual ~Object() = default;
    virtual const TypeDescriptor* GetType() const { return &typeDescriptor; }

    // True when the object's descriptor is d or d is found along its base
    // links.
    bool IsKindOf(const TypeDescriptor* d) const
    {
        for (const TypeDescriptor* t = GetType(); t; t = t->base)
            if (t == d)
                return true;
        return false;
    }

    template <typename T>
    bool IsKindOf() const
    {
        return IsKindOf(&T::typeDescriptor);
    }
};

// The object as a T when it is of kind T, else null.
template <typename T>
T* ObjectCast(Object* object)
{
    return object && object->IsKindOf<T>() ? static_cast<T*>(object) : nullptr;
}

template <typename T>
const T* ObjectCast(const Object* object)
{
    return object && object->IsKindOf<T>() ? static_cast<const T*>(object) : nullptr;
}
