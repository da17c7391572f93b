#pragma once
// The level's listeners and the broadcast of each category of event. The list
// keeps registration order and duplicates (a listener added twice hears every
// event twice); removal takes every copy. It holds references only.
//
// A listener may end a wait during a broadcast and so remove other listeners,
// or add new ones (the dialog manager does both). The broadcast then goes on
// with the listener that follows the one it called, in the list as it now
// stands: a removed listener is never called again nor touched, and one added
// during the broadcast is called in it when its turn comes. Broadcasts may
// nest (a listener firing another event).
#include "game/level/GameEventListener.h"

#include "framework/core/Array.h"

#include <vector>

class GameEventListenerList
{
public:
    GameEventListenerList() = default;
    GameEventListenerList(const GameEventListenerList&) = delete;
    GameEventListenerList& operator=(const GameEventListenerList&) = delete;

    // Appends; null is ignored.
    void Add(GameEventListener* listener);
    // Removes every occurrence; a listener that is not listed is ignored.
    void Remove(GameEventListener* listener);
    bool Contains(const GameEventListener* listener) const;
    int GetCount() const { return listeners.GetCount(); }
    GameEventListener* operator[](int i) const { return listeners[i]; }

    void FireLevelEvent(int32_t code);
    // Clears the before-first-entity-event flag first: the play clocks wait
    // for the player's first click or drag.
    void FireEntityEvent(int32_t code, LevelEntity* entity);
    void FireConstructionEvent(int32_t code, Building* building);
    void FireHumanEvent(int32_t code, Stovik* villager);
    void FireEnemyEvent(int32_t code, Enemy* enemy);
    void FireItemEvent(int32_t code, Collectable* item);
    void FireGoalEvent(int32_t code, Goal* goal);

    // Set from construction until the first entity event; saved with the level.
    bool IsBeforeFirstEntityEvent() const { return beforeFirstEntityEvent; }
    void SetBeforeFirstEntityEvent(bool value) { beforeFirstEntityEvent = value; }

private:
    template <typename Call>
    void Broadcast(const Call& call);

    Array<GameEventListener*> listeners;
    // For every broadcast in progress, innermost last: the index of the next
    // listener it will call. Removal moves these back past removed entries.
    std::vector<int> cursors;
    bool beforeFirstEntityEvent = true;
};
