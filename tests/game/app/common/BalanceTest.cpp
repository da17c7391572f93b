// The balance settings: compiled-in defaults and the reader of the file.
#include "tests/game/support/LevelFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include "framework/core/TextConversion.h"
#include "game/app/common/Balance.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/ItemType.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace
{
// Every tuning value with its default, written as the game's documentation
// gives it: ranges as min..max, vectors and points as (x, y), resource lists
// as "amount Name" entries.
struct DefaultRow
{
    // The key exactly as the game spells it, odd spellings included; ExpectDefaults looks it up by
    // this text.
    const char* name;
    // Compared as text with what Describe builds, so the notation must match to the character:
    // "0.50" would fail where "0.5" passes.
    const char* value;
};

// The order of rows is free, as they are looked up by name, but the number of rows must equal the
// number of keys. A key added to the game needs a row here. The table does not show a key's form:
// "10" may be an int or a float.
const DefaultRow kKeyDefaults[] = {
    {"ScoresResourcesFactor", "0.5"},
    {"ScoresHappinessFactor", "50"},
    {"ScoresTimeBonusFactor", "10"},
    {"ScoresConstructionsBonusFactor", "1"},
    {"CreaturesTraceLifetime", "0.2"},
    {"CreaturesTraceInitialOpacity", "0.75"},
    {"CreaturesAnimationSmoothFactor", "0.3"},
    {"DragReturnSpeed", "6"},
    {"MoveToRoadPriority", "1.66"},
    {"GameSpeedMultiplierSlow", "0.25"},
    {"GameSpeedMultiplierNormal", "1"},
    {"GameSpeedMultiplierFast", "2"},
    {"GameSpeedMultiplierVeryFast", "4"},
    {"IncomeBoostInterval", "3"},
    {"FoodBarBlinkMaxLossPercent", "0.25"},
    {"InfoAppearTime", "0.5"},
    {"SunBeamShineSpeed", "150"},
    {"RainbowShineSpeed", "50"},
    {"AmbientColorForceFactorOnObjects", "0.5"},
    {"ExpertStarBlinkTime", "0.1"},
    {"DefaultExpertTime", "300"},
    {"HudPauseBeforeShowButtons", "0.3"},
    {"FireMaxParticles1", "18"},
    {"FireMaxParticles2", "3"},
    {"FireHeight", "80"},
    {"FireSpeed", "0.8"},
    {"FireMaxXOffset", "3"},
    {"FireXOffsetSpeed", "5"},
    {"FireStartZoom", "0.5"},
    {"FireEndZoom", "1.5"},
    {"FireLightScale", "1"},
    {"FireLightBlinkSpeed", "3"},
    {"HiddenObjectZoomTime", "1"},
    {"HiddenObjectMaxZoom", "2"},
    {"HOActiveObjectShakeTime", "10"},
    {"HiddenObjectClickTime", "10"},
    {"HintReloadSpeed", "5"},
    {"TimeAtBeginningOfTutorial", "3"},
    {"TimeAtBeginningDialogGM", "1"},
    {"TimeToSelectCoins", "10"},
    {"TimeToSelectAnyObject", "20"},
    {"HOScoreFactorForFoundObject", "1000"},
    {"WellAnimationSpeed", "0.1"},
    {"WindmillAnimationSpeed", "0.1"},
    {"HumanMovementSpeed", "40"},
    {"HumanMovementMaxSpeed", "2"},
    {"HumanMinimalPercentOfSpeed", "0.4"},
    {"HumanMovementSpeedIdleMultiplier", "0.33"},
    {"HumanScale", "1.5"},
    {"NPCScale", "1.2"},
    {"HumanRunOnRoadSpeedMultiplayer", "1.3"},
    {"HumanPanicRunSpeedMultiplayer", "0.6"},
    {"HumanTalkChance", "0.8"},
    {"HumanFindingWorkTimeAfterDrag", "10"},
    {"HumanSmileSpeed", "70"},
    {"HumanSmileEffectTime", "5"},
    {"HumanSmileParticleTime", "1"},
    {"HumanWantWishBuildingChance", "0.6"},
    {"JoblessHumanWishAppearChance", "0.8"},
    {"WorkedHumanWishAppearChance", "0.5"},
    {"FireworkBoostTime", "10"},
    {"FireworkBoostReloadTime", "10"},
    {"FireworkBoostSpeed", "2"},
    {"JoblessIdle1Chance", "1"},
    {"JoblessIdle2Chance", "1"},
    {"JoblessIdle3Chance", "1"},
    {"MaxJoblessHumansOnScreenPercent", "0.5"},
    {"ZeroJoblessHumansOnScreenMaxTime", "10"},
    {"HumansWantHomeMinTime", "20"},
    {"HumansSitHomeMaxTime", "20"},
    {"HumansSitHomeMaxTimeForced", "30"},
    {"SmartPeopleProductivity", "1.15"},
    {"HappyPeopleProductivity", "1.25"},
    {"HumanHappyDisappearTime", "30"},
    {"ConstructionHappy1Productivity", "1.2"},
    {"ConstructionHappy2Productivity", "1.5"},
    {"HungryPeopleProductivity", "0.3"},
    {"HungryToStrikeTime", "20"},
    {"MaxDragScale", "1"},
    {"DragScaleZoomSpeedMultiplayer", "2"},
    {"DragScaleShrinkSpeedMultiplayer", "2"},
    {"InertiaSpeedupFromMovementMultiplayer", "200"},
    {"InertiaAttenuationSpeedMultiplayer", "2"},
    {"InertiaSpeedupFromAngleMultiplayer", "5"},
    {"IncreaseSpeedOfAngleMultiplayer", "600"},
    {"DragonMovementSpeed", "40"},
    {"DragonSpeedUpMultiplayer", "2.5"},
    {"DragonRideTime", "10"},
    {"DragonRoarAnimCount", "2"},
    {"PigSpeed", "10"},
    {"ChickenSpeed", "14"},
    {"MovingDecorRunAwaySpeedMultiplayer", "1.8"},
    {"MovingDecorRunAwaySpeedMultiplayerForRabbit", "7"},
    {"MovingDecorDetectionRadius", "60"},
    {"SelfCureDiseaseTime", "15"},
    {"SelfCureHungerTime", "30"},
    {"RandomEnemiesAppearDelay", "30"},
    {"FootStepsAlfa", "1"},
    {"FootStepsLivingTime", "2000"},
    {"FootStepsVisibleSpeed", "1"},
    {"MinScale", "1"},
    {"MaxScale", "2"},
    {"EnableTime", "1"},
    {"FlyingTime", "1"},
    {"ChestRadiusX", "1"},
    {"ChestRadiusY", "1"},
    {"ChestShowTime", "1"},
    {"ChestHideTime", "1"},
    {"LevelCompleteLettersScale", "1"},
    {"LevelCompleteLettersShowTime", "4"},
    {"EyesShowTime", "5"},
    {"TreeWindow", "1"},
    {"PulseFoundObjectTime", "0.7"},
    {"MaxScaleFoundObjectTime", "1.5"},
    {"FlyingFoundObjectTime", "1"},
    {"HideFoundObjectTime", "0.5"},
    {"DialogNewItemMaxHangTime", "5"},
    {"DialogNewItemMinHangTime", "1"},
    {"SpeedShowIconForBuilding", "1"},
    {"EnemyPredictionTime", "7"},
    {"EnemyRegenerationSpeed", "1"},
    {"EnemyAppearanceDelay", "3"},
    {"ItemShiningSpeed", "1"},
    {"ItemShiningPeriod", "1"},
    {"ItemShiningBright", "1"},
    {"BuildingShiningShineTime", "1"},
    {"BuildingShiningPauseTime", "1"},
    {"StarShiningTime", "1"},
    {"ExtraShiningPauseTimeForEnemy", "3"},
    {"BuildingBurnTime", "15"},
    {"PutOutFireCostTime", "100"},
    {"PutOutFireCostMultiplayer", "0.5"},
    {"NotConstructedBuildingBlinkSpeed", "1"},
    {"NotConstructedBuildingAppearSpeed", "1"},
    {"DestroyBuildingTimeFactor", "0.8"},
    {"SavageHutPurchasingTime", "5"},
    {"GrowBerriesTime", "10"},
    {"DialogPortretAppearSpeed", "2"},
    {"DialogTextAppearSpeed", "5"},
    {"DialogBlackBorderHeight", "100"},
    {"DialogBeginDelay", "1"},
    {"DialogTimeUntilNextDelay", "20"},
    {"PortretEmotionDuration", "0.7"},
    {"PortretSpaceDuration", "0.24"},
    {"PortretLetterDuration", "0.1"},
    {"PortretLettersPercent", "0.5"},
    {"BonusCorn", "0.3"},
    {"PayDayTime", "10"},
    {"DropBonusTime", "30"},
    {"HumanGluttony", "1"},
    {"MinJoblessHumansOnScreen", "3"},
    {"HumanApproveBuidingMinRadius", "2"},
    {"HumanApproveBuidingMaxRadius", "4"},
    {"DragonRadius", "300"},
    {"AnimalsWalkRadiusFromBuilding", "2"},
    {"MinAnimalsOnEmptyFarm", "0"},
    {"ColorSelectionR", "40"},
    {"ColorSelectionG", "40"},
    {"ColorSelectionB", "100"},
    {"FiremanMaxNumber", "5"},
    {"MaxGroupOfWheatFields", "4"},
    {"NotConstructedBuildingSelectMode", "1"},
    {"DialogPortretSideOffset", "10"},
    {"DialogPortretBottomY", "680"},
    {"DialogPortretUpperY", "280"},
    {"LevelRadiusFogWar", "170"},
    {"HumanSmileFrequency", "10"},
    {"HudEnabledHouses", "true"},
    {"HudEnabledResources", "true"},
    {"HudEnabledBuildings", "true"},
    {"HudEnabledDecoration", "true"},
    {"HudEnabledRoads", "false"},
    {"HudEnabledWheatFields", "false"},
    {"HudEnabledDemolish", "false"},
    {"DoScaleIconOverBuilding", "false"},
    {"DoScaleCircleSelectionForBuilding", "false"},
    {"ShowPossibleUpgrading", "false"},
    {"ShowUpgradeInConstruction", "false"},
    {"ShowPitSignGray", "false"},
    {"ShudderEffectAfterClick", "false"},
    {"ShudderEffectAfterClickForBuild", "false"},
    {"NotConstructedBuildingIsBlinking", "true"},
    {"BonusCanGrabByBuildingHit", "false"},
    {"HimanNotWishDinoEnemy", "true"},
    {"FindTreasureItemsCount", "4..8"},
    {"FindTreasureResourceCount", "5..25"},
    {"SunBeamMinAlpha", "50..150"},
    {"RainbowMinAlpha", "50..150"},
    {"HumanGoalCelebrateCount", "2..3"},
    {"FireLightBlinkInterval", "0.05..0.2"},
    {"HOActiveObjectTimeout", "20..35"},
    {"WheatFieldNextAnimPeriod", "10..15"},
    {"WheatFieldLastAnimPeriod", "20..30"},
    {"WheatNextAnimPeriod", "6..8"},
    {"WheatLastAnimPeriod", "12..15"},
    {"HumanWaitDelay", "1..3"},
    {"HumanWalkDelay", "4..8"},
    {"HumanWorkingWaitDelay", "1..2"},
    {"HumanWorkingWalkDelay", "0.3..0.8"},
    {"JoblessIdle1WaitDelay", "1..3"},
    {"JoblessIdle2WaitDelay", "1.5..4"},
    {"JoblessIdle3WaitDelay", "3..5"},
    {"HumanWishAppearDelay", "90..200"},
    {"HumanWishDisappearDelay", "30..50"},
    {"HungryToStrikeSoundPeriod", "3..5"},
    {"AnimalsSitHomeDelay", "40..80"},
    {"BirdYOffset", "20..170"},
    {"NextBirdTime", "0..80"},
    {"CloudSpawnYOffset", "-50..50"},
    {"CloudYOffset", "0..100"},
    {"NextCloudTime", "0..40"},
    {"MovingDecorFlyingFishWaitTime", "3..5"},
    {"HumanDiseaseAppearPeriod", "40..120"},
    {"HumanHungerAppearPeriod", "10..15"},
    {"RandomEnemiesAppearPeriod", "35..55"},
    {"RandomFireAppearPeriod", "55..85"},
    {"NotConstructedBuildingAlphaRange", "0..0.5"},
    {"Level3GoalHumanStayTime", "3..6"},
    {"DayColors", "empty"},
    {"TradeFoodSellGive", "empty"},
    {"TradeFoodSellGet", "empty"},
    {"TradeWoodSellGive", "empty"},
    {"TradeWoodSellGet", "empty"},
    {"TradeFoodBuyGive", "empty"},
    {"TradeFoodBuyGet", "empty"},
    {"TradeWoodBuyGive", "empty"},
    {"TradeWoodBuyGet", "empty"},
    {"FoodIconQuantityRatio", "empty"},
    {"WoodIconQuantityRatio", "empty"},
    {"GoldIconQuantityRatio", "empty"},
    {"HumanTalkPriority", "empty"},
    {"TrophyCocktailNeed", "empty"},
    {"TrophyBathNeed", "empty"},
    {"TrophyTheatreNeed", "empty"},
    {"TrophyDinoNeed", "empty"},
    {"TrophAxeNeed", "empty"},
    {"TrophyStovikNeed", "empty"},
    {"TrophyEnemyNeed", "empty"},
    {"TrophyDecorNeed", "empty"},
    {"TrophyFoodNeed", "empty"},
    {"TrophyBucketNeed", "empty"},
    {"TrophyChestNeed", "empty"},
    {"TrophyExpertNeed", "empty"},
    {"NumSpawnedPigs", "empty"},
    {"NumSpawnedChickens", "empty"},
    {"BuildingShiningBright", "empty"},
    {"GlobalMapScoreUpgradeValues", "empty"},
    {"DayTimesLength", "empty"},
    {"DayTimesChangeTime", "empty"},
    {"HumanWishPriority", "empty"},
    {"RoadCost", "empty"},
    {"HumanTheatreWishReward", "empty"},
    {"HumanBathWishReward", "empty"},
    {"HumanCocktailWishReward", "empty"},
    {"HumanDinoWishReward", "empty"},
    {"HumanFoodWishReward", "empty"},
    {"BigWheatFieldConstructionCost", "20 Gold"},
    {"ConstrAloneIconPercentOffset", "(0.5, 0)"},
    {"ConstrProgressBarPercentOffset", "(0.5, 0)"},
    {"ConstrTooltipPercentOffset", "(0.5, 0)"},
    {"ConstrAloneTooltipPercentOffset", "(0.5, 0)"},
    {"ConstrSpecialIconPercentOffset", "(0.5, 0)"},
    {"ConstrEmptyProgressBarOffset", "(0, 0)"},
    {"ConstrEmptyProgressBarSmallOffset", "(0, 0)"},
    {"Level3GoalHumanStartPoint", "(1100, 450)"},
    {"Level3GoalHumanWaitAreaCenter", "(900, 500)"},
    {"Level3GoalHumanWaitAreaSize", "(100, 60)"},
    {"ConstrAloneIconPixelOffset", "(0, -20)"},
    {"ConstrProgressBarPixelOffset", "(0, -20)"},
    {"ConstrTooltipPixelOffset", "(90, -20)"},
    {"ConstrAloneTooltipPixelOffset", "(0, -20)"},
    {"ConstrSpecialIconPixelOffset", "(0, -20)"},
};

// The on/off attributes of the "Debug" element. The drop way and the two volumes are not booleans,
// so ExpectDefaults checks them separately.
const DefaultRow kSwitchDefaults[] = {
    {"onlyJoblessHaveWishes", "false"},
    {"wishesRequireBuilding", "false"},
    {"maximumFillPigFarm", "false"},
    {"maximumFillPigFarmOnStart", "false"},
    {"speedUpHumanAnimation", "false"},
    {"oneHumanShouldNotWork", "false"},
    {"returnAfterInterrupt", "true"},
    {"connectBuildingsToRoad", "false"},
    {"putOutFireRequireGold", "false"},
    {"buildingsDropBonus", "false"},
    {"wheatFieldAlwaysReceiveIncome", "false"},
    {"showButtonThenMouseIsStop", "false"},
    {"notConstructedBuildingBlinkThenMouseIsOver", "false"},
    {"scaleResources", "true"},
    {"jumpResources", "false"},
    {"creatureSelected", "false"},
    {"forActionAlwaysNeedWorkers", "false"},
    {"humanTakeProductAtOnce", "false"},
    {"switchConstrButtonWithoutClick", "false"},
    {"doFlyResourcesOnlyForMainBuilding", "false"},
    {"doFlyResourcesFromHuman", "true"},
    {"marketEnabled", "false"},
    {"hiddenWorkerHaveWishes", "false"},
    {"hiddenWorkerWantFood", "false"},
    {"decorHappinessSpeedUpHuman", "true"},
    {"mouseOverSpeedDownHuman", "false"},
    {"humansWithWishesNotSleep", "true"},
    {"selectionBuildingOfPixels", "false"},
    {"enableStaticSmileOnHuman", "true"},
    {"enableSmileEffectOnHuman", "true"},
};

std::string G(float v)
{
    // Ample room: a long result such as "-3.40282e+38" takes 12 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Joins the elements with commas and no spaces, for example "1,0,3". The plain int and float lists
// all default to empty, so the joined form shows up just when a default is wrong and the message
// has to print what was found.
template <typename T>
std::string ListText(const Array<T>& list)
{
    // An empty list gets a word of its own, as a blank text would be hard to spot in a table row
    // or a failure message.
    if (list.IsEmpty())
        return "empty";
    std::string text;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        if (i > 0)
            text += ",";
        // std::to_string would print the float 0.5 as "0.500000", so floats go through G. The
        // choice is made at compile time, per element type.
        if constexpr (std::is_same_v<T, float>)
            text += G(list[i]);
        else
            text += std::to_string(list[i]);
    }
    return text;
}

// The current value of a key in the notation of the table above.
std::string Describe(const Balance::KeyInfo& key)
{
    using Balance::KeyForm;
    // The value is an untyped pointer and the form is the sole clue to its real type. A cast that
    // disagrees with the form would read the memory as something else, so a new form needs a case
    // of its own here.
    switch (key.form)
    {
    case KeyForm::Float:
    // Such a key is read as an int but stored in a float, so it must be fetched as a float.
    // HumanSmileFrequency is one that behaves this way: "12.9" is stored as 12.0.
    case KeyForm::IntAsFloat:
        return G(*static_cast<const float*>(key.value));
    case KeyForm::Int:
        return std::to_string(*static_cast<const int32_t*>(key.value));
    case KeyForm::Bool:
    // Both forms are stored as a bool, so one cast serves them, even though bool keys do not all
    // react alike to a text such as "yes".
    case KeyForm::TextBool:
        return *static_cast<const bool*>(key.value) ? "true" : "false";
    case KeyForm::IntRange:
    {
        const IntRange& r = *static_cast<const IntRange*>(key.value);
        // Gives the table's notation: a minimum of 4 and a maximum of 8 become "4..8".
        return std::to_string(r.min) + ".." + std::to_string(r.max);
    }
    case KeyForm::FloatRange:
    {
        const FloatRange& r = *static_cast<const FloatRange*>(key.value);
        return G(r.min) + ".." + G(r.max);
    }
    case KeyForm::IntList:
        return ListText(*static_cast<const Array<int>*>(key.value));
    case KeyForm::FloatList:
        return ListText(*static_cast<const Array<float>*>(key.value));
    case KeyForm::ResourceList:
    {
        const AmountList& list = *static_cast<const AmountList*>(key.value);
        if (list.IsEmpty())
            return "empty";
        // Entries come out as amount, space and name, so 20 of Gold becomes "20 Gold". The
        // separator is put in front of an entry once the text is no longer empty, which avoids a
        // trailing comma.
        std::string text;
        for (const AmountEntry& entry : list)
            text += (text.empty() ? "" : ", ") + std::to_string(entry.amount) + " " +
                    ItemTypeName(entry.id).c_str();
        return text;
    }
    case KeyForm::Vector:
    {
        const Vector2& v = *static_cast<const Vector2*>(key.value);
        return "(" + G(v.x) + ", " + G(v.y) + ")";
    }
    case KeyForm::Point:
    {
        const IntPoint& p = *static_cast<const IntPoint*>(key.value);
        return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    }
    }
    // Reached when the form matches no case. No row holds "?", so the comparison fails visibly and
    // does not pass by accident.
    return "?";
}

// Key names are UTF-16 in the game and plain text in the tables. The std::string is built before
// the temporary from WideToUtf8 is destroyed, so the returned text owns its characters.
std::string Utf8(const char16_t* text)
{
    return WideToUtf8(WString(text)).c_str();
}

// Every value against the table: one message per differing key.
void ExpectDefaults()
{
    // Holds the addresses of the game's own entries, so GetKeys() has to return a list that
    // outlives the loop below. Two keys with the same name would share one slot and show up as a
    // wrong count.
    std::map<std::string, const Balance::KeyInfo*> keys;
    for (const Balance::KeyInfo& key : Balance::GetKeys())
        keys[Utf8(key.name)] = &key;
    // This catches a key that has no row, and the loop catches a row that has no key; together
    // they show that both sets are the same. A mismatch does not stop the test, so the loop can
    // still name the culprit.
    EXPECT_EQ(keys.size(), std::size(kKeyDefaults));
    for (const DefaultRow& row : kKeyDefaults)
    {
        const auto found = keys.find(row.name);
        if (found == keys.end())
        {
            // Reports the missing key and goes on, so one run lists all the missing keys and does
            // not crash on the first.
            ADD_FAILURE() << "no key " << row.name;
            continue;
        }
        // Both sides are text, so a failure shows the found and the expected value in the same
        // notation.
        EXPECT_EQ(Describe(*found->second), row.value) << row.name;
    }

    // Same scheme as for the keys, but a switch is known to be a bool, so a typed pointer is
    // enough.
    std::map<std::string, const bool*> switches;
    for (const Balance::SwitchInfo& entry : Balance::GetDebugSwitches())
        switches[Utf8(entry.name)] = entry.value;
    EXPECT_EQ(switches.size(), std::size(kSwitchDefaults));
    for (const DefaultRow& row : kSwitchDefaults)
    {
        const auto found = switches.find(row.name);
        if (found == switches.end())
        {
            ADD_FAILURE() << "no switch " << row.name;
            continue;
        }
        // Wrapping one side in std::string makes this a comparison of text; two bare literals
        // would be compared by address.
        EXPECT_EQ(*found->second ? "true" : "false", std::string(row.value)) << row.name;
    }
    // The settings of the "Debug" element that are not on/off switches, and so have no row in the
    // table.
    EXPECT_EQ(Balance::bonusDropWay, 2);
    EXPECT_EQ(Balance::soundVolume, 1.0f);
    EXPECT_EQ(Balance::musicVolume, 1.0f);

    // Enemy kinds are plain indexes from 0, and a record that no file has filled holds zeros in
    // the fields checked here.
    for (int kind = 0; kind < EnemyKindCount; ++kind)
    {
        const EnemyKindBalance& enemy = Balance::GetEnemyKind(kind);
        EXPECT_EQ(enemy.stolenResourcesCount.min, 0);
        EXPECT_EQ(enemy.stolenResourcesCount.max, 0);
        EXPECT_EQ(enemy.movementSpeed, 0.0f);
        EXPECT_EQ(enemy.health, 0);
        EXPECT_EQ(enemy.fireRadius, 0.0f);
    }
    // Both ends belong to the range, hence the <=.
    for (int item = FirstQuestItem; item <= LastQuestItem; ++item)
        EXPECT_EQ(Balance::GetItemValue(item), 0.0f) << item;
}

// The state of a level that no file has touched. All fields are zero or empty except speed, which
// starts at 1, so a record merely filled with zeros would fail here.
void ExpectDefaultLevel(const BuildingLevelParams& level)
{
    EXPECT_TRUE(level.cost.IsEmpty());
    EXPECT_EQ(level.costTime, 0.0f);
    EXPECT_EQ(level.maxConstructors, 0);
    EXPECT_EQ(level.range, 0);
    EXPECT_EQ(level.maxWorkers, 0);
    EXPECT_EQ(level.maxTenants, 0);
    EXPECT_EQ(level.income, 0);
    EXPECT_EQ(level.incomeTime, 0.0f);
    EXPECT_EQ(level.resourceDeposit, 0);
    EXPECT_EQ(level.speed, 1.0f);
    EXPECT_EQ(level.damage, 0.0f);
    EXPECT_EQ(level.givenBonus, 0.0f);
    EXPECT_TRUE(level.feeBonus.IsEmpty());
    EXPECT_EQ(level.happiness, 0);
    EXPECT_TRUE(level.happinessThreshold.IsEmpty());
    EXPECT_EQ(level.radiusForFireraiser, 0);
    // Compared with a default-built Rect, so this follows the type's own idea of an empty
    // rectangle.
    EXPECT_EQ(level.interfaceRect, Rect());
    EXPECT_EQ(level.origin, IntPoint());
    EXPECT_EQ(level.squaresOccupied, IntPoint());
}

// The settings are global variables of the game, so what one test loads would be seen by the next.
// The framework builds a new fixture for every test, and with it a new BalanceScope.
class BalanceTest : public testing::Test
{
protected:
    // Takes XML text without the declaration. Tests that need a path, such as the one for a
    // missing file, call Balance::Load directly.
    void Load(const std::string& xml) { balance.Load("<?xml version=\"1.0\"?>\n" + xml); }

    // Used to form the path of a file that does not exist.
    TempFolder folder;
    // Every test starts from the defaults and leaves them behind.
    BalanceScope balance;
};

// Checks the state before any load. The plain values already hold their defaults, but the level
// lists and the trophy table are still empty, because loading is what builds them.
TEST_F(BalanceTest, DefaultsBeforeLoading)
{
    ExpectDefaults();
    for (int type = 0; type < BuildingKindCount; ++type)
        EXPECT_TRUE(Balance::GetBuildingKind(type).levels.IsEmpty()) << type;
    EXPECT_TRUE(TrophyNeedTable.IsEmpty());
}

TEST_F(BalanceTest, WithoutAFileEveryValueKeepsItsDefault)
{
    LogCapture log;
    // Called with a path where nothing was written. The fixture's own Load takes text, so it
    // cannot express a missing file.
    Balance::Load(folder.Path("BalanceSettings.xml"));
    ExpectDefaults();
    // A missing balance file is an error, reported once, yet the values stay usable.
    EXPECT_EQ(log.Count("error:"), 1);

    // Every kind gets one default level.
    for (int type = 0; type < BuildingKindCount; ++type)
    {
        const BuildingKindBalance& kind = Balance::GetBuildingKind(type);
        // Must be an assert, as levels[0] is read right after it.
        ASSERT_EQ(kind.levels.GetCount(), 1) << type;
        EXPECT_FALSE(kind.noZSorting);
        ExpectDefaultLevel(kind.levels[0]);
    }
    // No thresholds are given: no trophy can be reached, and each of the
    // twelve lists is reported once, as is the empty rank list.
    ASSERT_EQ(TrophyNeedTable.GetCount(), 24);
    // INT32_MAX stands in for each threshold the file did not give, so no count can exceed it.
    for (int threshold : TrophyNeedTable)
        EXPECT_EQ(threshold, INT32_MAX);
    // Twelve trophy lists and the one rank list make 13.
    EXPECT_EQ(log.Count("warning:"), 13);
    EXPECT_EQ(log.Count("GlobalMapScoreUpgradeValues"), 1);
}

TEST_F(BalanceTest, PlainKeysByFormAndCase)
{
    LogCapture log;
    Load("<Balance>\n"
         // Seven keys ignore case; all others must match exactly.
         "  <scoresresourcesfactor>2.5</scoresresourcesfactor>\n"
         "  <CREATURESANIMATIONSMOOTHFACTOR>0.6</CREATURESANIMATIONSMOOTHFACTOR>\n"
         "  <payDayTime>99</payDayTime>\n"
         "  <dragReturnSpeed>99</dragReturnSpeed>\n"
         // A later key overwrites an earlier one.
         "  <DragReturnSpeed>1</DragReturnSpeed>\n"
         "  <DragReturnSpeed> 7.5 </DragReturnSpeed>\n"
         "  <DropBonusTime>0x10</DropBonusTime>\n"
         "  <HumanGluttony>010</HumanGluttony>\n"
         "  <HumanSmileFrequency>12.9</HumanSmileFrequency>\n"
         "  <HudEnabledRoads>1</HudEnabledRoads>\n"
         "  <HudEnabledHouses>false</HudEnabledHouses>\n"
         "  <HimanNotWishDinoEnemy>yes</HimanNotWishDinoEnemy>\n"
         "  <FindTreasureItemsCount>3</FindTreasureItemsCount>\n"
         "  <HumanGoalCelebrateCount>7 9</HumanGoalCelebrateCount>\n"
         // One number changes only the minimum of a float range.
         "  <FireLightBlinkInterval>0.5</FireLightBlinkInterval>\n"
         "  <HumanWaitDelay>2 x</HumanWaitDelay>\n"
         "  <HOActiveObjectTimeout>4 6</HOActiveObjectTimeout>\n"
         "  <DayColors>1,,3,</DayColors>\n"
         "  <DayTimesLength>0.5,2</DayTimesLength>\n"
         "  <RoadCost>Wood:5, Stone:3, Gold:0</RoadCost>\n"
         "  <BigWheatFieldConstructionCost>Food:7</BigWheatFieldConstructionCost>\n"
         "  <ConstrTooltipPercentOffset>1.5</ConstrTooltipPercentOffset>\n"
         "  <ConstrTooltipPixelOffset>3 4</ConstrTooltipPixelOffset>\n"
         "  <RainbowShineSpeed>9</RainbowShineSpeed>\n"
         "  <Unknown><PayDayTime>55</PayDayTime><FireHeight>1</FireHeight></Unknown>\n"
         "  <FireSpeed>2</FireSpeed><FireMaxXOffset>4</FireMaxXOffset>"
         "<FireXOffsetSpeed>6</FireXOffsetSpeed>\n"
         "</Balance>\n");
    // Unknown elements and keys in the wrong case are passed over without being reported as
    // errors.
    EXPECT_TRUE(log.Count("error:") == 0) << log.All();

    // Written all in lower case in the file: this is one of the keys that ignore case.
    EXPECT_EQ(Balance::ScoresResourcesFactor, 2.5f);
    EXPECT_EQ(Balance::CreaturesAnimationSmoothFactor, 0.6f);
    // The file offers 99 under "payDayTime" and 55 inside the unknown element. The first has the
    // wrong case and the second is skipped with its parent, so the default of 10 stays.
    EXPECT_EQ(Balance::PayDayTime, 10);
    // Three entries compete: 99 has the wrong case, 1 is read, and 7.5 then overwrites it. The
    // spaces around the number do no harm.
    EXPECT_EQ(Balance::DragReturnSpeed, 7.5f);
    // The base follows the prefix, so 0x10 is 16 and, in the next line, 010 is octal for 8.
    EXPECT_EQ(Balance::DropBonusTime, 16);
    EXPECT_EQ(Balance::HumanGluttony, 8);
    // Read as an int and stored as a float, so 12.9 loses its fraction.
    EXPECT_EQ(Balance::HumanSmileFrequency, 12.0f);
    // For this key "1" means true, unlike the switches of the "Debug" element, where "1" gives
    // false.
    EXPECT_TRUE(Balance::HudEnabledRoads);
    EXPECT_FALSE(Balance::HudEnabledHouses);
    // The default is true, so "yes" was read, and read as false. For HudEnabledRoads the same word
    // is an error that stops the reading.
    EXPECT_FALSE(Balance::HimanNotWishDinoEnemy);
    // A single number sets both ends of an int range: "3" turns 4..8 into 3..3.
    EXPECT_EQ(Balance::FindTreasureItemsCount.min, 3);
    EXPECT_EQ(Balance::FindTreasureItemsCount.max, 3);
    EXPECT_EQ(Balance::HumanGoalCelebrateCount.min, 7);
    EXPECT_EQ(Balance::HumanGoalCelebrateCount.max, 9);
    EXPECT_EQ(Balance::FireLightBlinkInterval.min, 0.5f);
    // The maximum keeps its default of 0.2 while the minimum is now 0.5. The reader neither swaps
    // nor adjusts the ends, so code that uses a range cannot take min <= max for granted.
    EXPECT_EQ(Balance::FireLightBlinkInterval.max, 0.2f);
    // In "2 x" the first part is a number and the second is not, so the minimum changes and the
    // maximum stays at its default of 3.
    EXPECT_EQ(Balance::HumanWaitDelay.min, 2.0f);
    EXPECT_EQ(Balance::HumanWaitDelay.max, 3.0f);
    EXPECT_EQ(Balance::HOActiveObjectTimeout.min, 4.0f);
    EXPECT_EQ(Balance::HOActiveObjectTimeout.max, 6.0f);
    // "1,,3," gives 1, 0 and 3: the gap between two commas counts as a zero, while the comma at
    // the end adds nothing.
    ASSERT_EQ(Balance::DayColors.GetCount(), 3);
    EXPECT_EQ(Balance::DayColors[1], 0);
    EXPECT_EQ(Balance::DayColors[2], 3);
    ASSERT_EQ(Balance::DayTimesLength.GetCount(), 2);
    EXPECT_EQ(Balance::DayTimesLength[0], 0.5f);
    // Three entries are written, "Wood:5, Stone:3, Gold:0", and just the first is expected in the
    // list.
    ASSERT_EQ(Balance::RoadCost.GetCount(), 1);
    EXPECT_EQ(Balance::RoadCost.GetAmount(ItemType::Wood), 5);
    // A list given in the file replaces its default as a whole.
    ASSERT_EQ(Balance::BigWheatFieldConstructionCost.GetCount(), 1);
    EXPECT_EQ(Balance::BigWheatFieldConstructionCost.GetAmount(ItemType::Food), 7);
    // One number sets x; y stays 0 as in the default.
    EXPECT_EQ(Balance::ConstrTooltipPercentOffset, Vector2(1.5f, 0.0f));
    EXPECT_EQ(Balance::ConstrTooltipPixelOffset, IntPoint(3, 4));
    // The rainbow and the sun beam keep values of their own.
    EXPECT_EQ(Balance::RainbowShineSpeed, 9.0f);
    EXPECT_EQ(Balance::SunBeamShineSpeed, 150.0f);
    // An unknown element is skipped with everything inside it.
    EXPECT_EQ(Balance::FireHeight, 80.0f);
    // Keys with nothing between them are all read.
    EXPECT_EQ(Balance::FireSpeed, 2.0f);
    EXPECT_EQ(Balance::FireMaxXOffset, 4.0f);
    EXPECT_EQ(Balance::FireXOffsetSpeed, 6.0f);
}

TEST_F(BalanceTest, DebugSwitches)
{
    Load("<Balance>\n"
         "  <Debug RETURNAFTERINTERRUPT=\"no\" scaleResources=\"True\" jumpResources=\"1\" "
         "creatureselected=\"TRUE\" bonusDropWay=\"BONUSONGRASS\" soundVolume=\"0.25\" "
         "musicVolume=\"x\" unknownSwitch=\"true\" marketEnabled=\"true\" "
         "marketEnabled=\"false\">\n"
         "    <GameSpeedMultiplierFast>3</GameSpeedMultiplierFast>\n"
         "  </Debug>\n"
         "  <Debug bonusDropWay=\"everywhere\"/>\n"
         "  <debug jumpResources=\"true\"/>\n"
         "</Balance>\n");
    // The attribute is written in capitals and still matches. The default is true, so "no" really
    // was read as false.
    EXPECT_FALSE(Balance::returnAfterInterrupt);
    EXPECT_TRUE(Balance::scaleResources);
    // Two tries to turn this on both fail: "1" is not the word "true", and "debug" in lower case
    // is not the element "Debug". Attribute names ignore case here, but the element's name does
    // not.
    EXPECT_FALSE(Balance::jumpResources);
    EXPECT_TRUE(Balance::creatureSelected);
    // Given twice in one tag, first "true" and then "false"; the last one counts.
    EXPECT_FALSE(Balance::marketEnabled);
    // The default is 2. "BONUSONGRASS" sets 1, and the unknown word in the second "Debug" element
    // leaves that alone.
    EXPECT_EQ(Balance::bonusDropWay, 1);
    EXPECT_EQ(Balance::soundVolume, 0.25f);
    // The default is 1, so unreadable text does not keep the old volume but sets it to 0.
    EXPECT_EQ(Balance::musicVolume, 0.0f);
    // Children of "Debug" are read like children of the root.
    EXPECT_EQ(Balance::GameSpeedMultiplierFast, 3.0f);
}

TEST_F(BalanceTest, ConstructionsItemsAndEnemies)
{
    LogCapture log;
    Load("<Balance>\n"
         "  <Constructions>\n"
         "    <hut cost=\"Wood:5,Gold:2\" COSTTIME=\"2.5\" maxWorkers=\"3\" incomeTime=\"2.7\" "
         "happiness=\"3.9\" radiusForFireraiser=\"-2.9\" interfaceRect=\"1 2 3 4\" "
         "origin=\"5 6\" squaresOccupied=\"2\" noZSorting=\"TRUE\" happinessThreshold=\"1,2\" "
         "speed=\"0.5\" unknown=\"1\">\n"
         "      <Upgrade maxWorkers=\"4\" feeBonus=\"Food:1\"/>\n"
         "      <upgrade maxWorkers=\"99\"/>\n"
         "      <Other maxWorkers=\"98\"><Upgrade maxWorkers=\"97\"/></Other>\n"
         "      <Upgrade income=\"7\"></Upgrade>\n"
         "    </hut>\n"
         "    <Well maxWorkers=\"2\" income=\"5\"><Upgrade/></Well>\n"
         "    <Castle maxWorkers=\"1\"><Upgrade/></Castle>\n"
         "    <WELL income=\"8\"/>\n"
         "    <TreeJungle2 range=\"3\"/><MainBuilding range=\"4\"/>\n"
         "  </Constructions>\n"
         "  <Items>\n"
         "    <Food Value=\"3\"/>\n"
         "    <ItemBoots Value=\"2.5\"/>\n"
         "    <itemaxe VALUE=\"1.5\"><x/></itemaxe>\n"
         "    <Nothing Value=\"9\"/>\n"
         "  </Items>\n"
         "  <Enemies>\n"
         "    <Savage StolenResourcesCount=\"2 4\" MovementSpeed=\"30\" Health=\"0x10\" "
         "SpeedRunAway=\"1\" SpeedRunAwayInPanic=\"2\" DetectionRadius=\"3\" PanicRadius=\"4\" "
         "FireRadius=\"5\"/>\n"
         "    <OGRE health=\"5\"/>\n"
         "    <Dragon Health=\"1\"/>\n"
         "    <Fireraiser><Inner/></Fireraiser>\n"
         "  </Enemies>\n"
         "  <PayDayTime>12</PayDayTime>\n"
         "</Balance>\n");
    // Unknown attributes and stray inner elements are in the fixture on purpose, and none of them
    // may count as an error.
    EXPECT_EQ(log.Count("error:"), 0) << log.All();

    // The file writes "hut": names of building kinds match in any case.
    const BuildingKindBalance& hut = Balance::GetBuildingKind(BuildingType::Hut);
    EXPECT_TRUE(hut.noZSorting);
    // The element itself and two "Upgrade" children make three. The lower-case "upgrade" adds no
    // level, and neither does the "Upgrade" hidden inside "Other".
    ASSERT_EQ(hut.levels.GetCount(), 3);
    const BuildingLevelParams& base = hut.levels[0];
    EXPECT_EQ(base.cost.GetAmount(ItemType::Wood), 5);
    EXPECT_EQ(base.cost.GetAmount(ItemType::Gold), 2);
    EXPECT_EQ(base.costTime, 2.5f);
    EXPECT_EQ(base.maxWorkers, 3);
    EXPECT_EQ(base.incomeTime, 2.0f); // read as an int
    // Decimals are cut off towards zero: 3.9 becomes 3, and -2.9 in the next line becomes -2 and
    // not -3.
    EXPECT_EQ(base.happiness, 3);
    EXPECT_EQ(base.radiusForFireraiser, -2);
    EXPECT_EQ(base.interfaceRect, Rect(1, 2, 3, 4));
    EXPECT_EQ(base.origin, IntPoint(5, 6));
    // A single number fills x and leaves y at 0.
    EXPECT_EQ(base.squaresOccupied, IntPoint(2, 0));
    EXPECT_EQ(base.happinessThreshold.GetCount(), 2);
    EXPECT_EQ(base.speed, 0.5f);
    // Each "Upgrade" starts as a copy of the level before it.
    EXPECT_EQ(hut.levels[1].maxWorkers, 4);
    // Not named by the first "Upgrade", so it comes from the base level.
    EXPECT_EQ(hut.levels[1].costTime, 2.5f);
    EXPECT_EQ(hut.levels[1].feeBonus.GetAmount(ItemType::Food), 1);
    // The second "Upgrade" does not set the workers. It shows 4 and not the base level's 3,
    // because it copies the level directly before it.
    EXPECT_EQ(hut.levels[2].maxWorkers, 4);
    EXPECT_EQ(hut.levels[2].income, 7);
    EXPECT_EQ(hut.levels[2].feeBonus.GetAmount(ItemType::Food), 1);
    // Set on the base level and carried through two copies.
    EXPECT_EQ(hut.levels[2].cost.GetAmount(ItemType::Wood), 5);
    EXPECT_EQ(hut.levels[2].happinessThreshold.GetCount(), 2);

    // Given twice: cut back to the first level, which keeps what the new
    // element does not set.
    const BuildingKindBalance& well = Balance::GetBuildingKind(BuildingType::Well);
    // The first "Well" made two levels, itself and an empty "Upgrade". The later "WELL" leaves
    // one.
    ASSERT_EQ(well.levels.GetCount(), 1);
    // The second element is silent on workers, so 2 stays, while its income of 8 replaces the 5.
    EXPECT_EQ(well.levels[0].maxWorkers, 2);
    EXPECT_EQ(well.levels[0].income, 8);
    EXPECT_EQ(Balance::GetBuildingKind(BuildingType::TreeJungle2).levels[0].range, 3);
    EXPECT_EQ(Balance::GetBuildingKind(BuildingType::MainBuilding).levels[0].range, 4);
    // Kinds the file leaves out get one default level.
    ASSERT_EQ(Balance::GetBuildingKind(BuildingType::Cave).levels.GetCount(), 1);
    ExpectDefaultLevel(Balance::GetBuildingKind(BuildingType::Cave).levels[0]);
    // Out of range: an empty record, never a read past the table.
    EXPECT_TRUE(Balance::GetBuildingKind(68).levels.IsEmpty());
    // The lower end needs a check of its own, since a negative index would reach in front of the
    // table.
    EXPECT_TRUE(Balance::GetBuildingKind(-1).levels.IsEmpty());

    EXPECT_EQ(Balance::GetItemValue(ItemType::ItemBoots), 2.5f);
    EXPECT_EQ(Balance::GetItemValue(ItemType::ItemAxe), 1.5f);
    // The file gives Food a value of 3, yet the answer is 0: a value is not kept for every item
    // that has a name.
    EXPECT_EQ(Balance::GetItemValue(ItemType::Food), 0.0f);
    EXPECT_EQ(Balance::GetItemValue(ItemType::None), 0.0f);
    EXPECT_EQ(Balance::GetItemValue(30), 0.0f);
    // The table starts with the boots, so its index is an offset and not the item's id. Use
    // GetItemValue when all you have is an id.
    EXPECT_EQ(ItemValueTable[0], 2.5f);

    const EnemyKindBalance& savage = Balance::GetEnemyKind(0);
    EXPECT_EQ(savage.stolenResourcesCount.min, 2);
    EXPECT_EQ(savage.stolenResourcesCount.max, 4);
    EXPECT_EQ(savage.movementSpeed, 30.0f);
    // Hexadecimal works in attributes too: 0x10 is 16.
    EXPECT_EQ(savage.health, 16);
    EXPECT_EQ(savage.speedRunAway, 1.0f);
    EXPECT_EQ(savage.speedRunAwayInPanic, 2.0f);
    EXPECT_EQ(savage.detectionRadius, 3.0f);
    EXPECT_EQ(savage.panicRadius, 4.0f);
    EXPECT_EQ(savage.fireRadius, 5.0f);
    // Both "OGRE" and "health" differ in case from the usual spelling and are still found.
    EXPECT_EQ(Balance::GetEnemyKind(1).health, 5);
    EXPECT_EQ(Balance::GetEnemyKind(4).health, 0);

    // Reading goes on after the tables.
    EXPECT_EQ(Balance::PayDayTime, 12);
}

TEST_F(BalanceTest, TrophyThresholds)
{
    LogCapture log;
    std::string xml = "<Balance>\n";
    // The order is the point of the test: the position in this array is the expected position in
    // the trophy table.
    const char* lists[] = {"TrophyCocktailNeed", "TrophyBathNeed",  "TrophyTheatreNeed",
                           "TrophyDinoNeed",     "TrophAxeNeed",    "TrophyStovikNeed",
                           "TrophyEnemyNeed",    "TrophyDecorNeed", "TrophyFoodNeed",
                           "TrophyBucketNeed",   "TrophyChestNeed", "TrophyExpertNeed"};
    // List t gets 10 + t, 100 + t and a 7. For t = 3 the text is "13,103,7", and the third number
    // must turn up nowhere in the table.
    for (int t = 0; t < 12; ++t)
        xml += std::string("<") + lists[t] + ">" + std::to_string(10 + t) + "," +
               std::to_string(100 + t) + ",7</" + lists[t] + ">\n";
    // Filled in so that the rank list adds no warning to the count at the end.
    xml += "<GlobalMapScoreUpgradeValues>100,200</GlobalMapScoreUpgradeValues>\n</Balance>\n";
    Load(xml);
    ASSERT_EQ(TrophyNeedTable.GetCount(), 24);
    for (int t = 0; t < 12; ++t)
    {
        // The table holds the first thresholds of all twelve trophies and then the second ones.
        // List 2 therefore puts 12 at index 2 and 102 at index 14.
        EXPECT_EQ(TrophyNeedTable[t], 10 + t) << t;
        EXPECT_EQ(TrophyNeedTable[12 + t], 100 + t) << t;
    }
    EXPECT_EQ(log.Count("warning:"), 0) << log.All();
}

TEST_F(BalanceTest, ShortTrophyListsAndEmptyRankListGiveSafeValues)
{
    LogCapture log;
    Load("<Balance>\n"
         "<TrophyCocktailNeed>5</TrophyCocktailNeed>\n"
         "<TrophyTheatreNeed>1,2</TrophyTheatreNeed>\n"
         "<TrophyDinoNeed>,</TrophyDinoNeed>\n"
         "<GlobalMapScoreUpgradeValues>,</GlobalMapScoreUpgradeValues>\n"
         "</Balance>\n");
    ASSERT_EQ(TrophyNeedTable.GetCount(), 24);
    EXPECT_EQ(TrophyNeedTable[0], 5);
    // The cocktail list gives one number, so its second threshold, at 12 + 0, cannot be reached,
    // while the first one still works.
    EXPECT_EQ(TrophyNeedTable[12], INT32_MAX);
    // The bath list is missing altogether, so its first threshold is out of reach as well.
    EXPECT_EQ(TrophyNeedTable[1], INT32_MAX);
    EXPECT_EQ(TrophyNeedTable[2], 1);
    // The theatre list is number 2, so its second value lands at 12 + 2 = 14.
    EXPECT_EQ(TrophyNeedTable[14], 2);
    // Eleven short lists and the rank list, each reported once.
    EXPECT_EQ(log.Count("warning:"), 11 + (Balance::GlobalMapScoreUpgradeValues.IsEmpty() ? 1 : 0));
    // One missing threshold is enough for a warning, and a list is named once however much it
    // lacks.
    EXPECT_EQ(log.Count("TrophyCocktailNeed"), 1);
    // Two numbers make a complete list.
    EXPECT_EQ(log.Count("TrophyTheatreNeed"), 0);
}

TEST_F(BalanceTest, AnEmptyKeyStopsReadingButTheTablesAreStillBuilt)
{
    // A row holds a whole element that cannot be read and the message it must cause. The rows
    // cover a float, an int, a bool and a list.
    struct Case
    {
        const char* key;
        const char* message;
    };
    const Case cases[] = {
        {"<ExpertStarBlinkTime></ExpertStarBlinkTime>", "Float value expected."},
        {"<PayDayTime/>", "Integer value expected."},
        {"<HudEnabledRoads>yes</HudEnabledRoads>", "Boolean value expected."},
        {"<DayColors></DayColors>", "String value expected."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        // The fixture resets the settings once per test, but this loop loads several files within
        // one test. Without this line the values of one row would leak into the next.
        Balance::RestoreDefaults();
        LogCapture log;
        // The bad key stands between a good key and two later entries, which shows where the
        // reading stops.
        Load(std::string("<Balance>\n<DragReturnSpeed>3</DragReturnSpeed>\n") + c.key +
             "\n<FireHeight>99</FireHeight>\n"
             "<Constructions><Hut maxWorkers=\"2\"/></Constructions>\n</Balance>\n");
        EXPECT_EQ(log.Count(c.message), 1) << log.All();
        // Read before the bad key, so it is kept: a failure does not roll back what came earlier.
        EXPECT_EQ(Balance::DragReturnSpeed, 3.0f);
        // The failed key and everything after it keep their defaults.
        EXPECT_EQ(Balance::ExpertStarBlinkTime, 0.1f);
        // Checked on each pass, whichever key was the bad one, so a value written halfway by any
        // of the rows would show.
        EXPECT_EQ(Balance::PayDayTime, 10);
        EXPECT_FALSE(Balance::HudEnabledRoads);
        EXPECT_TRUE(Balance::DayColors.IsEmpty());
        // The file says 99 after the bad key, but the default of 80 stays.
        EXPECT_EQ(Balance::FireHeight, 80.0f);
        // The trophy table is built even though reading stopped early, so code that indexes it
        // finds all 24 entries.
        EXPECT_EQ(TrophyNeedTable.GetCount(), 24);
        ASSERT_EQ(Balance::GetBuildingKind(BuildingType::Hut).levels.GetCount(), 1);
        // The "Hut" element with two workers comes after the bad key and is never applied. The one
        // level present is the default that every kind gets.
        EXPECT_EQ(Balance::GetBuildingKind(BuildingType::Hut).levels[0].maxWorkers, 0);
    }
}

TEST_F(BalanceTest, WildNumbersStayDefined)
{
    // Values far outside the int range, NaN and infinities are converted
    // without undefined behaviour (the sanitizers watch this test).
    Load("<Balance>\n"
         "<Constructions><Hut happiness=\"1e30\" radiusForFireraiser=\"nan\" "
         "incomeTime=\"99999999999\" maxWorkers=\"-0x7fffffffffff\"/>"
         "<Well happiness=\"-inf\"/></Constructions>\n"
         "<PayDayTime>99999999999</PayDayTime>\n"
         "<HumanSmileFrequency>-99999999999</HumanSmileFrequency>\n"
         "<ConstrTooltipPixelOffset>0xFFFFFFFFFFFF -0</ConstrTooltipPixelOffset>\n"
         "<HumanGoalCelebrateCount>99999999999999999999 "
         "-99999999999999999999</HumanGoalCelebrateCount>\n"
         "<FireHeight>1e99</FireHeight>\n"
         "</Balance>\n");
    const BuildingLevelParams& hut = Balance::GetBuildingKind(BuildingType::Hut).levels[0];
    // 1e30 is far beyond an int, so it is clamped to the largest one; a bare cast from float to
    // int would be undefined here.
    EXPECT_EQ(hut.happiness, INT32_MAX);
    // NaN has no nearest int, so 0 is the agreed result.
    EXPECT_EQ(hut.radiusForFireraiser, 0);
    // Minus infinity clamps to the lower end.
    EXPECT_EQ(Balance::GetBuildingKind(BuildingType::Well).levels[0].happiness, INT32_MIN);
    // A float key is not clamped: 1e99 exceeds the float range of about 3.4e38 and becomes
    // infinity.
    EXPECT_TRUE(std::isinf(Balance::FireHeight));
}

TEST_F(BalanceTest, DamagedFilesKeepWhatCameBefore)
{
    // The cuts fall at different depths: inside a building's tag, in an upgrade, in an item, in an
    // enemy, in the "Debug" tag and in the text of a list. The others have a closing tag too many,
    // no content at all, or a root that never closes.
    const char* files[] = {
        "<Balance><PayDayTime>20</PayDayTime><Constructions><Hut maxWorkers=\"2\" <",
        "<Balance><PayDayTime>20</PayDayTime><Constructions><Hut maxWorkers=\"2\"><Upgrade",
        "<Balance><PayDayTime>20</PayDayTime><Items><ItemBoots Value=\"1\"",
        "<Balance><PayDayTime>20</PayDayTime><Enemies><Savage Health=\"3\"><x>",
        "<Balance><PayDayTime>20</PayDayTime><Debug scaleResources=\"false\"",
        "<Balance><PayDayTime>20</PayDayTime><DayColors>1,2",
        "<Balance><PayDayTime>20</PayDayTime></Balance></Balance><FireHeight>1</FireHeight>",
        "",
        "<Balance><PayDayTime>20</PayDayTime>",
    };
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        // Needed in each pass: PayDayTime would otherwise still be 20 from the previous file, and
        // the check below would prove nothing.
        Balance::RestoreDefaults();
        LogCapture log;
        Load(file);
        // The empty file holds no PayDayTime, so there is nothing to expect from it. For the
        // others 20 differs from the default of 10, which proves that the value was read.
        if (file[0] != '\0')
        {
            EXPECT_EQ(Balance::PayDayTime, 20);
        }
        // The tables must be complete after any of these files, even the empty one, because the
        // game indexes them without asking how the load went.
        EXPECT_EQ(TrophyNeedTable.GetCount(), 24);
        // At least one level and not exactly one, since the cut may come after an upgrade has
        // already been added.
        for (int type = 0; type < BuildingKindCount; ++type)
            ASSERT_GE(Balance::GetBuildingKind(type).levels.GetCount(), 1);
    }
}
} // namespace
