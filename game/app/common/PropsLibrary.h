#pragma once
// Decorations (props) that levels place by name: bushes, stones, flying or
// moving critters, shining objects. Each is defined once in "Data/Props.xml";
// the level loader, the saved-level restore and some buildings look them up
// by name.
#include "framework/core/IntPoint.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/core/WString.h"

#include <memory>
#include <vector>

struct PropDefinition
{
    PropDefinition* next = nullptr; // the chain within its bucket
    String name;
    String image;
    String lightImage;
    String animation;
    // The file need not give these three; a definition without them has 0.
    float lightspeed = 0.0f;
    float alfa = 0.0f;
    IntPoint origin{-1, -1};
    int32_t zorder = 0;
    bool noAmbientLight = false;
    bool moving = false;
    bool flying = false;
    bool shining = false;
    bool additive = false;
    Vector2 speed;
    WString type; // as written; consumers look for further kinds ("lightfly")
    float offsetFlying = 0.0f;
};

class PropsLibrary
{
public:
    static constexpr int BucketCount = 256;

    PropsLibrary() = default;
    PropsLibrary(const PropsLibrary&) = delete;
    PropsLibrary& operator=(const PropsLibrary&) = delete;

    // Adds a definition for every "Decor" element after the root start
    // (names ignoring case); one without a name is dropped. A later
    // definition of a name hides an earlier one. A missing or damaged file is
    // logged by the XML reader and leaves what was read.
    void Load(const String& path);
    // The newest definition of exactly that name (case matters), or null.
    const PropDefinition* Find(const String& name) const;
    int GetCount() const { return static_cast<int>(definitions.size()); }

private:
    PropDefinition* buckets[BucketCount] = {};
    // Owns every definition for the library's life; the buckets only chain them.
    std::vector<std::unique_ptr<PropDefinition>> definitions;
};

// The process-wide library that the loading thread fills from
// "Data/Props.xml" before the main menu; afterwards only read.
PropsLibrary& GetPropsLibrary();
const PropDefinition* FindProp(const String& name);
