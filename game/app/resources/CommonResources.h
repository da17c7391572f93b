#pragma once
// The resources every screen may need at any time: the four fonts, the shared
// images of dialogs, widgets and effects, every sound effect and every music.
// They are loaded once, in the empty group, and never released by group; the
// references stay valid until the resource manager releases everything at
// shut-down. Entries are named after their resource names.
class Bitmap;
class Font;
class Music;
class ResourceManager;
class Sound;

struct CommonResources
{
    enum FontIndex : int
    {
        FontResource = 0,
        FontTrebuchetMSBold10,
        FontGoal,
        FontVideo,
        FontCount
    };
    // The four check-box images stand in a row (normal, checked, normal under
    // the mouse, checked under the mouse): the check box reads them by index
    // from the first.
    enum ImageIndex : int
    {
        ImageProgressBar = 0,
        ImageBackgroundHighlight,
        ImageOptionDialogDialog,
        ImageOptionDialogCaption,
        ImageCreditsDialog,
        ImageCreditsCaption,
        ImageIlluminateButton,
        ImageSliderBar,
        ImageSliderPinActive,
        ImageSliderPinInactive,
        ImageSliderButtons,
        ImageConstructionTipSmall,
        ImageConstructionTipMedium,
        ImageQuestionDialog,
        ImageTutorialArrow,
        ImageDialogCloud,
        ImageFrameRight,
        ImageFrameLeft,
        ImageWaitingPoint,
        ImageNewItemDialogDialog,
        ImageNewItemDialogCaption,
        ImageWow,
        ImageGlow,
        ImageGlow2,
        ImageVideoDialog,
        ImageTextBox,
        ImageTextBoxCursor,
        ImageCheckBoxNormal,
        ImageCheckBoxChecked,
        ImageCheckBoxNormalOver,
        ImageCheckBoxCheckedOver,
        ImageItemStars,
        ImageCount
    };
    // In request order. "Sounds/Construction" is requested twice; both
    // references hold the same sound.
    enum SoundIndex : int
    {
        SoundMouseEnter = 0,
        SoundDialogAppear,
        SoundInvalidAction,
        SoundGoalNew,
        SoundGoalChecked,
        SoundGoalUnchecked,
        SoundSpeechAppear,
        SoundLevelComplete,
        SoundLevelCompleteExpert,
        SoundFireworkLaunch,
        SoundFireworkExplode,
        SoundScreamFrog,
        SoundScreamLizard,
        SoundScreamRabbit,
        SoundBreakWork,
        SoundWoodIncome,
        SoundFoodIncome,
        SoundSpawnResources,
        SoundEnemyStrike,
        SoundDefenceTowerLaunch,
        SoundHomeGiveGold,
        SoundOpenChest,
        SoundItemCheked,
        SoundItemUncheked,
        SoundDemolishGarbage,
        SoundSeeding,
        SoundPlucking,
        SoundExtinction,
        SoundPullOutPumpkin,
        SoundEndedExpertTime,
        SoundEnemyWarning,
        SoundEnemyWarningIcon,
        SoundEnemyScream,
        SoundEnemyGotHit1,
        SoundBonfire,
        SoundNPCShowIcon,
        SoundShowHappy,
        SoundShowWant,
        SoundFoundBonusObject,
        SoundConstructionFinish,
        SoundConstructionUpgrade1,
        SoundConstructionUpgrade2,
        SoundGoldField,
        SoundShowProgressBar,
        SoundClickChicken,
        SoundClickPig,
        SoundDinoScream,
        SoundForesterHutIn,
        SoundForesterHutOut,
        SoundSmileAppeared,
        SoundBackgroundWaterfall,
        SoundBackgroundSea,
        SoundBackgroundFarm,
        SoundBackgroundRain,
        SoundBackgroundThunder,
        SoundBackgroundRiver,
        SoundBackgroundForest,
        SoundBackgroundBird,
        SoundBackgroundSeagull,
        SoundHumanStrikeMale,
        SoundHumanStrikeFemale,
        SoundHumanEat,
        SoundHumanCelebrate,
        SoundHumanSleep,
        SoundHumanStepSnow,
        SoundFire,
        SoundClick,
        SoundClickDisabled,
        SoundConstruction,
        SoundConstructionAgain,
        SoundBuildingSelect,
        SoundBuildingPlaced,
        SoundResourcePickup,
        SoundGoldIncome,
        SoundHammer1,
        SoundHammer2,
        SoundHache,
        SoundDragMan,
        SoundDragWoman,
        SoundDragDino,
        SoundScreamMan,
        SoundScreamWoman,
        SoundWorkStartMan01,
        SoundWorkStartMan02,
        SoundWorkStartWoman01,
        SoundWorkStartWoman02,
        SoundWorkFinishMan01,
        SoundWorkFinishMan02,
        SoundWorkFinishWoman01,
        SoundWorkFinishWoman02,
        SoundWorkFinish,
        SoundWorkStart,
        SoundNPCClick,
        SoundNPCTalkGreetings,
        SoundNPCTalkHeyYou,
        SoundNPCTalkHi,
        SoundBLDDefensiveTower,
        SoundBLDForesterHut,
        SoundBLDHouse,
        SoundBLDMainBuilding,
        SoundBLDMine,
        SoundBLDPigFarm,
        SoundBLDWell,
        SoundBLDWindmill,
        SoundBLDBath,
        SoundBLDTheatre,
        SoundBLDCave,
        SoundBLDBar,
        SoundClickHiddenObject1,
        SoundClickHiddenObject2,
        SoundClickHiddenObject3,
        SoundClickHiddenObject4,
        SoundClickHiddenObject5,
        SoundHOClickMoney,
        SoundHOUseHint,
        SoundHOFlyingStars,
        SoundHOZoomIn,
        SoundHOShowBuilding,
        SoundExcellent,
        SoundWooooow,
        SoundCount
    };
    enum MusicIndex : int
    {
        MusicLevel0 = 0,
        MusicLevel1,
        MusicLevel2,
        MusicLevel3,
        MusicLevel4,
        MusicLevel5,
        MusicEnemy,
        MusicMainMenu,
        MusicCount
    };

    Font* fonts[FontCount] = {};
    Bitmap* images[ImageCount] = {};
    Sound* sounds[SoundCount] = {};
    Music* music[MusicCount] = {};
};

extern CommonResources commonResources;

// Makes the manager known to every group loader (ResourceListsManager), then
// requests the fonts, the shared images (required: a missing file gives the
// placeholder image), the sounds and the music, in the empty group. Files
// that are missing are reported by the manager and the audio; the references
// are stored as returned.
void LoadCommonResources(ResourceManager* manager, CommonResources& record);
void LoadCommonResources(ResourceManager* manager);
