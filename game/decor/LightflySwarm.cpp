/*
 * Simulates a swarm of flies that steer towards random targets inside a box and hurry off when the
 * cursor comes close. The constructor scatters the flies, OnUpdate picks targets, turns and moves
 * each fly, and DrawEntity passes the result to the drawing shared with other swarms. Fly
 * positions are local to the entity, so its own position is added just for the cursor test.
 */
#include "game/decor/LightflySwarm.h"

#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/IngameResources.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kPi = 3.14f;

float Distance(float ax, float ay, float bx, float by)
{
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

} // namespace

LightflySwarm::LightflySwarm(int count, int width, int height, int speedMin, int speedMax,
                             float glowPeriod, float glowFloor)
    : LevelEntity(EntityLightflySwarm), count(std::max(0, count)), width(std::max(1, width)),
      height(std::max(1, height)), glowFloor(glowFloor), glowPeriod(glowPeriod), speedMin(speedMin),
      speedMax(speedMax)
{
    // The entity takes no part in mouse picking; OnUpdate measures the distance to the cursor
    // itself.
    SetInteractive(false);
    SetHitTestable(false);
    SetSize(static_cast<float>(this->width), static_cast<float>(this->height));
    // The members are used from here on, not the parameters of the same name: they are clamped, so
    // the random ranges are at least 1 wide.
    flies.SetSize(this->count);
    for (Firefly& fly : flies)
    {
        fly.heading = static_cast<float>(RandomInt(6));
        fly.frame = RandomInt(firefly::FrameCount);
        fly.x = static_cast<float>(RandomInt(this->width));
        fly.y = static_cast<float>(RandomInt(this->height));
        fly.targetX = static_cast<float>(RandomInt(this->width));
        fly.targetY = static_cast<float>(RandomInt(this->height));
        fly.glowClock = static_cast<float>(RandomInt(100));
        fly.speed = RandomFloat(static_cast<float>(speedMin), static_cast<float>(speedMax)) / 50.0f;
    }
}

void LightflySwarm::OnUpdate(float dt)
{
    // Without a level the cursor counts as far away, so no fly is touched.
    IntPoint mouse(-100000, -100000);
    if (level != nullptr)
        mouse = level->GetServices().GetCursorPosition(false);
    for (Firefly& fly : flies)
    {
        const float d = Distance(fly.x, fly.y, fly.targetX, fly.targetY);
        const float m = Distance(fly.x + GetX(), fly.y + GetY(), static_cast<float>(mouse.x),
                                 static_cast<float>(mouse.y));
        if (d < 10.0f)
        {
            fly.targetX = static_cast<float>(RandomInt(width));
            fly.targetY = static_cast<float>(RandomInt(height));
        }
        // Tested after the arrival check, so a touch overrides a target just chosen. In a box 400
        // wide the new targetX lies between -100 and 500.
        if (m < 25.0f)
        {
            // Touched: off towards the middle, maybe beyond the box.
            fly.targetX =
                static_cast<float>(width / 2) + RandomFloat(-0.75f * width, 0.75f * width);
            fly.targetY =
                static_cast<float>(height / 2) + RandomFloat(-0.75f * height, 0.75f * height);
        }
        fly.targetHeading = firefly::TargetHeading(fly.x, fly.y, fly.targetX, fly.targetY, kPi);
        // Close to straight up, the heading snaps to it instead of turning step by step.
        if (std::fabs(fly.targetHeading - 1.57f) < 0.2f)
            fly.heading = 1.57f;
        const float turn = dt * fly.speed * 0.07f * 70.0f;
        if (fly.targetHeading > fly.heading)
            fly.heading += turn;
        else if (fly.targetHeading < fly.heading)
            fly.heading -= turn;
        // Flies far from their target move faster: at speed 1 a distance of 240 gives 140 units a
        // second, and below 60 it stays at 35.
        const float f = std::max(0.5f, d / 120.0f);
        float s = 0.0f;
        float c = 0.0f;
        SinCosDegrees(static_cast<int>(fly.heading * 57.2957f), s, c);
        fly.x += dt * fly.speed * c * f * 70.0f;
        // Headings count upwards while y grows downwards, hence the minus.
        fly.y -= dt * fly.speed * s * f * 70.0f;
        fly.glowClock += dt;
    }
}

void LightflySwarm::OnMoved()
{
    // A move before the entity has a level cannot pick a draw layer; OnAddedToLevel repeats the
    // call once there is one.
    if (level == nullptr)
        return;
    // Over everything else of the ground layer.
    const LevelGrid& grid = level->GetGrid();
    AddToDrawLayer(static_cast<float>(grid.GetWidth() - 1),
                   static_cast<float>(grid.GetHeight() - 1), 0, 0.0f, 0.0f);
}

void LightflySwarm::OnAddedToLevel()
{
    LevelEntity::OnAddedToLevel();
    OnMoved();
}

void LightflySwarm::DrawEntity(Canvas* canvas)
{
    firefly::DrawSwarm(canvas, ingameResources.Image(IngameResources::LightBug), flies, glowPeriod,
                       glowFloor);
}
