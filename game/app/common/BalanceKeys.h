/*
 * Supplies the tuning rows as macros that produce nothing until a caller passes its own macro as
 * X. Balance.h passes its BALANCE_DECLARE macros, so a row becomes an extern global in namespace
 * Balance and its default is dropped; a caller that uses the defaults must have AmountList,
 * ItemType, Exact and AnyCase in scope, because the lists are plain tokens and include nothing.
 * The lists share one namespace, so a name must be unique across them, debug switches included.
 * Each row but a list's last ends in a backslash; a // comment inside a list would swallow the
 * rows after it, since lines are joined before comments are removed.
 */
#pragma once
// Every plain key of the balance settings file with its compiled-in default,
// one list per value form, in the order in which the reader tests them. The
// lists declare, define, reset and register the tuning values (Balance.h,
// Balance.cpp): adding a key means adding one line here and nothing else.
//
// X(name, default...) per form:
//   float:          X(name, default, Exact or AnyCase) - AnyCase keys match
//                   their element name ignoring case, all others exactly
//   int, bool, text bool, int as float: X(name, default)
//   int range, float range: X(name, min, max)
//   vector, point:  X(name, x, y)
//   int list, float list: X(name) - empty by default
//   resource list:  X(name, default AmountList)

#define BALANCE_FLOAT_KEYS(X)                                                                      \
    X(ScoresResourcesFactor, 0.5f, AnyCase)                                                        \
    X(ScoresHappinessFactor, 50.0f, AnyCase)                                                       \
    X(ScoresTimeBonusFactor, 10.0f, AnyCase)                                                       \
    X(ScoresConstructionsBonusFactor, 1.0f, AnyCase)                                               \
    X(CreaturesTraceLifetime, 0.2f, AnyCase)                                                       \
    X(CreaturesTraceInitialOpacity, 0.75f, AnyCase)                                                \
    X(CreaturesAnimationSmoothFactor, 0.3f, AnyCase)                                               \
    X(DragReturnSpeed, 6.0f, Exact)                                                                \
    X(MoveToRoadPriority, 1.66f, Exact)                                                            \
    X(GameSpeedMultiplierSlow, 0.25f, Exact)                                                       \
    X(GameSpeedMultiplierNormal, 1.0f, Exact)                                                      \
    X(GameSpeedMultiplierFast, 2.0f, Exact)                                                        \
    X(GameSpeedMultiplierVeryFast, 4.0f, Exact)                                                    \
    X(IncomeBoostInterval, 3.0f, Exact)                                                            \
    X(FoodBarBlinkMaxLossPercent, 0.25f, Exact)                                                    \
    X(InfoAppearTime, 0.5f, Exact)                                                                 \
    X(SunBeamShineSpeed, 150.0f, Exact)                                                            \
    X(RainbowShineSpeed, 50.0f, Exact)                                                             \
    X(AmbientColorForceFactorOnObjects, 0.5f, Exact)                                               \
    X(ExpertStarBlinkTime, 0.1f, Exact)                                                            \
    X(DefaultExpertTime, 300.0f, Exact)                                                            \
    X(HudPauseBeforeShowButtons, 0.3f, Exact)                                                      \
    X(FireMaxParticles1, 18.0f, Exact)                                                             \
    X(FireMaxParticles2, 3.0f, Exact)                                                              \
    X(FireHeight, 80.0f, Exact)                                                                    \
    X(FireSpeed, 0.8f, Exact)                                                                      \
    X(FireMaxXOffset, 3.0f, Exact)                                                                 \
    X(FireXOffsetSpeed, 5.0f, Exact)                                                               \
    X(FireStartZoom, 0.5f, Exact)                                                                  \
    X(FireEndZoom, 1.5f, Exact)                                                                    \
    X(FireLightScale, 1.0f, Exact)                                                                 \
    X(FireLightBlinkSpeed, 3.0f, Exact)                                                            \
    X(HiddenObjectZoomTime, 1.0f, Exact)                                                           \
    X(HiddenObjectMaxZoom, 2.0f, Exact)                                                            \
    X(HOActiveObjectShakeTime, 10.0f, Exact)                                                       \
    X(HiddenObjectClickTime, 10.0f, Exact)                                                         \
    X(HintReloadSpeed, 5.0f, Exact)                                                                \
    X(TimeAtBeginningOfTutorial, 3.0f, Exact)                                                      \
    X(TimeAtBeginningDialogGM, 1.0f, Exact)                                                        \
    X(TimeToSelectCoins, 10.0f, Exact)                                                             \
    X(TimeToSelectAnyObject, 20.0f, Exact)                                                         \
    X(HOScoreFactorForFoundObject, 1000.0f, Exact)                                                 \
    X(WellAnimationSpeed, 0.1f, Exact)                                                             \
    X(WindmillAnimationSpeed, 0.1f, Exact)                                                         \
    X(HumanMovementSpeed, 40.0f, Exact)                                                            \
    X(HumanMovementMaxSpeed, 2.0f, Exact)                                                          \
    X(HumanMinimalPercentOfSpeed, 0.4f, Exact)                                                     \
    X(HumanMovementSpeedIdleMultiplier, 0.33f, Exact)                                              \
    X(HumanScale, 1.5f, Exact)                                                                     \
    X(NPCScale, 1.2f, Exact)                                                                       \
    X(HumanRunOnRoadSpeedMultiplayer, 1.3f, Exact)                                                 \
    X(HumanPanicRunSpeedMultiplayer, 0.6f, Exact)                                                  \
    X(HumanTalkChance, 0.8f, Exact)                                                                \
    X(HumanFindingWorkTimeAfterDrag, 10.0f, Exact)                                                 \
    X(HumanSmileSpeed, 70.0f, Exact)                                                               \
    X(HumanSmileEffectTime, 5.0f, Exact)                                                           \
    X(HumanSmileParticleTime, 1.0f, Exact)                                                         \
    X(HumanWantWishBuildingChance, 0.6f, Exact)                                                    \
    X(JoblessHumanWishAppearChance, 0.8f, Exact)                                                   \
    X(WorkedHumanWishAppearChance, 0.5f, Exact)                                                    \
    X(FireworkBoostTime, 10.0f, Exact)                                                             \
    X(FireworkBoostReloadTime, 10.0f, Exact)                                                       \
    X(FireworkBoostSpeed, 2.0f, Exact)                                                             \
    X(JoblessIdle1Chance, 1.0f, Exact)                                                             \
    X(JoblessIdle2Chance, 1.0f, Exact)                                                             \
    X(JoblessIdle3Chance, 1.0f, Exact)                                                             \
    X(MaxJoblessHumansOnScreenPercent, 0.5f, Exact)                                                \
    X(ZeroJoblessHumansOnScreenMaxTime, 10.0f, Exact)                                              \
    X(HumansWantHomeMinTime, 20.0f, Exact)                                                         \
    X(HumansSitHomeMaxTime, 20.0f, Exact)                                                          \
    X(HumansSitHomeMaxTimeForced, 30.0f, Exact)                                                    \
    X(SmartPeopleProductivity, 1.15f, Exact)                                                       \
    X(HappyPeopleProductivity, 1.25f, Exact)                                                       \
    X(HumanHappyDisappearTime, 30.0f, Exact)                                                       \
    X(ConstructionHappy1Productivity, 1.2f, Exact)                                                 \
    X(ConstructionHappy2Productivity, 1.5f, Exact)                                                 \
    X(HungryPeopleProductivity, 0.3f, Exact)                                                       \
    X(HungryToStrikeTime, 20.0f, Exact)                                                            \
    X(MaxDragScale, 1.0f, Exact)                                                                   \
    X(DragScaleZoomSpeedMultiplayer, 2.0f, Exact)                                                  \
    X(DragScaleShrinkSpeedMultiplayer, 2.0f, Exact)                                                \
    X(InertiaSpeedupFromMovementMultiplayer, 200.0f, Exact)                                        \
    X(InertiaAttenuationSpeedMultiplayer, 2.0f, Exact)                                             \
    X(InertiaSpeedupFromAngleMultiplayer, 5.0f, Exact)                                             \
    X(IncreaseSpeedOfAngleMultiplayer, 600.0f, Exact)                                              \
    X(DragonMovementSpeed, 40.0f, Exact)                                                           \
    X(DragonSpeedUpMultiplayer, 2.5f, Exact)                                                       \
    X(DragonRideTime, 10.0f, Exact)                                                                \
    X(DragonRoarAnimCount, 2.0f, Exact)                                                            \
    X(PigSpeed, 10.0f, Exact)                                                                      \
    X(ChickenSpeed, 14.0f, Exact)                                                                  \
    X(MovingDecorRunAwaySpeedMultiplayer, 1.8f, Exact)                                             \
    X(MovingDecorRunAwaySpeedMultiplayerForRabbit, 7.0f, Exact)                                    \
    X(MovingDecorDetectionRadius, 60.0f, Exact)                                                    \
    X(SelfCureDiseaseTime, 15.0f, Exact)                                                           \
    X(SelfCureHungerTime, 30.0f, Exact)                                                            \
    X(RandomEnemiesAppearDelay, 30.0f, Exact)                                                      \
    X(FootStepsAlfa, 1.0f, Exact)                                                                  \
    X(FootStepsLivingTime, 2000.0f, Exact)                                                         \
    X(FootStepsVisibleSpeed, 1.0f, Exact)                                                          \
    X(MinScale, 1.0f, Exact)                                                                       \
    X(MaxScale, 2.0f, Exact)                                                                       \
    X(EnableTime, 1.0f, Exact)                                                                     \
    X(FlyingTime, 1.0f, Exact)                                                                     \
    X(ChestRadiusX, 1.0f, Exact)                                                                   \
    X(ChestRadiusY, 1.0f, Exact)                                                                   \
    X(ChestShowTime, 1.0f, Exact)                                                                  \
    X(ChestHideTime, 1.0f, Exact)                                                                  \
    X(LevelCompleteLettersScale, 1.0f, Exact)                                                      \
    X(LevelCompleteLettersShowTime, 4.0f, Exact)                                                   \
    X(EyesShowTime, 5.0f, Exact)                                                                   \
    X(TreeWindow, 1.0f, Exact)                                                                     \
    X(PulseFoundObjectTime, 0.7f, Exact)                                                           \
    X(MaxScaleFoundObjectTime, 1.5f, Exact)                                                        \
    X(FlyingFoundObjectTime, 1.0f, Exact)                                                          \
    X(HideFoundObjectTime, 0.5f, Exact)                                                            \
    X(DialogNewItemMaxHangTime, 5.0f, Exact)                                                       \
    X(DialogNewItemMinHangTime, 1.0f, Exact)                                                       \
    X(SpeedShowIconForBuilding, 1.0f, Exact)                                                       \
    X(EnemyPredictionTime, 7.0f, Exact)                                                            \
    X(EnemyRegenerationSpeed, 1.0f, Exact)                                                         \
    X(EnemyAppearanceDelay, 3.0f, Exact)                                                           \
    X(ItemShiningSpeed, 1.0f, Exact)                                                               \
    X(ItemShiningPeriod, 1.0f, Exact)                                                              \
    X(ItemShiningBright, 1.0f, Exact)                                                              \
    X(BuildingShiningShineTime, 1.0f, Exact)                                                       \
    X(BuildingShiningPauseTime, 1.0f, Exact)                                                       \
    X(StarShiningTime, 1.0f, Exact)                                                                \
    X(ExtraShiningPauseTimeForEnemy, 3.0f, Exact)                                                  \
    X(BuildingBurnTime, 15.0f, Exact)                                                              \
    X(PutOutFireCostTime, 100.0f, Exact)                                                           \
    X(PutOutFireCostMultiplayer, 0.5f, Exact)                                                      \
    X(NotConstructedBuildingBlinkSpeed, 1.0f, Exact)                                               \
    X(NotConstructedBuildingAppearSpeed, 1.0f, Exact)                                              \
    X(DestroyBuildingTimeFactor, 0.8f, Exact)                                                      \
    X(SavageHutPurchasingTime, 5.0f, Exact)                                                        \
    X(GrowBerriesTime, 10.0f, Exact)                                                               \
    X(DialogPortretAppearSpeed, 2.0f, Exact)                                                       \
    X(DialogTextAppearSpeed, 5.0f, Exact)                                                          \
    X(DialogBlackBorderHeight, 100.0f, Exact)                                                      \
    X(DialogBeginDelay, 1.0f, Exact)                                                               \
    X(DialogTimeUntilNextDelay, 20.0f, Exact)                                                      \
    X(PortretEmotionDuration, 0.7f, Exact)                                                         \
    X(PortretSpaceDuration, 0.24f, Exact)                                                          \
    X(PortretLetterDuration, 0.1f, Exact)                                                          \
    X(PortretLettersPercent, 0.5f, Exact)                                                          \
    X(BonusCorn, 0.3f, Exact)

// Whole-number keys, each held in an int32_t. With BALANCE_DECLARE_INT the row X(PayDayTime, 10)
// turns into "extern int32_t PayDayTime;", so editing a default leaves the declarations unchanged.
// Related rows are independent keys: HumanApproveBuidingMinRadius (2) and
// HumanApproveBuidingMaxRadius (4) can be overridden one without the other, and a file that sets
// just the minimum to 6 leaves the maximum at 4. Where two bounds must travel together, the range
// lists below hold them in one value. The identifiers are used letter for letter by the code that
// reads the globals, so respelling a row also means changing those uses.
#define BALANCE_INT_KEYS(X)                                                                        \
    X(PayDayTime, 10)                                                                              \
    X(DropBonusTime, 30)                                                                           \
    X(HumanGluttony, 1)                                                                            \
    X(MinJoblessHumansOnScreen, 3)                                                                 \
    X(HumanApproveBuidingMinRadius, 2)                                                             \
    X(HumanApproveBuidingMaxRadius, 4)                                                             \
    X(DragonRadius, 300)                                                                           \
    X(AnimalsWalkRadiusFromBuilding, 2)                                                            \
    X(MinAnimalsOnEmptyFarm, 0)                                                                    \
    X(ColorSelectionR, 40)                                                                         \
    X(ColorSelectionG, 40)                                                                         \
    X(ColorSelectionB, 100)                                                                        \
    X(FiremanMaxNumber, 5)                                                                         \
    X(MaxGroupOfWheatFields, 4)                                                                    \
    X(NotConstructedBuildingSelectMode, 1)                                                         \
    X(DialogPortretSideOffset, 10)                                                                 \
    X(DialogPortretBottomY, 680)                                                                   \
    X(DialogPortretUpperY, 280)                                                                    \
    X(LevelRadiusFogWar, 170)

// Kept apart from the float keys because of how the text is read, not because of the type: both
// lists declare an extern float, but this form parses a whole number and then stores it as a
// float. The default is therefore a float literal, yet it should stay whole, or the file could not
// state the same value. Moving the row to BALANCE_FLOAT_KEYS would need the third argument (Exact
// or AnyCase) and would start accepting fractions. A float holds whole numbers exactly up to
// 16777216; 16777217 would be stored as 16777216. A second row needs the backslash layout of the
// longer lists.
#define BALANCE_INT_AS_FLOAT_KEYS(X) X(HumanSmileFrequency, 10.0f)

// Switches with strict text: "true", "1", "false" and "0" are the accepted spellings, so "True" is
// not one of them. The text bools and the debug switches are declared through the same
// BALANCE_DECLARE_BOOL and have rows of the same shape, so a row moved between these lists still
// compiles but silently changes which texts turn it on: "1" means true here and false there. Five
// rows start as true (the Hud switches for houses, resources, buildings and decoration, and
// NotConstructedBuildingIsBlinking); the other eleven start as false, so a file has to name them
// to switch them on.
#define BALANCE_BOOL_KEYS(X)                                                                       \
    X(HudEnabledHouses, true)                                                                      \
    X(HudEnabledResources, true)                                                                   \
    X(HudEnabledBuildings, true)                                                                   \
    X(HudEnabledDecoration, true)                                                                  \
    X(HudEnabledRoads, false)                                                                      \
    X(HudEnabledWheatFields, false)                                                                \
    X(HudEnabledDemolish, false)                                                                   \
    X(DoScaleIconOverBuilding, false)                                                              \
    X(DoScaleCircleSelectionForBuilding, false)                                                    \
    X(ShowPossibleUpgrading, false)                                                                \
    X(ShowUpgradeInConstruction, false)                                                            \
    X(ShowPitSignGray, false)                                                                      \
    X(ShudderEffectAfterClick, false)                                                              \
    X(ShudderEffectAfterClickForBuild, false)                                                      \
    X(NotConstructedBuildingIsBlinking, true)                                                      \
    X(BonusCanGrabByBuildingHit, false)

// A lenient bool whose default is true, which makes the difference between an absent key and an
// odd text matter. Leaving the element out keeps true; giving it "TRUE" or "True" also yields
// true; giving it "1", "yes" or "0" yields false, because whatever is not the word true counts as
// false. The letter case is ignored in the value but not in the element name, which has to match
// exactly like the other keys without AnyCase. The debug switches read their values the same way,
// but their names are matched ignoring case and are looked for inside the "Debug" element.
#define BALANCE_TEXT_BOOL_KEYS(X) X(HimanNotWishDinoEnemy, true)

// Each row fills one IntRange from two numbers, the lower bound first. The macros check nothing:
// both arguments are plain ints, so swapped bounds would still compile, and the order min <= max
// that these defaults keep has to be preserved by hand. The whole range is the key, even where the
// name suggests a single bound: SunBeamMinAlpha is the range 50 to 150, not the number 50. Code
// that uses such a global therefore receives both ends, and changing a row to a single value means
// moving it to BALANCE_INT_KEYS and adapting its users, since the global's type changes with the
// list.
#define BALANCE_INT_RANGE_KEYS(X)                                                                  \
    X(FindTreasureItemsCount, 4, 8)                                                                \
    X(FindTreasureResourceCount, 5, 25)                                                            \
    X(SunBeamMinAlpha, 50, 150)                                                                    \
    X(RainbowMinAlpha, 50, 150)                                                                    \
    X(HumanGoalCelebrateCount, 2, 3)

// Rows have the same three-part shape as the int ranges, but the list decides the type: a row
// placed here becomes a FloatRange and may have fractional bounds, such as 0.05 to 0.2 for
// FireLightBlinkInterval. The lower bound comes first and is below the upper one in each default.
// A lower bound may be zero (NextBirdTime, 0 to 80) or negative (CloudSpawnYOffset, -50 to 50), so
// users cannot assume a value above zero, for example when dividing by it. The row carries no
// unit; the list mixes periods, offsets and an alpha range, so the meaning of a number comes from
// the code that uses it.
#define BALANCE_FLOAT_RANGE_KEYS(X)                                                                \
    X(FireLightBlinkInterval, 0.05f, 0.2f)                                                         \
    X(HOActiveObjectTimeout, 20.0f, 35.0f)                                                         \
    X(WheatFieldNextAnimPeriod, 10.0f, 15.0f)                                                      \
    X(WheatFieldLastAnimPeriod, 20.0f, 30.0f)                                                      \
    X(WheatNextAnimPeriod, 6.0f, 8.0f)                                                             \
    X(WheatLastAnimPeriod, 12.0f, 15.0f)                                                           \
    X(HumanWaitDelay, 1.0f, 3.0f)                                                                  \
    X(HumanWalkDelay, 4.0f, 8.0f)                                                                  \
    X(HumanWorkingWaitDelay, 1.0f, 2.0f)                                                           \
    X(HumanWorkingWalkDelay, 0.3f, 0.8f)                                                           \
    X(JoblessIdle1WaitDelay, 1.0f, 3.0f)                                                           \
    X(JoblessIdle2WaitDelay, 1.5f, 4.0f)                                                           \
    X(JoblessIdle3WaitDelay, 3.0f, 5.0f)                                                           \
    X(HumanWishAppearDelay, 90.0f, 200.0f)                                                         \
    X(HumanWishDisappearDelay, 30.0f, 50.0f)                                                       \
    X(HungryToStrikeSoundPeriod, 3.0f, 5.0f)                                                       \
    X(AnimalsSitHomeDelay, 40.0f, 80.0f)                                                           \
    X(BirdYOffset, 20.0f, 170.0f)                                                                  \
    X(NextBirdTime, 0.0f, 80.0f)                                                                   \
    X(CloudSpawnYOffset, -50.0f, 50.0f)                                                            \
    X(CloudYOffset, 0.0f, 100.0f)                                                                  \
    X(NextCloudTime, 0.0f, 40.0f)                                                                  \
    X(MovingDecorFlyingFishWaitTime, 3.0f, 5.0f)                                                   \
    X(HumanDiseaseAppearPeriod, 40.0f, 120.0f)                                                     \
    X(HumanHungerAppearPeriod, 10.0f, 15.0f)                                                       \
    X(RandomEnemiesAppearPeriod, 35.0f, 55.0f)                                                     \
    X(RandomFireAppearPeriod, 55.0f, 85.0f)                                                        \
    X(NotConstructedBuildingAlphaRange, 0.0f, 0.5f)                                                \
    X(Level3GoalHumanStayTime, 3.0f, 6.0f)

// These rows have no default value, so each global is an empty Array<int> until the file fills it,
// and stays empty if the file leaves the key out. Code that indexes one has to check its size
// first. Nothing here ties one list to another: TradeFoodSellGive and TradeFoodSellGet are
// separate keys and can end up with different lengths. The rows ending in Need number twelve, the
// same as the offset in TrophyNeedTable, where type 3 has its silver threshold at index 3 and its
// gold one at 12 + 3 = 15. Adding a trophy type therefore affects that layout as well as this
// list.
#define BALANCE_INT_LIST_KEYS(X)                                                                   \
    X(DayColors)                                                                                   \
    X(TradeFoodSellGive)                                                                           \
    X(TradeFoodSellGet)                                                                            \
    X(TradeWoodSellGive)                                                                           \
    X(TradeWoodSellGet)                                                                            \
    X(TradeFoodBuyGive)                                                                            \
    X(TradeFoodBuyGet)                                                                             \
    X(TradeWoodBuyGive)                                                                            \
    X(TradeWoodBuyGet)                                                                             \
    X(FoodIconQuantityRatio)                                                                       \
    X(WoodIconQuantityRatio)                                                                       \
    X(GoldIconQuantityRatio)                                                                       \
    X(HumanTalkPriority)                                                                           \
    X(TrophyCocktailNeed)                                                                          \
    X(TrophyBathNeed)                                                                              \
    X(TrophyTheatreNeed)                                                                           \
    X(TrophyDinoNeed)                                                                              \
    X(TrophAxeNeed)                                                                                \
    X(TrophyStovikNeed)                                                                            \
    X(TrophyEnemyNeed)                                                                             \
    X(TrophyDecorNeed)                                                                             \
    X(TrophyFoodNeed)                                                                              \
    X(TrophyBucketNeed)                                                                            \
    X(TrophyChestNeed)                                                                             \
    X(TrophyExpertNeed)                                                                            \
    X(NumSpawnedPigs)                                                                              \
    X(NumSpawnedChickens)                                                                          \
    X(BuildingShiningBright)                                                                       \
    X(GlobalMapScoreUpgradeValues)

// The fractional counterpart of the int lists, with the same rule that a global is empty until the
// file gives it. An empty list is harmless to a loop over its elements, but taking an index modulo
// its size would divide by zero, so the size has to be tested before that. DayTimesLength,
// DayTimesChangeTime and the int list DayColors are three independent keys, and no length is
// enforced between them. The form has no place for a default: if a list must work without the
// file, its users have to handle the empty case, or the form needs another argument in every macro
// that expands it.
#define BALANCE_FLOAT_LIST_KEYS(X)                                                                 \
    X(DayTimesLength)                                                                              \
    X(DayTimesChangeTime)                                                                          \
    X(HumanWishPriority)

// The default is an expression, not a literal. The comma in AmountList(ItemType::Gold, 20) sits
// inside parentheses, so the row still has two arguments; written with braces it would split into
// three and fail to expand. A macro that defines the globals must not place the value in
// parentheses after the name: "AmountList RoadCost(AmountList())" declares a function, not a
// variable, whereas "= value" works. Six rows start from a default-constructed list, and
// BigWheatFieldConstructionCost starts with 20 of ItemType::Gold, so that cost applies even if the
// file does not mention it.
#define BALANCE_RESOURCE_LIST_KEYS(X)                                                              \
    X(RoadCost, AmountList())                                                                      \
    X(HumanTheatreWishReward, AmountList())                                                        \
    X(HumanBathWishReward, AmountList())                                                           \
    X(HumanCocktailWishReward, AmountList())                                                       \
    X(HumanDinoWishReward, AmountList())                                                           \
    X(HumanFoodWishReward, AmountList())                                                           \
    X(BigWheatFieldConstructionCost, AmountList(ItemType::Gold, 20))

// Each row gives x and then y, both floats, so a swapped pair compiles unnoticed. The
// PercentOffset defaults are written as fractions, 0.5 and not 50, and a new value should keep
// that scale. Those five rows each have a partner with the same stem ending in PixelOffset in
// BALANCE_POINT_KEYS; the two are separate keys of different types, so changing one leaves the
// other as it was. The Level3Goal rows belong together: the start x of 1100 lies 200 beyond the
// area centre at 900, outside the area whether its width of 100 is measured across or to each
// side.
#define BALANCE_VECTOR_KEYS(X)                                                                     \
    X(ConstrAloneIconPercentOffset, 0.5f, 0.0f)                                                    \
    X(ConstrProgressBarPercentOffset, 0.5f, 0.0f)                                                  \
    X(ConstrTooltipPercentOffset, 0.5f, 0.0f)                                                      \
    X(ConstrAloneTooltipPercentOffset, 0.5f, 0.0f)                                                 \
    X(ConstrSpecialIconPercentOffset, 0.5f, 0.0f)                                                  \
    X(ConstrEmptyProgressBarOffset, 0.0f, 0.0f)                                                    \
    X(ConstrEmptyProgressBarSmallOffset, 0.0f, 0.0f)                                               \
    X(Level3GoalHumanStartPoint, 1100.0f, 450.0f)                                                  \
    X(Level3GoalHumanWaitAreaCenter, 900.0f, 500.0f)                                               \
    X(Level3GoalHumanWaitAreaSize, 100.0f, 60.0f)

// Rows look like the vector rows but become an IntPoint, so these offsets are whole numbers and a
// row moved between the two lists changes the type its users see. The defaults share y = -20, and
// x is 0 except for ConstrTooltipPixelOffset with 90; the components must stay signed for the
// negative y. This is the last list of plain keys. The debug list after it goes into a table of
// its own (GetDebugSwitches, not GetKeys), so a switch added there is not found by FindKey. A
// debug value that is not a text bool needs a declaration by hand in Balance.h, as bonusDropWay
// has.
#define BALANCE_POINT_KEYS(X)                                                                      \
    X(ConstrAloneIconPixelOffset, 0, -20)                                                          \
    X(ConstrProgressBarPixelOffset, 0, -20)                                                        \
    X(ConstrTooltipPixelOffset, 90, -20)                                                           \
    X(ConstrAloneTooltipPixelOffset, 0, -20)                                                       \
    X(ConstrSpecialIconPixelOffset, 0, -20)

// The switches of the "Debug" element that are text bools (true only for
// "true" in any letter case), in the order in which the reader tests them.
// bonusDropWay (int), soundVolume and musicVolume (floats) are read apart.
#define BALANCE_DEBUG_SWITCHES(X)                                                                  \
    X(onlyJoblessHaveWishes, false)                                                                \
    X(wishesRequireBuilding, false)                                                                \
    X(maximumFillPigFarm, false)                                                                   \
    X(maximumFillPigFarmOnStart, false)                                                            \
    X(speedUpHumanAnimation, false)                                                                \
    X(oneHumanShouldNotWork, false)                                                                \
    X(returnAfterInterrupt, true)                                                                  \
    X(connectBuildingsToRoad, false)                                                               \
    X(putOutFireRequireGold, false)                                                                \
    X(buildingsDropBonus, false)                                                                   \
    X(wheatFieldAlwaysReceiveIncome, false)                                                        \
    X(showButtonThenMouseIsStop, false)                                                            \
    X(notConstructedBuildingBlinkThenMouseIsOver, false)                                           \
    X(scaleResources, true)                                                                        \
    X(jumpResources, false)                                                                        \
    X(creatureSelected, false)                                                                     \
    X(forActionAlwaysNeedWorkers, false)                                                           \
    X(humanTakeProductAtOnce, false)                                                               \
    X(switchConstrButtonWithoutClick, false)                                                       \
    X(doFlyResourcesOnlyForMainBuilding, false)                                                    \
    X(doFlyResourcesFromHuman, true)                                                               \
    X(marketEnabled, false)                                                                        \
    X(hiddenWorkerHaveWishes, false)                                                               \
    X(hiddenWorkerWantFood, false)                                                                 \
    X(decorHappinessSpeedUpHuman, true)                                                            \
    X(mouseOverSpeedDownHuman, false)                                                              \
    X(humansWithWishesNotSleep, true)                                                              \
    X(selectionBuildingOfPixels, false)                                                            \
    X(enableStaticSmileOnHuman, true)                                                              \
    X(enableSmileEffectOnHuman, true)
