#pragma once
// The background loading of the game's data: the thread body and the readers
// and resource-group loaders it calls, one operation per step, so that the
// order of the steps is this module's own and each reader stays with its
// subsystem.
#include "framework/core/Array.h"
#include "framework/core/String.h"

class Bitmap;
class MyGameApp;
class ResourceManager;

// The readers and group loaders the loading phases call. The defaults are the
// game's real ones; tests replace the object to watch the order.
class ResourceLoadingSteps
{
public:
    virtual ~ResourceLoadingSteps() = default;

    // Data files, in the order the loading thread reads them.
    virtual void LoadTextTable(const String& path, const String& language);
    virtual void LoadCommonTexts();
    virtual void LoadHiddenObjectCatalogue(const String& path);
    virtual void LoadBalance(const String& path);
    virtual void LoadProps(const String& path);
    virtual void LoadDistortionPresets(const String& path);

    // Resource groups.
    // Also makes the manager known to every group loader.
    virtual void LoadCommonResources(ResourceManager* manager);
    virtual void LoadLoadingScreenResources();
    virtual void LoadAllBuildingKindResources(bool mainMenuKinds);
    virtual void LoadHumanResources(bool villagersOnly, bool memoryEfficient);
    virtual void LoadIngameResources();
    virtual void LoadMainMenuScreenResources();
    virtual void LoadGlobalMapScreenResources();
    virtual void LoadHudResources();
    virtual void LoadHiddenObjectScreenResources();
    virtual void LoadLevelEndScreenResources();

    virtual void ReleaseMainMenuScreenResources();
    virtual void ReleaseGlobalMapScreenResources();
    virtual void ReleaseHumanResources();
    virtual void ReleaseBuildingResources();
    virtual void ReleaseIngameResources();
    virtual void ReleaseHudResources();
    virtual void ReleaseHiddenObjectScreenResources();
    virtual void ReleaseLevelEndScreenResources();

    // The two side fillers of the letterbox ("WIDESCREEN"), loaded on first
    // use; either may be null.
    virtual void GetWidescreenFillers(Bitmap*& left, Bitmap*& right);
};

// The thread body: the text table, the common texts, the hidden-object
// catalogue, the balance file, the props, the distortion presets, the common
// resources, the loading-screen group and the main-menu phase, then (unless
// memory-efficient) the world-map and in-game phases; the loading progress
// hears of the thread's end last, also when a step threw (the failure is
// logged and remembered).
void ResourceLoadingThread(MyGameApp* app);

// The argument after the first argument that equals `option` ignoring case;
// an option given last has no value and is not looked at. `fallback` when the
// option is absent.
String FindOptionValue(const Array<String>& arguments, const char* option, const String& fallback);
