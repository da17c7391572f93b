/*
 * Checks the run-time type system: descriptors linked to their base, a registry searched by name,
 * factories and checked casts. Most classes here get their descriptor from the macros, while
 * Entity fills its own through a static object whose constructor calls RegisterType. Registration
 * happens during static initialisation, so the tests find the types already in place. The last
 * test adds two more types to the shared registry, and they stay there.
 */
#include "framework/core/Object.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// A small family shaped like the resource classes: Object > Resource >
// Material (abstract) > Picture > Tex, and Typeface beside Material; Entity
// is registered at run time and its subclass is not registered at all.
namespace
{
class Resource : public Object
{
    DECLARE_OBJECT_TYPE(Resource)
    static Object* Create() { return new Resource; }
};
class Material : public Resource
{
    DECLARE_OBJECT_TYPE(Material)
};
class Picture : public Material
{
    DECLARE_OBJECT_TYPE(Picture)
    static Object* Create() { return new Picture; }
};
class Tex : public Picture
{
    DECLARE_OBJECT_TYPE(Tex)
    static Object* Create() { return new Tex; }
};
class Typeface : public Resource
{
    DECLARE_OBJECT_TYPE(Typeface)
};
class Entity : public Object
{
public:
    // Written by hand where the other classes use the macros: a descriptor that stays blank until
    // RegisterType fills it.
    static TypeDescriptor typeDescriptor;
    const TypeDescriptor* GetType() const override { return &typeDescriptor; }
};
// Has no GetType of its own, so it reports Entity's descriptor and cannot be told apart from a
// plain Entity by type.
class Villager : public Entity
{
};
} // namespace

DEFINE_OBJECT_TYPE(Resource, Object, &Resource::Create);
DEFINE_OBJECT_TYPE(Material, Resource, nullptr);
DEFINE_OBJECT_TYPE(Picture, Material, &Picture::Create);
DEFINE_OBJECT_TYPE(Tex, Picture, &Tex::Create);
DEFINE_OBJECT_TYPE(Typeface, Resource, nullptr);
// Must stay above entityRegistration: statics of one source file are initialised in order of
// definition, so the descriptor exists before it is registered.
TypeDescriptor Entity::typeDescriptor;
static struct EntityRegistration
{
    EntityRegistration()
    {
        RegisterType(&Object::typeDescriptor, "Entity", nullptr, &Entity::typeDescriptor);
    }
} entityRegistration;

TEST(TypeSystem, IsKindOfFollowsBaseLinks)
{
    Tex tex;
    const TypeDescriptor* yes[] = {&Tex::typeDescriptor, &Picture::typeDescriptor,
                                   &Material::typeDescriptor, &Resource::typeDescriptor,
                                   &Object::typeDescriptor};
    for (const TypeDescriptor* d : yes)
        EXPECT_TRUE(tex.IsKindOf(d)) << d->name;
    EXPECT_FALSE(tex.IsKindOf(&Typeface::typeDescriptor));
    EXPECT_FALSE(tex.IsKindOf(&Entity::typeDescriptor));

    Villager villager;
    EXPECT_EQ(villager.GetType(), &Entity::typeDescriptor) << "inherited from its base";
    EXPECT_TRUE(villager.IsKindOf<Entity>());
    EXPECT_TRUE(villager.IsKindOf<Object>());
    EXPECT_FALSE(villager.IsKindOf<Resource>());

    Object* object = &tex;
    // The cast accepts the object's own class and its bases, so a Tex passes as a Picture. A class
    // on another branch gives null, and so does a null pointer.
    EXPECT_EQ(ObjectCast<Picture>(object), &tex);
    EXPECT_EQ(ObjectCast<Typeface>(object), nullptr);
    EXPECT_EQ(ObjectCast<Picture>(static_cast<Object*>(nullptr)), nullptr);
}

TEST(TypeSystem, RegistryIsFilledBeforeMainAndFactoriesWork)
{
    for (const char* name :
         {"Object", "Resource", "Material", "Picture", "Tex", "Typeface", "Entity"})
    {
        TypeDescriptor* d = FindType(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_STREQ(d->name, name);
    }
    EXPECT_EQ(FindType("Entity")->base, &Object::typeDescriptor);
    // A type without a factory holds null there, so code that creates objects by type has to check
    // before calling.
    EXPECT_EQ(Material::typeDescriptor.factory, nullptr);
    // The factory returns a new object that the caller owns.
    std::unique_ptr<Object> made(Tex::typeDescriptor.factory());
    EXPECT_EQ(made->GetType(), &Tex::typeDescriptor);
}

TEST(TypeSystem, NameHashMatchesStringHashAndBuckets)
{
    EXPECT_EQ(HashTypeName("Texture"), 0xF71BCCA0u);
    // The low ten bits choose one of 1024 buckets: 0xF71BCCA0 & 0x3ff is 0x0A0, or 160.
    EXPECT_EQ(HashTypeName("Texture") & 0x3ff, 160u);
    EXPECT_EQ(HashTypeName("Bitmap"), 0x6E3D4353u);
    // The last name ends in a byte above 127, which both hash functions must treat as negative.
    for (const char* name : {"WidgetManager", "Sound", "A", "AudioResource\xC8"})
        EXPECT_EQ(HashTypeName(name), String(name).GetHash()) << name;
}

TEST(TypeSystem, CollidingNamesShareABucketNewestFirst)
{
    // Two names in one bucket: search for a partner of "Alpha" by brute force
    // over short names, then register both.
    static TypeDescriptor first, second;
    // Nothing here takes the two descriptors out of the registry again, so they and the name
    // buffer are static and outlive the test.
    static char partner[8];
    uint32_t bucket = HashTypeName("Alpha") & 0x3ff;
    bool found = false;
    // Three letters give 17576 names for 1024 buckets, about 17 for each, so a partner is to be
    // expected. All three loops stop at the first hit.
    for (int a = 'a'; a <= 'z' && !found; ++a)
        for (int b = 'a'; b <= 'z' && !found; ++b)
            for (int c = 'a'; c <= 'z' && !found; ++c)
            {
                char name[4] = {char(a), char(b), char(c), 0};
                if ((HashTypeName(name) & 0x3ff) == bucket)
                {
                    // Four bytes include the terminator.
                    std::memcpy(partner, name, 4);
                    found = true;
                }
            }
    ASSERT_TRUE(found);
    RegisterType(nullptr, "Alpha", nullptr, &first);
    RegisterType(nullptr, partner, nullptr, &second);
    TypeDescriptor* head = GetTypeBucket(static_cast<int>(bucket));
    // The type registered last becomes the head of its bucket and points to the earlier one.
    ASSERT_EQ(head, &second);
    EXPECT_EQ(head->next, &first);
    // Both names lead to the same bucket, so the lookup has to compare the names themselves.
    EXPECT_EQ(FindType("Alpha"), &first);
    EXPECT_EQ(FindType(partner), &second);
}
