#pragma once
// The level's parts: the lists and operations of what stands on a level
// beside its core (its piles and chests, its villagers, its enemies and animals, ...). Each
// part is a class of the folder that holds its entities, above the level, so
// the level owns it without its definition: the part's own file makes it and
// deletes it, and the level's core never includes a part's header.
#include <memory>

class LevelCollectables;
class LevelCreatures;
class LevelDecor;
class LevelEconomy;
class LevelEnemies;
class LevelFires;
class LevelGoals;
class LevelHiddenObjects;
class LevelHud;
class LevelMenuVillage;
class LevelNpcs;
class LevelProperties;
class LevelScriptServices;
class LevelScreen;
class LevelSound;

struct LevelPartDeleter
{
    void operator()(LevelCollectables* part) const;
    void operator()(LevelCreatures* part) const;
    void operator()(LevelDecor* part) const;
    void operator()(LevelEconomy* part) const;
    void operator()(LevelEnemies* part) const;
    void operator()(LevelFires* part) const;
    void operator()(LevelGoals* part) const;
    void operator()(LevelHiddenObjects* part) const;
    void operator()(LevelHud* part) const;
    void operator()(LevelMenuVillage* part) const;
    void operator()(LevelNpcs* part) const;
    void operator()(LevelProperties* part) const;
    void operator()(LevelScriptServices* part) const;
    void operator()(LevelSound* part) const;
};

template <class Part>
using LevelPart = std::unique_ptr<Part, LevelPartDeleter>;

// Each is defined beside its part's class; the level makes its parts once,
// as it is made.
LevelPart<LevelCollectables> MakeLevelCollectables(LevelScreen& level);
LevelPart<LevelCreatures> MakeLevelCreatures(LevelScreen& level);
LevelPart<LevelDecor> MakeLevelDecor(LevelScreen& level);
LevelPart<LevelEconomy> MakeLevelEconomy(LevelScreen& level);
LevelPart<LevelEnemies> MakeLevelEnemies(LevelScreen& level);
LevelPart<LevelFires> MakeLevelFires(LevelScreen& level);
LevelPart<LevelGoals> MakeLevelGoals(LevelScreen& level);
LevelPart<LevelHiddenObjects> MakeLevelHiddenObjects(LevelScreen& level);
LevelPart<LevelHud> MakeLevelHud(LevelScreen& level);
LevelPart<LevelMenuVillage> MakeLevelMenuVillage(LevelScreen& level);
LevelPart<LevelNpcs> MakeLevelNpcs(LevelScreen& level);
LevelPart<LevelProperties> MakeLevelProperties(LevelScreen& level);
LevelPart<LevelScriptServices> MakeLevelScriptServices(LevelScreen& level);
LevelPart<LevelSound> MakeLevelSound(LevelScreen& level);
