#pragma once
// Turns what happens on the level into a visible reward: when a building's
// event or a villager's met wish counts towards an open goal, a sparkle flies
// from where it happened to the goal's badge in the HUD. A building sends one
// icon per goal in a row: it remembers the goal it last sent one to.
#include "game/level/GameEventListener.h"

class Building;
class Goal;
class Hud;
class LevelEntity;
class LevelScreen;

class ResourceFlyListener : public GameEventListener
{
public:
    // Joins the level's listeners; the level and its HUD outlive it.
    ResourceFlyListener(LevelScreen& level, Hud& hud);
    ~ResourceFlyListener() override;
    ResourceFlyListener(const ResourceFlyListener&) = delete;
    ResourceFlyListener& operator=(const ResourceFlyListener&) = delete;

    void OnConstructionEvent(int32_t code, Building* building) override;
    // A met wish: the villager's last met wish and the target of its current
    // command go to OnWishMet.
    void OnHumanEvent(int32_t code, Stovik* villager) override;
    // A villager's wish of this kind (WishKind 0..4) was met; `serving` is
    // the target of its current command (null when it has none).
    void OnWishMet(int32_t code, Stovik* villager, int wish, LevelEntity* serving);

    // Where the icons of a goal land: its badge's place in the row.
    static int FlyTargetX(int slot) { return 722 + 127 * slot; }
    static constexpr int FlyTargetY = 713;

private:
    bool IsOpen(const Goal& goal) const;
    void Fly(const LevelEntity& from, Goal& goal);
    void FlyFromBuilding(int32_t code, Building& building, Goal& goal);

    LevelScreen& level;
    Hud& hud;
};
