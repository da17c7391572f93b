/*
 * Fills a CommonResources record from four name tables that run parallel to the record's index
 * enums, so a name's position in its table is also its slot in the record. LoadCommonResources
 * first publishes the manager, then walks the tables in a fixed order: fonts, images, the first 65
 * sounds, the music, the remaining sounds. Group loaders such as the one for "HUMANS" read the
 * published manager and do nothing while it is null, so this load has to run before them.
 */
#include "game/app/resources/CommonResources.h"

#include "framework/audio/Music.h"
#include "framework/audio/Sound.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Font.h"
#include "game/app/resources/ResourceGroups.h"

// The overload without a record fills this one; the other overload fills whatever record it is
// given.
CommonResources commonResources;

namespace
{
// The position is the FontIndex: "Fonts/Goal" stands at 2 and ends up in fonts[FontGoal]. The enum
// sets the array size, so one name too many does not compile, but one too few does and leaves a
// null name at the end.
const char* const kFontNames[CommonResources::FontCount] = {
    "Fonts/Resource",
    "Fonts/TrebuchetMSBold10",
    "Fonts/Goal",
    "Fonts/Video",
};

// In ImageIndex order. The check-box names take 27 to 30, so the checked box under the mouse is 27
// + 3 = 30; moving one of them alone would make the check box show the wrong state.
const char* const kImageNames[CommonResources::ImageCount] = {
    "Images/Interface/LoadingScreen/ProgressBar",
    "Levels/menu/Background_highlight",
    "Images/Interface/OptionDialog/Dialog",
    "Local/Images/Interface/OptionDialog/Caption",
    "Images/Interface/Credits/Dialog",
    "Local/Images/Interface/Credits/Caption",
    "Images/Interface/OptionDialog/IlluminateButton",
    "Images/Interface/OptionDialog/SliderBar",
    "Images/Interface/OptionDialog/SliderPin_active",
    "Images/Interface/OptionDialog/SliderPin_inactive",
    "Images/Interface/OptionDialog/SliderButtons",
    "Images/Hud/ConstructionTipSmall",
    "Images/Hud/ConstructionTipMedium",
    "Images/Interface/QuestionDialog",
    "Images/Interface/TutorialArrow",
    "Images/Characters/DialogCloud",
    "Images/Characters/FrameRight",
    "Images/Characters/FrameLeft",
    "Images/Characters/WaitingPoint",
    "Images/Interface/NewItemDialog/Dialog",
    "Local/Images/Interface/NewItemDialog/Caption",
    "Local/Images/Interface/NewItemDialog/Wow",
    "Images/Interface/NewItemDialog/Glow",
    "Images/Interface/NewItemDialog/Glow2",
    "Images/Interface/Video_Dialog",
    "Images/Interface/TextBox",
    "Images/Interface/TextBoxCursor",
    "Images/Interface/CheckBox_normal",
    "Images/Interface/CheckBox_checked",
    "Images/Interface/CheckBox_normal_over",
    "Images/Interface/CheckBox_checked_over",
    "Images/Particles/ItemStars",
};

// One row of the sound table; the row's position, not a field, says which SoundIndex it belongs
// to.
struct SoundRequest
{
    const char* name;
    // How many of the sound may play at once.
    int maxInstances;
};

// The sounds requested before the music; the rest follow it.
constexpr int kSoundsBeforeMusic = 65;

// In SoundIndex order. Rows 0 to 64 end with "Sounds/HumanStepSnow"; "Sounds/Fire" at 65 is the
// first one requested after the music. A row added or removed before that point shifts the split
// unless kSoundsBeforeMusic changes with it, and the enum must change in the same place. Unusual
// spellings such as "ItemCheked" belong to the resource names.
const SoundRequest kSoundRequests[CommonResources::SoundCount] = {
    {"Sounds/MouseEnter", 25},
    {"Sounds/dialogAppear", 5},
    {"Sounds/invalidAction", 5},
    {"Sounds/goalNew", 5},
    {"Sounds/goalChecked", 5},
    {"Sounds/goalUnchecked", 5},
    {"Sounds/speechAppear", 5},
    {"Sounds/LevelComplete", 1},
    {"Sounds/LevelCompleteExpert", 1},
    {"Sounds/fireworkLaunch", 5},
    {"Sounds/fireworkExplode", 5},
    {"Sounds/ScreamFrog", 2},
    {"Sounds/ScreamLizard", 2},
    {"Sounds/ScreamRabbit", 2},
    {"Sounds/BreakWork", 5},
    {"Sounds/WoodIncome", 1},
    {"Sounds/FoodIncome", 1},
    {"Sounds/SpawnResources", 2},
    {"Sounds/EnemyStrike", 5},
    {"Sounds/DefenceTowerLaunch", 10},
    {"Sounds/HomeGiveGold", 1},
    {"Sounds/OpenChest", 5},
    {"Sounds/ItemCheked", 5},
    {"Sounds/ItemUncheked", 5},
    {"Sounds/DemolishGarbage", 1},
    {"Sounds/Seeding", 1},
    {"Sounds/Plucking", 1},
    {"Sounds/Extinction", 1},
    {"Sounds/PullOutPumpkin", 5},
    {"Sounds/EndedExpertTime", 1},
    {"Sounds/EnemyWarning", 1},
    {"Sounds/EnemyWarningIcon", 1},
    {"Sounds/EnemyScream", 1},
    {"Sounds/EnemyGotHit1", 5},
    {"Sounds/Bonfire", 1},
    {"Sounds/NPCShowIcon", 2},
    {"Sounds/ShowHappy", 1},
    {"Sounds/ShowWant", 10},
    {"Sounds/FoundBonusObject", 5},
    {"Sounds/ConstructionFinish", 3},
    {"Sounds/ConstructionUpgrade1", 3},
    {"Sounds/ConstructionUpgrade2", 3},
    {"Sounds/GoldField", 1},
    {"Sounds/ShowProgressBar", 4},
    {"Sounds/ClickChicken", 5},
    {"Sounds/ClickPig", 5},
    {"Sounds/DinoScream", 2},
    {"Sounds/ForesterHutIn", 1},
    {"Sounds/ForesterHutOut", 1},
    {"Sounds/SmileAppeared", 25},
    {"Sounds/BackgroundWaterfall", 1},
    {"Sounds/BackgroundSea", 1},
    {"Sounds/BackgroundFarm", 1},
    {"Sounds/BackgroundRain", 1},
    {"Sounds/BackgroundThunder", 1},
    {"Sounds/BackgroundRiver", 1},
    {"Sounds/BackgroundForest", 1},
    {"Sounds/BackgroundBird", 1},
    {"Sounds/BackgroundSeagull", 1},
    {"Sounds/HumanStrikeMale", 1},
    {"Sounds/HumanStrikeFemale", 1},
    {"Sounds/HumanEat", 1},
    {"Sounds/HumanCelebrate", 1},
    {"Sounds/HumanSleep", 1},
    {"Sounds/HumanStepSnow", 2},
    {"Sounds/Fire", 1},
    {"Sounds/Click", 5},
    {"Sounds/ClickDisabled", 5},
    {"Sounds/Construction", 1},
    {"Sounds/Construction", 1},
    {"Sounds/BuildingSelect", 5},
    {"Sounds/BuildingPlaced", 5},
    {"Sounds/ResourcePickup", 5},
    {"Sounds/GoldIncome", 1},
    {"Sounds/Hammer1", 5},
    {"Sounds/Hammer2", 5},
    {"Sounds/Hache", 5},
    {"Sounds/DragMan", 1},
    {"Sounds/DragWoman", 1},
    {"Sounds/DragDino", 1},
    {"Sounds/ScreamMan", 1},
    {"Sounds/ScreamWoman", 1},
    {"Sounds/WorkStartMan01", 1},
    {"Sounds/WorkStartMan02", 1},
    {"Sounds/WorkStartWoman01", 1},
    {"Sounds/WorkStartWoman02", 1},
    {"Sounds/WorkFinishMan01", 1},
    {"Sounds/WorkFinishMan02", 1},
    {"Sounds/WorkFinishWoman01", 1},
    {"Sounds/WorkFinishWoman02", 1},
    {"Sounds/WorkFinish", 1},
    {"Sounds/WorkStart", 1},
    {"Sounds/NPCClick", 5},
    {"Sounds/NPCTalkGreetings", 1},
    {"Sounds/NPCTalkHeyYou", 1},
    {"Sounds/NPCTalkHi", 1},
    {"Sounds/BLD_DefensiveTower", 1},
    {"Sounds/BLD_ForesterHut", 1},
    {"Sounds/BLD_House", 1},
    {"Sounds/BLD_MainBuilding", 1},
    {"Sounds/BLD_Mine", 1},
    {"Sounds/BLD_PigFarm", 1},
    {"Sounds/BLD_Well", 1},
    {"Sounds/BLD_Windmill", 1},
    {"Sounds/BLD_Bath", 1},
    {"Sounds/BLD_Theatre", 1},
    {"Sounds/BLD_Cave", 1},
    {"Sounds/BLD_Bar", 1},
    {"Sounds/clickHiddenObject_1", 2},
    {"Sounds/clickHiddenObject_2", 2},
    {"Sounds/clickHiddenObject_3", 2},
    {"Sounds/clickHiddenObject_4", 2},
    {"Sounds/clickHiddenObject_5", 5},
    {"Sounds/HOClickMoney", 5},
    {"Sounds/HOUseHint", 5},
    {"Sounds/HOFlyingStars", 5},
    {"Sounds/HOZoomIn", 5},
    {"Sounds/HOShowBuilding", 5},
    {"Sounds/Excellent", 1},
    {"Sounds/Wooooow", 1},
};

// In MusicIndex order: six level tunes at 0 to 5, the enemy tune at 6 and the main menu at 7. The
// mixed upper and lower case is part of the names as they are requested.
const char* const kMusicNames[CommonResources::MusicCount] = {
    "Sounds/Music0", "Sounds/Music1", "Sounds/Music2",     "Sounds/Music3",
    "Sounds/Music4", "Sounds/music5", "Sounds/musicEnemy", "Sounds/MusicMainMenu",
};

// Requests the half-open range from first up to, but not including, end, and stores each sound at
// its own table index. The two calls below, 0 to 65 and 65 to SoundCount, therefore meet without a
// gap or a repeat.
void RequestSounds(ResourceManager& manager, CommonResources& record, int first, int end)
{
    for (int i = first; i < end; ++i)
        record.sounds[i] =
            manager.GetSound(String(kSoundRequests[i].name), kSoundRequests[i].maxInstances, 1.0f);
}
} // namespace

// With a null manager the record keeps whatever it held before; nothing in it is cleared.
void LoadCommonResources(ResourceManager* manager, CommonResources& record)
{
    // Stored before the null test on purpose of order: a null manager is published too, and the
    // group loaders that check for it then return at once.
    ResourceListsManager.store(manager);
    if (manager == nullptr)
        return;
    for (int i = 0; i < CommonResources::FontCount; ++i)
        record.fonts[i] = manager->GetFont(String(kFontNames[i]));
    // The batch gets all the image names before the first of them is requested below, in the same
    // order and with the same empty group.
    PrefetchBatch images(*manager);
    for (const char* name : kImageNames)
        images.Add(PrefetchKind::Image, String(name), String());
    for (int i = 0; i < CommonResources::ImageCount; ++i)
        record.images[i] = manager->GetBitmapByName(String(kImageNames[i]));
    // The sounds come in two runs with the music between them, so the request order differs from a
    // plain walk through the enums.
    RequestSounds(*manager, record, 0, kSoundsBeforeMusic);
    for (int i = 0; i < CommonResources::MusicCount; ++i)
        record.music[i] = manager->GetMusic(String(kMusicNames[i]));
    RequestSounds(*manager, record, kSoundsBeforeMusic, CommonResources::SoundCount);
}

void LoadCommonResources(ResourceManager* manager)
{
    LoadCommonResources(manager, commonResources);
}
