/*
 * Keeps the level's listeners in order and passes each event to them one at a time. A Fire method
 * picks the listener method to call, and Broadcast walks the list. Every running broadcast has its
 * own slot in the cursors, and Remove corrects all the slots, which lets a listener change the
 * list or fire another event from inside its call.
 */
#include "game/level/GameEventListenerList.h"

#include <cstddef>

void GameEventListenerList::Add(GameEventListener* listener)
{
    if (listener)
        listeners.Add(listener);
}

void GameEventListenerList::Remove(GameEventListener* listener)
{
    // Walking backwards keeps the indexes still to be visited valid after a removal, so duplicates
    // are all found.
    for (int i = listeners.GetCount() - 1; i >= 0; --i)
    {
        if (listeners[i] != listener)
            continue;
        // With a cursor at 3, removing entry 1 makes it 2; removing entry 3 leaves it at 3, where
        // the following listener has moved in.
        listeners.RemoveAt(i);
        // A broadcast past this entry keeps its place on the listener it
        // would have called next.
        for (int& cursor : cursors)
            if (i < cursor)
                --cursor;
    }
}

bool GameEventListenerList::Contains(const GameEventListener* listener) const
{
    for (GameEventListener* l : listeners)
        if (l == listener)
            return true;
    return false;
}

template <typename Call>
void GameEventListenerList::Broadcast(const Call& call)
{
    // Indexes, not pointers, into the list: it may grow (and move) or shrink
    // while a listener runs.
    const size_t depth = cursors.size();
    cursors.push_back(0);
    // Drops this broadcast's slot on every exit, also when a listener throws, so outer broadcasts
    // find their own slot last again.
    struct Pop
    {
        std::vector<int>& cursors;
        size_t depth;
        ~Pop() { cursors.resize(depth); }
    } pop{cursors, depth};
    while (cursors[depth] < listeners.GetCount())
    {
        GameEventListener* listener = listeners[cursors[depth]];
        // Advanced before the call: when the listener at index 2 removes itself, the cursor goes
        // from 3 back to 2 and nobody is skipped.
        ++cursors[depth];
        call(listener);
    }
}

void GameEventListenerList::FireLevelEvent(int32_t code)
{
    Broadcast([&](GameEventListener* l) { l->OnLevelEvent(code); });
}

void GameEventListenerList::FireEntityEvent(int32_t code, LevelEntity* entity)
{
    // Listeners that ask during this broadcast already see the flag cleared.
    beforeFirstEntityEvent = false;
    Broadcast([&](GameEventListener* l) { l->OnEntityEvent(code, entity); });
}

void GameEventListenerList::FireConstructionEvent(int32_t code, Building* building)
{
    Broadcast([&](GameEventListener* l) { l->OnConstructionEvent(code, building); });
}

void GameEventListenerList::FireHumanEvent(int32_t code, Stovik* villager)
{
    Broadcast([&](GameEventListener* l) { l->OnHumanEvent(code, villager); });
}

void GameEventListenerList::FireEnemyEvent(int32_t code, Enemy* enemy)
{
    Broadcast([&](GameEventListener* l) { l->OnEnemyEvent(code, enemy); });
}

void GameEventListenerList::FireItemEvent(int32_t code, Collectable* item)
{
    Broadcast([&](GameEventListener* l) { l->OnItemEvent(code, item); });
}

void GameEventListenerList::FireGoalEvent(int32_t code, Goal* goal)
{
    Broadcast([&](GameEventListener* l) { l->OnGoalEvent(code, goal); });
}
