/*
 * A table of the slots that should be filled, with their resource names, is checked against the
 * records after a full load. WriteFixtures puts the optional pictures on disk, LoadEverything runs
 * the loaders phase by phase, and kRecords leads from a record name to its group and slot array.
 * One test compares the slots with the table, another gives RequestSlots indexes outside a record.
 * The last turns the table into a watch list, records the order of requests and compares the
 * resulting lines with data/resource-names.txt, or rewrites that file first when an environment
 * variable is set.
 */
#include "tests/game/app/resources/ResourceGroupsTestSupport.h"

#include "game/app/resources/ResourceGroupsRequests.h"

#include "framework/audio/Music.h"
#include "framework/audio/Sound.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Font.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace groupstest;

namespace
{
// How a slot of the table comes to be filled. The kind decides whether WriteFixtures makes a file,
// which conversion has to succeed on the slot, and which word the names list uses.
enum Kind
{
    // Needs no file on disk: these slots are filled even when the picture is missing, so
    // WriteFixtures leaves them out.
    Img,
    // Filled with its own picture only when the file exists. Without it the slot is null or falls
    // back to an earlier one, as slot 88 shows Gold1 when Gold2 is missing, and the expected name
    // would not be found.
    Opt,
    // Has no file written either, yet the slot must still hold an object that ResourceAsAnimation
    // accepts.
    Anim
};

// One expected slot. The table is a flat list with the record named in each row, so one test can
// index the rows by record and slot while the other walks them in order to build the watch list.
struct Entry
{
    // Has to match a RecordView::name by text; a row with an unknown record stops the names test
    // at its ASSERT_NE.
    const char* record;
    // Index into the record's slot array, not a running number: mainMenu goes from 1 to 3, and
    // slot 2 is thereby expected to be null.
    int slot;
    Kind kind;
    // The name that the resource reports through NameOf. It may be shared: slots 1 and 16 of human
    // both expect Animation/Peoples/Idler/Female.
    const char* name;
};

// Every filled slot of every record after all phases have run, from the
// design's tables; a slot not listed stays null. Slots 3 to 8 of the world
// map hold the combined layers, named after their pictures; 19 and 20 of the
// level objects are the small gem and happiness icons standing in for red ones.
const Entry kSlots[] = {
    {"loadingScreen", 0, Img, "Images/Interface/LoadingScreen/LoadingLogo"},
    {"widescreen", 0, Img, "Images/Interface/Widescreen/LeftFiller"},
    {"widescreen", 1, Img, "Images/Interface/Widescreen/RightFiller"},
    {"mainMenu", 0, Img, "Local/Images/Interface/MainMenu/ButtonPlay_normal"},
    {"mainMenu", 1, Img, "Local/Images/Interface/MainMenu/ButtonPlay_pressed"},
    {"mainMenu", 3, Img, "Local/Images/Interface/MainMenu/ButtonPlay_over"},
    {"mainMenu", 4, Img, "Local/Images/Interface/MainMenu/ButtonOptions_normal"},
    {"mainMenu", 5, Img, "Local/Images/Interface/MainMenu/ButtonOptions_pressed"},
    {"mainMenu", 7, Img, "Local/Images/Interface/MainMenu/ButtonOptions_over"},
    {"mainMenu", 8, Img, "Local/Images/Interface/MainMenu/ButtonChangePlayer_normal"},
    {"mainMenu", 9, Img, "Local/Images/Interface/MainMenu/ButtonChangePlayer_pressed"},
    {"mainMenu", 11, Img, "Local/Images/Interface/MainMenu/ButtonChangePlayer_over"},
    {"mainMenu", 12, Img, "Local/Images/Interface/MainMenu/ButtonExit_normal"},
    {"mainMenu", 13, Img, "Local/Images/Interface/MainMenu/ButtonExit_pressed"},
    {"mainMenu", 15, Img, "Local/Images/Interface/MainMenu/ButtonExit_over"},
    {"mainMenu", 16, Img, "Images/Interface/Profiles/Dialog"},
    {"mainMenu", 17, Img, "Images/Interface/Profiles/Profile_selected"},
    {"mainMenu", 18, Img, "Images/Interface/Profiles/Profile_over"},
    {"mainMenu", 19, Img, "Local/Images/Interface/Profiles/Caption"},
    {"mainMenu", 20, Img, "Local/Images/Interface/EnterNameCaption"},
    {"mainMenu", 21, Img, "Images/Interface/MainMenu/Panel"},
    {"mainMenu", 22, Img, "Images/Interface/MainMenu/PalmTop"},
    {"mainMenu", 23, Img, "Images/Interface/MainMenu/PalmLeave_01"},
    {"mainMenu", 24, Img, "Images/Interface/MainMenu/PalmLeave_02"},
    {"mainMenu", 25, Img, "Images/Interface/MainMenu/PalmLeave_03"},
    {"mainMenu", 26, Img, "Images/Interface/MainMenu/PalmLeave_04"},
    {"mainMenu", 27, Img, "Images/Interface/MainMenu/PalmLeave_05"},
    {"mainMenu", 28, Img, "Images/Interface/MainMenu/PalmLeave_06"},
    {"mainMenu", 29, Img, "Images/Interface/MainMenu/PalmLeave_07"},
    {"mainMenu", 30, Img, "Images/Interface/MainMenu/PalmLeave_08"},
    {"mainMenu", 31, Img, "Images/Interface/MainMenu/PalmLeave_09"},
    {"mainMenu", 32, Img, "Local/Images/Interface/MainMenu/GameName"},
    {"mainMenu", 33, Img, "Images/Interface/MainMenu/Characters"},
    {"mainMenu", 34, Img, "Images/Interface/MainMenu/DinoEye1"},
    {"mainMenu", 35, Img, "Images/Interface/MainMenu/DinoEye2"},
    {"mainMenu", 36, Img, "Images/Interface/MainMenu/DinoEyelid"},
    {"mainMenu", 37, Img, "Images/Interface/MainMenu/DinoEyesSubstrate"},
    {"mainMenu", 38, Img, "Images/Interface/MainMenu/DinoHead"},
    {"mainMenu", 39, Img, "Images/Interface/MainMenu/DinoPaw1"},
    {"mainMenu", 40, Img, "Images/Interface/MainMenu/DinoPaw2"},
    {"mainMenu", 41, Img, "Images/Interface/MainMenu/HeroEyelid"},
    {"mainMenu", 42, Img, "Images/Interface/MainMenu/HeroHand1"},
    {"mainMenu", 43, Img, "Images/Interface/MainMenu/HeroHand2"},
    {"globalMap", 0, Opt, "Images/Interface/GlobalMap/FogWar_01"},
    {"globalMap", 1, Opt, "Images/Interface/GlobalMap/FogWar_02"},
    {"globalMap", 2, Opt, "Images/Interface/GlobalMap/FogWar_03"},
    {"globalMap", 3, Img, "Images/Interface/GlobalMap/WorldMap1"},
    {"globalMap", 4, Img, "Images/Interface/GlobalMap/WorldMap2"},
    {"globalMap", 5, Img, "Images/Interface/GlobalMap/WorldMap3"},
    {"globalMap", 6, Img, "Images/Interface/GlobalMap/WorldMapOverlay1"},
    {"globalMap", 7, Img, "Images/Interface/GlobalMap/WorldMapOverlay2"},
    {"globalMap", 8, Img, "Images/Interface/GlobalMap/WorldMapOverlay3"},
    {"globalMap", 9, Img, "Images/Interface/GlobalMap/ScrollArrow"},
    {"globalMap", 10, Img, "Images/Interface/GlobalMap/InventoryPanel"},
    {"globalMap", 11, Img, "Images/Interface/GlobalMap/InventorySlot"},
    {"globalMap", 12, Img, "Images/Interface/GlobalMap/InventoryButtons"},
    {"globalMap", 13, Img, "Images/Interface/GlobalMap/ButtonSmall"},
    {"globalMap", 14, Img, "Images/Interface/GlobalMap/ButtonBig"},
    {"globalMap", 15, Img, "Images/Interface/GlobalMap/WayPoint"},
    {"globalMap", 16, Img, "Images/Interface/GlobalMap/RankPortret"},
    {"globalMap", 17, Anim, "Animation/Interface/GlobalMap/Flags"},
    {"globalMap", 18, Img, "Images/Interface/NewItemDialog/DialogInfo"},
    {"globalMap", 19, Img, "Images/Interface/Trophies/ReceiveDialog"},
    {"globalMap", 20, Img, "Images/Interface/GlobalMap/SeaWaveGlobalMap"},
    {"globalMap", 21, Img, "Images/Interface/GlobalMap/HO_Airship"},
    {"globalMap", 22, Img, "Images/Interface/GlobalMap/HO_Ship"},
    {"globalMap", 23, Img, "Images/Interface/GlobalMap/HO_Lunapark"},
    {"globalMap", 24, Img, "Images/Interface/GlobalMap/RankBarEmpty"},
    {"globalMap", 25, Img, "Images/Interface/GlobalMap/RankBarFull"},
    {"globalMap", 34, Img, "Images/Interface/NewItemDialog/ItemBoots"},
    {"globalMap", 35, Img, "Images/Interface/NewItemDialog/ItemRecipesBook"},
    {"globalMap", 36, Img, "Images/Interface/NewItemDialog/ItemExtinguisher"},
    {"globalMap", 37, Img, "Images/Interface/NewItemDialog/ItemEgg"},
    {"globalMap", 38, Img, "Images/Interface/NewItemDialog/ItemSaw"},
    {"globalMap", 39, Img, "Images/Interface/NewItemDialog/ItemKitchenSpoon"},
    {"globalMap", 40, Img, "Images/Interface/NewItemDialog/ItemWineBottle"},
    {"globalMap", 41, Img, "Images/Interface/NewItemDialog/ItemDuck"},
    {"globalMap", 42, Img, "Images/Interface/NewItemDialog/ItemParfume"},
    {"globalMap", 43, Img, "Images/Interface/NewItemDialog/ItemCalculator"},
    {"globalMap", 44, Img, "Images/Interface/NewItemDialog/ItemThermos"},
    {"globalMap", 45, Img, "Images/Interface/NewItemDialog/ItemFireworks"},
    {"globalMap", 46, Img, "Images/Interface/NewItemDialog/ItemWhell"},
    {"globalMap", 47, Img, "Images/Interface/NewItemDialog/ItemDrill"},
    {"globalMap", 48, Img, "Images/Interface/NewItemDialog/ItemMask"},
    {"globalMap", 49, Img, "Images/Interface/NewItemDialog/ItemWatch"},
    {"globalMap", 50, Img, "Images/Interface/NewItemDialog/ItemGlove"},
    {"globalMap", 51, Img, "Images/Interface/NewItemDialog/ItemBinoculars"},
    {"globalMap", 52, Img, "Images/Interface/NewItemDialog/ItemMagnifier"},
    {"globalMap", 53, Img, "Images/Interface/NewItemDialog/ItemShovel"},
    {"globalMap", 54, Img, "Images/Interface/NewItemDialog/ItemAxe"},
    {"globalMap", 55, Img, "Images/Interface/NewItemDialog/ItemGoldStatuette"},
    {"globalMap", 56, Img, "Images/Interface/Trophies/Dialog"},
    {"globalMap", 57, Img, "Images/Interface/GlobalMap/TrophiesPanel"},
    {"globalMap", 58, Anim, "Animation/Interface/Trophies"},
    {"hud", 0, Img, "Images/Hud/Hud"},
    {"hud", 1, Img, "Images/Hud/MenuButton"},
    {"hud", 2, Img, "Images/Hud/DayProgressBarFull"},
    {"hud", 3, Img, "Images/Hud/ExpertBarEmpty_Top"},
    {"hud", 4, Img, "Images/Hud/GameSpeedButtons"},
    {"hud", 5, Img, "Images/Hud/ExpertStar"},
    {"hud", 6, Img, "Images/Hud/ExpertBarFull"},
    {"hud", 7, Img, "Images/Hud/ExpertBarEmpty_Bottom"},
    {"hud", 8, Img, "Images/Hud/ExpertBarFull_Head"},
    {"hud", 9, Img, "Images/Hud/ExpertBarEmpty_Top_wide"},
    {"hud", 10, Img, "Images/Hud/HudBottom_wideLeft"},
    {"hud", 11, Img, "Images/Hud/HudBottom_wideRight"},
    {"hud", 12, Img, "Images/Hud/ConstructionInfoCloud"},
    {"hud", 13, Img, "Images/Hud/ConstructionInfoHumans"},
    {"hud", 14, Img, "Images/Hud/ConstructionTip"},
    {"hud", 15, Img, "Images/Hud/ConstructionTipRed"},
    {"hud", 16, Img, "Images/Hud/ConstructionTipArrow"},
    {"hud", 17, Img, "Images/Hud/GoalButton"},
    {"hud", 18, Img, "Images/Hud/GoalTip"},
    {"hud", 19, Img, "Images/Hud/GoalStar"},
    {"hud", 20, Img, "Images/Hud/GoalIcon_EnemySavage"},
    {"hud", 21, Img, "Images/Hud/GoalIcon_Humans"},
    {"hud", 22, Img, "Images/Hud/GoalIcon_WishAny"},
    {"hud", 23, Img, "Images/Hud/GoalIcon_Forest"},
    {"hud", 24, Img, "Images/Hud/GoalIcon_Chest"},
    {"hud", 25, Img, "Images/Interface/GameMenu/Dialog"},
    {"hud", 26, Img, "Local/Images/Interface/GameMenu/Caption"},
    {"hud", 27, Img, "Images/Interface/GameMenu/CyanButton"},
    {"hud", 28, Img, "Images/Interface/GameMenu/GreenButton"},
    {"hiddenObject", 0, Img, "Images/HiddenObjects/ObjectPanel"},
    {"hiddenObject", 1, Img, "Images/HiddenObjects/TimePoint"},
    {"hiddenObject", 2, Img, "Images/HiddenObjects/MouseDownEmpty"},
    {"hiddenObject", 3, Img, "Images/Constructions/Airship/BlurGlow"},
    {"hiddenObject", 4, Img, "Images/Constructions/MengirHouse/BlurGlow"},
    {"hiddenObject", 5, Img, "Images/Particles/BeamShowHO"},
    {"hiddenObject", 6, Img, "Images/HiddenObjects/ButtonHint_Normal"},
    {"hiddenObject", 7, Img, "Images/HiddenObjects/ButtonHint_Pressed"},
    {"hiddenObject", 8, Img, "Images/HiddenObjects/ButtonHint_Disabled"},
    {"hiddenObject", 9, Img, "Images/HiddenObjects/ButtonHint_Over"},
    {"hiddenObject", 10, Img, "Images/HiddenObjects/ButtonMenu"},
    {"hiddenObject", 11, Img, "Images/HiddenObjects/ButtonsSubstrate"},
    {"hiddenObject", 12, Img, "Images/Hud/HudTopGold"},
    {"levelEnd", 0, Img, "Images/Interface/LevelEnd/Dialog"},
    {"levelEnd", 1, Img, "Images/Interface/LevelEnd/Expert"},
    {"levelEnd", 2, Img, "Images/Interface/LevelEnd/ExpertTapes"},
    {"levelEnd", 3, Img, "Local/Images/Interface/LevelEnd/WellDoneSmall"},
    {"levelEnd", 4, Img, "Images/Interface/LevelEnd/Flowers"},
    {"levelEnd", 5, Img, "Images/Interface/LevelEnd/Stripe"},
    {"levelEnd", 6, Img, "Images/Interface/LevelEnd/IconResources"},
    {"levelEnd", 7, Img, "Images/Interface/LevelEnd/IconHappiness"},
    {"levelEnd", 8, Img, "Images/Interface/LevelEnd/IconStar"},
    {"levelEnd", 9, Img, "Images/Interface/LevelEnd/IconHiddenObjects"},
    {"levelEnd", 10, Img, "Images/Interface/LevelEnd/IconConstruction"},
    {"human", 0, Anim, "Animation/Peoples/Idler/Male"},
    {"human", 1, Anim, "Animation/Peoples/Idler/Female"},
    {"human", 2, Anim, "Animation/Peoples/Builder/Male"},
    {"human", 3, Anim, "Animation/Peoples/Builder/Female"},
    {"human", 4, Anim, "Animation/Peoples/Woodcutter/Male"},
    {"human", 5, Anim, "Animation/Peoples/Woodcutter/Female"},
    {"human", 6, Anim, "Animation/Peoples/FoodCollector/Male"},
    {"human", 7, Anim, "Animation/Peoples/FoodCollector/Female"},
    {"human", 8, Anim, "Animation/Peoples/Farmer/Male"},
    {"human", 9, Anim, "Animation/Peoples/Farmer/Female"},
    {"human", 10, Anim, "Animation/Peoples/Fireman/Male"},
    {"human", 11, Anim, "Animation/Peoples/Fireman/Female"},
    {"human", 12, Anim, "Animation/Peoples/Swineherd/Male"},
    {"human", 13, Anim, "Animation/Peoples/Swineherd/Female"},
    {"human", 14, Anim, "Animation/Peoples/Idler/IdlersCommercial"},
    {"human", 15, Anim, "Animation/Peoples/NPC3-3"},
    {"human", 16, Anim, "Animation/Peoples/Idler/Female"},
    {"human", 17, Anim, "Animation/Peoples/OldManLantern"},
    {"human", 18, Anim, "Animation/Peoples/NPC1-2"},
    {"human", 19, Anim, "Animation/Peoples/NPC1-3"},
    {"human", 20, Anim, "Animation/Peoples/NPC1-4"},
    {"human", 21, Anim, "Animation/Peoples/NPC1-5"},
    {"human", 22, Anim, "Animation/Peoples/NPC2"},
    {"human", 23, Anim, "Animation/Peoples/NPC2-2"},
    {"human", 24, Anim, "Animation/Peoples/NPC2-3"},
    {"human", 25, Anim, "Animation/Peoples/NPC2-4"},
    {"human", 26, Anim, "Animation/Peoples/NPC2-5"},
    {"human", 27, Anim, "Animation/Peoples/NPC3-1"},
    {"human", 28, Anim, "Animation/Peoples/NPC3-2"},
    {"human", 29, Anim, "Animation/Enemies/Savage/Male"},
    {"human", 30, Anim, "Animation/Animals/Pig"},
    {"human", 31, Anim, "Animation/Animals/Chicken"},
    {"human", 32, Anim, "Animation/Animals/Dino"},
    {"human", 33, Anim, "Animation/Animals/DinoWithStovik"},
    {"human", 34, Img, "Images/Peoples/IconNoFood"},
    {"human", 35, Img, "Images/Peoples/IconWantTheatre"},
    {"human", 36, Img, "Images/Peoples/IconWantBath"},
    {"human", 37, Img, "Images/Peoples/IconWantCocktail"},
    {"human", 38, Img, "Images/Peoples/IconWantDino"},
    {"human", 39, Img, "Images/Peoples/IconWantFood"},
    {"human", 40, Img, "Images/Peoples/IconPanic"},
    {"human", 41, Img, "Images/Peoples/IconHappy"},
    {"human", 42, Img, "Images/Peoples/IconNoDrag"},
    {"human", 43, Img, "Images/Peoples/IconTalk"},
    {"human", 44, Img, "Images/Peoples/ThoughtBubble"},
    {"human", 45, Img, "Images/Peoples/IconNpcTalk"},
    {"human", 46, Img, "Images/Peoples/IconNpcWantTalk"},
    {"human", 47, Img, "Images/Peoples/TalkText"},
    {"human", 48, Img, "Images/Peoples/TalkAngry"},
    {"human", 49, Img, "Images/Peoples/TalkGood"},
    {"human", 50, Img, "Images/Peoples/TalkCaution"},
    {"human", 51, Img, "Images/Peoples/TalkHappy"},
    {"human", 52, Img, "Images/Peoples/TalkHeart"},
    {"human", 53, Img, "Images/Particles/EnemyStrike"},
    {"human", 54, Img, "Images/Peoples/EnemyWarning01"},
    {"human", 55, Img, "Images/Peoples/EnemyWarning02"},
    {"human", 56, Img, "Images/Peoples/EnemyWarning03"},
    {"human", 57, Img, "Images/Particles/HumanStarHappy"},
    {"human", 58, Img, "Images/Peoples/DragShadow"},
    {"human", 59, Img, "Images/Interface/Bubbles/bubble1"},
    {"human", 60, Img, "Images/Interface/Bubbles/bubble1r"},
    {"human", 61, Img, "Images/Interface/Bubbles/bubble2"},
    {"human", 62, Img, "Images/Interface/Bubbles/bubble2r"},
    {"human", 63, Img, "Images/Interface/Bubbles/bubble3"},
    {"human", 64, Img, "Images/Interface/Bubbles/bubble3r"},
    {"ingame", 0, Opt, "Images/Props/Common/Cloud_01"},
    {"ingame", 1, Opt, "Images/Props/Common/Cloud_02"},
    {"ingame", 2, Opt, "Images/Props/Common/Cloud_03"},
    {"ingame", 3, Opt, "Images/Props/Common/CloudSplay_01"},
    {"ingame", 4, Opt, "Images/Props/Common/CloudSplay_02"},
    {"ingame", 5, Opt, "Images/Props/Common/CloudSplay_03"},
    {"ingame", 6, Anim, "Animation/Items/Cauldron"},
    {"ingame", 7, Anim, "Animation/Interface/IconHourglass"},
    {"ingame", 8, Img, "Images/Items/Food_Small"},
    {"ingame", 9, Img, "Images/Items/Gold_Small"},
    {"ingame", 10, Img, "Images/Items/Wood_Small"},
    {"ingame", 12, Img, "Images/Items/Gem_Small"},
    {"ingame", 13, Img, "Images/Items/Happiness_ToolTip"},
    {"ingame", 15, Img, "Images/Items/Food_Small_Red"},
    {"ingame", 16, Img, "Images/Items/Gold_Small_Red"},
    {"ingame", 17, Img, "Images/Items/Wood_Small_Red"},
    {"ingame", 19, Img, "Images/Items/Gem_Small"},
    {"ingame", 20, Img, "Images/Items/Happiness_ToolTip"},
    {"ingame", 22, Img, "Images/Items/Food_Big"},
    {"ingame", 23, Img, "Images/Items/Gold_Big"},
    {"ingame", 24, Img, "Images/Items/Wood_Big"},
    {"ingame", 29, Img, "Images/Items/Food_Panel"},
    {"ingame", 30, Img, "Images/Items/Gold_Panel"},
    {"ingame", 31, Img, "Images/Items/Wood_Panel"},
    {"ingame", 36, Img, "Images/Constructions/WheatField/WheatFieldBorder"},
    {"ingame", 37, Img, "Images/Constructions/Raft/01_"},
    {"ingame", 38, Img, "Images/Particles/CauldronCoals"},
    {"ingame", 39, Img, "Images/Particles/LightCompleted2"},
    {"ingame", 40, Img, "Images/Particles/LightGoalComplete"},
    {"ingame", 41, Img, "Images/Particles/LightFireWork"},
    {"ingame", 42, Img, "Images/Props/Common/LightBug"},
    {"ingame", 43, Opt, "Images/Particles/WorkSmoke0"},
    {"ingame", 44, Opt, "Images/Particles/WorkSmoke1"},
    {"ingame", 45, Opt, "Images/Particles/WorkSmoke2"},
    {"ingame", 46, Opt, "Images/Particles/ConstructSmoke0"},
    {"ingame", 47, Opt, "Images/Particles/ConstructSmoke1"},
    {"ingame", 48, Opt, "Images/Particles/ConstructSmoke2"},
    {"ingame", 49, Img, "Images/Particles/WaterfallSmoke"},
    {"ingame", 50, Img, "Images/Particles/Snow"},
    {"ingame", 51, Img, "Images/Particles/RainDrop"},
    {"ingame", 52, Img, "Images/Particles/Fire"},
    {"ingame", 53, Img, "Images/Particles/Smoke"},
    {"ingame", 54, Img, "Images/Particles/FireLight"},
    {"ingame", 55, Img, "Images/Constructions/BridgePendant/Railing"},
    {"ingame", 56, Img, "Images/Grid/DecorRadius1"},
    {"ingame", 57, Img, "Images/Grid/DecorRadius2"},
    {"ingame", 58, Img, "Images/Grid/DecorRadius3"},
    {"ingame", 59, Img, "Images/Grid/DecorRadius4"},
    {"ingame", 60, Img, "Images/Grid/DecorRadius5"},
    {"ingame", 61, Img, "Images/Grid/DecorRadius6"},
    {"ingame", 62, Img, "Images/Grid/DecorRadius7"},
    {"ingame", 63, Img, "Images/Grid/DecorRadius8"},
    {"ingame", 64, Img, "Images/Grid/DecorRadius9"},
    {"ingame", 65, Opt, "Images/Props/Common/Levels/Leaves/1"},
    {"ingame", 66, Opt, "Images/Props/Common/Levels/Leaves/2"},
    {"ingame", 67, Opt, "Images/Props/Common/Levels/Leaves/3"},
    {"ingame", 68, Opt, "Images/Props/Common/Levels/Leaves/4"},
    {"ingame", 69, Opt, "Images/Props/Common/Levels/Leaves/5"},
    {"ingame", 70, Opt, "Images/Props/Common/Levels/Leaves/6"},
    {"ingame", 71, Opt, "Images/Props/Common/Levels/Leaves/7"},
    {"ingame", 72, Opt, "Images/Props/Common/Levels/Leaves/8"},
    {"ingame", 73, Opt, "Images/Props/Common/Levels/Leaves/9"},
    {"ingame", 74, Opt, "Images/Props/Common/Levels/Leaves/10"},
    {"ingame", 75, Opt, "Images/Props/Common/Levels/Leaves/11"},
    {"ingame", 76, Img, "Images/Grid/DebugGridRed"},
    {"ingame", 77, Img, "Images/Grid/DebugGridGreen"},
    {"ingame", 78, Img, "Images/Grid/DebugGridYellow"},
    {"ingame", 79, Img, "Images/Constructions/UFO/Flying"},
    {"ingame", 80, Img, "Images/Constructions/UFO/Shadow1"},
    {"ingame", 81, Img, "Images/Constructions/UFO/Shadow2"},
    {"ingame", 82, Img, "Images/Constructions/UFO/Support"},
    {"ingame", 83, Img, "Images/Constructions/UFO/Light"},
    {"ingame", 84, Img, "Images/Constructions/UFO/ForLight"},
    {"ingame", 85, Img, "Images/Items/Pack/CheckMark"},
    {"ingame", 86, Opt, "Images/Items/Pack/Gold0"},
    {"ingame", 87, Opt, "Images/Items/Pack/Gold1"},
    {"ingame", 88, Opt, "Images/Items/Pack/Gold2"},
    {"ingame", 89, Opt, "Images/Items/Pack/Gold3"},
    {"ingame", 90, Opt, "Images/Items/Pack/Gold4"},
    {"ingame", 91, Opt, "Images/Items/Pack/Wood0"},
    {"ingame", 92, Opt, "Images/Items/Pack/Wood1"},
    {"ingame", 93, Opt, "Images/Items/Pack/Wood2"},
    {"ingame", 94, Opt, "Images/Items/Pack/Wood3"},
    {"ingame", 95, Opt, "Images/Items/Pack/Wood4"},
    {"ingame", 96, Opt, "Images/Items/Pack/Food0"},
    {"ingame", 97, Opt, "Images/Items/Pack/Food1"},
    {"ingame", 98, Opt, "Images/Items/Pack/Food2"},
    {"ingame", 99, Opt, "Images/Items/Pack/Food3"},
    {"ingame", 100, Opt, "Images/Items/Pack/Food4"},
    {"ingame", 101, Opt, "Images/Items/Pack/Meat0"},
    {"ingame", 102, Opt, "Images/Items/Pack/Meat1"},
    {"ingame", 103, Opt, "Images/Items/Pack/Meat2"},
    {"ingame", 104, Opt, "Images/Items/Pack/Meat3"},
    {"ingame", 105, Opt, "Images/Items/Pack/Meat4"},
    {"ingame", 106, Opt, "Images/Constructions/Cave/Egg"},
    {"ingame", 108, Anim, "Animation/Items/Chest_New"},
    {"ingame", 109, Anim, "Animation/Interface/CursorHammer"},
    {"ingame", 110, Img, "Images/Items/Gold_Flying"},
    {"ingame", 111, Anim, "Animation/Effects/FX_LevelComplete_Flash"},
    {"ingame", 112, Img, "Images/Constructions/IconDisabled"},
    {"ingame", 113, Img, "Images/Constructions/IconCannotConstruct"},
    {"ingame", 114, Img, "Images/Constructions/Star"},
    {"ingame", 115, Img, "Images/Constructions/ActionIcons"},
    {"ingame", 116, Img, "Images/Constructions/ProgressBarEmpty"},
    {"ingame", 117, Img, "Images/Constructions/ProgressBarFull"},
    {"ingame", 118, Img, "Images/Constructions/SelectionGreen1"},
    {"ingame", 119, Img, "Images/Constructions/SelectionGreen2"},
    {"ingame", 120, Img, "Images/Constructions/SelectionGreen3"},
    {"ingame", 121, Img, "Images/Constructions/SelectionGreen4"},
    {"ingame", 122, Img, "Images/Constructions/SelectionRed1"},
    {"ingame", 123, Img, "Images/Constructions/SelectionRed2"},
    {"ingame", 124, Img, "Images/Constructions/SelectionRed3"},
    {"ingame", 125, Img, "Images/Constructions/SelectionRed4"},
    {"ingame", 126, Img, "Images/Constructions/Bullets"},
    {"ingame", 127, Img, "Images/Constructions/DropHere"},
    {"ingame", 128, Img, "Images/Constructions/HumanButton"},
    {"ingame", 129, Img, "Images/Constructions/IconSleep"},
    {"ingame", 130, Img, "Images/Constructions/IconSpecialEvent"},
    {"ingame", 131, Img, "Images/Constructions/Happiness1"},
    {"ingame", 132, Img, "Images/Constructions/Happiness2"},
    {"ingame", 133, Img, "Images/Constructions/HappinessSign1"},
    {"ingame", 134, Img, "Images/Constructions/HappinessSign2"},
    {"ingame", 135, Img, "Images/Constructions/HappinessFlying1"},
    {"ingame", 136, Img, "Images/Constructions/HappinessFlying2"},
    {"ingame", 137, Img, "Images/Constructions/Cave/EyesNormal"},
    {"ingame", 138, Img, "Images/Constructions/Cave/EyesScared"},
    {"ingame", 139, Img, "Images/Constructions/Cave/Nest"},
    {"ingame", 140, Img, "Images/Constructions/PitSign"},
    {"ingame", 141, Img, "Images/Constructions/PitSignGray"},
    {"ingame", 142, Img, "Images/Constructions/PitSignBridge"},
    {"ingame", 143, Img, "Images/Constructions/Pit1x1"},
    {"ingame", 144, Img, "Images/Constructions/Pit2x2"},
    {"ingame", 145, Img, "Images/Constructions/Pit3x2"},
    {"ingame", 146, Img, "Images/Constructions/Pit3x3"},
    {"ingame", 147, Img, "Images/Constructions/Fence2x2"},
    {"ingame", 148, Img, "Images/Constructions/Fence3x2"},
    {"ingame", 149, Img, "Images/Constructions/Fence3x3"},
    {"ingame", 150, Img, "Images/Constructions/Ship/sail1"},
    {"ingame", 151, Img, "Images/Constructions/Ship/sail2"},
    {"ingame", 152, Img, "Images/Constructions/Ship/sail3"},
    {"ingame", 153, Img, "Images/Constructions/Ship/sail4"},
    {"ingame", 154, Opt, "Images/Constructions/Lunapark/Balloons/00"},
    {"ingame", 155, Opt, "Images/Constructions/Lunapark/Balloons/01"},
    {"ingame", 156, Opt, "Images/Constructions/Lunapark/Balloons/02"},
    {"ingame", 157, Opt, "Images/Constructions/Lunapark/Balloons/03"},
    {"ingame", 158, Opt, "Images/Constructions/Lunapark/Balloons/04"},
    {"ingame", 159, Opt, "Images/Constructions/Lunapark/Balloons/05"},
    {"ingame", 160, Opt, "Images/Constructions/Lunapark/Balloons/06"},
    {"ingame", 161, Opt, "Images/Constructions/Lunapark/Balloons/07"},
    {"ingame", 162, Opt, "Images/Constructions/Lunapark/Balloons/08"},
    {"ingame", 163, Opt, "Images/Constructions/Lunapark/Balloons/09"},
    {"ingame", 164, Opt, "Images/Constructions/Lunapark/Flags/01"},
    {"ingame", 165, Opt, "Images/Constructions/Lunapark/Flags/02"},
    {"ingame", 166, Opt, "Images/Constructions/Lunapark/GlowSmall"},
    {"ingame", 167, Img, "Images/Particles/CircleRain"},
    {"ingame", 168, Img, "Images/Particles/SeaWave"},
    {"ingame", 169, Anim, "Animation/Effects/FX_Water"},
    {"ingame", 170, Img, "Images/Particles/waterfall_water"},
    {"ingame", 171, Img, "Images/Peoples/HumanFootstep"},
    {"ingame", 172, Img, "Images/Peoples/EnemyFootstep"},
    {"ingame", 173, Img, "Images/Peoples/DinoFootstep"},
    {"ingame", 174, Img, "Images/Peoples/PigFootstep"},
    {"ingame", 175, Img, "Images/Peoples/ChickenFootstep"},
};

// Gives the loops one shape for records of different types. It owns nothing: `slots` points into
// the global record, so a view shows whatever the record holds at the moment of reading.
struct RecordView
{
    const char* name;
    // The group that resources in this record report from GetGroup. It is also the group part of
    // the keys under which their requests are recorded, except for the world map layers.
    const char* group;
    ResourceBase** slots;
    // Upper bound of the slot loop. It comes from the record's own kSlotCount, so slots that no
    // table row mentions are visited too and must be null.
    int count;
};

// Only addresses and constants are taken here, so the array can be built before anything is
// loaded. A new record needs a row here, or its slots are not checked and its table rows have no
// group.
const RecordView kRecords[] = {
    {"loadingScreen", "LOADING_SCREEN", loadingScreenResources.slots,
     LoadingScreenResources::kSlotCount},
    {"widescreen", "WIDESCREEN", widescreenResources.slots, WidescreenResources::kSlotCount},
    {"mainMenu", "MAIN_MENU_SCREEN", mainMenuScreenResources.slots,
     MainMenuScreenResources::kSlotCount},
    {"globalMap", "GLOBALMAPSCREEN", globalMapScreenResources.slots,
     GlobalMapScreenResources::kSlotCount},
    {"hud", "HUD", hudResources.slots, HudResources::kSlotCount},
    {"hiddenObject", "HIDDENOBJECTSCREEN", hiddenObjectScreenResources.slots,
     HiddenObjectScreenResources::kSlotCount},
    {"levelEnd", "LEVELENDSCREEN", levelEndScreenResources.slots,
     LevelEndScreenResources::kSlotCount},
    {"human", "HUMANS", humanResources.slots, HumanResources::kSlotCount},
    {"ingame", "INGAME", ingameResources.slots, IngameResources::kSlotCount},
};

// The mask of each world map layer, in slot order: index 0 belongs to slot 3, index 5 to slot 8.
// The water masks go with WorldMap1 to 3 and the region images with WorldMapOverlay1 to 3. The
// table does not list the masks, so the names test has to add them from here.
const char* const kMapMasks[] = {
    "Images/Interface/GlobalMap/WorldMapWaterMask1",
    "Images/Interface/GlobalMap/WorldMapWaterMask2",
    "Images/Interface/GlobalMap/WorldMapWaterMask3",
    "Images/Interface/GlobalMap/WorldMapRegions1",
    "Images/Interface/GlobalMap/WorldMapRegions2",
    "Images/Interface/GlobalMap/WorldMapRegions3",
};

// Adds the table's files and the full load sequence to the shared fixture, which provides the data
// folder, the manager and the recorder. WriteFixtures has to run before LoadEverything, because an
// optional picture must exist by the time its slot is filled.
class ResourceGroupsTableTest : public GroupsTest
{
protected:
    // Optional pictures exist (so their slots are filled) and each building
    // kind has its first still image.
    void WriteFixtures()
    {
        // Only Opt rows get a file. Img and Anim rows go without one, so the slot test also shows
        // that missing files do not leave those slots empty.
        for (const Entry& entry : kSlots)
        {
            if (entry.kind == Opt)
                data.WriteImage(entry.name);
        }
        // The building kinds are outside kSlots, so their pictures are named by kind number here.
        // The names test watches the same names and expects a request for each of them.
        for (int kind = 0; kind < BuildingKindCount; ++kind)
            data.WriteImage(BuildingImageName(kind));
    }
    // Builds the path from the kind's type name and the fixed file name 01. WriteFixtures and the
    // watch list both go through here, so the file written and the name watched cannot drift
    // apart.
    static std::string BuildingImageName(int kind)
    {
        return std::string("Images/Constructions/") + BuildingTypeName(kind) + "/01";
    }

    // The start-up and the phases of a run without memory-efficient loading.
    void LoadEverything()
    {
        // Comes first because it makes ResourceListsManager point at the manager, and the loaders
        // below take no manager argument. The order of these calls is also the order of the lines
        // in resource-names.txt, so moving one changes that list.
        LoadCommonResources(&manager);
        LoadLoadingScreenResources(loadingScreenResources);
        LoadWidescreenResources(widescreenResources);
        // False asks for full loading, here and in the level phase below. In memory-efficient mode
        // the pig in human slot 30, for one, waits until a pig farm is made, which the table does
        // not allow for.
        LoadMainMenuPhaseResources(false);
        LoadGlobalMapPhaseResources();
        LoadInGamePhaseResources(false);
    }
};

// Required and optional pictures both give "image": the list says what sort of file to make, not
// whether a run can do without it.
std::string KindWord(Kind kind)
{
    return kind == Anim ? "animation" : "image";
}

// Reads in binary mode so that line ends arrive as stored and can be compared byte for byte. A
// file that cannot be opened gives an empty string, which then fails the comparison with the list.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

// Checks in both directions: a slot with a row must hold that name, the right type and the right
// group, and a slot without a row must be null. A resource in an unexpected slot is therefore
// reported just as an absent one is.
TEST_F(ResourceGroupsTableTest, EverySlotOfEveryRecordHoldsItsNamedResource)
{
    WriteFixtures();
    LoadEverything();

    // Rows are keyed by record and slot. The key holds a std::string, so records are matched by
    // their text and not by the address of the literal.
    std::map<std::pair<std::string, int>, const Entry*> expected;
    for (const Entry& entry : kSlots)
        expected[{entry.record, entry.slot}] = &entry;
    // Assigning through the key lets a later row replace an earlier one, so a repeated slot shows
    // up as a map smaller than the table.
    ASSERT_EQ(expected.size(), std::size(kSlots)) << "a slot listed twice";

    for (const RecordView& record : kRecords)
    {
        for (int slot = 0; slot < record.count; ++slot)
        {
            SCOPED_TRACE(std::string(record.name) + " slot " + std::to_string(slot));
            const auto found = expected.find({record.name, slot});
            ResourceBase* resource = record.slots[slot];
            if (found == expected.end())
            {
                // The name is streamed only on failure, when the slot holds a resource to name.
                EXPECT_EQ(resource, nullptr) << NameOf(resource);
                continue;
            }
            const Entry& entry = *found->second;
            // ASSERT leaves the whole test at the first empty slot, because the lines below read
            // through the pointer.
            ASSERT_NE(resource, nullptr) << entry.name;
            EXPECT_EQ(NameOf(resource), entry.name);
            // The name alone would not show a resource of the wrong type, so the conversion is
            // checked as well. Opt rows take the image branch.
            if (entry.kind == Anim)
                EXPECT_NE(ResourceAsAnimation(resource), nullptr);
            else
                EXPECT_NE(ResourceAsImage(resource), nullptr);
            // Slots are in their record's group, except the stand-ins of the
            // red icon table, which are the small icons themselves.
            EXPECT_EQ(resource->GetGroup(), String(record.group));
        }
    }
}

// A request whose slot lies outside its record (a wrong table entry) is
// skipped: the slots beside the record keep what they hold, the record's own
// last slot is filled.
TEST_F(ResourceGroupsTableTest, RequestsOutsideTheRecordLeaveTheNeighboursAlone)
{
    // Written before the request, so the optional image for the last slot is found.
    data.WriteImage("Images/Slots/Last");
    // The members are pointers in declaration order, so `before` lies where slots[-1] would be and
    // `after` where slots[2] would be. A write one step outside the array lands on a marker
    // instead of on unrelated memory.
    struct
    {
        ResourceBase* before = nullptr;
        ResourceBase* slots[2] = {};
        ResourceBase* after = nullptr;
    } record;
    // A value that is neither null nor a real resource, used for comparison and never read
    // through. Null would not do: an optional image without a file can leave null in a slot, and
    // such a write would then go unseen.
    ResourceBase* const marker = reinterpret_cast<ResourceBase*>(&record);
    record.before = marker;
    record.after = marker;
    // Valid indexes are 0 and 1. Index 1 is the last good one, 2 is one past the end and -1 is one
    // before the start, so both bounds are tested right at their edge.
    const SlotRequest requests[] = {
        {1, SlotRequestKind::OptionalImage, "Images/Slots/Last"},
        {2, SlotRequestKind::OptionalImage, "Images/Slots/Missing"},
        {-1, SlotRequestKind::OptionalImage, "Images/Slots/Missing"},
    };
    RequestSlots(manager, record.slots, requests, "slots");
    EXPECT_EQ(record.before, marker);
    EXPECT_EQ(record.after, marker);
    // Shows that the valid request is carried out although bad ones stand in the same table.
    ASSERT_NE(record.slots[1], nullptr);
    EXPECT_EQ(NameOf(record.slots[1]), "Images/Slots/Last");
}

// The names the demo-data generator makes files for, one "kind name" per line
// in the order in which a run requests them: fonts, images, sounds and music
// of the common resources, then the groups phase by phase (the building kinds
// by their first still image).
TEST_F(ResourceGroupsTableTest, TheListOfRequestedNamesForTheDemoDataIsCurrent)
{
    WriteFixtures();
    // Maps each watched key to the word for its kind. Keys have the recorder's form of group, bar
    // and name, so a recorded key can be looked up directly when the lines are built.
    std::map<std::string, std::string> kindOf;
    std::vector<RequestRecorder::Candidate> watched;
    // Adds a name once per group. emplace refuses a key that is already there, so
    // Animation/Peoples/Idler/Female, listed for human slots 1 and 16, is watched once and keeps
    // its first kind. Duplicates would make `watched` larger than the recorded order and fail the
    // size check at the end.
    auto watch = [&](const std::string& kind, const std::string& group, const std::string& name)
    {
        if (kindOf.emplace(group + "|" + name, kind).second)
            watched.push_back({group, name});
    };
    for (const Entry& entry : kSlots)
    {
        const RecordView* record = nullptr;
        for (const RecordView& view : kRecords)
        {
            if (std::string(view.name) == entry.record)
                record = &view;
        }
        // An unknown record name ends the test here, before record->group is read.
        ASSERT_NE(record, nullptr);
        // The six combined layers. Their slots hold new bitmaps in the record's own group, while
        // the pictures they are made from are requested under the empty group. The range also
        // keeps entry.slot - 3 within the six masks.
        const bool layer =
            std::string(entry.record) == "globalMap" && entry.slot >= 3 && entry.slot <= 8;
        // Slots 19 and 20 repeat the small icons of slots 12 and 13, whose own rows add the names,
        // so nothing more is watched for them.
        const bool stand =
            std::string(entry.record) == "ingame" && (entry.slot == 19 || entry.slot == 20);
        if (stand)
            continue;
        // The layers' pictures and masks are requested in the empty group.
        watch(KindWord(entry.kind), layer ? "" : record->group, entry.name);
        // Slot 6, for example, watches WorldMapOverlay1 from its row and then kMapMasks[3], which
        // is WorldMapRegions1.
        if (layer)
            watch("image", "", kMapMasks[entry.slot - 3]);
    }
    // No view in kRecords covers the building pictures, so their group is given by hand.
    for (int kind = 0; kind < BuildingKindCount; ++kind)
        watch("image", "BUILDINGS", BuildingImageName(kind));
    // The common resources, found again by their references once loaded.
    {
        // A second manager does the loading that only serves to learn the names. Had `manager`
        // been used, it would already hold the common resources before the recording starts.
        // `common` is likewise a local record in place of the global one.
        ResourceManager probe;
        probe.rootFolder = data.Root().c_str();
        CommonResources common;
        LoadCommonResources(&probe, common);
        // Loading through the probe leaves ResourceListsManager pointing at it, and the probe is
        // destroyed at the end of this block. The pointer goes back to the fixture's manager
        // before that happens.
        ResourceListsManager = &manager;
        for (Font* font : common.fonts)
            watch("font", "", NameOf(font));
        for (Bitmap* image : common.images)
            watch("image", "", NameOf(image));
        // Both Construction slots give the same name here, and `watch` keeps one.
        for (Sound* sound : common.sounds)
            watch("sound", "", NameOf(sound));
        for (Music* music : common.music)
            watch("music", "", NameOf(music));
    }
    // The recorder works from the watch list, so the list has to be complete before LoadEverything
    // starts, and Finish has to come before `order` is read.
    recorder.Watch(watched);
    LoadEverything();
    recorder.Finish(manager);

    std::string list;
    // Lines already written. The group is dropped from a line, so a name requested in two groups
    // under one kind gives a single line, while the same name with another kind would give a line
    // of its own.
    std::set<std::string> listed;
    for (const std::string& key : recorder.order)
    {
        // The group ends at the first bar. "INGAME|Images/Particles/Snow" gives the name
        // "Images/Particles/Snow" and the line "image Images/Particles/Snow"; with an empty group
        // the bar is the first character and the name starts at index 1.
        const std::string name = key.substr(key.find('|') + 1);
        const std::string line = kindOf[key] + " " + name + "\n";
        // The set only decides whether a line is new. The text itself is appended to `list`, since
        // reading it back from the set would sort the lines and lose the request order.
        if (listed.insert(line).second)
            list += line;
    }
    // The list is built from recorded requests, so a watched name that no loader asked for would
    // just be absent from it. Comparing the counts brings that to light.
    EXPECT_EQ(recorder.order.size(), watched.size()) << "every watched name was requested";

    const std::string path = std::string(TUMBLEROOT_SOURCE_DIR) + "/data/resource-names.txt";
    // Writing comes before the comparison, so a run with the variable set checks the file it has
    // just written. The temporary stream is closed at the end of its statement, which hands the
    // text over before ReadFile opens the file. Only the presence of the variable is tested, not
    // its value. Binary mode keeps each newline a single byte on every platform.
    if (std::getenv("TUMBLEROOT_WRITE_RESOURCE_NAMES") != nullptr)
        std::ofstream(path, std::ios::binary) << list;
    EXPECT_EQ(ReadFile(path), list)
        << "run with TUMBLEROOT_WRITE_RESOURCE_NAMES=1 to write the list again";
}
