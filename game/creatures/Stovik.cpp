// The villager itself: how it is made and finds its animations, how it joins
// and leaves a level, the animation it shows for its command, its sounds, its
// head icons and bubbles, the goal celebration and the script's variables.
#include "game/creatures/Stovik.h"

#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "game/app/common/ApproachValue.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/IngameResources.h"
#include "game/buildings/Building.h"
#include "game/collectables/Collectable.h"
#include "game/creatures/LevelCreatures.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelGoalsLink.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// The smile the villager shows while it is happy, and the wish sparkle.
constexpr int32_t kSmilePreset = 3;
// The hidden command a script's "IsHidden" pushes carries this task.
constexpr int32_t kScriptHiddenTask = 39;
// The level's ambient loops the villager holds while eating or cheering.
constexpr int kEatingLoop = 9;
constexpr int kCheeringLoop = 10;
// The task of sleeping at home, carrying goods and fleeing.
constexpr int32_t kTaskSleep = 3;
// While a command of this task is at its target, ChooseIcon takes the villager as being served and
// leaves out the leisure wishes.
constexpr int32_t kTaskVisit = 5;
// During this task the head icon shows the first thing carried.
constexpr int32_t kTaskFetch = 9;
constexpr int32_t kTaskFlee = 20;
// Besides idling, the one task that a goal celebration may interrupt.
constexpr int32_t kTaskTalk = 8;

// The file slot of each outfit in the villager resources (male; the female
// file follows it).
constexpr int kOutfitSlots[OutfitCount] = {
    HumanResources::Idler,      HumanResources::Fireman,       HumanResources::Builder,
    HumanResources::Woodcutter, HumanResources::FoodCollector, HumanResources::Swineherd,
    HumanResources::Builder,    HumanResources::Farmer,
};

// A missing file gives null like a missing sequence, so Fill can look everything up first and
// patch the gaps afterwards.
AnimationSequence* Find(Animation* file, const std::string& name)
{
    return file != nullptr ? file->FindSequence(String(name.c_str()), true) : nullptr;
}

// Looks up one sequence per direction, with the direction's number after the name: "Walk" becomes
// "Walk/0" to "Walk/3".
void FindFourWay(StovikAnimations::FourWay& entry, Animation* file, const std::string& name)
{
    for (int d = 0; d < StovikAnimations::Directions; ++d)
        entry[static_cast<size_t>(d)] = Find(file, name + "/" + std::to_string(d));
}

// Four entries from four sequence names.
void FindEach(StovikAnimations::FourWay& entry, Animation* file, const char* const (&names)[4])
{
    for (size_t d = 0; d < 4; ++d)
        entry[d] = Find(file, names[d]);
}

// Direction 1 falls back to 0, 2 to 1 and 3 to 2.
void FillDirections(StovikAnimations::FourWay& entry)
{
    // Going upwards lets one picture fill several gaps in a row: A, none, none, D becomes A, A, A,
    // D. A gap at direction 0 stays, as nothing lies below it.
    for (size_t d = 1; d < entry.size(); ++d)
        if (entry[d] == nullptr)
            entry[d] = entry[d - 1];
}

// An outfit without any picture of a four-way entry wears the idler's; one
// with some of them fills the others from its own neighbour directions, so
// that a worker never turns into an idler for one direction.
void FillFromIdler(StovikAnimations::FourWay& entry, const StovikAnimations::FourWay& idler)
{
    for (AnimationSequence* sequence : entry)
        if (sequence != nullptr)
            return;
    entry = idler;
}

// Upper and lower case count as the same, so a script may write "True" or "TRUE".
bool SameText(const String& a, const char* b)
{
    return CompareNoCase(a, b) == 0;
}
} // namespace

// Looks up every sequence first, then lends the idler's pictures to outfits without their own, and
// last closes gaps between directions. The outfit files already fit the gender; the number is
// needed here for the leisure file, which holds both.
void StovikAnimations::Fill(const Files& files, Animation* leisureFile, int gender)
{
    for (size_t o = 0; o < OutfitCount; ++o)
    {
        Animation* file = files[o];
        drag[o] = Find(file, "Drag/4");
        FindFourWay(walk[o], file, "Walk");
        FindFourWay(run[o], file, "Run");
        switch (static_cast<int>(o))
        {
        case OutfitIdler:
            FindFourWay(workA[o], file, "Idle_01");
            // Directions 0 and 1 share one picture, and 2 and 3 the other.
            FindEach(workB[o], file, {"Idle_02/0", "Idle_02/0", "Idle_02/3", "Idle_02/3"});
            break;
        case OutfitFireman:
        case OutfitBuilder:
            FindFourWay(workA[o], file, "Work");
            // These outfits have one working animation, so both work actions show the same
            // pictures.
            workB[o] = workA[o];
            break;
        case OutfitWoodcutter:
        case OutfitFoodCollector:
            FindFourWay(workA[o], file, "Work");
            FindFourWay(workB[o], file, "Idle_01");
            break;
        case OutfitSwineherd:
            FindEach(workA[o], file, {"Work/0", "Work/0", "Work/0", "Work/0"});
            FindFourWay(workB[o], file, "Idle_01");
            break;
        case OutfitCleaner:
            FindFourWay(workA[o], file, "Clean");
            workB[o] = workA[o];
            break;
        case OutfitFarmer:
            FindEach(workA[o], file, {"Work_02/0", "Work_02/0", "Work_02/3", "Work_02/3"});
            FindEach(workB[o], file,
                     {"FoodCollect/Start", "FoodCollect/Start", "FoodCollect/Start",
                      "FoodCollect/Start"});
            break;
        default:
            break;
        }
    }
    FindFourWay(water, files[OutfitFireman], "Water");

    Animation* idler = files[OutfitIdler];
    newcomerDrag = Find(idler, "NewStovikDrag/4");
    FindFourWay(newcomerRun, idler, "NewStovikRun");
    strike = Find(idler, "Strike/4");
    strikeNoHome = Find(idler, "Strike_NoHome/4");
    // The order is that of the eating places, since GetCurrentAnimation uses the pose 0 to 2 as
    // the index.
    eat = {Find(idler, "Idle_Eat/4"), Find(idler, "Idle_Eat/3"), Find(idler, "Idle_Eat/0")};
    yahoo = Find(idler, "Yahoo/4");
    cheer = Find(idler, "Cheer/4");
    FindEach(sitStart, idler,
             {"Idle_03/Start/0", "Idle_03/Start/0", "Idle_03/Start/3", "Idle_03/Start/3"});
    FindEach(sitCycle, idler,
             {"Idle_03/Cycle/0", "Idle_03/Cycle/0", "Idle_03/Cycle/3", "Idle_03/Cycle/3"});
    idleFront = Find(idler, "Idle_01/4");
    idleAlt = Find(idler, "Idle_04/4");
    farmerIdle = Find(files[OutfitFarmer], "FoodCollect/Idle");

    // For any other gender value the bath, cocktail and theatre entries are not looked up, as no
    // name prefix would fit.
    if (gender == 0 || gender == 1)
    {
        const std::string who = gender == 0 ? "Male/" : "Female/";
        bath = Find(leisureFile, who + "Bath");
        cocktail = Find(leisureFile, who + "Coctail");
        // Seats count from 0 here but from 1 in the file: seat 0 is "Theatre1".
        for (size_t seat = 0; seat < theatre.size(); ++seat)
            theatre[seat] = Find(leisureFile, who + "Theatre" + std::to_string(seat + 1));
    }

    // Starts at 1 because entry 0 is the idler, the source of the borrowed pictures.
    for (size_t o = 1; o < OutfitCount; ++o)
    {
        if (drag[o] == nullptr)
            drag[o] = drag[0];
        FillFromIdler(walk[o], walk[0]);
        FillFromIdler(run[o], run[0]);
        FillFromIdler(workA[o], workA[0]);
        FillFromIdler(workB[o], workB[0]);
    }
    for (size_t o = 0; o < OutfitCount; ++o)
    {
        FillDirections(walk[o]);
        FillDirections(run[o]);
        FillDirections(workA[o]);
        FillDirections(workB[o]);
    }
    // Direction 1 is the source here: 0 and 2 borrow from it, then 3 from 2. The last step has to
    // follow the one for 2, so that a file with nothing but "Water/1" still fills all four
    // directions.
    if (water[0] == nullptr)
        water[0] = water[1];
    if (water[2] == nullptr)
        water[2] = water[1];
    if (water[3] == nullptr)
        water[3] = water[2];
}

// Loads the pictures of all outfits at once, so that a change of job needs no file later. The two
// sound timers start at random values, which keeps villagers made together from snoring and
// shouting in chorus.
Stovik::Stovik(const WString& name, int32_t gender, Building* home)
    : Creature(EntityVillager, name, true), Worker(*this, gender, home),
      sleepSoundTimer(RandomFloat(10.0f, 15.0f)),
      strikeSoundTimer(Balance::HungryToStrikeSoundPeriod.GetRandom())
{
    pendingEffects.SetGrowBy(32);
    waterDrops.SetGrowBy(32);
    StovikAnimations::Files files{};
    // Only 1 chooses the female file, which lies one slot after the male one; any other value gets
    // the male pictures.
    const int genderOffset = gender == 1 ? 1 : 0;
    for (size_t o = 0; o < OutfitCount; ++o)
        files[o] = humanResources.Anim(kOutfitSlots[o] + genderOffset);
    animations.Fill(files, humanResources.Anim(HumanResources::IdlersCommercial), gender);
}

// Defined here rather than in the class because the owned particle emitters can be destroyed only
// where their full type is known.
Stovik::~Stovik() = default;

// The last command in the list is the current one. A villager without commands counts as idle, so
// callers need no test for an empty list.
int32_t Stovik::GetCurrentTask() const
{
    return commands.IsEmpty() ? CreatureTask::Idle : commands.Last().task;
}

int32_t Stovik::GetCurrentAction() const
{
    return commands.IsEmpty() ? CreatureAction::Wait : commands.Last().action;
}

LevelEntity* Stovik::GetCurrentTarget() const
{
    return commands.IsEmpty() ? nullptr : commands.Last().target;
}

LevelEntity* Stovik::GetCurrentSecondTarget() const
{
    return commands.IsEmpty() ? nullptr : commands.Last().other;
}

bool Stovik::IsAtCurrentTarget() const
{
    return !commands.IsEmpty() && commands.Last().atTarget;
}

// The height has a part that grows with the villager and a fixed gap: at a scale of 1 the point
// lies 50 + 12 = 62 units above the hotspot. A load moves it a further 15 to the left and 10 up.
Vector2 Stovik::GetHeadPoint() const
{
    Vector2 head(hotspot.x, hotspot.y - Balance::HumanScale * 50.0f - 12.0f);
    if (carrying)
        head += Vector2(-15.0f, -10.0f);
    return head;
}

// ---- level

void Stovik::OnAddedToLevel()
{
    Creature::OnAddedToLevel();
    if (level == nullptr)
        return;
    level->GetCreatures().Add(this);
    level->GetEventListeners().Add(this);
    menuActionTimer = RandomFloat(5.0f, 10.0f);
    // The emitter is made on the first joining and kept afterwards, so a villager that comes back
    // to a level reuses it.
    if (smileEmitter == nullptr)
        smileEmitter = std::make_unique<ParticleEmitter>(level->GetServices(), level->GetEffects(),
                                                         kSmilePreset, this);
    smileEmitter->SetPositionVector(hotspot);
    // The parent test keeps the emitter from being added twice.
    if (smileEmitter->GetParent() == nullptr)
        AddChild(smileEmitter.get());
}

void Stovik::OnRemovedFromLevel()
{
    // The level is kept in a local because the last steps come after the base call and must not
    // depend on the member still being set.
    LevelScreen* from = level;
    // The pile it was sent for must not keep pointing at it.
    if (fetchTarget != nullptr && fetchTarget->GetCarrier() == this)
        fetchTarget->SetCarrier(nullptr);
    fetchTarget = nullptr;
    // The emitters are detached but not destroyed: the villager still owns them and may join a
    // level again.
    for (ParticleEmitter* emitter : {smileEmitter.get(), wishEmitter.get()})
        if (emitter != nullptr && emitter->GetParent() != nullptr)
            emitter->GetParent()->RemoveChild(emitter);
    // The loops belong to the level and would play on without their villager. The flags tell
    // whether this villager switched them on, so it does not switch off one it never started.
    if (eatingSoundOn && from != nullptr)
        from->GetSound().ChangeAmbientSound(kEatingLoop, false);
    if (cheeringSoundOn && from != nullptr)
        from->GetSound().ChangeAmbientSound(kCheeringLoop, false);
    eatingSoundOn = false;
    cheeringSoundOn = false;
    Creature::OnRemovedFromLevel();
    if (from != nullptr)
    {
        // No building may keep counting a villager that is gone.
        Building::ForgetVillager(*from, this);
        // Undoes the two registrations of OnAddedToLevel; otherwise the level would keep pointers
        // to a villager that has left.
        from->GetCreatures().Remove(this);
        from->GetEventListeners().Remove(this);
    }
}

// Starts the current command afresh from the place where the villager came down.
void Stovik::OnLanded()
{
    ProcessCommand();
}

void Stovik::OnMouseEnter()
{
    Creature::OnMouseEnter();
    if (level == nullptr)
        return;
    const int32_t task = GetCurrentTask();
    // During tasks 12 and 26 the pointer does not offer a drag, even if the villager is otherwise
    // interactive.
    const bool draggable = task != 12 && task != 26 && IsInteractive();
    level->GetServices().SetCursor(draggable ? kCursorDrag : kCursorOver);
}

void Stovik::OnMouseLeave()
{
    Creature::OnMouseLeave();
    if (level != nullptr)
        level->GetServices().SetCursor(kCursorStandard);
}

// Two things have to come together: a hurrying villager, which here includes one that is at its
// target, and at least one of the three happy effects.
bool Stovik::LeavesTraces()
{
    if (commands.IsEmpty())
        return false;
    const CreatureCommand& top = commands.Last();
    const bool hurrying = top.atTarget || top.action == CreatureAction::Run ||
                          top.action == CreatureAction::NewcomerRun;
    return hurrying && (HasTimedEffect(EffectHappy) || HasTimedEffect(EffectDecorHappy) ||
                        HasTimedEffect(EffectDecorVeryHappy));
}

// ---- animation

AnimationSequence* Stovik::GetCurrentAnimation()
{
    // Asking for the animation has side effects: this flag is set anew on every call, and standing
    // up moves the animation clock as well.
    idleAltPlaying = false;
    // An outfit number out of range shows the idler instead of reading past the tables.
    const size_t o = outfit >= 0 && outfit < OutfitCount ? static_cast<size_t>(outfit) : 0;
    const int32_t action = GetCurrentAction();
    // Being dragged comes before any action, so a villager picked up while eating or working hangs
    // from the pointer.
    if (IsInDragState())
        return action == CreatureAction::NewcomerRun ? animations.newcomerDrag : animations.drag[o];
    const auto d = static_cast<size_t>(GetDirectionIndex());
    // The pose picks an eating place or a theatre seat; a pose out of their
    // range (from a damaged save) shows no body rather than a wrong one.
    const bool poseIsPlace = pose >= 0 && pose < 3;
    switch (action)
    {
    case CreatureAction::Walk:
        return animations.walk[o][d];
    case CreatureAction::Run:
        return animations.run[o][d];
    case CreatureAction::Strike:
        return home != nullptr ? animations.strike : animations.strikeNoHome;
    case CreatureAction::Celebrate:
        return cheersYahoo ? animations.yahoo : animations.cheer;
    case CreatureAction::NewcomerRun:
        return animations.newcomerRun[d];
    case CreatureAction::Eat:
        return poseIsPlace ? animations.eat[static_cast<size_t>(pose)] : nullptr;
    case CreatureAction::SitDown:
        return animations.sitStart[d];
    case CreatureAction::Sit:
        return animations.sitCycle[d];
    // With 0.6 seconds left the clip stands at 0.6, and it reaches its first frame as the command
    // ends.
    case CreatureAction::StandUp:
        // The sit-down runs backwards as the command's time runs out.
        animationClock = commands.Last().time;
        return animations.sitStart[d];
    case CreatureAction::FarmerIdle:
        return animations.farmerIdle;
    case CreatureAction::WorkA:
        return animations.workA[o][d];
    case CreatureAction::WorkB:
        return animations.workB[o][d];
    case CreatureAction::Bath:
        return animations.bath;
    case CreatureAction::Cocktail:
        return animations.cocktail;
    case CreatureAction::Theatre:
        return poseIsPlace ? animations.theatre[static_cast<size_t>(pose)] : nullptr;
    default:
        break;
    }
    // Actions without pictures of their own, such as waiting or talking, are shown by the pose.
    // The first two use the outfit's work pictures, which for the idler are its idle ones; a
    // number not listed shows no body.
    switch (pose)
    {
    case 0:
        return animations.workA[o][d];
    case 1:
        return animations.workB[o][d];
    case 3:
        return animations.idleFront;
    case 4:
        idleAltPlaying = true;
        return animations.idleAlt;
    case 6:
        // The hungry pose has two looks, and a separate flag decides which is shown.
        if (hungerPoseFront)
            return animations.idleFront;
        idleAltPlaying = true;
        return animations.idleAlt;
    default:
        return nullptr;
    }
}

// ---- frame update

int32_t Stovik::ChooseIcon() const
{
    // Returns at the first match, so the order of the tests is the order of importance: load,
    // flight, leisure wishes, food wish, moods and panic, and plain hunger last.
    const int32_t task = GetCurrentTask();
    const int32_t action = GetCurrentAction();
    const bool eating = action == CreatureAction::Eat;
    const bool hungry = HasTimedEffect(EffectHunger) && !eating;
    // Worked out early because it serves twice: as the last resort at the end, and for a villager
    // sent to fetch something that has nothing in its hands yet.
    const int32_t hungerIcon = hungry ? StovikIcon::NoFood : StovikIcon::None;
    if (task == kTaskFetch)
    {
        if (carried.IsEmpty())
            return hungerIcon;
        // Only the eight resource codes have a small picture; other goods
        // (quest items) show none.
        const int32_t code = carried[0].id;
        return code >= 0 && code < StovikIcon::CarriedItemCount ? StovikIcon::CarriedItem + code
                                                                : StovikIcon::None;
    }
    if (task == kTaskFlee)
        return StovikIcon::Panic;
    // A villager that has arrived where it was going no longer shows a leisure wish. The food wish
    // below does not look at this and gives way to eating instead.
    const bool served =
        !commands.IsEmpty() && commands.Last().task == kTaskVisit && commands.Last().atTarget;
    if (!served)
    {
        const std::pair<int32_t, int32_t> wishes[] = {
            {EffectBathWish, StovikIcon::WantBath},
            {EffectTheatreWish, StovikIcon::WantTheatre},
            {EffectCocktailWish, StovikIcon::WantCocktail},
            {EffectDinoWish, StovikIcon::WantDino},
        };
        // The order of the table settles ties: a villager that wants both a bath and the theatre
        // shows the bath.
        for (const auto& [effect, wishIcon] : wishes)
            if (HasTimedEffect(effect))
                return wishIcon;
    }
    if (HasTimedEffect(EffectFoodWish) && !eating)
        return StovikIcon::WantFood;
    const bool staticSmile = Balance::enableStaticSmileOnHuman;
    // The still picture gives way to an active smile emitter, so that the same mood is not shown
    // twice.
    if (staticSmile && HasTimedEffect(EffectHappy) &&
        (smileEmitter == nullptr || !smileEmitter->IsActive()))
        return StovikIcon::Happy;
    if (HasTimedEffect(EffectFirePanic))
        return StovikIcon::Panic;
    if (staticSmile && HasTimedEffect(EffectDecorHappy))
        return StovikIcon::DecorHappy;
    if (staticSmile && HasTimedEffect(EffectDecorVeryHappy))
        return StovikIcon::Happy;
    return hungerIcon;
}

void Stovik::UpdateSounds(float dt)
{
    if (level == nullptr)
        return;
    GameServices& services = level->GetServices();
    if (screaming)
    {
        // The buildings are searched when the timer runs out and not in every frame. While one
        // burns the next scream follows after 5 seconds; with no fire left the screaming ends by
        // itself.
        screamTimer -= dt;
        if (screamTimer <= 0.0f)
        {
            bool fire = false;
            // The list may hold grid buildings of other types; the cast gives null for those and
            // they are passed over.
            for (GridBuilding* listed : level->GetBuildings())
                if (const auto* building = dynamic_cast<const Building*>(listed))
                    fire = fire || building->IsBurning();
            if (fire)
            {
                screamTimer = 5.0f;
                services.PlaySound(gender == 1 ? "Sounds/ScreamWoman" : "Sounds/ScreamMan");
            }
            else
                screaming = false;
        }
    }
    if (HasTimedEffect(EffectStrike))
    {
        // The timer runs only during a strike, so what is left of it carries over to the next one.
        strikeSoundTimer -= dt;
        if (strikeSoundTimer < 0.0f)
        {
            strikeSoundTimer = Balance::HungryToStrikeSoundPeriod.GetRandom();
            services.PlaySound(gender == 1 ? "Sounds/HumanStrikeFemale" : "Sounds/HumanStrikeMale");
        }
    }
    const int32_t action = GetCurrentAction();
    const bool eating = action == CreatureAction::Eat;
    // The level hears of the loop only when eating starts or stops, not in each frame. The flag
    // also tells OnRemovedFromLevel what is still playing.
    if (eating != eatingSoundOn)
    {
        eatingSoundOn = eating;
        level->GetSound().ChangeAmbientSound(kEatingLoop, eating);
    }
    const bool cheering = action == CreatureAction::Celebrate;
    if (cheering != cheeringSoundOn)
    {
        cheeringSoundOn = cheering;
        level->GetSound().ChangeAmbientSound(kCheeringLoop, cheering);
    }
    // A villager on its way home to sleep has the same task, so being out of sight is what tells
    // that it is already inside.
    if (GetCurrentTask() == kTaskSleep && !IsVisible())
    {
        sleepSoundTimer -= dt;
        if (sleepSoundTimer <= 0.0f)
        {
            services.PlaySound("Sounds/HumanSleep");
            sleepSoundTimer = RandomFloat(10.0f, 15.0f);
        }
    }
}

void Stovik::OnUpdate(float dt)
{
    Creature::OnUpdate(dt);
    UpdateSounds(dt);
    // Runs from the back because removing a drop moves the later ones down; going forwards would
    // skip the drop after each one removed.
    for (int i = waterDrops.GetCount() - 1; i >= 0; --i)
    {
        waterDrops[i].time -= dt * waterDrops[i].rate;
        if (waterDrops[i].time <= 0.0f)
            waterDrops.RemoveAt(i);
    }
    if (HasTimedEffect(EffectHunger))
    {
        hungerIconClock += dt;
        // The loop copes with a long frame as well: a clock at 4.6 goes to 3.1, 1.6 and then 0.1.
        while (hungerIconClock > 1.5f)
            hungerIconClock -= 1.5f;
    }
    const int32_t shown = ChooseIcon();
    // The old picture is remembered so that Tick can shrink it before the new one grows. If a
    // further change comes meanwhile, the one already leaving stays and only the new goal changes.
    // With no icon before, nothing leaves and the new one may grow at once.
    if (shown != icon && iconLeaving == StovikIcon::None)
        iconLeaving = icon;
    icon = shown;
    const int32_t action = GetCurrentAction();
    // The bubble is worked out from the action alone and changes by the same rule as the icon,
    // with its own picture on the way out.
    int32_t b = StovikIcon::None;
    if (action == CreatureAction::Talk)
        b = StovikIcon::TalkBubble;
    else if (action == CreatureAction::AdmireBuilding || action == CreatureAction::WishBuilding)
        b = StovikIcon::ThoughtBubble;
    if (b != bubble && bubbleLeaving == StovikIcon::None)
        bubbleLeaving = bubble;
    bubble = b;
}

// Moves the sizes of bubble and icon towards what OnUpdate has chosen. A picture that is leaving
// has to shrink to nothing before its successor grows.
void Stovik::Tick(float dt)
{
    const float rate = dt * 1.6f;
    constexpr float kTarget = 1.1f;
    const bool bubbleLeaves = bubbleLeaving != StovikIcon::None;
    // The bubble waits until the icon is gone; the icon in turn starts to shrink as soon as a
    // bubble is wanted, so the two do not block each other.
    if (bubble != StovikIcon::None && !bubbleLeaves && bubbleScale < 1.2f && iconScale <= 0.0f)
        ApproachValue(bubbleScale, kTarget, true, rate);
    else if ((bubble == StovikIcon::None || bubbleLeaves) && bubbleScale > 0.0f)
    {
        ApproachValue(bubbleScale, kTarget, false, rate);
        if (bubbleScale <= 0.0f)
            bubbleLeaving = StovikIcon::None;
    }
    const bool iconShows =
        icon != StovikIcon::None && bubble == StovikIcon::None && iconLeaving == StovikIcon::None;
    // An icon can be marked as leaving before it ever grew, for instance while a bubble holds it
    // back. The shrinking branch is therefore entered at size 0 too, or the mark would stay and
    // keep later icons from showing.
    if (iconShows && iconScale < 1.2f)
        ApproachValue(iconScale, kTarget, true, rate);
    else if (!iconShows && (iconScale > 0.0f || iconLeaving != StovikIcon::None))
    {
        ApproachValue(iconScale, kTarget, false, rate);
        if (iconScale <= 0.0f)
            iconLeaving = StovikIcon::None;
    }
}

// Only villagers that are idle or chatting celebrate, so that work, meals and flight go on.
// Newcomers still running in and hidden villagers are left out, and so are goals the player can't
// see.
void Stovik::OnGoalEvent(int32_t code, Goal* goal)
{
    (void)code;
    const int32_t task = GetCurrentTask();
    const int32_t action = GetCurrentAction();
    if ((task != CreatureTask::Idle && task != kTaskTalk) ||
        action == CreatureAction::NewcomerRun || action == CreatureAction::Hidden)
        return;
    if (IsGoalInvisible(goal))
        return;
    cheersYahoo = Random01() > 0.5f;
    // The length of one animation times the whole celebration, whichever of the two is shown;
    // without it the length is 0.
    const float length = animations.yahoo != nullptr ? animations.yahoo->GetDuration() : 0.0f;
    // A random starting point keeps a cheering crowd from moving in step.
    animationClock = Random01() * length;
    const int n = Balance::HumanGoalCelebrateCount.GetRandom();
    // The time is n + 1 clips less the part skipped at the start, so that it ends with a clip:
    // with a length of 2 seconds, n = 3 and a start at 0.5 it is 6 + 2 - 0.5 = 7.5 seconds. The
    // command goes on top of the others, which remain for afterwards.
    commands.Add(CreatureCommand(CreatureTask::Idle, nullptr, false, CreatureAction::Celebrate,
                                 length * static_cast<float>(n) + length - animationClock, 0, false,
                                 0.0f, 0.0f));
}

// ---- script variables

void Stovik::SetVariable(const String& variable, const String& value)
{
    // For the two switches here any value other than "true" means off. Unknown variable names are
    // ignored.
    if (SameText(variable, "CanWander"))
        SetCanWander(SameText(value, "true"));
    else if (SameText(variable, "CanWish"))
        SetCanWish(SameText(value, "true"));
    else if (SameText(variable, "setdir"))
    {
        static const std::pair<const char*, float> kDirections[] = {
            {"right", 0.0f}, {"up", 90.0f}, {"left", 180.0f}, {"down", 270.0f}};
        for (const auto& [name, angle] : kDirections)
            if (SameText(value, name))
            {
                facingAngle = angle;
                return;
            }
        // A value that is none of the four words is read as an angle in degrees.
        char* end = nullptr;
        const float angle = std::strtof(value.c_str(), &end);
        // An end pointer still at the start means that no number was found. The second test is
        // needed because strtof also accepts "nan" and "inf".
        if (end != value.c_str() && std::isfinite(angle))
            facingAngle = angle;
    }
    else if (SameText(variable, "IsHidden"))
    {
        if (SameText(value, "true"))
        {
            // The command hides the villager until a script sends "false". Lying on top, it keeps
            // the earlier commands, which come up again once it is removed.
            commands.Add(CreatureCommand(kScriptHiddenTask, nullptr, false, CreatureAction::Hidden,
                                         -1.0f, 0, false, 0.0f, 0.0f));
            ProcessCommand();
        }
        else if (SameText(value, "false") && !commands.IsEmpty() &&
                 commands.Last().action == CreatureAction::Hidden)
            PopCommand();
    }
    else if (SameText(variable, "Wish"))
    {
        static const std::pair<const char*, WishKind> kWishes[] = {
            {"None", WishNone},       {"Food", WishFood},         {"Bath", WishBath},
            {"Theatre", WishTheatre}, {"Cocktail", WishCocktail}, {"Dino", WishDino}};
        // A word that is not in the table leaves the present wish as it is; taking a wish away
        // needs "None".
        for (const auto& [name, wish] : kWishes)
            if (SameText(value, name))
            {
                SetWish(wish);
                return;
            }
    }
    else if (SameText(variable, "RunTo") || SameText(variable, "WalkTo"))
    {
        // The value is a column and a row in squares with a comma right after the first number:
        // "12,7.5" means column 12, row 7.5. Fractions are allowed, and a value that does not fit
        // starts no move.
        const char* text = value.c_str();
        char* end = nullptr;
        const float column = std::strtof(text, &end);
        if (end == text || *end != ',')
            return;
        const char* second = end + 1;
        const float row = std::strtof(second, &end);
        // This has to come before the clamping, which would let a "nan" through unchanged.
        if (end == second || !std::isfinite(column) || !std::isfinite(row) || level == nullptr)
            return;
        // A point from the script is kept on the grid.
        const LevelGrid& grid = level->GetGrid();
        // On a grid 40 squares wide, column 55 becomes 40 and column -3 becomes 0, so a script
        // written for a larger level still gives a usable point.
        const float c = std::clamp(column, 0.0f, static_cast<float>(grid.GetWidth()));
        const float r = std::clamp(row, 0.0f, static_cast<float>(grid.GetHeight()));
        // Both variables share the parsing; the name decides here whether the villager runs or
        // walks.
        StartScriptedMove(level->GetGrid().GridToScreen(c, r), SameText(variable, "RunTo"));
    }
}
