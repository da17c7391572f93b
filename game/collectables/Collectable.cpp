// A collectable's contents and look, its marks, its life on the square and in
// the level's lists, its update, the chest's spill and its save block.
#include "game/collectables/Collectable.h"

#include "framework/core/Exception.h"
#include "framework/core/Format.h"
#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/ApproachValue.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/app/common/TrophyTypes.h"
#include "game/app/resources/IngameResources.h"
#include "game/collectables/LevelCollectables.h"
#include "game/collectables/PileOwner.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/DumpFields.h"
#include "game/level/GameEventListener.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelScreen.h"
#include "game/level/VillagerLink.h"

#include <algorithm>
#include <cmath>

namespace
{

// The item event a chest click announces.
constexpr int32_t kItemPickingUp = 0;
// The sparkle preset of a fresh pile.
constexpr int kPileSparkles = 0;
const char kDumpReadError[] = "Error reading game state dump.";

// FindPileImage uses the item type itself as the index, so the order food, gold, wood must match
// the numbers of those types.
const char* const kPileImageNames[3] = {"Images/Items/Pack/Food%i", "Images/Items/Pack/Gold%i",
                                        "Images/Items/Pack/Wood%i"};

// Tests a range, so the quest items have to stay numbered in one run from ItemBoots to
// ItemGoldStatuette.
bool IsQuestItem(int code)
{
    return code >= ItemType::ItemBoots && code <= ItemType::ItemGoldStatuette;
}

// A type without thresholds gives null, and SetPileLook then uses picture index 0.
const Array<int>* ThresholdsOf(int type)
{
    switch (type)
    {
    case ItemType::Food:
        return &Balance::FoodIconQuantityRatio;
    case ItemType::Gold:
        return &Balance::GoldIconQuantityRatio;
    case ItemType::Wood:
        return &Balance::WoodIconQuantityRatio;
    default:
        return nullptr;
    }
}

// The pile picture of a type and index; a missing picture of a higher index
// falls back on the one below it.
Bitmap* FindPileImage(GameServices& services, int type, int index)
{
    for (int i = index; i >= 0; --i)
    {
        if (Bitmap* image = services.GetImage(Format(kPileImageNames[type], i)))
            return image;
    }
    return nullptr;
}

} // namespace

// The random twinkle values keep collectables that appear together from glittering together: the
// wait starts between 0 and 3 seconds and its target lies between 3 and 4. The size set here holds
// until SetChestLook or SetPileLook replaces it.
Collectable::Collectable(LevelSquare* square, PileOwner* owner)
    : LevelEntity(EntityCollectable), owner(owner), square(square),
      twinkleX(static_cast<float>(RandomInt(10) + 20)),
      twinkleY(static_cast<float>(RandomInt(10) + 20)), twinkleSpin(RandomInt(2)),
      twinkleFrame(RandomInt(4)), twinkleWait(RandomFloat(0.0f, 3.0f)),
      twinkleWaitTarget(RandomFloat(3.0f, 4.0f))
{
    SetSize(40.0f, 40.0f);
    SetHotspot(20.0f, 20.0f);
    // While a scripted tutorial filters clicks, collectables take them only
    // when the script allows picking up items.
    SetInputGroupMask(2);
    selectable = false;
    hoverTint = true;
    SetBlinking(true, false);
}

Collectable::~Collectable()
{
    // Deleted without leaving the level first (the level's own teardown):
    // nothing may keep pointing at it.
    if (owner != nullptr)
        owner->ForgetDroppedPile(this);
    UnlinkFromSquare();
}

// The thresholds must be in ascending order, since the search takes the first match from the top.
// With 10, 50 and 100 an amount of 60 gives index 2, exactly 100 gives 3 and anything under 10
// gives 0; MaxPileImage caps the result.
int Collectable::PileImageIndex(const Array<int>& thresholds, int amount)
{
    for (int i = thresholds.GetCount() - 1; i >= 0; --i)
        if (thresholds[i] <= amount)
            return std::min(i + 1, MaxPileImage);
    return 0;
}

Collectable* Collectable::FirstOnSquare(const LevelSquare* square)
{
    // The kind is tested first because the cast below is unchecked.
    if (square == nullptr || square->occupant == nullptr ||
        square->occupant->GetKind() != EntityCollectable)
        return nullptr;
    return static_cast<Collectable*>(square->occupant);
}

float Collectable::RunTime() const
{
    // Without a level the time is 0, which keeps the sound and the sparkles of SetContents quiet
    // while a level is being built.
    return level != nullptr ? level->GetClocks().GetRunTime() : 0.0f;
}

// ---- contents and look

void Collectable::SetContents(const AmountList& list)
{
    // The amounts are added to what is already held, not put in its place. The sound is left out
    // during the first five seconds of the run, when the level's starting items get their
    // contents.
    contents.AddAll(list);
    if (level != nullptr && RunTime() > 5.0f)
        level->GetServices().PlaySound(owner == nullptr ? "Sounds/SpawnResources"
                                                        : "Sounds/HomeGiveGold");

    // An egg in first place gets the pile look whatever else is in the list. Otherwise more than
    // one entry means a chest, as does a single item that is no resource.
    const bool eggItem = contents.GetCount() > 0 && contents[0].id == ItemType::ItemEgg;
    const bool pileLook = (contents.HasResources() && contents.GetCount() <= 1) || eggItem;
    if (!pileLook)
        SetChestLook();
    else if (list.GetCount() > 0)
        SetPileLook(contents[0].id, contents[0].amount);

    if (RunTime() > 2.0f)
        StartSparkles();
}

void Collectable::SetChestLook()
{
    SetSize(50.0f, 50.0f);
    SetHotspot(25.0f, 40.0f);
    isChest = true;
    // A chest blocks building on its square; GiveSquareBack undoes this when the chest is taken or
    // removed.
    if (square != nullptr)
        square->buildable = false;
    alpha = 1.0f;
    // Without a level the pictures cannot be looked up yet. OnAddedToLevel calls this method again
    // for a chest, and that call fetches them.
    if (level == nullptr)
        return;
    // The chest animation belongs to the in-game pictures, which the
    // common lookup does not search.
    Animation* chest = ingameResources.Anim(IngameResources::ChestNew);
    if (chest == nullptr)
        chest = level->GetServices().GetAnimation("Animation/Items/Chest_New");
    // If neither lookup finds the animation the sequence pointers stay as they are, so the update
    // code tests them for null.
    if (chest != nullptr)
    {
        emptySequence = chest->FindSequence("Empty", true);
        idleSequence = chest->FindSequence("Idle_Open", true);
        openSequence = chest->FindSequence("Open", true);
    }
}

// Forces the chest look whatever the contents are; ReadDump needs this for a saved chest whose
// contents alone would look like a pile.
void Collectable::MakeChest()
{
    SetChestLook();
}

void Collectable::SetPileLook(int type, int amount)
{
    SetSize(50.0f, 50.0f);
    SetHotspot(25.0f, 37.0f);
    const Array<int>* thresholds = ThresholdsOf(type);
    const int index = thresholds != nullptr ? PileImageIndex(*thresholds, amount) : 0;
    // This range test also guards the image name table, which has entries for these three types
    // and no others.
    if (type >= ItemType::Food && type <= ItemType::Wood)
    {
        if (level != nullptr)
            pileImage = FindPileImage(level->GetServices(), type, index);
    }
    else if (type == ItemType::ItemEgg)
    {
        if (level != nullptr)
            pileImage = level->GetServices().GetImage("Images/Constructions/Cave/Egg");
    }
    // Small piles are lower pictures and need their own label offset: wood gives 9 at index 0 and
    // 7 at index 1, gold 23 and 17. Larger wood and gold piles and other types keep the offset
    // they had.
    if (type == ItemType::Food)
        labelOffset = 4;
    else if (type == ItemType::Wood && index <= 1)
        labelOffset = index == 0 ? 9 : 7;
    else if (type == ItemType::Gold && index <= 1)
        labelOffset = index == 0 ? 23 : 17;
}

void Collectable::StartSparkles()
{
    if (level == nullptr)
        return;
    // The emitter is made once and reused on later calls; OnRemovedFromLevel deletes it. The
    // parent test keeps it from being added as a child twice.
    if (sparkles == nullptr)
        sparkles = new ParticleEmitter(level->GetServices(), level->GetEffects(), kPileSparkles);
    sparkles->SetPosition(hotspot.x, hotspot.y);
    if (sparkles->GetParent() == nullptr)
        AddChild(sparkles);
    sparkles->Start();
}

bool Collectable::HoldsOneQuestItem() const
{
    return contents.GetCount() == 1 && IsQuestItem(contents[0].id);
}

// ---- switches and marks

void Collectable::SetInactive(bool flag)
{
    // Repeating the current value must do nothing, as the lines below would blank the picture and
    // start the sparkles again.
    if (flag == inactive)
        return;
    inactive = flag;
    // An item that becomes active starts invisible, and OnUpdate fades it in over about a second.
    alpha = 0.0f;
    if (!inactive)
    {
        StartSparkles();
        if (level != nullptr && level->GetClocks().GetLevelTime() > 1.0f)
            level->GetServices().PlaySound("Sounds/SpawnResources");
    }
    // An inactive item must not make villagers walk around it, so the path penalty follows the
    // switch.
    SetPathPenalty(!inactive);
    SetVisible(!inactive);
}

// Does the work of a click and of its undoing. Marking a chest starts its shudder, marking an egg
// collects it at once, and marking a pile queues it for a villager. Unmarking takes the pile off
// the queue and sends its villager away. Setting the value it already has does nothing, which lets
// Collect and OnRemovedFromLevel clear the mark freely.
void Collectable::SetMarked(bool flag)
{
    if (flag == isMarked)
        return;
    isMarked = flag;
    if (isMarked)
    {
        // Phase 1 lets the mark grow from 0.2 in OnUpdate, and phase 2 shrinks it back until it
        // rests in phase 0.
        markPhase = 1;
        markScale = 0.2f;
    }
    else
        markPhase = 2;
    // The mark itself changes even for an item out of reach or without a level; the sounds, lists
    // and villagers below are then left alone.
    if (!reachable || level == nullptr)
        return;
    GameServices& services = level->GetServices();

    if (!isMarked)
    {
        if (carrier != nullptr)
            services.PlaySound("Sounds/ItemUncheked");
        // The flag records that the item is on the pick-up list, so it is taken off once and the
        // flag is cleared with it.
        if (waitingForPickUp)
            level->GetCollectables().RemoveFromPickUpList(this);
        waitingForPickUp = false;
        ReleaseCarrier(true);
        return;
    }

    if (isChest)
    {
        // A value above zero starts the clock that OnUpdate advances. The chest is opened there,
        // when ChestShudderSeconds have passed, and not at the click.
        shudderClock = 0.1f;
        // A chest that holds a quest item first does not count for the chest trophy, nor does one
        // in the menu level.
        if (!level->IsMenuLevel() && (contents.GetCount() == 0 || !IsQuestItem(contents[0].id)))
            level->GetProfiles().AddTrophyProgress(TrophyType::Chest, 1);
        return;
    }

    if (contents.GetCount() > 0 && contents[0].id == ItemType::ItemEgg)
    {
        // The egg is the player's at the click: no villager fetches it. (The
        // hint arrow "Entity.Egg" goes with the level's hint overlay.)
        showPicture = false;
        level->GetEventListeners().FireEntityEvent(EntityEvent::Clicked, this);
        LinkOf(level->GetFlow()).ShowNewItem(ItemType::ItemEgg, mapPosition);
        // Collect calls SetMarked again with false, so the mark is already cleared when control
        // comes back here.
        Collect();
    }
    else
    {
        services.PlaySound("Sounds/ResourcePickup");
        level->GetCollectables().AddToPickUpList(this);
        waitingForPickUp = true;
        // The pile is listed and flagged before a villager is chosen, so the choice works on an
        // item that already counts as waiting.
        LinkOf(level->GetCreatures()).ChooseFetcher(*this);
    }
    if (Balance::ShudderEffectAfterClick)
        shudderClock = 0.1f;
}

void Collectable::ReleaseCarrier(bool sendAway)
{
    LevelEntity* sent = carrier;
    // The pointer is cleared before the villager is released, so code reached from that call finds
    // no carrier here.
    carrier = nullptr;
    ReleaseFetcher(sent, this, sendAway);
}

// Takes the item out of play but leaves it in the level: it drops out of the lists, the square's
// chain and the hit test, and OnUpdate goes on showing it until the show and hide times have
// passed and then removes it. The flags and pointers cleared on the way keep OnRemovedFromLevel
// from undoing the same links twice.
void Collectable::Collect()
{
    if (level != nullptr && listed)
        level->GetCollectables().Remove(this);
    listed = false;
    // This has to be set for OnUpdate to run the fade; it also stops the chest state from being
    // moved on from Emptied.
    collected = true;
    dropHint = false;
    chestState = ChestState::Emptied;
    SetMarked(false);
    // SetMarked returns early for an item that was unmarked or out of reach, so the pick-up list
    // is checked again here.
    if (level != nullptr && waitingForPickUp)
        level->GetCollectables().RemoveFromPickUpList(this);
    waitingForPickUp = false;
    alpha = 1.0f;
    SetHitTestable(false);
    SetBlinking(false, false);
    // The owner keeps a pointer to the pile it dropped and must let go of it before the pile
    // disappears.
    if (owner != nullptr)
        owner->ForgetDroppedPile(this);
    owner = nullptr;
    ReleaseCarrier();
    GiveSquareBack();
    UnlinkFromSquare();
}

void Collectable::GiveSquareBack()
{
    // Piles did not close the square, so there is nothing to give back for them. A square that is
    // forbidden or not for construction stays closed.
    if (!isChest || square == nullptr)
        return;
    square->buildable = !(square->forbidden || square->notForConstruction);
}

// ---- the square

void Collectable::LinkOnSquare()
{
    if (square == nullptr || linkedOnSquare)
        return;
    linkedOnSquare = true;
    Collectable* head = FirstOnSquare(square);
    if (head == nullptr)
    {
        // No other kind of entity holds a square as its occupant.
        square->occupant = this;
        prevOnSquare = nextOnSquare = nullptr;
        return;
    }
    // A newcomer goes in right behind the head, not at the end: linking C to the chain A, B gives
    // A, C, B. The occupant pointer of the square therefore stays unchanged.
    prevOnSquare = head;
    nextOnSquare = head->nextOnSquare;
    if (nextOnSquare != nullptr)
        nextOnSquare->prevOnSquare = this;
    head->nextOnSquare = this;
}

void Collectable::UnlinkFromSquare()
{
    if (square == nullptr || !linkedOnSquare)
        return;
    linkedOnSquare = false;
    // An item without a predecessor is the head, so its successor becomes the square's occupant,
    // or null when it was alone.
    if (prevOnSquare != nullptr)
        prevOnSquare->nextOnSquare = nextOnSquare;
    else if (square->occupant == this)
        square->occupant = nextOnSquare;
    if (nextOnSquare != nullptr)
        nextOnSquare->prevOnSquare = prevOnSquare;
    prevOnSquare = nextOnSquare = nullptr;
}

void Collectable::SetPathPenalty(bool on)
{
    // The node that took the penalty gives it back, once: activation, the
    // taking and the removal may each switch it.
    if (!on)
    {
        if (penaltyNode != nullptr)
            penaltyNode->weight -= PathPenalty;
        penaltyNode = nullptr;
        return;
    }
    if (level == nullptr || penaltyNode != nullptr)
        return;
    // The node is looked up from the map position, so that must be set beforehand. Keeping the
    // pointer lets the penalty come off the same node even if the item has moved since.
    const IntPoint cell = level->GetGrid().ScreenToSquare(mapPosition.x, mapPosition.y);
    penaltyNode = level->GetGrid().GetNavNode(cell.x, cell.y);
    if (penaltyNode != nullptr)
        penaltyNode->weight += PathPenalty;
}

// ---- placement and the level

void Collectable::SetMapPosition(float x, float y)
{
    // Whole pixels keep the picture from being drawn between two pixels.
    LevelEntity::SetMapPosition(std::round(x), std::round(y));
}

void Collectable::OnMoved()
{
    if (level == nullptr)
        return;
    const Vector2 cell = level->GetGrid().ScreenToGrid(mapPosition.x, mapPosition.y);
    AddToDrawLayer(cell.x, cell.y, 0, 0.0f, 0.0f);
}

void Collectable::OnAddedToLevel()
{
    LevelEntity::OnAddedToLevel();
    if (level == nullptr)
        return;
    // The square has to be known before LinkOnSquare, which does nothing without one.
    if (square == nullptr)
        square = level->GetGrid().GetSquareAtPoint(mapPosition);
    LinkOnSquare();
    // Calls the base version directly, because the override would round where this cuts the
    // fraction off.
    LevelEntity::SetMapPosition(std::trunc(mapPosition.x), std::trunc(mapPosition.y));
    // An inactive item gets its penalty later, when SetInactive switches it on.
    if (!inactive)
        SetPathPenalty(true);
    level->GetCollectables().Add(this);
    listed = true;
    // Piles made while the level loads have no look yet: the level's
    // services were not known when their contents were set.
    if (isChest)
        SetChestLook();
    else if (contents.GetCount() > 0)
        SetPileLook(contents[0].id, contents[0].amount);
    // Villagers standing on the square step aside: that goes with them.
}

// Undoes what OnAddedToLevel set up, and works both for an item that was collected and for one
// removed while it still lay there. The listed, waiting and linked flags and the owner pointer
// make the steps that Collect has already done pass without effect.
void Collectable::OnRemovedFromLevel()
{
    if (level != nullptr)
    {
        if (listed)
            level->GetCollectables().Remove(this);
        if (waitingForPickUp)
            level->GetCollectables().RemoveFromPickUpList(this);
    }
    listed = false;
    // Cleared before the mark is, so SetMarked does not take the item off the pick-up list a
    // second time.
    waitingForPickUp = false;
    SetMarked(false);
    if (owner != nullptr)
        owner->ForgetDroppedPile(this);
    owner = nullptr;
    ReleaseCarrier();
    GiveSquareBack();
    UnlinkFromSquare();
    SetPathPenalty(false);
    LevelEntity::OnRemovedFromLevel();
    if (sparkles != nullptr)
    {
        // The emitter leaves its parent before it is deleted, or the parent would keep a pointer
        // to freed memory.
        if (sparkles->GetParent() != nullptr)
            sparkles->GetParent()->RemoveChild(sparkles);
        delete sparkles;
        sparkles = nullptr;
    }
}

// ---- spilling a chest

void Collectable::SpillContents(const AmountList& list)
{
    // Lays each entry of the list on a neighbouring square as a pile of its own. Nothing happens
    // for an empty list, without a level or without a square of its own.
    if (list.IsZero() || level == nullptr || square == nullptr)
        return;
    // The order is a preference: within a pass the first suitable square in this list wins,
    // starting with the next row in the same column.
    static constexpr int kNeighbours[8][2] = {{0, 1},  {1, 1},   {1, 0},  {-1, 1},
                                              {1, -1}, {-1, -1}, {-1, 0}, {0, -1}};
    LevelGrid& grid = level->GetGrid();
    std::vector<LevelSquare*> candidates;
    for (const auto& offset : kNeighbours)
    {
        LevelSquare* next = grid.FindSquare(square->column + offset[0], square->row + offset[1]);
        if (next != nullptr && next->onScreen && !next->margin && !next->forbidden &&
            next->building == nullptr && next->area < 1)
            candidates.push_back(next);
    }

    for (int i = 0; i < list.GetCount(); ++i)
    {
        const AmountEntry& entry = list[i];
        auto found = candidates.end();
        // Three passes loosen the demands. The first wants a square without a collectable whose
        // pile would not be hidden by a building, the second accepts a hidden one, and the third
        // takes a square where a collectable already lies.
        for (int pass = 0; pass < 3 && found == candidates.end(); ++pass)
            found = std::find_if(candidates.begin(), candidates.end(),
                                 [&](LevelSquare* at)
                                 {
                                     const bool free = FirstOnSquare(at) == nullptr;
                                     if (pass == 2)
                                         return !free;
                                     // Squares were already limited to an area below 1 when the
                                     // candidates were gathered.
                                     if (!free || at->area > 0)
                                         return false;
                                     // The numbers 25, 37 and 50 by 50 repeat the hotspot and size
                                     // that SetPileLook gives a pile; a change there has to be
                                     // made here too.
                                     return pass == 1 || !grid.IsRectCoveredByBuilding(
                                                             at->column + 0.5f, at->row + 0.5f,
                                                             25.0f, 37.0f, 50.0f, 50.0f, 0.3f);
                                 });
        if (found == candidates.end())
            continue; // no square left for this entry: it is lost
        LevelSquare* at = *found;
        // A used square leaves the list, so two entries of one spill do not share a square and at
        // most eight can be placed.
        candidates.erase(found);
        auto* pile = new Collectable(at, nullptr);
        // The level is set by hand before SetContents, which needs it to find the pile picture and
        // to play the sound.
        pile->level = level;
        pile->SetContents(AmountList(entry.id, entry.amount));
        const Vector2 box = grid.GetSquareBox();
        // The pile goes to the middle of the square box, and before AddEntity, so that it joins
        // the level at its final place.
        pile->SetMapPosition(at->x + box.x / 2.0f, at->y + box.y / 2.0f);
        level->AddEntity(pile);
    }
}

// ---- input

void Collectable::OnClick(float x, float y, int button)
{
    LevelEntity::OnClick(x, y, button);
    if (level == nullptr || button != 1)
        return;
    if (!reachable)
    {
        level->GetServices().PlaySound("Sounds/invalidAction");
        // Puts the hint's waiting time at its limit, so under a resting pointer it appears with
        // the next update instead of after a second.
        glowDelay = 1.0f;
        return;
    }
    if (isChest)
    {
        level->GetServices().PlaySound("Sounds/ResourcePickup");
        level->GetCollectables().FireEvent(kItemPickingUp, this);
    }
    // A second click on a marked pile takes the order back.
    SetMarked(!isMarked);
}

void Collectable::OnRelease(float x, float y, int button)
{
    // An item chest keeps the release: the award popup that follows the
    // click must not take it as a click of its own.
    if (isChest && HoldsOneQuestItem())
        return;
    LevelEntity::OnRelease(x, y, button);
}

void Collectable::OnMouseEnter()
{
    if (level == nullptr)
        return;
    // A chest needs no villager to come for it, so its square does not matter here; a pile must
    // lie on an open square.
    const bool open = isChest || (square != nullptr && square->area <= 0 && !square->forbidden);
    // The drag cursor for a pile a villager can fetch, the pointing one for
    // one out of reach.
    level->GetServices().SetCursor(reachable && IsInteractive() && open ? kCursorDrag
                                                                        : kCursorOver);
}

void Collectable::OnMouseLeave()
{
    if (level != nullptr)
        level->GetServices().SetCursor(kCursorStandard);
}

// ---- update

void Collectable::OnUpdate(float dt)
{
    // The cannot-reach hint grows while the pointer rests on it.
    if (IsHovered() && !reachable)
    {
        // After one second the hint fades in at 3 per second, which takes a third of a second.
        // Once it is fully shown, glowPulse runs from 0 to 1 over and over.
        glowDelay += dt;
        if (glowDelay > 1.0f)
        {
            if (glowAlpha < 1.0f)
                glowAlpha = std::min(1.0f, glowAlpha + 3.0f * dt);
            else
            {
                glowPulse += dt;
                if (glowPulse > 1.0f)
                    glowPulse = 0.0f;
            }
        }
    }
    else
    {
        glowAlpha -= 3.0f * dt;
        // Resetting all three together makes the next hover wait its full second again.
        if (glowAlpha <= 0.0f)
            glowAlpha = glowDelay = glowPulse = 0.0f;
    }

    const float markStep = 1.6f * dt;
    if (markScale < 1.2f && markPhase == 1)
        ApproachValue(markScale, 1.1f, true, markStep);
    if (markScale > 0.2f && markPhase == 2)
        ApproachValue(markScale, 1.1f, false, markStep);
    // The shrinking mark ends exactly at 0.2, the size from which the next one grows.
    if (markPhase == 2 && markScale <= 0.2f)
    {
        markScale = 0.2f;
        markPhase = 0;
    }

    if (shudderClock > 0.0f)
    {
        // Clicks start this clock at 0.1, so the shudder lasts a tenth of a second less than its
        // constant. When it runs out, a pile just stops shaking, while a chest is emptied.
        shudderClock += dt;
        if (isChest && shudderClock > ChestShudderSeconds)
        {
            // A lone quest item is shown in the new item popup instead of being laid on the
            // ground.
            if (HoldsOneQuestItem())
            {
                if (level != nullptr)
                {
                    level->GetEventListeners().FireEntityEvent(EntityEvent::Clicked, this);
                    LinkOf(level->GetFlow())
                        .ShowNewItem(contents[0].id, mapPosition + Vector2(-6.0f, -19.0f));
                }
            }
            else
                SpillContents(contents);
            // The spill comes first because it still needs the chest's contents and square.
            // Stopping the clock afterwards keeps the chest from being emptied twice.
            Collect();
            shudderClock = 0.0f;
        }
        else if (!isChest && shudderClock > PileShudderSeconds)
            shudderClock = 0.0f;
    }

    // Runs before the state change below, so an opening that passes 1 in this update turns to Idle
    // in the same update.
    UpdateChestAnimation(dt);

    // An area of 0 or less makes the item reachable; this step does not take the flag back if the
    // area changes later.
    if (square != nullptr && square->area <= 0)
        reachable = true;
    // An item out of reach is held Closed. Becoming reachable starts Opening with its sound, and
    // Idle follows when openProgress has passed 1. A collected item keeps the Emptied state that
    // Collect gave it.
    if (!collected)
    {
        if (!reachable)
            chestState = ChestState::Closed;
        else if (chestState == ChestState::Closed)
        {
            chestState = ChestState::Opening;
            openProgress = 0.0f;
            if (level != nullptr)
                level->GetServices().PlaySound("Sounds/OpenChest");
        }
        else if (chestState == ChestState::Opening && openProgress > 1.0f)
        {
            chestState = ChestState::Idle;
            idleProgress = 0.0f;
        }
        else if (chestState != ChestState::Opening)
            chestState = ChestState::Idle;
    }

    LevelEntity::OnUpdate(dt);
    // Stopping here also keeps alpha at the 0 that SetInactive set; the fade-in below would
    // otherwise raise it.
    if (inactive)
        return;

    UpdateTwinkle(dt);
    if (isChest && idleSequence != nullptr && idleSequence->frames.GetCount() > 0 &&
        idleSequence->GetDuration() > 0.0f)
    {
        // The factor 0.5 plays the loop at half speed: a sequence of one second takes two.
        // Subtracting 1 instead of setting 0 keeps the loop smooth.
        idleProgress += 0.5f * dt / idleSequence->GetDuration();
        if (idleProgress > 1.0f)
            idleProgress -= 1.0f;
    }

    // Items present at the start of the run stand there at once and do not fade in.
    if (RunTime() < 2.0f)
        alpha = 1.0f;
    if (collected)
    {
        collectedClock += dt;
        if (collectedClock > Balance::ChestShowTime + Balance::ChestHideTime)
        {
            if (level != nullptr)
                level->RemoveEntity(this, true);
            // Nothing of this object may be touched after the removal, so the update ends here.
            return;
        }
        // Alpha falls by 1 per second whatever the hide time is; with a hide time under one second
        // the item goes before it is fully faded.
        if (collectedClock > Balance::ChestShowTime)
            alpha = std::max(0.0f, alpha - dt);
    }
    else
        alpha = std::min(1.0f, alpha + dt);

    if (collected)
        ApproachValue(popScale, 1.1f, false, dt);
    else
    {
        if (popScale < 1.2f && popGrowing)
            ApproachValue(popScale, 1.1f, true, dt);
        else if (!popGrowing)
            ApproachValue(popScale, 1.1f, false, dt);
        popScale = std::max(popScale, 0.2f);
        // Below 1.2 the scale grows, and from there up to 1.4 it holds. At 1.4 or more this turns
        // false and the next update shrinks it, as for a saved scale of 1.6.
        popGrowing = popScale < 1.4f;
    }
}

void Collectable::UpdateChestAnimation(float dt)
{
    if (chestState != ChestState::Opening || openSequence == nullptr ||
        openSequence->GetDuration() <= 0.0f)
        return;
    // The lid waits under the pointer until the player looks away.
    const int frames = openSequence->frames.GetCount();
    // The pointer holds the lid back during the first frame alone: with 10 frames that is while
    // openProgress is below 0.1. An opening that has got further runs on under the pointer.
    const bool firstFrame = static_cast<int>(static_cast<float>(frames) * openProgress) == 0;
    if (IsHovered() && firstFrame)
        return;
    openProgress += 0.5f * dt / openSequence->GetDuration();
}

void Collectable::UpdateTwinkle(float dt)
{
    // Two states take turns: a twinkle runs for 2 seconds, then a wait of 3 to 4 seconds follows.
    // The next place is chosen as a twinkle ends, so it does not jump while it is visible.
    if (twinkling)
    {
        twinkleClock += dt;
        if (twinkleClock > 2.0f)
        {
            twinkleClock = 0.0f;
            twinkling = false;
            twinkleWait = 0.0f;
            twinkleWaitTarget = RandomFloat(3.0f, 4.0f);
            PlaceNextTwinkle();
        }
        return;
    }
    twinkleWait += dt;
    if (twinkleWait > twinkleWaitTarget)
    {
        twinkling = true;
        twinkleClock = 0.0f;
    }
}

void Collectable::PlaceNextTwinkle()
{
    struct Box
    {
        float x, y, w, h;
    };
    const int amount = contents.GetCount() > 0 ? contents[0].amount : 0;
    // The box is the part of the picture where glitter may appear, for piles under 100. Amounts
    // from 100 and from 200 have taller pictures and get boxes that reach higher; a chest has its
    // own box whatever it holds.
    Box box{10.0f, 23.0f, 27.0f, 10.0f};
    if (isChest)
        box = {13.0f, 22.0f, 30.0f, 8.5f};
    else if (amount >= 200)
        box = {7.0f, 7.0f, 34.0f, 19.0f};
    else if (amount >= 100)
        box = {9.0f, 19.0f, 30.0f, 13.5f};
    twinkleX = box.x + static_cast<float>(RandomInt(static_cast<int>(box.w)));
    twinkleY = box.y + static_cast<float>(RandomInt(static_cast<int>(box.h)));
    twinkleSpin = RandomInt(2);
    twinkleFrame = RandomInt(4);
}

// ---- save block

struct Collectable::SavedState
{
    // Holds the values that cannot be read straight into the object: some must go through setters
    // or range checks first, and pointers are stored as entity ids, with -1 for none.
    bool inactive = false;
    AmountList contents;
    bool marked = false;
    bool chest = false;
    int32_t markPhase = 0;
    int32_t chestState = 0;
    int32_t carrierId = -1;
    int32_t prevId = -1;
    int32_t nextId = -1;
};

// Writing and reading both go through this one list, so their order cannot drift apart. Adding,
// removing or moving a field here changes the layout of the save for both.
template <typename Self, typename Io>
void Collectable::DumpFields(Self& self, Io& io, SavedState& saved)
{
    io.Byte(saved.inactive).Amounts(saved.contents);
    io.Byte(self.collected).Int(self.alpha).Int(self.collectedClock);
    io.Byte(saved.marked).Byte(saved.chest);
    io.Int(self.popScale).Byte(self.popGrowing).Int(self.shudderClock);
    io.Int(saved.markPhase).Byte(self.showPicture).Int(saved.chestState);
    io.Int(saved.carrierId).Int(saved.prevId).Int(saved.nextId);
}

void Collectable::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    LevelEntity::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    SavedState saved;
    saved.inactive = inactive;
    saved.contents = contents;
    saved.marked = isMarked;
    saved.chest = isChest;
    saved.markPhase = markPhase;
    saved.chestState = static_cast<int32_t>(chestState);
    saved.carrierId = carrier != nullptr ? carrier->GetId() : -1;
    saved.prevId = prevOnSquare != nullptr ? prevOnSquare->GetId() : -1;
    saved.nextId = nextOnSquare != nullptr ? nextOnSquare->GetId() : -1;
    DumpWriter writer(dump);
    DumpFields(*this, writer, saved);
}

void Collectable::ReadDump(GameStateDump& dump, bool identityOnly)
{
    LevelEntity::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    SavedState saved;
    DumpReader reader(dump);
    DumpFields(*this, reader, saved);

    // Values from a damaged save are brought into range rather than trusted:
    // they index pictures and steer the state machine.
    auto finite = [](float& value, float low, float high)
    { value = std::isfinite(value) ? std::clamp(value, low, high) : low; };
    finite(alpha, 0.0f, 1.0f);
    finite(collectedClock, 0.0f, 1.0e6f);
    finite(popScale, 0.2f, 2.0f);
    finite(shudderClock, 0.0f, 1.0f);
    // Unlike the times and scales above, a state or phase outside its range is not adjusted but
    // ends the load with an exception.
    if (saved.chestState < int32_t(ChestState::Opening) ||
        saved.chestState > int32_t(ChestState::Emptied))
        throw Exception(kDumpReadError);
    if (saved.markPhase < 0 || saved.markPhase > 2)
        throw Exception(kDumpReadError);
    chestState = static_cast<ChestState>(saved.chestState);

    // The setters run after the plain fields are in place, because they derive the look, the
    // visibility and the path penalty from the values they are given.
    SetInactive(saved.inactive);
    SetContents(saved.contents);
    // A chest holding a single resource would have received the pile look from SetContents, so the
    // saved flag restores the chest.
    if (saved.chest)
        MakeChest();
    // The mark comes back without its effects: the pick-up list and the
    // chest's shudder are part of the saved state already.
    isMarked = saved.marked;
    markPhase = saved.markPhase;
    // The scale of the mark is not saved: a growing mark comes back near its full size, and any
    // other phase at the resting 0.2.
    markScale = markPhase == 1 ? 1.1f : 0.2f;
    if (isMarked && !isChest && !collected && level != nullptr)
    {
        level->GetCollectables().AddToPickUpList(this);
        waitingForPickUp = true;
    }
    // Only a villager can be a carrier: an id that names anything else is
    // not taken for one.
    LevelEntity* sent =
        level != nullptr ? level->GetCollectables().FindLinkById(saved.carrierId) : nullptr;
    carrier = sent != nullptr && sent->GetKind() == EntityVillager ? sent : nullptr;
    // The square's chain is rebuilt as the collectables join the level in
    // their saved order; the saved neighbours (saved.prevId, saved.nextId) are
    // not needed for it.
    if (collected)
    {
        // A taken chest is only fading out: it lies in no list and no chain.
        if (level != nullptr && listed)
            level->GetCollectables().Remove(this);
        listed = false;
        // The item may have joined the square's chain when it entered the level, so it is taken
        // out again here.
        UnlinkFromSquare();
        SetHitTestable(false);
        SetBlinking(false, false);
    }
}
