/*
 * Flies a flock in coordinates around the swarm's map position. In OnUpdate a butterfly steers
 * towards its target, and reaching it brings a new target or, if it wants to land, a rest; a rest
 * ends by time or by disturbance. One butterfly that wants to land turns the others to landing as
 * they reach their targets. OnAddedToLevel looks up the pictures by kind and direction, and
 * DrawEntity derives the frame, the bob and the shadow from the flight state.
 */
#include "game/decor/ButterflySwarm.h"

#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Animation.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/PropsLibrary.h"
#include "game/decor/Firefly.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/VillagerLink.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kPi = 3.14159265f;
// Pointer and villager distances that make a resting butterfly take off.
constexpr float kPointerFlee = 50.0f;
constexpr float kVillagerFlee = 100.0f;

float Distance(float ax, float ay, float bx, float by)
{
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

} // namespace

ButterflySwarm::ButterflySwarm(int count, int radiusX, int radiusY, int speedMin, int speedMax,
                               float glowPeriod, float glowFloor, const PropDefinition* prop,
                               bool saved)
    : LevelEntity(EntityButterflySwarm), count(std::max(0, count)), halfWidth(radiusX / 2),
      halfHeight(radiusY / 2), glowFloor(glowFloor), glowPeriod(glowPeriod), speedMin(speedMin),
      speedMax(speedMax), prop(prop), saved(saved)
{
    SetInteractive(false);
    SetHitTestable(false);
    butterflies.SetSize(this->count);
    const float w = static_cast<float>(halfWidth);
    const float h = static_cast<float>(halfHeight);
    for (Butterfly& b : butterflies)
    {
        b.heading = Random01() * kPi * 2.0f;
        b.kind = static_cast<int>(std::floor(RandomFloat(0.0f, 2.99f)));
        b.x = RandomFloat(-w, w);
        b.y = RandomFloat(-h, h);
        b.targetX = RandomFloat(-w, w);
        b.targetY = RandomFloat(-w, w);
        b.speed = RandomFloat(static_cast<float>(speedMin), static_cast<float>(speedMax));
        b.flightTime = RandomFloat(0.0f, 5.0f);
        b.wingPhase = RandomFloat(0.0f, 1.0f);
    }
    if (prop != nullptr)
        flightHeight = prop->offsetFlying;
}

// A landing target keeps to the middle half of the height: with a halfHeight of 40 it lies between
// -20 and 20.
void ButterflySwarm::NewTarget(Butterfly& b, bool landing) const
{
    const float w = static_cast<float>(halfWidth);
    const float h = static_cast<float>(halfHeight);
    b.targetX = RandomFloat(-w, w);
    b.targetY = landing ? RandomFloat(-h / 2.0f, h / 2.0f) : RandomFloat(-w, w);
}

bool ButterflySwarm::SomeoneNear(const Butterfly& b) const
{
    if (level == nullptr)
        return false;
    const Vector2 at = mapPosition + Vector2(b.x, b.y);
    return LinkOf(level->GetCreatures()).FindVillagerNear(at, kVillagerFlee, false) != nullptr;
}

void ButterflySwarm::OnUpdate(float dt)
{
    IntPoint mouse(-100000, -100000);
    if (level != nullptr && level->GetServices().GetWidgets() != nullptr)
        mouse = level->GetServices().GetWidgets()->GetMousePosition();
    // wantsToLand stays set through the rest and is cleared at take-off, so a resting butterfly
    // also calls the others down. Reading the flags before the loop makes the answer the same for
    // the whole flock.
    bool anyLanding = false;
    for (const Butterfly& b : butterflies)
        anyLanding = anyLanding || b.wantsToLand;
    for (Butterfly& b : butterflies)
    {
        const float d = Distance(b.x, b.y, b.targetX, b.targetY);
        if (d < 1.0f)
        {
            b.spotX = b.targetX;
            b.spotY = b.targetY;
            NewTarget(b, false);
            b.takingOff = false;
            if (b.wantsToLand)
            {
                b.clock = 0.0f;
                b.flightTime = RandomFloat(4.0f, 7.0f);
                b.resting = 1;
                // Set on landing already, for the flight that follows the rest; the next arrival
                // clears it.
                b.takingOff = true;
            }
            // The resting test leaves out a butterfly that has just landed above. The landing
            // target replaces the flight target picked a moment ago.
            if (b.resting == 0 && (b.flightTime < b.clock || anyLanding))
            {
                b.wantsToLand = true;
                NewTarget(b, true);
            }
        }
        if (b.resting == 0)
        {
            b.targetHeading = firefly::TargetHeading(b.x, b.y, b.targetX, b.targetY, 3.14f);
            // The turn rate grows with the speed, so the tightest circle is 10 units in radius at
            // any speed: at 30 units a second the heading turns 3 radians a second.
            const float turn = dt * b.speed * 0.1f;
            if (b.targetHeading > b.heading)
                b.heading += turn;
            else if (b.targetHeading < b.heading)
                b.heading -= turn;
            float s = 0.0f;
            float c = 0.0f;
            SinCosDegrees(static_cast<int>(b.heading * 57.2957f), s, c);
            b.x += dt * c * b.speed;
            b.y -= dt * s * b.speed;
        }
        const float p = Distance(b.x + mapPosition.x, b.y + mapPosition.y,
                                 static_cast<float>(mouse.x), static_cast<float>(mouse.y));
        b.clock += dt;
        // The villager search comes last, so it runs only for a butterfly at rest that no cheaper
        // test has roused.
        if (b.resting != 0 && (b.flightTime < b.clock || p < kPointerFlee || SomeoneNear(b)))
        {
            b.clock = 0.0f;
            b.flightTime = RandomFloat(7.0f, 10.0f);
            b.resting = 0;
            b.wantsToLand = false;
        }
        // A beat takes about 0.57 seconds in flight and 3.3 at rest.
        b.wingPhase += dt * (b.resting != 0 ? 0.3f : 1.75f);
        if (b.wingPhase > 1.0f)
            b.wingPhase = 0.0f;
    }
}

void ButterflySwarm::OnMoved()
{
    if (level == nullptr)
        return;
    const LevelGrid& grid = level->GetGrid();
    // The last square of the grid serves as the draw point, so the sorting does not depend on
    // where the swarm is.
    AddToDrawLayer(static_cast<float>(grid.GetWidth() - 1),
                   static_cast<float>(grid.GetHeight() - 1), 0, 0.0f, 0.0f);
}

void ButterflySwarm::OnAddedToLevel()
{
    LevelEntity::OnAddedToLevel();
    if (level != nullptr && prop != nullptr)
        if (Animation* animation = level->GetServices().GetDecorAnimation(prop->animation))
            for (int k = 0; k < 3; ++k)
                for (int d = 0; d < 4; ++d)
                {
                    // Wings fill slots 0 to 11 and shadows 12 to 23, so kind 2 in direction 3 uses
                    // 11 and 23. DrawEntity relies on this layout.
                    sequences[static_cast<size_t>(4 * k + d)] =
                        animation->FindSequence(FormatString("0%i/RGB/%i", k + 1, d), true);
                    sequences[static_cast<size_t>(12 + 4 * k + d)] =
                        animation->FindSequence(FormatString("0%i/Shadow/%i", k + 1, d), true);
                }
    OnMoved();
}

void ButterflySwarm::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    const Color ambient = level->GetProperties().GetAmbientColor();
    for (const Butterfly& b : butterflies)
    {
        float a = b.heading * 57.2957f - 30.0f;
        if (a < 0.0f)
            a += 360.0f;
        // The quarter turns are shifted by 30 degrees: a heading of 0 becomes 330, rounds up to 4
        // and wraps to 0, while one of 2 radians, about 115 degrees, gives 1.
        const int direction = static_cast<int>(std::ceil(a / 90.0f)) % 4;
        const size_t index = static_cast<size_t>(4 * std::clamp(b.kind, 0, 2) + direction);
        AnimationSequence* wings = sequences[index];
        AnimationSequence* shadow = sequences[12 + index];
        // A prop without all its pictures shows nothing of that butterfly.
        if (wings == nullptr || wings->frames.GetCount() == 0)
            continue;
        const int frames = wings->frames.GetCount();
        const int frame = std::clamp(static_cast<int>((frames - 1) * b.wingPhase), 0, frames - 1);
        const float toTarget = Distance(b.x, b.y, b.targetX, b.targetY);
        const float toSpot = Distance(b.x, b.y, b.spotX, b.spotY);
        float bob = 0.0f;
        float shadowOffset = 0.0f;
        if (b.resting == 0)
        {
            const float amplitude = flightHeight * b.speed / 30.0f;
            // Taking the angle from the wing frame ties the bob to the beat; a single frame would
            // divide by zero and gets 0.
            const float u =
                frames > 1 ? static_cast<float>(frame) / (frames - 1) * 2.0f * kPi : 0.0f;
            if (b.kind == 0)
                bob = (std::cos(u) + 1.0f) * amplitude / 2.0f;
            else if (b.kind == 1)
                bob = (std::cos(u + kPi / 2.0f) + 1.0f) * amplitude / 2.0f;
            else
                bob = -std::sin(u + kPi / 2.0f) * amplitude / 2.0f;
            // The bob shrinks within 8 units of either end, to half at 4, so the butterfly does
            // not jump when it comes to rest.
            if (toTarget < 8.0f)
                bob *= toTarget / 8.0f;
            if (toSpot < 8.0f)
                bob *= toSpot / 8.0f;
            shadowOffset = 25.0f;
            // The shadow closes in only when landing or taking off; at a target passed in the air
            // it keeps its 25 units.
            if (b.wantsToLand && toTarget < 8.0f)
                shadowOffset *= toTarget / 8.0f;
            if (b.takingOff && toSpot < 8.0f)
                shadowOffset *= toSpot / 8.0f;
        }
        const float x = b.x + hotspot.x;
        const float y = b.y + hotspot.y;
        if (shadow != nullptr && frame < shadow->frames.GetCount())
            shadow->frames[frame].Draw(canvas, x - 6.0f, y + shadowOffset - 6.0f,
                                       Color(ambient.red, ambient.green, ambient.blue, 100));
        wings->frames[frame].Draw(canvas, x, y + bob, ambient);
    }
}
