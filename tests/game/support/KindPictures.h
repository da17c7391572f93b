#pragma once
// The pictures of building kinds a test gives (the still pictures of the
// level's season, a site's stages): the game's records of those kinds are
// emptied again when the test ends, whatever its outcome.
#include "framework/graphics/Bitmap.h"
#include "game/app/resources/BuildingKindResources.h"

#include <vector>

// Empties the picture records the test filled, whatever the test's outcome.
struct KindPictures
{
    ~KindPictures()
    {
        for (int kind : kinds)
            buildingKindResources[kind].Reset();
    }
    void Add(int kind, Bitmap* picture, bool winter = false)
    {
        (winter ? buildingKindResources[kind].winterImages : buildingKindResources[kind].images)
            .Add(picture);
        kinds.push_back(kind);
    }
    // The pictures an unbuilt site of the kind shows.
    void AddSite(int kind, const std::vector<Bitmap*>& stages, Bitmap* toBuild, Bitmap* pitSign)
    {
        for (Bitmap* stage : stages)
            buildingKindResources[kind].constructionFrames.Add(stage);
        buildingKindResources[kind].toBuild = toBuild;
        buildingKindResources[kind].pitSign = pitSign;
        kinds.push_back(kind);
    }
    std::vector<int> kinds;
};
