// What level scripts steer on the running level: the script's pause, its
// flags, level and entity variables, which entities react to the player, the
// level command, the kick-away rectangle and the list of scripted characters.
#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/BuildingType.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ValueParsers.h"
#include "game/buildings/Building.h"
#include "game/decor/DecorEntity.h"
#include "game/level/EntityLists.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelScreen.h"
#include "game/level/ScriptCharacterLink.h"
#include "game/level/StovikCodes.h"
#include "game/level/VillagerLink.h"

#include <algorithm>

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

// Sets the pause flag and makes the hint overlay hit-testable for as long as the pause lasts. The
// band choice is written to both kept.pauseValue and pauseLetterbox, so keep the two equal.
void LevelScreen::PauseGame(bool showBand)
{
    scriptPaused = true;
    if (hintOverlay != nullptr)
        hintOverlay->SetHitTestable(true);
    kept.pauseValue = showBand;
    pauseLetterbox = showBand;
}

// Undoes the flag and the overlay's hit testing only; the band choice of the last PauseGame stays
// as it was.
void LevelScreen::ResumeGame()
{
    scriptPaused = false;
    if (hintOverlay != nullptr)
        hintOverlay->SetHitTestable(false);
}

// BeginStarvation, in any letter case, is the one command known here; other text is ignored
// without a log line.
void LevelScreen::ExecuteLevelCommand(const WString& command)
{
    if (!SameWide(command, u"BeginStarvation"))
        return;
    LinkOf(*creatures).BeginStarvation();
}

// Names need not be unique: each entity whose name matches, ignoring case, takes the value, and
// "All" also reaches entities without a name.
void LevelScreen::SetEntityVar(const String& entityName, const String& variable,
                               const WString& value)
{
    if (entityName.IsEmpty() || variable.IsEmpty())
        return;
    const String text = WideToNarrow(value);
    const bool all = Same(entityName, "All");
    // An entity may leave the level or bring others while it takes the value.
    for (LevelEntity* entity : std::vector<LevelEntity*>(entities))
    {
        // The search compares pointers only, so an entity that left since the copy was made is
        // skipped before it is dereferenced. One that joins during the loop is not in the copy and
        // does not get the value.
        if (std::find(entities.begin(), entities.end(), entity) == entities.end())
            continue;
        if (all ||
            (!entity->GetName().IsEmpty() && CompareNoCase(entity->GetName(), entityName) == 0))
            entity->SetVariable(variable, text);
    }
}

// Removes every copy of the flag, and does nothing if it is absent. Only the argument is lowered
// here, so the list must hold its names in lower case, as HasFlag expects too.
void LevelScreen::UnsetFlag(const String& name)
{
    const String lower = name.ToLower();
    scriptFlags.erase(std::remove(scriptFlags.begin(), scriptFlags.end(), lower),
                      scriptFlags.end());
}

bool LevelScreen::HasFlag(const String& name) const
{
    const String lower = name.ToLower();
    return std::find(scriptFlags.begin(), scriptFlags.end(), lower) != scriptFlags.end();
}

void LevelScreen::SetLevelVar(const WString& name, const WString& value)
{
    if (SameWide(name, u"MaxUpgradeLevel"))
        maxUpgradeLevel = WideToInt(value);
    else if (SameWide(name, u"CanDemolishBuildings"))
        canDemolishBuildings = ParseBool(value);
    else if (SameWide(name, u"CanCancelConstruction"))
        kept.canCancelConstruction = ParseBool(value);
    else if (SameWide(name, u"AllowDropCreaturesTo"))
    {
        // "Any" is kept as an empty string, and the creatures' filter is fed from the kept value,
        // so the two agree.
        kept.allowDropCreaturesTo = SameWide(value, u"Any") ? WString() : value;
        LinkOf(*creatures).SetCreatureDropFilter(WideToNarrow(kept.allowDropCreaturesTo));
    }
    else if (SameWide(name, u"Precipitations"))
        SetPrecipitations(ParseBool(value));
    else if (SameWide(name, u"DoNotCompleteLevel"))
        kept.doNotCompleteLevel = ParseBool(value);
    else if (SameWide(name, u"HumansCanWish"))
    {
        SetVillagersCanWish(ParseBool(value));
    }
}

// An empty list changes nothing, while any other list is exclusive: with "A,B", entities A and B
// react and all the rest, unnamed ones included, stop reacting. "All" counts only when it is the
// whole text.
void LevelScreen::SetInteractiveEntities(const String& names)
{
    if (names.IsEmpty())
        return;
    if (Same(names, "All"))
    {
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

void LevelScreen::KickAwayVillagers(const Rect& area)
{
    kickAwayRect = area;
    // Walks a copy, because cancelling a site may change the list of buildings. Only sites that
    // are not operational and still need constructors are cancelled.
    for (GridBuilding* standing : std::vector<GridBuilding*>(buildings))
    {
        auto* building = dynamic_cast<Building*>(standing);
        if (building != nullptr && !building->IsOperational() &&
            building->GetConstructorsNeeded() > 0)
            building->StartAction(kCancelAction, false);
    }
    // Every villager in the area walks out of it, except one carrying goods,
    // which is not interrupted.
    LinkOf(*creatures).SendOutOf(area);
}

// Decor made as a DecorEntity fades over the given time; other entities of the decor kind switch
// at once and ignore the seconds.
void LevelScreen::FadeDecor(const String& name, bool visible, float seconds)
{
    for (LevelEntity* entity : entities)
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

void LevelScreen::ShowNpcPopup(const String& character, int kind)
{
    LinkOf(GetNpcs()).ShowPopup(character, kind);
}
