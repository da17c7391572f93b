#pragma once
// The pictures of every building kind, one record per BuildingType, in the
// resource group "BUILDINGS". A kind's folder "Images/Constructions/<name>/"
// holds numbered series ("01", "02", ... up to the first gap) of still images,
// snow-level and autumn-level still images ("Winter/", "Fall/"), animation
// frames ("Animation/") and construction frames ("Construction/"), and a few
// single images. Every one of them is optional.
#include "framework/core/Array.h"
#include "game/app/common/BuildingType.h"

class Bitmap;

// The decor settings of levels, used as the season of the building images;
// AllSeasons loads every series.
namespace BuildingSeason
{
enum : int
{
    AllSeasons = -1,
    Fall = 0,
    Forest = 1,
    Snow = 2,
    Spring = 3,
    Tropic = 4,
};
} // namespace BuildingSeason

struct BuildingKindResources
{
    // Empties the five series, forgets the single images and clears
    // `loaded`; `preload` stays.
    void Reset();

    // The still images a building of this kind shows on a level of the given
    // decor setting: the snow series on snow levels and the autumn series on
    // autumn levels when the kind has them, else the default series.
    const Array<Bitmap*>& StillImages(int season) const;

    // Loaded in the main-menu phase; set once and never cleared.
    bool preload = false;
    bool loaded = false;
    // The device copies of the site pictures (the construction series and
    // the to-build and pit-sign images) were let go when the level's last
    // site of the kind was built; the next site, ruin or demolition of the
    // kind has them loaded again.
    bool sitePicturesReleased = false;
    Array<Bitmap*> images{32};
    Array<Bitmap*> animationFrames{32};
    Array<Bitmap*> constructionFrames{32};
    Array<Bitmap*> winterImages{32};
    Array<Bitmap*> fallImages{32};
    Bitmap* burnOut = nullptr;
    Bitmap* toBuild = nullptr;
    Bitmap* toBuildGray = nullptr;
    Bitmap* pitSign = nullptr;
    Bitmap* pitSignGray = nullptr;
    Bitmap* mask = nullptr;
};

extern BuildingKindResources buildingKindResources[BuildingKindCount];

// Fills one record's series and single images for a season (see the season
// rules in the source) and marks it loaded. Nothing while ResourceListsManager
// is null.
void LoadBuildingImages(BuildingKindResources& record, int kind, int season);
// Loads a kind once until the table is reset: its images and its extras (the
// animals, a few level-object images, frames borrowed from related kinds).
// Kinds outside 0..67 are ignored.
void LoadBuildingKindResources(int kind, int season);
void LoadBuildingKindResources(int kind);
// With true, first marks the 22 kinds that the main menu's village shows as
// preloaded; then loads, for every season, each kind whose mark equals the
// argument.
void LoadAllBuildingKindResources(bool preloadOnly);
// Releases "BUILDINGS" and resets all 68 records.
void ReleaseBuildingResources();
