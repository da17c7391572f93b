/*
 * Runs a firework show as a list of bursts, each a set of dots that fly out from one centre and
 * fade. Update counts down to the next burst, adds it through AddBurst, then ages the bursts and
 * places their dots; Draw paints what the last Update left. Dot positions are computed in Update
 * alone, so a new burst must pass through it before it can be drawn.
 */
#include "game/decor/FireworksEffect.h"

#include "framework/core/MathUtils.h"
#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"

void FireworksEffect::Reset()
{
    // A countdown of zero makes the next Update start a burst at once.
    countdown = 0;
    bursts.RemoveAll();
}

void FireworksEffect::AddBurst()
{
    FireworkBurst burst;
    burst.x = RandomFloat(30, 994);
    burst.y = RandomFloat(30, 738);
    burst.t = 0;
    burst.dots.SetSize(kDotCount);
    for (int i = 0; i < kDotCount; ++i)
    {
        FireworkDot& dot = burst.dots[i];
        SinCosDegrees(static_cast<int>(RandomFloat(0, 360)), dot.sin, dot.cos);
        // The final radii are spread evenly: 20 for the first dot, 110 for dot 40, 197.75 for the
        // last.
        dot.maxRadius = 20 + 180 * static_cast<float>(i) / kDotCount;
    }
    // Three components that add up to a bright colour, each 50 to 255, in
    // one of three orders.
    int total = static_cast<int>(RandomFloat(355, 765));
    // The lower bound leaves at most 510 for the other two components. A total of 600 puts c1
    // between 90 and 255; with c1 at 200, c2 is drawn from 145 to 255, and 250 there leaves c3
    // with 150.
    const int c1 = static_cast<int>(RandomFloat(static_cast<float>(Max(50, total - 510)), 255));
    total -= c1;
    const int c2 = static_cast<int>(RandomFloat(static_cast<float>(Max(50, total - 255)),
                                                static_cast<float>(Min(255, total - 50))));
    total -= c2;
    const int c3 = Clamp(total, 50, 255);
    switch (RandomInt(3))
    {
    case 0:
        burst.color = Color(c1, c2, c3, 255);
        break;
    case 1:
        burst.color = Color(c2, c3, c1, 255);
        break;
    default:
        burst.color = Color(c3, c1, c2, 255);
        break;
    }
    bursts.Add(burst);
}

void FireworksEffect::Update(float dt)
{
    countdown -= dt;
    if (countdown <= 0)
    {
        countdown = RandomFloat(0.2f, 1);
        AddBurst();
    }
    // Backwards, so that removing a burst does not skip another one.
    for (int i = bursts.GetCount() - 1; i >= 0; --i)
    {
        FireworkBurst& burst = bursts[i];
        burst.t += dt;
        if (burst.t >= 1)
        {
            bursts.RemoveAt(i);
            continue;
        }
        float sine = 0;
        float cosine = 0;
        // A quarter sine wave: quick at first, then easing out. At half time (45 degrees) a dot
        // has covered about 71 percent of its final radius.
        SinCosDegrees(static_cast<int>(burst.t * 90), sine, cosine);
        for (FireworkDot& dot : burst.dots)
        {
            dot.radius = dot.maxRadius * sine;
            dot.x = burst.x + dot.radius * dot.cos;
            dot.y = burst.y + dot.radius * dot.sin;
        }
    }
}

void FireworksEffect::Draw(Canvas& canvas)
{
    for (const FireworkBurst& burst : bursts)
    {
        // At t 0.75 k is 0.5. The dots fade through their alpha, the additive glow by darkening
        // its colour.
        const float k = burst.t > 0.5f ? 1 - (burst.t - 0.5f) * 2 : 1.0f;
        const Color dotColor(burst.color, static_cast<int>(burst.color.alpha * k));
        const Color glowColor(static_cast<int>(burst.color.red * k),
                              static_cast<int>(burst.color.green * k),
                              static_cast<int>(burst.color.blue * k), burst.color.alpha);
        if (dotImage != nullptr)
            for (const FireworkDot& dot : burst.dots)
                canvas.DrawImageColored(dotImage, dotColor, dot.x, dot.y);
        if (glowImage == nullptr)
            continue;
        CanvasStateGuard guard(&canvas);
        canvas.SetBlendMode(BlendAdditive);
        for (const FireworkDot& dot : burst.dots)
            canvas.DrawImageColored(glowImage, glowColor, dot.x, dot.y);
    }
}
