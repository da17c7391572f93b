#pragma once
// The framework's own run-time type system, independent of the language's:
// every registered class has one static TypeDescriptor with its name, its
// base's descriptor and a factory. Descriptors are linked by class name into
// a registry of 1024 buckets before main runs (newest first in a bucket).
#include <cstdint>

class Object;

struct TypeDescriptor
{
    TypeDescriptor* next; // the next descriptor in the same bucket
    const char* name;     // the class name, e.g. "WidgetManager"
    TypeDescriptor* base; // the base class's descriptor; null for the root
    Object* (*factory)(); // makes a default-constructed instance, or null
};

inline constexpr int kTypeRegistryBuckets = 1024;

// The String hash over a C text; the bucket is the hash & 0x3ff.
uint32_t HashTypeName(const char* name);

// Fills the descriptor and links it at the head of its bucket.
void RegisterType(TypeDescriptor* base, const char* name, Object* (*factory)(),
                  TypeDescriptor* descriptor);
// Links a descriptor whose fields are already set.
void LinkType(TypeDescriptor* descriptor);

// The head of a bucket (null when empty).
TypeDescriptor* GetTypeBucket(int bucket);
// The descriptor registered under a name (nothing in the program needs this;
// it serves tests and tools).
TypeDescriptor* FindType(const char* name);

// Links a descriptor during static initialisation; one per registered class.
struct TypeRegistrar
{
    explicit TypeRegistrar(TypeDescriptor* descriptor) { LinkType(descriptor); }
};

// In a class body: the class's descriptor and its GetType override.
#define DECLARE_OBJECT_TYPE(Class)                                                                 \
public:                                                                                            \
    static TypeDescriptor typeDescriptor;                                                          \
    const TypeDescriptor* GetType() const override                                                 \
    {                                                                                              \
        return &Class::typeDescriptor;                                                             \
    }

// In the class's source file: the descriptor's data (set at build time) and
// its link into the registry before main. factory is a function returning
// Object* or nullptr.
#define DEFINE_OBJECT_TYPE(Class, Base, factory)                                                   \
    TypeDescriptor Class::typeDescriptor = {nullptr, #Class, &Base::typeDescriptor, factory};      \
    static TypeRegistrar Class##TypeRegistrar_(&Class::typeDescriptor)
