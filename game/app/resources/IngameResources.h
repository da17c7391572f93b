#pragma once
// The records of what lives inside a level: "HUMANS" (villagers, non-player
// characters, the enemy, the animals and the pictures drawn over them) and
// "INGAME" (particles, props, resource icons, construction overlays and a few
// building extras). The building extras are written by the building kind
// loader when their kind is loaded.
#include "game/app/resources/ResourceGroups.h"

struct HumanResources : ResourceRecord<65>
{
    // Villager roles: the male animation at the role's slot, the female one
    // right after it.
    enum Slot : int
    {
        Idler = 0,
        Builder = 2,
        Woodcutter = 4,
        FoodCollector = 6,
        Farmer = 8,
        Fireman = 10,
        Swineherd = 12,
        IdlersCommercial = 14,
        Npcs = 15, // 15 + character number, numbers 0 to 13
        EnemySavage = 29,
        Pig = 30,
        Chicken = 31,
        Dino = 32,
        DinoWithStovik = 33,
        IconNoFood = 34,
        IconWantTheatre,
        IconWantBath,
        IconWantCocktail,
        IconWantDino,
        IconWantFood,
        IconPanic, // 40
        IconHappy,
        IconNoDrag,
        IconTalk,
        ThoughtBubble,
        IconNpcTalk,
        IconNpcWantTalk,
        TalkText,
        TalkAngry,
        TalkGood,
        TalkCaution, // 50
        TalkHappy,
        TalkHeart,
        EnemyStrike,
        EnemyWarnings = 54, // three, 54 to 56
        HumanStarHappy = 57,
        DragShadow = 58,
        Bubbles = 59, // bubble1, bubble1r, bubble2, bubble2r, bubble3, bubble3r
    };
    static constexpr int kNpcCount = 14;
    Animation* NpcAnimation(int npc) const
    {
        return npc >= 0 && npc < kNpcCount ? Anim(Npcs + npc) : nullptr;
    }
};

struct IngameResources : ResourceRecord<176>
{
    enum Slot : int
    {
        Clouds = 0,        // three, optional
        CloudSplays = 3,   // three, optional
        Cauldron = 6,      // animation
        IconHourglass = 7, // animation
        // Four tables indexed by item codes 0 to 6; the red icons (a cost the
        // level cannot pay) fall back to the small ones.
        SmallIcons = 8,
        RedIcons = 15,
        BigIcons = 22,
        PanelIcons = 29,
        WheatFieldBorder = 36,
        RaftFront = 37,
        CauldronCoals = 38,
        LightCompleted = 39,
        LightGoalComplete = 40,
        LightFireWork = 41,
        LightBug = 42,
        WorkSmoke = 43,      // three, optional
        ConstructSmoke = 46, // three, optional
        WaterfallSmoke = 49,
        Snow = 50,
        RainDrop = 51,
        Fire = 52,
        Smoke = 53,
        FireLight = 54,
        BridgeRailing = 55,
        DecorRadius = 56, // nine, radius 1 to 9
        Leaves = 65,      // eleven, optional
        DebugGridRed = 76,
        DebugGridGreen = 77,
        DebugGridYellow = 78,
        Ufo = 79, // Flying, Shadow1, Shadow2, Support, Light, ForLight
        PackCheckMark = 85,
        PackGold = 86, // five stages each, optional
        PackWood = 91,
        PackFood = 96,
        PackMeat = 101,
        CaveEgg = 106,
        ChestNew = 108,     // animation
        CursorHammer = 109, // animation
        GoldFlying = 110,
        LevelCompleteFlash = 111, // animation
        IconDisabled = 112,
        IconCannotConstruct = 113,
        Star = 114,
        ActionIcons = 115,
        ProgressBarEmpty = 116,
        ProgressBarFull = 117,
        SelectionGreen = 118, // four
        SelectionRed = 122,   // four
        Bullets = 126,
        DropHere = 127,
        HumanButton = 128,
        IconSleep = 129,
        IconSpecialEvent = 130,
        Happiness1 = 131,
        Happiness2 = 132,
        HappinessSign1 = 133,
        HappinessSign2 = 134,
        HappinessFlying1 = 135,
        HappinessFlying2 = 136,
        CaveEyesNormal = 137,
        CaveEyesScared = 138,
        CaveNest = 139,
        PitSign = 140,
        PitSignGray = 141,
        PitSignBridge = 142,
        Pits = 143,             // 1x1, 2x2, 3x2, 3x3
        Fences = 147,           // 2x2, 3x2, 3x3
        ShipSails = 150,        // four
        LunaparkBalloons = 154, // ten, optional
        LunaparkFlags = 164,    // two, optional
        LunaparkGlowSmall = 166,
        CircleRain = 167,
        SeaWave = 168,
        WaterEffect = 169, // animation
        WaterfallWater = 170,
        Footsteps = 171, // human, enemy, dino, pig, chicken
    };
    static constexpr int kIconCodeCount = 7;
    static constexpr int kPackStageCount = 5;
    static constexpr int kFootstepCount = 5;
};

extern HumanResources humanResources;
extern IngameResources ingameResources;

// `part` true: the villager animations and the happy star; false: the
// non-player characters, the enemy and the icons. With memory-efficient
// loading each female slot takes the male animation of its role, and the
// non-player characters are loaded one by one as they are made. Nothing while
// ResourceListsManager is null.
void LoadHumanResources(HumanResources& record, bool part, bool memoryEfficient);
// The animation of non-player character `npc` (0 to 13) into slot 15 + npc;
// any other number does nothing.
void LoadNpcAnimation(HumanResources& record, int npc);
// Everything of "INGAME" except the building extras.
void LoadIngameResources(IngameResources& record);

void ReleaseHumanResources(HumanResources& record);
void ReleaseIngameResources(IngameResources& record);
