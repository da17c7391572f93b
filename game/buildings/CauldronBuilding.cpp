/*
 * Runs the cauldron as a building with scenery of its own: coals, a pot, bowls, bowl props and a
 * dummy building on the squares beside it. Finishing a placement clears what an earlier one left,
 * sets out the decor and gives the dummy its squares; leaving the level undoes both. Each update
 * advances the pot's animation phase, moves the fill level towards full or empty and hides the
 * bowls in use. Drawing reads that state, so the coals fade with the fill level while the pot
 * changes sequence as soon as the food check changes.
 */
#include "game/buildings/CauldronBuilding.h"

#include "framework/core/Log.h"
#include "framework/core/MathUtils.h"
#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/PropsLibrary.h"
#include "game/app/resources/IngameResources.h"
#include "game/decor/DecorEntity.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/level/VillagerLink.h"
#include "game/level/Worker.h"

#include <algorithm>
#include <cmath>

DEFINE_OBJECT_TYPE(CauldronBuilding, Building, nullptr);

namespace
{
// The snow set of bowl props stands on levels of this decor setting.
constexpr int kSnowDecor = 2;
// DrawEntity divides the remaining shudder time by this, so a shudder should last no longer: a
// larger timer would make t negative and shrink the pot.
constexpr float kBounceTime = 0.4f;
// Share of the sequence's own speed: at 0.6 a two-second sequence takes about 3.3 seconds.
constexpr float kPotSpeed = 0.6f;

// One index runs through all these tables and the eating places: bowl i, its prop and the villager
// at place i belong together, so reorder them together.
const char* const kBowls[CauldronBuilding::BowlCount] = {
    "Desert.Misc.CauldronBowl.01", "Desert.Misc.CauldronBowl.02", "Desert.Misc.CauldronBowl.03"};
const char* const kBowlProps[CauldronBuilding::BowlCount] = {"Desert.Misc.CauldronBowlProp.01",
                                                             "Desert.Misc.CauldronBowlProp.02",
                                                             "Desert.Misc.CauldronBowlProp.03"};
const char* const kSnowBowlProps[CauldronBuilding::BowlCount] = {
    "Desert.Misc.CauldronBowlPropSnow.01", "Desert.Misc.CauldronBowlPropSnow.02",
    "Desert.Misc.CauldronBowlPropSnow.03"};
// Grid offsets from the anchor square.
constexpr float kBowlPropPlaces[CauldronBuilding::BowlCount][2] = {
    {-0.85f, -0.37f}, {0.66f, -0.7f}, {-0.63f, 0.37f}};
// The bowls stand a little off their props, by at most 0.3 of a square on either axis.
constexpr float kBowlPlaces[CauldronBuilding::BowlCount][2] = {
    {-0.55f, -0.27f}, {0.86f, -0.5f}, {-0.5f, 0.47f}};

bool IsEating(const Worker* villager)
{
    // The plan is checked first, so the current action is asked only of a villager that has a
    // plan.
    return villager != nullptr && villager->HasPlan() &&
           villager->GetCurrentAction() == StovikAction::Eat;
}
} // namespace

// ---- the cauldron

CauldronBuilding::CauldronBuilding() : Building(BuildingType::Cauldron)
{
    // Coals are scattered once by a random angle and radius inside an ellipse of 19 by 13, then
    // cut to whole pixels. The radius is uniform, so they crowd towards the middle.
    for (int i = 0; i < CoalCount; ++i)
    {
        Coal coal;
        coal.frame = RandomInt(6);
        coal.phase = Random01();
        // Degrees per second for the glow's sine: 150 gives a pulse of 2.4 seconds, 250 one of
        // 1.44. With the random phase this keeps the coals out of step.
        coal.speed = RandomFloat(150.0f, 250.0f);
        const float a = RandomFloat(0.0f, 6.28f);
        const float r = Random01();
        coal.x = std::trunc(std::cos(a) * r * 19.0f);
        coal.y = std::trunc(std::sin(a) * r * 13.0f);
        coals.Add(coal);
    }
    // Made once and kept by the cauldron through every placement; the level only borrows it.
    dummy = std::make_unique<Building>(BuildingType::CauldronDummy);
}

CauldronBuilding::~CauldronBuilding()
{
    // Squares point at the dummy by raw pointer, so they must let go before the dummy member is
    // destroyed.
    ReleaseDummySquares();
}

bool CauldronBuilding::HasFood() const
{
    // Resource 0 has to cover a whole HumanGluttony; an amount just below it counts as no food
    // unless a worker is there.
    return (level != nullptr &&
            level->GetEconomy().GetResourceAmount(0) >= Balance::HumanGluttony) ||
           CountWorkers(false) > 0;
}

void CauldronBuilding::FindSequences()
{
    if (sequencesLooked || level == nullptr)
        return;
    // Set before the search, so a missing animation is looked for once and not on every update.
    // Without a level the flag stays clear and a later call can still search.
    sequencesLooked = true;
    // The pot is loaded with the in-game pictures, which the common lookup
    // does not search; a level made without them still finds it by name.
    Animation* pot = ingameResources.Anim(IngameResources::Cauldron);
    if (pot == nullptr)
        pot = level->GetServices().GetAnimation("Animation/Items/Cauldron");
    // Both sequences stay null here, and DrawPot then draws nothing.
    if (pot == nullptr)
        return;
    fullSequence = pot->FindSequence("Full", true);
    emptySequence = pot->FindSequence("Empty", true);
}

DecorEntity* CauldronBuilding::AddProp(const char* name, float column, float row)
{
    const PropDefinition* definition = FindProp(name);
    // A missing definition only gets a warning; the entity is still made from the null definition.
    if (definition == nullptr)
        LogPrintf("warning: the cauldron prop %s is not defined\n", name);
    auto* prop = new DecorEntity(definition);
    prop->SetNotSaved(true);
    level->AddEntity(prop);
    // The column and row may be fractions: an anchor at column 5 with offset -0.85 gives 4.15. The
    // result is rounded to whole pixels.
    prop->SetMapPosition(level->GetGrid().GridToScreen(column, row).Rounded());
    return prop;
}

void CauldronBuilding::RemoveProps()
{
    for (int i = 0; i < BowlCount; ++i)
    {
        if (level != nullptr)
        {
            level->RemoveEntity(bowls[i], true);
            level->RemoveEntity(bowlProps[i], true);
        }
        // Cleared even without a level, so no later update touches a bowl that has been taken
        // away.
        bowls[i] = nullptr;
        bowlProps[i] = nullptr;
    }
}

void CauldronBuilding::ReleaseDummySquares()
{
    for (LevelSquare*& square : dummySquares)
    {
        // A square the dummy no longer holds keeps what took it since.
        if (square != nullptr && square->building == dummy.get())
        {
            // Clearing the owner and the buildable flag go together, as both were set when the
            // dummy took the square.
            square->building = nullptr;
            square->buildable = true;
        }
        square = nullptr;
    }
}

void CauldronBuilding::OnPlacementFinished()
{
    LevelSquare* anchor = GetAnchorSquare();
    if (level == nullptr || anchor == nullptr)
        return;
    const float c = static_cast<float>(anchor->column);
    const float r = static_cast<float>(anchor->row);
    // Placed again (a restore, a move): the old set goes first.
    RemoveProps();
    // This also empties dummySquares, so a square skipped further down leaves a null entry and not
    // one from the last placement.
    ReleaseDummySquares();
    const char* const* propNames =
        level->GetProperties().GetDecorSetting() == kSnowDecor ? kSnowBowlProps : kBowlProps;
    for (int i = 0; i < BowlCount; ++i)
        bowlProps[i] = AddProp(propNames[i], c + kBowlPropPlaces[i][0], r + kBowlPropPlaces[i][1]);
    for (int i = 0; i < BowlCount; ++i)
        bowls[i] = AddProp(kBowls[i], c + kBowlPlaces[i][0], r + kBowlPlaces[i][1]);

    // The dummy takes the squares beside the pot and then leaves every list
    // of the level: it is never drawn, updated or counted.
    // A footprint wider than the pot's square keeps its own squares: the
    // dummy taking one of them would take the cauldron off the map.
    LevelGrid& grid = level->GetGrid();
    // Stays true only if every square under the dummy's footprint, counted from one column and one
    // row before the anchor, exists and is not the cauldron's own. One failure rules out the
    // regular placement.
    bool clear = true;
    for (int dx = 0; dx < dummy->GetFootprintWidth(); ++dx)
        for (int dy = 0; dy < dummy->GetFootprintHeight(); ++dy)
        {
            const LevelSquare* square =
                grid.FindSquare(anchor->column - 1 + dx, anchor->row - 1 + dy);
            clear = clear && square != nullptr && square->building != this;
        }
    level->AddEntity(dummy.get());
    if (clear && dummy->PlaceAt(anchor->column - 1, anchor->row - 1))
        dummy->FinishPlacement();
    // The flag is false, unlike in RemoveProps, because the unique_ptr still owns the dummy.
    level->RemoveEntity(dummy.get(), false);
    // These two squares are claimed by hand whether or not the regular placement ran. For an
    // anchor at (5, 5) they are (5, 4) and (4, 5).
    const IntPoint beside[2] = {{anchor->column, anchor->row - 1},
                                {anchor->column - 1, anchor->row}};
    for (int i = 0; i < 2; ++i)
    {
        LevelSquare* square = grid.FindSquare(beside[i].x, beside[i].y);
        // Off the map or under the cauldron itself: nothing to take.
        if (square == nullptr || square->building == this)
            continue;
        square->buildable = false;
        square->building = dummy.get();
        dummySquares[i] = square;
    }
}

void CauldronBuilding::OnRemovedFromLevel()
{
    // The props are taken off through the level pointer, so this runs before the base class
    // handles the removal.
    RemoveProps();
    ReleaseDummySquares();
    Building::OnRemovedFromLevel();
}

void CauldronBuilding::OnUpdate(float dt)
{
    Building::OnUpdate(dt);
    if (level == nullptr)
        return;
    FindSequences();
    // Guards the divisions below against a sequence with no frames or no speed.
    if (fullSequence != nullptr && fullSequence->frames.GetCount() > 0 && fullSequence->fps > 0)
    {
        // Length in seconds: 30 frames at 15 a second last 2, so the phase gains 0.6 / 2 = 0.3
        // each second.
        const float length = static_cast<float>(fullSequence->frames.GetCount()) /
                             static_cast<float>(fullSequence->fps);
        float phase = GetAnimTime() + dt * kPotSpeed / length;
        if (phase > 1.0f)
            phase -= 1.0f;
        SetAnimTime(phase);
    }
    // The pot empties and fills over one second.
    const bool enough = HasFood();
    // Only one branch can run, and the clamps keep fill within 0 and 1 however long the frame was.
    if (fill > 0.0f && !enough)
        fill = std::max(fill - dt, 0.0f);
    else if (fill < 1.0f && enough)
        fill = std::min(fill + dt, 1.0f);

    // A villager eating at a place holds that place's bowl.
    const VillagerLink& villagers = LinkOf(level->GetCreatures());
    for (int i = 0; i < BowlCount; ++i)
    {
        DecorEntity* bowl = bowls[i];
        if (bowl == nullptr)
            continue;
        const bool eating = IsEating(villagers.GetEatingPlace(i));
        // Visibility is touched only when it has to change.
        if (bowl->IsVisible() && eating)
            bowl->SetVisible(false);
        else if (!bowl->IsVisible() && !eating)
            bowl->SetVisible(true);
    }
}

void CauldronBuilding::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    Building::DrawEntity(canvas);
    const float timer = GetShudderTime();
    const bool bounce = timer > 0.0f;
    if (bounce)
    {
        // t runs from 0 to 1 as the timer runs out, and 4t - 4t² rises from 0 to 1 and back. With
        // 0.2 seconds left t is 0.5, the scale peaks at 1.05 and about 100 is added to each colour
        // channel.
        const float t = 1.0f - timer / kBounceTime;
        const float s = 1.0f + 0.05f * (4.0f * t - 4.0f * t * t);
        const int b = static_cast<int>(std::trunc((s - 1.0f) / 0.05f * 100.0f));
        canvas->PushState();
        canvas->SetSecondaryColor(Color(b, b, b, 255));
        canvas->SetColorMode(ColorModeAddSecondary);
        // Scaling around the middle of the bottom edge keeps the pot on the ground while it
        // swells.
        canvas->ScaleAround(s, s, rect.w / 2.0f, rect.h);
    }
    DrawCoals(canvas);
    DrawPot(canvas);
    if (bounce)
    {
        // Matches the push above under the same condition; the two must stay paired.
        canvas->SetColorMode(ColorModeModulate);
        canvas->PopState();
    }
}

void CauldronBuilding::DrawCoals(Canvas* canvas)
{
    Bitmap* picture = level->GetServices().GetImage("Images/Particles/CauldronCoals");
    if (picture == nullptr)
        return;
    CanvasStateGuard guard(canvas);
    // The coals set their own colour mode, so the bounce's added brightness does not reach them.
    canvas->SetSecondaryColor(Color::White());
    canvas->SetColorMode(ColorModeModulate);
    canvas->SetBlendMode(BlendAdditive);
    const float now = level->GetClocks().GetTotalTime();
    for (const Coal& coal : coals)
    {
        float sine = 0.0f;
        float cosine = 0.0f;
        SinCosDegrees(static_cast<int>(std::trunc((now + coal.phase) * coal.speed)), sine, cosine);
        // At full fill the brightness swings from about 51 to 255, with 153 at sine 0. Blending is
        // additive, so at fill 0 the coals are black and add nothing.
        const int g =
            static_cast<int>(std::trunc(Lerp(0.2f, 1.0f, (sine + 1.0f) / 2.0f) * fill * 255.0f));
        // The strip holds cells of 9 by 9: frame 3 starts at x 27. Taking 4 off the target
        // position centres the cell on the coal.
        canvas->DrawImagePartColored(
            Rect(static_cast<float>(coal.frame) * 9.0f, 0.0f, 9.0f, 9.0f),
            Rect(hotspot.x + coal.x - 4.0f, hotspot.y + coal.y - 4.0f, 9.0f, 9.0f), picture,
            Color(g, g, g, 255));
    }
}

void CauldronBuilding::DrawPot(Canvas* canvas)
{
    // Both sequences share the one phase, so the switch keeps the relative place in the loop.
    AnimationSequence* sequence = HasFood() ? fullSequence : emptySequence;
    if (sequence == nullptr || sequence->frames.GetCount() == 0)
        return;
    const int count = sequence->frames.GetCount();
    int index = static_cast<int>(std::trunc(GetAnimTime() * static_cast<float>(count)));
    // A phase of exactly 1 gives an index equal to count, which is past the end; it falls back to
    // the first frame.
    if (index < 0 || index >= count)
        index = 0;
    sequence->frames[index].Draw(canvas, hotspot.x, hotspot.y,
                                 level->GetProperties().GetAmbientColorLight());
}
