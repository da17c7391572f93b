// What level scripts steer on the running level: its flags, level and entity
// variables, which entities react to the player, the level command, the
// villagers sent out of a rectangle and the decor faded in or out.
#include "game/scripts/LevelScriptServices.h"
#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ValueParsers.h"
#include "game/buildings/Building.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/LevelDecor.h"
#include "game/decor/DecorEntity.h"
#include "game/level/EntityLists.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/level/VillagerLink.h"
#include "game/ui/LevelFlow.h"

#include <algorithm>
#include <utility>

namespace
{

bool Same(const String& a, const char* b)
{
    return CompareNoCase(a, b) == 0;
}

bool SameWide(const WString& a, const char16_t* b)
{
    return a.CompareNoCase(b) == 0;
}

// A site's cancel action.
constexpr int kCancelAction = 16;

} // namespace

// "BeginStarvation", in any letter case, is the one command known here; other text is ignored
// without a log line.
void LevelScriptServices::ExecuteLevelCommand(const WString& command)
{
    if (!SameWide(command, u"BeginStarvation"))
        return;
    LinkOf(level.GetCreatures()).BeginStarvation();
}

// "All" is reserved and reaches every entity, including those without a name. Otherwise every
// entity bearing the name takes the value, not just the first.
void LevelScriptServices::SetEntityVar(const String& entityName, const String& variable,
                                       const WString& value)
{
    if (entityName.IsEmpty() || variable.IsEmpty())
        return;
    const String text = WideToNarrow(value);
    const bool all = Same(entityName, "All");
    // An entity may leave the level or bring others while it takes the value.
    const std::vector<LevelEntity*>& entities = level.GetEntities();
    // Walks a copy, while `entities` still refers to the live list. Each pointer is looked up
    // there before it is used, since an earlier SetVariable may have removed that entity. Entities
    // that join meanwhile are not visited.
    for (LevelEntity* entity : std::vector<LevelEntity*>(entities))
    {
        if (std::find(entities.begin(), entities.end(), entity) == entities.end())
            continue;
        if (all ||
            (!entity->GetName().IsEmpty() && CompareNoCase(entity->GetName(), entityName) == 0))
            entity->SetVariable(variable, text);
    }
}

// Flags are stored in lower case and at most once. UnsetFlag and HasFlag lower their argument the
// same way, so "DoorOpen" set here is found as "dooropen"; all three must keep to this form.
void LevelScriptServices::SetFlag(const String& name)
{
    const String lower = name.ToLower();
    if (std::find(flags.begin(), flags.end(), lower) == flags.end())
        flags.push_back(lower);
}

void LevelScriptServices::UnsetFlag(const String& name)
{
    const String lower = name.ToLower();
    flags.erase(std::remove(flags.begin(), flags.end(), lower), flags.end());
}

bool LevelScriptServices::HasFlag(const String& name) const
{
    const String lower = name.ToLower();
    return std::find(flags.begin(), flags.end(), lower) != flags.end();
}

// Names are matched ignoring case, and an unknown name changes nothing. Each branch converts the
// text itself, as a number, a truth value or a plain string.
void LevelScriptServices::SetLevelVar(const WString& name, const WString& value)
{
    if (SameWide(name, u"MaxUpgradeLevel"))
        level.GetEconomy().SetMaxUpgradeLevel(WideToInt(value));
    else if (SameWide(name, u"CanDemolishBuildings"))
        level.GetProperties().SetCanDemolishBuildings(ParseBool(value));
    else if (SameWide(name, u"CanCancelConstruction"))
        level.GetPointer().SetCanCancelConstruction(ParseBool(value));
    else if (SameWide(name, u"AllowDropCreaturesTo"))
    {
        // "Any" is stored as an empty filter. The creatures' filter is then read back from the
        // pointer, so this call must come first for both to hold the same value.
        level.GetPointer().SetAllowDropCreaturesTo(SameWide(value, u"Any") ? WString() : value);
        LinkOf(level.GetCreatures())
            .SetCreatureDropFilter(WideToNarrow(level.GetPointer().GetAllowDropCreaturesTo()));
    }
    else if (SameWide(name, u"Precipitations"))
        level.GetDecor().SetPrecipitations(ParseBool(value));
    else if (SameWide(name, u"DoNotCompleteLevel"))
        level.GetFlow().SetCompletionHeldByScript(ParseBool(value));
    else if (SameWide(name, u"HumansCanWish"))
    {
        level.GetCreatures().SetCanWish(ParseBool(value));
    }
}

// The list replaces the previous choice: entities it does not name, and those with no name, stop
// being interactive. An empty list is ignored and does not switch everything off.
void LevelScriptServices::SetInteractiveEntities(const String& names)
{
    if (names.IsEmpty())
        return;
    const std::vector<LevelEntity*>& entities = level.GetEntities();
    if (Same(names, "All"))
    {
        // This loop and the one below walk the live list, so SetInteractive must not add or remove
        // entities.
        for (LevelEntity* entity : entities)
            entity->SetInteractive(true);
        return;
    }
    Array<String> pieces;
    SplitString(pieces, names, ",");
    for (LevelEntity* entity : entities)
    {
        bool named = false;
        if (!entity->GetName().IsEmpty())
            for (const String& piece : pieces)
                if (!piece.IsEmpty() && CompareNoCase(piece, entity->GetName()) == 0)
                    named = true;
        entity->SetInteractive(named);
    }
}

void LevelScriptServices::KickAwayVillagers(const Rect& area)
{
    level.GetCreatures().SetKickAwayRect(area);
    // A copy is walked, so starting an action may change the level's building list. Only buildings
    // that are not operational and still need constructors get the cancel action; their position
    // is not compared with the area.
    for (GridBuilding* standing : std::vector<GridBuilding*>(level.GetBuildings()))
    {
        auto* building = dynamic_cast<Building*>(standing);
        if (building != nullptr && !building->IsOperational() &&
            building->GetConstructorsNeeded() > 0)
            building->StartAction(kCancelAction, false);
    }
    // Every villager in the area walks out of it, except one carrying goods,
    // which is not interrupted.
    LinkOf(level.GetCreatures()).SendOutOf(area);
}

// Applies to every decor entity with this name, ignoring case. One that is not a DecorEntity
// cannot fade, so it is shown or hidden at once and `seconds` has no effect on it.
void LevelScriptServices::FadeDecor(const String& name, bool visible, float seconds)
{
    for (LevelEntity* entity : level.GetEntities())
    {
        if (entity->GetKind() != EntityDecor || CompareNoCase(entity->GetName(), name) != 0)
            continue;
        if (auto* decor = dynamic_cast<DecorEntity*>(entity))
        {
            if (visible)
                decor->FadeIn(seconds);
            else
                decor->FadeOut(seconds);
        }
        else
            entity->SetVisible(visible);
    }
}

// Explicit instantiations: the members of these templates for this class are generated in this
// source file.
template class LevelPartOf<LevelScriptServices>;
template struct LevelPartFace<LevelScriptServices, ScriptFlagsLink>;
