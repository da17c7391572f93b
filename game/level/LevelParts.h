#pragma once
// The level's parts: the lists and operations of what stands on a level
// beside its core (its buildings' save, its piles and chests, its villagers, its enemies and
// animals, ...). Each part is a class of the folder that holds its entities, above the level, so
// the level owns it without its definition and the level's core never
// includes a part's header. What needs the part's class (making it, deleting
// it, showing it as the interfaces it derives from) is written once in
// LevelPartOf.h and made for each part in the part's own file:
//     template class LevelPartOf<LevelFires>;
//     template struct LevelPartFace<LevelFires, RandomFiresLink>;
// Every other file, a part's own included, uses the faces through the
// `extern template` lines beside each interface, which keep it from making
// them without the part's class.
#include <memory>

class EventObjectNames;
class LevelBuildings;
class LevelCollectables;
class LevelCreatures;
class LevelDecor;
class LevelEconomy;
class LevelEnemies;
class LevelFires;
class LevelFlow;
class LevelGoals;
class LevelHiddenObjects;
class LevelHud;
class LevelMenuVillage;
class LevelNpcs;
class LevelSaveBlock;
class LevelScriptServices;
class LevelScreen;
class LevelSound;
struct LevelLinks;

template <class Part>
class LevelPartOf
{
public:
    static Part* Make(LevelScreen& level);
    static void Delete(Part* part);
};

// A part seen as one of the interfaces it derives from.
template <class Part, class Face>
struct LevelPartFace
{
    static Face& Of(Part& part);
};

struct LevelPartDeleter
{
    template <class Part>
    void operator()(Part* part) const
    {
        LevelPartOf<Part>::Delete(part);
    }
};

template <class Part>
using LevelPart = std::unique_ptr<Part, LevelPartDeleter>;

// The level makes its parts once, as it is made.
template <class... Parts>
void MakeLevelParts(LevelScreen& level, LevelPart<Parts>&... parts)
{
    ((parts = LevelPart<Parts>(LevelPartOf<Parts>::Make(level))), ...);
}

// The flow is made with what the application hands the level for it: the
// career its end hands over to, the award popup's hosts and the world map's
// panel cover (LevelLinks.h).
LevelPart<LevelFlow> MakeLevelFlow(LevelScreen& level, const LevelLinks& links);

// The interface through which the level's core and the entities below a part
// reach it; the interface's header names it for its part:
//     template <> struct LinkOfPart<LevelEconomy> { using Type = EconomyLink; };
template <class Part>
struct LinkOfPart;

template <class Part>
typename LinkOfPart<Part>::Type& LinkOf(Part& part)
{
    return LevelPartFace<Part, typename LinkOfPart<Part>::Type>::Of(part);
}

// The part's block of the level's save (LevelSaveBlock.h), for the parts
// that keep entities in it: collectables, creatures, decor, enemies and the
// scripted characters.
template <class Part>
LevelSaveBlock& SaveBlockOf(Part& part)
{
    return LevelPartFace<Part, LevelSaveBlock>::Of(part);
}
