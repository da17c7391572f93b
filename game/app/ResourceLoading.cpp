/*
 * Reads the game's data files and fills or empties its resource groups, mostly by forwarding each
 * step to a reader or loader elsewhere. The group steps hand over shared resource objects, so a
 * release step works on the same object its load step filled. ResourceLoadingThread takes the
 * steps object from the application and calls it in a fixed order, in which later steps depend on
 * earlier ones. Whether the run succeeds or a caught exception ends it, the last action is to
 * report the thread's end to the loading progress.
 */
#include "game/app/ResourceLoading.h"

#include "framework/core/Exception.h"
#include "framework/core/Log.h"
#include "framework/core/ResourceManager.h"
#include "framework/text/TextTable.h"
#include "game/app/MyGameApp.h"
#include "game/app/common/Balance.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/common/PropsLibrary.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/app/resources/CommonResources.h"
#include "game/app/resources/IngameResources.h"
#include "game/app/resources/ResourceGroups.h"
#include "game/decor/DistortionGrid.h"
#include "game/hiddenobjects/HiddenObjectCatalogue.h"

#include <exception>

void ResourceLoadingSteps::LoadTextTable(const String& path, const String& language)
{
    TextTable::Load(path, language);
}

// The leading :: selects the free function. Without it the name would find this member first, and
// the call would run into itself endlessly. The forwarding methods below use it because their
// names hide the free functions in the same way.
void ResourceLoadingSteps::LoadCommonTexts()
{
    ::LoadCommonTexts();
}

// ---- Hidden objects
void ResourceLoadingSteps::LoadHiddenObjectCatalogue(const String& path)
{
    ::LoadHiddenObjectCatalogue(path);
}

void ResourceLoadingSteps::LoadBalance(const String& path)
{
    Balance::Load(path);
}

void ResourceLoadingSteps::LoadProps(const String& path)
{
    GetPropsLibrary().Load(path);
}

void ResourceLoadingSteps::LoadDistortionPresets(const String& path)
{
    ::LoadDistortionPresets(path);
}

void ResourceLoadingSteps::LoadCommonResources(ResourceManager* manager)
{
    ::LoadCommonResources(manager);
}

void ResourceLoadingSteps::LoadLoadingScreenResources()
{
    ::LoadLoadingScreenResources(loadingScreenResources);
}

void ResourceLoadingSteps::LoadAllBuildingKindResources(bool mainMenuKinds)
{
    ::LoadAllBuildingKindResources(mainMenuKinds);
}

void ResourceLoadingSteps::LoadHumanResources(bool villagersOnly, bool memoryEfficient)
{
    ::LoadHumanResources(humanResources, villagersOnly, memoryEfficient);
}

void ResourceLoadingSteps::LoadIngameResources()
{
    ::LoadIngameResources(ingameResources);
}

void ResourceLoadingSteps::LoadMainMenuScreenResources()
{
    ::LoadMainMenuScreenResources(mainMenuScreenResources);
}

void ResourceLoadingSteps::LoadGlobalMapScreenResources()
{
    ::LoadGlobalMapScreenResources(globalMapScreenResources);
}

void ResourceLoadingSteps::LoadHudResources()
{
    ::LoadHudResources(hudResources);
}

void ResourceLoadingSteps::LoadHiddenObjectScreenResources()
{
    ::LoadHiddenObjectScreenResources(hiddenObjectScreenResources);
}

void ResourceLoadingSteps::LoadLevelEndScreenResources()
{
    ::LoadLevelEndScreenResources(levelEndScreenResources);
}

void ResourceLoadingSteps::ReleaseMainMenuScreenResources()
{
    ::ReleaseMainMenuScreenResources(mainMenuScreenResources);
}

void ResourceLoadingSteps::ReleaseGlobalMapScreenResources()
{
    ::ReleaseGlobalMapScreenResources(globalMapScreenResources);
}

void ResourceLoadingSteps::ReleaseHumanResources()
{
    ::ReleaseHumanResources(humanResources);
}

// No resource object is passed here, just as LoadAllBuildingKindResources passes none.
void ResourceLoadingSteps::ReleaseBuildingResources()
{
    ::ReleaseBuildingResources();
}

void ResourceLoadingSteps::ReleaseIngameResources()
{
    ::ReleaseIngameResources(ingameResources);
}

void ResourceLoadingSteps::ReleaseHudResources()
{
    ::ReleaseHudResources(hudResources);
}

void ResourceLoadingSteps::ReleaseHiddenObjectScreenResources()
{
    ::ReleaseHiddenObjectScreenResources(hiddenObjectScreenResources);
}

void ResourceLoadingSteps::ReleaseLevelEndScreenResources()
{
    ::ReleaseLevelEndScreenResources(levelEndScreenResources);
}

// The left slot stands for the pair: it alone decides whether the group is loaded again. Both
// outputs are assigned on every call, with null for a filler that is not there.
void ResourceLoadingSteps::GetWidescreenFillers(Bitmap*& left, Bitmap*& right)
{
    // Asked again while the fillers are missing, so that they appear as soon
    // as the common resources have made the manager known.
    if (widescreenResources.slots[WidescreenResources::LeftFiller] == nullptr)
        LoadWidescreenResources(widescreenResources);
    left = widescreenResources.Image(WidescreenResources::LeftFiller);
    right = widescreenResources.Image(WidescreenResources::RightFiller);
}

String FindOptionValue(const Array<String>& arguments, const char* option, const String& fallback)
{
    // The bound keeps i + 1 inside the array. With the arguments "-balance" and "Hard" the match
    // at i = 0 returns "Hard"; with "-balance" alone the loop body never runs and the fallback is
    // returned. The argument after a match is returned whatever it is, even another option.
    for (int i = 0; i + 1 < arguments.GetCount(); ++i)
    {
        if (arguments[i].CompareNoCase(option) == 0)
            return arguments[i + 1];
    }
    return fallback;
}

// The body works directly on the application's fields, so the application must outlive the thread.
void ResourceLoadingThread(MyGameApp* app)
{
    ResourceLoadingSteps& steps = app->GetLoadingSteps();
    // A step that throws must not leave the main thread waiting for the
    // finished flag: the failure is logged with its trace, remembered, and
    // the flag is set all the same.
    try
    {
        TRACE_BEGIN
        app->loaderResources->loadedCount.store(0);
        steps.LoadTextTable("Data/Local/Text.csv", app->language);
        steps.LoadCommonTexts();
        // The option replaces only the bare file name: "-balance Hard" reads Data/Hard.xml, and
        // without the option Data/BalanceSettings.xml is read.
        const String balanceName = FindOptionValue(app->arguments, "-balance", "BalanceSettings");
        steps.LoadHiddenObjectCatalogue("Data/HiddenObjects/Objects.xml");
        steps.LoadBalance("Data/" + balanceName + ".xml");
        steps.LoadProps("Data/Props.xml");
        steps.LoadDistortionPresets("Data/DistortionPresets.xml");
        // The group loaders learn their manager in this step, so no step that loads a group may
        // move above it.
        steps.LoadCommonResources(app->loaderResources);
        steps.LoadLoadingScreenResources();
        app->LoadMainMenuResources();
        // In memory-efficient mode the thread stops after the main-menu phase, and the world-map
        // and in-game groups are left for later.
        if (!app->loadingProgress.IsMemoryEfficientLoading())
        {
            app->LoadGlobalMapResources();
            app->LoadInGameResources();
        }
        LogPrintf("%u all resources loaded.\n", app->GetLoadedCount());
        TRACE_END("ResourceLoadingThread")
    }
    catch (const Exception& e)
    {
        LogPrintf("error: %s\n%s", e.GetMessage(), e.GetTrace());
        // The failure is stored before the thread's end is reported. The release order makes the
        // writes before it visible to a thread that reads the flag with acquire order.
        app->loaderFailed.store(true, std::memory_order_release);
    }
    catch (const std::exception& e)
    {
        // A standard exception carries no trace of its own, so a single trace line is written by
        // hand.
        LogPrintf("error: %s\n    at ResourceLoadingThread\n", e.what());
        app->loaderFailed.store(true, std::memory_order_release);
    }
    // Standing after both handlers, this line is reached on success and after a caught failure
    // alike. It has to stay last, since whoever waits for it may go on to use what was loaded.
    app->loadingProgress.SetLoadingThreadEnded(true);
}
