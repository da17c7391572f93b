#pragma once
// Anything lying on the level that the player can have fetched: a pile of
// food, gold or wood, a chest with resources or a quest item, or the egg item.
// A click marks it; a pile then waits in the level's pick-up list for a
// villager, a chest shudders and spills its resources as new piles around it
// (or hands its quest item straight to the player), and the egg is taken at
// once.
//
// Every square keeps the head of a chain of the collectables lying on it
// (LevelSquare::occupant); the collectables link the rest. A collectable
// raises the path cost of its square so that walkers go around piles.
//
// The level owns every collectable (its entity list).
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "game/level/LevelEntity.h"

#include <cstdint>

class AnimationSequence;
class Bitmap;
class ParticleEmitter;
class PileOwner;
struct LevelSquare;
struct NavNode;

enum class ChestState : int32_t
{
    Opening = 0, // the "Open" sequence plays once
    Closed = 1,  // first frame of "Open": the square is not reachable yet
    Idle = 2,    // the "Idle_Open" sequence loops
    Emptied = 3, // first frame of "Empty": the chest was taken
};

class Collectable : public LevelEntity
{
public:
    // The pile pictures go from 0 to this index.
    static constexpr int MaxPileImage = 4;
    // How much a collectable adds to the path cost of its square.
    static constexpr float PathPenalty = 10.0f;
    // A click shudders a chest this long before it spills or gives its item.
    static constexpr float ChestShudderSeconds = 0.5f;
    static constexpr float PileShudderSeconds = 0.4f;

    // Lies on `square` (may be null until it is placed: the square under its
    // map position is then taken when it joins the level). `owner` is the
    // building that dropped it, or null.
    Collectable(LevelSquare* square, PileOwner* owner);
    ~Collectable() override;

    // Adds the list to the contents (it never replaces them) and chooses the
    // pile or the chest look.
    void SetContents(const AmountList& list);
    const AmountList& GetContents() const { return contents; }
    void MakeChest();
    bool IsChest() const { return isChest; }
    // An inactive collectable is hidden and takes no part in the game until
    // the level script activates it.
    void SetInactive(bool inactive);
    bool IsInactive() const { return inactive; }
    // The player's mark for collection: a pile joins the pick-up list, a
    // chest shudders and opens, the egg item is taken at once.
    void SetMarked(bool marked);
    bool IsMarked() const { return isMarked; }
    // The collectable has been taken: it leaves the lists and the square's
    // chain; a chest or the egg stays visible for a moment and fades out.
    void Collect();
    bool IsCollected() const { return collected; }
    void SetPathPenalty(bool on);
    // One new pile per entry on the free squares around the chest; an entry
    // for which no square is found is lost.
    void SpillContents(const AmountList& list);

    // The villager sent to fetch it (set by the villager's fetch task).
    void SetCarrier(LevelEntity* villager) { carrier = villager; }
    LevelEntity* GetCarrier() const { return carrier; }
    PileOwner* GetOwner() const { return owner; }
    // The owner forgets this pile (the building left the map).
    void ClearOwner() { owner = nullptr; }
    LevelSquare* GetSquare() const { return square; }
    // The head of the chain of collectables lying on the square, or null.
    static Collectable* FirstOnSquare(const LevelSquare* square);

    // Set while a dragged villager hovers over it; busy when that villager
    // may take no other task now.
    void SetDropHint(bool on, bool busy)
    {
        dropHint = on;
        dropHintBusy = busy;
    }

    bool IsReachable() const { return reachable; }
    ChestState GetChestState() const { return chestState; }

    // The picture index of a pile of `amount` for the type's threshold list:
    // one past the highest threshold the amount reaches, 0 when it reaches
    // none; never above MaxPileImage.
    static int PileImageIndex(const Array<int>& thresholds, int amount);

    // LevelEntity.
    void OnUpdate(float dt) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    void OnMoved() override;
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;
    void DrawEntity(Canvas* canvas) override;
    void OnClick(float x, float y, int button) override;
    void OnRelease(float x, float y, int button) override;
    void SetMapPosition(float x, float y) override;
    using LevelEntity::SetMapPosition;

private:
    void SetChestLook();
    void SetPileLook(int type, int amount);
    void StartSparkles();
    void LinkOnSquare();
    void UnlinkFromSquare();
    void GiveSquareBack();
    // The villager sent for it loses its target; with sendAway it also
    // gives up the walk and looks for its next job.
    void ReleaseCarrier(bool sendAway = false);
    void UpdateTwinkle(float dt);
    void UpdateChestAnimation(float dt);
    void PlaceNextTwinkle();
    bool HoldsOneQuestItem() const;
    float RunTime() const;
    void DrawChest(Canvas* canvas, Color colour);
    void DrawPile(Canvas* canvas, Color colour);
    void DrawTwinkle(Canvas* canvas);
    void DrawMarks(Canvas* canvas);
    // What the save block holds that is taken through the setters, and the
    // links as entity ids.
    struct SavedState;
    // The block's fields in save order, for the writer and the reader alike
    // (Self is a const Collectable when writing).
    template <typename Self, typename Io>
    static void DumpFields(Self& self, Io& io, SavedState& saved);

    bool inactive = false;
    AmountList contents;
    PileOwner* owner;
    LevelEntity* carrier = nullptr;
    LevelSquare* square;
    bool isChest = false;
    Collectable* prevOnSquare = nullptr;
    Collectable* nextOnSquare = nullptr;
    bool dropHint = false;
    bool dropHintBusy = false;
    float twinkleX;
    float twinkleY;
    float twinkleClock = 0.0f;
    int twinkleSpin;
    int twinkleFrame;
    bool twinkling = false;
    float twinkleWait;
    float twinkleWaitTarget;
    bool collected = false;
    float alpha = 0.0f;
    float collectedClock = 0.0f;
    bool isMarked = false;
    float idleProgress = 0.0f;
    AnimationSequence* idleSequence = nullptr;
    AnimationSequence* emptySequence = nullptr;
    AnimationSequence* openSequence = nullptr;
    Bitmap* pileImage = nullptr;
    float popScale = 0.2f;
    bool popGrowing = true;
    ParticleEmitter* sparkles = nullptr;
    bool reachable = false;
    float openProgress = 0.0f;
    float shudderClock = 0.0f;
    int labelOffset = 0;
    float markScale = 0.2f;
    int markPhase = 0;
    bool showPicture = true;
    // Closed until the first update finds the square reachable: the opening
    // then plays with its sound.
    ChestState chestState = ChestState::Closed;
    float glowAlpha = 0.0f;
    float glowDelay = 0.0f;
    float glowPulse = 0.0f;
    // On the level's collectable list (on the level and not yet taken).
    bool listed = false;
    // In the level's pick-up list.
    bool waitingForPickUp = false;
    // In its square's chain (only while on the level and not taken).
    bool linkedOnSquare = false;
    // The navigation node whose path cost it raised, or null.
    NavNode* penaltyNode = nullptr;
};
