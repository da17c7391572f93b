// The application's side of the world map: the current profile's progress,
// the pictures of the world-map and in-game groups, the loading of the
// world-map group and the map's zoom into the level it starts.
#include "game/app/MyGameApp.h"
#include "game/app/screens/MainMenuScreen.h"

#include "framework/audio/AudioInterface.h"
#include "framework/core/Log.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/career/LevelRecord.h"
#include "game/app/resources/IngameResources.h"
#include "game/app/resources/ResourceGroups.h"
#include "game/app/screens/LoadingScreen.h"
#include "game/level/LevelBackgroundLayer.h"
#include "game/level/LevelScreen.h"
#include "game/ui/LevelFlow.h"

namespace
{

// The group of the map's decorative objects.
const char* const DecorGroup = "DECOR";

} // namespace

// Zero is returned without a current profile, so a caller cannot tell that case from a profile
// that stands on the first career level.
int32_t MyGameApp::GetCurrentCareerLevel()
{
    const PlayerProfile* profile = GetCurrentProfile();
    return profile != nullptr ? profile->currentCareerLevel : 0;
}

// The order of the conditions matters: the profile is tested before it is asked, and the record's
// flag counts only once GetCareerRecord has reported success. Without a profile or a record the
// answer is false.
bool MyGameApp::IsExpertResult(int level)
{
    PlayerProfile* profile = GetCurrentProfile();
    LevelRecord record;
    return profile != nullptr && profile->GetCareerRecord(level, record, profileLevelNames) &&
           record.isExpertResult;
}

// The pointer leads into the profile itself, so writing through it changes the profile's own
// counters. It must not be kept across a change of the current profile, and it is null when there
// is none.
Array<int32_t>* MyGameApp::GetTrophyCounters()
{
    PlayerProfile* profile = GetCurrentProfile();
    return profile != nullptr ? &profile->trophies : nullptr;
}

// Two groups supply the pictures: the clouds and the water come from the in-game group, the rest
// from the world-map group. The result holds what the slots contain at the time of the call, so it
// has to be fetched again after a group is loaded or released.
GlobalMapImages MyGameApp::GetGlobalMapImages()
{
    using Slot = GlobalMapScreenResources::Slot;
    const GlobalMapScreenResources& map = globalMapScreenResources;
    GlobalMapImages images;
    // Each of these sets takes three consecutive slots, so the order of the slot enumerations is
    // part of the contract: for i = 2 the fog picture comes from FogWar + 2. A slot inserted
    // inside a run would shift the pictures after it.
    for (int i = 0; i < 3; ++i)
    {
        images.fog[i] = map.Image(Slot::FogWar + i);
        images.map[i] = map.Image(Slot::WorldLayers + i);
        images.overlay[i] = map.Image(Slot::OverlayLayers + i);
        images.hiddenObject[i] = map.Image(Slot::HiddenObjectAirship + i);
        images.clouds[i] = ingameResources.Image(IngameResources::Clouds + i);
    }
    images.wayPoint = map.Image(Slot::WayPoint);
    images.flags = map.Anim(Slot::Flags);
    images.seaWave = map.Image(Slot::SeaWave);
    images.water = ingameResources.Anim(IngameResources::WaterEffect);
    images.scrollArrow = map.Image(Slot::ScrollArrow);
    images.inventoryPanel = map.Image(Slot::InventoryPanel);
    images.inventorySlot = map.Image(Slot::InventorySlot);
    images.inventoryButtons = map.Image(Slot::InventoryButtons);
    images.buttonSmall = map.Image(Slot::ButtonSmall);
    images.buttonBig = map.Image(Slot::ButtonBig);
    images.rankBarEmpty = map.Image(Slot::RankBarEmpty);
    images.rankBarFull = map.Image(Slot::RankBarFull);
    images.trophiesPanel = map.Image(Slot::TrophiesPanel);
    // The item code serves as the index on both sides, so items[code] can later be looked up by
    // the code alone.
    for (int code = 0; code < GlobalMapImages::ItemCount; ++code)
        images.items[code] = map.ItemImage(code);
    return images;
}

uint64_t MyGameApp::GetTotalScore()
{
    const PlayerProfile* profile = GetCurrentProfile();
    return profile != nullptr ? profile->GetTotalScore() : 0;
}

Bitmap* MyGameApp::GetRankTipImage()
{
    return hudResources.Image(HudResources::GoalTip);
}

// A static member is read, so no loading screen object needs to exist.
int32_t MyGameApp::GetPercentTextX()
{
    return LoadingScreen::percentTextX;
}

// The host reports a signed number. Zero and negative results become 0, because a plain cast would
// turn -1 into 4294967295 bytes.
uint32_t MyGameApp::GetTextureBytes()
{
    const int bytes = GetGraphicsHost().GetTextureMemory();
    return bytes > 0 ? static_cast<uint32_t>(bytes) : 0;
}

// Null is returned as well while there is no resource manager, so callers need to cope with a
// missing animation.
Animation* MyGameApp::GetDecorAnimation(const String& name)
{
    return GetResources() != nullptr ? GetResources()->GetAnimation(name, DecorGroup) : nullptr;
}

Material* MyGameApp::GetDecorImage(const String& name)
{
    return GetResources() != nullptr ? GetResources()->GetBitmap(name, DecorGroup, true) : nullptr;
}

String MyGameApp::GetGlobalMapFilePath()
{
    return "Data/GlobalMap.xml";
}

GraphicsInterface* MyGameApp::GetSnapshotGraphics()
{
    return GetGraphics();
}

IntRect MyGameApp::GetSnapshotViewport()
{
    return viewport;
}

void MyGameApp::LoadGlobalMapGroup()
{
    LoadGlobalMapResources();
}

void MyGameApp::UnloadGlobalMapGroup()
{
    UnloadGlobalMapResources();
}

bool MyGameApp::IsGlobalMapGroupLoaded()
{
    return IsGlobalMapResourcesLoaded();
}

void MyGameApp::SleepWhileLoading(uint32_t milliseconds)
{
    GetServices().sleep(milliseconds);
}

// Without a running level this does nothing.
void MyGameApp::StartLevelZoomTransition()
{
    // The map's zoom has covered the way in: the level's own fade from black
    // gives way to an invisible one.
    if (LevelScreen* level = GetRunningLevel())
        level->GetFlow().StartTransition(LevelFlowLink::TransitionFromMap);
}

void MyGameApp::ShowMainMenu()
{
    // The free function of the menu, hidden here by this member's name.
    ::ShowMainMenu(*this, *this, loadingProgress);
}

// The level running at the moment of the call is asked, so the answer changes when another level
// takes over; it is null while none runs.
Widget* MyGameApp::GetLevelBackgroundLayer()
{
    const LevelScreen* level = GetRunningLevel();
    return level != nullptr ? level->GetBackgroundLayer() : nullptr;
}
