/*
 * Simulates rain or snow with a fixed pool of drops and, under heavy rain, a pool of splashes.
 * Begin resets both pools when the overlay is shown; OnUpdate then moves the splashes, runs the
 * shower schedule and moves the drops. StartShower activates the drops, while EndShower merely
 * clears falling, and the drops retire as they land. Start and Stop override the schedule through
 * forced. OnDraw paints the drops first, then the splashes in runs that keep lines and sprites
 * together.
 */
#include "game/decor/WeatherOverlay.h"

#include "framework/core/Matrix3.h"
#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/ImageData.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/IngameResources.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;
constexpr float kTwoPi = 6.2831853f;
// Splashes start only while more drops than this are falling.
constexpr int kHeavyRain = 150;
// The mask's first byte must reach this for a splash to start there.
constexpr int kMaskThreshold = 50;

// Each drop and ring is scaled about a point of its own. A pushed and popped
// state would hand every one of them to the device alone (a pop finishes the
// batch), some 650 draws a rainy picture; setting the transform back instead
// keeps the very corners the scale gives and lets a run of them go out as one
// batch. The transform the overlay was given comes back at the end, also when
// a draw fails.
class KeptTransform
{
public:
    explicit KeptTransform(Canvas* canvas) : canvas(canvas), transform(canvas->GetTransform()) {}
    ~KeptTransform() { Restore(); }
    // A copy would put the transform back a second time when it was destroyed, perhaps over a
    // later one.
    KeptTransform(const KeptTransform&) = delete;
    KeptTransform& operator=(const KeptTransform&) = delete;

    void Restore() { canvas->SetTransform(transform); }

private:
    Canvas* canvas;
    Matrix3 transform;
};

} // namespace

WeatherOverlay::WeatherOverlay(LevelScreen* level, bool isRain, int densityPercent)
    : level(level), isRain(isRain),
      density(static_cast<float>(std::clamp(densityPercent, 0, 100)) / 100.0f),
      thunderTimer(RandomFloat(10.0f, 20.0f))
{
    SetRect(0.0f, 0.0f, kScreenWidth, kScreenHeight);
    SetHitTestable(false);
}

// The rain loop is lowered when the overlay is hidden: by the time it is
// deleted its level may be half gone.
WeatherOverlay::~WeatherOverlay() = default;

void WeatherOverlay::Start()
{
    // Only the flag changes: the next OnUpdate in which the level does not block updates starts
    // the shower, or Begin does if the overlay is shown first.
    forced = true;
}

void WeatherOverlay::Stop()
{
    forced = false;
    // Ending the shower also draws a length for the next scheduled one, since a forced shower
    // leaves showerLength at zero.
    if (falling)
        EndShower();
}

void WeatherOverlay::OnShow()
{
    Begin();
}

void WeatherOverlay::OnHide()
{
    // The loop is the overlay's to lower; a shower cut off by the level's end
    // must not leave it raised.
    RainSound(false);
}

void WeatherOverlay::Begin()
{
    if (forced)
        falling = true;
    else
        falling = !isRain && density >= 0.5f && RandomInt(2) != 0;
    for (WeatherDrop& drop : drops)
    {
        // Heights from -788 to -20 put the drops above the screen, spread over its full height, so
        // they arrive one after another and not as a sheet.
        drop.y = RandomFloat(0.0f, kScreenHeight) - 788.0f;
        // A drop vanishes at a height of its own, as if it had met the ground there.
        drop.endY = RandomFloat(0.0f, kScreenHeight);
        drop.x = RandomFloat(0.0f, kScreenWidth);
        drop.depth = RandomFloat(0.0f, 0.5f);
        drop.phase = RandomFloat(0.0f, kTwoPi);
        drop.active = falling;
    }
    lane = RandomInt(5);
    wind = RandomFloat(-2.0f, 2.0f);
    nextShower = RandomFloat(5.0f, 10.0f);
    // Thin weather waits longer: at density 0.5 the pause is 10 to 20 seconds. The test avoids
    // dividing by zero.
    if (density > 0.0f)
        nextShower /= density;
    // A forced shower does not count its length down, so zero is harmless while forced is set.
    showerLength = forced ? 0.0f : RandomFloat(40.0f, 70.0f);
    for (RainSplash& splash : splashes)
    {
        splash = RainSplash();
        // Staggered countdowns keep the splashes from starting together.
        splash.countdown = RandomFloat(1.0f, 5.0f);
    }
    if (falling && isRain)
        RainSound(true);
}

int WeatherOverlay::GetActiveDropCount() const
{
    return static_cast<int>(std::count_if(drops.begin(), drops.end(),
                                          [](const WeatherDrop& drop) { return drop.active; }));
}

int WeatherOverlay::GetActiveSplashCount() const
{
    return static_cast<int>(std::count_if(splashes.begin(), splashes.end(),
                                          [](const RainSplash& splash) { return splash.active; }));
}

void WeatherOverlay::RainSound(bool on)
{
    // Comparing with soundRaised pairs raises with lowers, so callers may repeat a request without
    // changing the ambient sound twice.
    if (!isRain || on == soundRaised || level == nullptr)
        return;
    soundRaised = on;
    level->GetSound().ChangeAmbientSound(RainLoop, on);
}

void WeatherOverlay::StartShower()
{
    falling = true;
    nextShower = RandomFloat(5.0f, 10.0f);
    if (density > 0.0f)
        nextShower /= density;
    wind = RandomFloat(-2.0f, 2.0f);
    lane = RandomInt(5);
    RainSound(true);
    for (WeatherDrop& drop : drops)
    {
        // Landed drops are parked at -20 and would come down in one row; they are spread out
        // again. Drops already on the screen keep their place.
        if (drop.y < 0.0f)
            drop.y = RandomFloat(0.0f, kScreenHeight) - 788.0f;
        drop.active = true;
    }
}

void WeatherOverlay::EndShower()
{
    showerLength = RandomFloat(40.0f, 70.0f);
    RainSound(false);
    // The drops stay active here. OnUpdate retires each as it lands, so the shower thins out
    // instead of vanishing.
    falling = false;
}

bool WeatherOverlay::MaskAccepts(int x, int y) const
{
    const ImageData* mask = level != nullptr ? level->GetSound().GetSplashMask() : nullptr;
    // Without a mask splashes may start anywhere; with one, points outside it are refused.
    if (mask == nullptr)
        return true;
    if (x < 0 || y < 0 || x >= mask->width || y >= mask->height)
        return false;
    // Four bytes per pixel, row by row: in a mask 1024 wide, x = 10 and y = 2 give byte 8232. The
    // 64-bit arithmetic keeps a large mask from overflowing.
    const int64_t index = (static_cast<int64_t>(y) * mask->width + x) * 4;
    // Refuses a pixel that a short pixel array does not hold in full.
    if (index + 3 >= mask->pixels.GetCount())
        return false;
    return mask->pixels[static_cast<int>(index)] >= kMaskThreshold;
}

void WeatherOverlay::StartSplash(RainSplash& splash)
{
    int x = static_cast<int>(RandomFloat(1.0f, kScreenWidth - 1.0f));
    int y = static_cast<int>(RandomFloat(1.0f, kScreenHeight - 1.0f));
    if (level != nullptr)
        if (const LevelSquare* square =
                level->GetGrid().GetSquareAt(static_cast<float>(x), static_cast<float>(y)))
            if (const LevelEntity* occupant = square->occupant)
            {
                // Rain lands on the upper half of what stands there.
                const int width = std::max(1, static_cast<int>(occupant->GetWidth()));
                // The minimum of 1 keeps the range for RandomInt from being empty. An occupant 40
                // wide and 50 high moves the splash 0 to 39 right and 0 to 24 down from its
                // corner.
                const int half = std::max(1, static_cast<int>(occupant->GetHeight() / 2));
                x = static_cast<int>(occupant->GetX()) + RandomInt(width);
                y = static_cast<int>(occupant->GetY()) + RandomInt(half);
            }
    // The mask is asked about the final point, after any move onto an occupant.
    if (!MaskAccepts(x, y))
    {
        splash.active = false;
        // A refused point is tried again soon, at another random place, while a finished splash
        // rests for up to 5 seconds.
        splash.countdown = 0.1f;
        return;
    }
    splash.active = true;
    splash.x = x;
    splash.y = y;
    splash.age = 0.0f;
    static constexpr int kDropletsByDraw[] = {1, 2, 3, 0};
    // Zero to three droplets are equally likely; with none the splash is a ring alone.
    splash.dropletCount = kDropletsByDraw[RandomInt(4)];
    for (int i = 0; i < splash.dropletCount; ++i)
    {
        const int angle = static_cast<int>(RandomFloat(45.0f, 135.0f));
        const float speed = Random01() * 45.0f + 10.0f;
        float s = 0.0f;
        float c = 0.0f;
        SinCosDegrees(angle, s, c);
        splash.dropletAt[static_cast<size_t>(i)] = Vector2();
        // y grows downwards, so the minus sends the droplet up. At 90 degrees and speed 30 it
        // starts at (0, -30), and the pull of 100 applied in UpdateSplashes turns it after 0.3 s.
        // Positions are relative to the splash.
        splash.dropletVelocity[static_cast<size_t>(i)] = Vector2(speed * c, -speed * s);
    }
}

void WeatherOverlay::UpdateSplashes(float dt, int activeDrops)
{
    for (RainSplash& splash : splashes)
    {
        // A splash under way plays to its end even when the rain thins; the rain check below
        // concerns new ones.
        if (splash.active)
        {
            splash.age += dt;
            if (splash.age > splash.life)
            {
                splash.active = false;
                splash.countdown = RandomFloat(0.0f, 5.0f);
                continue;
            }
            for (int i = 0; i < splash.dropletCount; ++i)
            {
                Vector2& velocity = splash.dropletVelocity[static_cast<size_t>(i)];
                velocity = velocity + Vector2(0.0f, 100.0f) * dt;
                splash.dropletAt[static_cast<size_t>(i)] =
                    splash.dropletAt[static_cast<size_t>(i)] + velocity * dt;
            }
            continue;
        }
        // In lighter rain the countdowns stand still and resume where they stopped. Snow passes a
        // count of 0, so it starts no splashes.
        if (activeDrops <= kHeavyRain)
            continue;
        splash.countdown -= dt;
        if (splash.countdown <= 0.0f)
            StartSplash(splash);
    }
}

void WeatherOverlay::OnUpdate(float dt)
{
    // Counted before any drop moves or a shower starts, so this frame's splashes go by the
    // previous frame's rain.
    const int activeDrops = isRain ? GetActiveDropCount() : 0;
    UpdateSplashes(dt, activeDrops);
    // Blocked updates hold back only the shower schedule and thunder; splashes and drops keep
    // moving.
    if (level == nullptr || !level->AreUpdatesBlocked())
    {
        if (forced)
        {
            if (!falling)
            {
                StartShower();
                showerLength = 0.0f;
            }
        }
        else if (density <= 0.0f && activeDrops == 0)
            return; // no weather at all: nothing moves
        else if (falling)
        {
            showerLength -= dt;
            if (showerLength <= 0.0f)
                EndShower();
            else if (isRain)
            {
                // The timer runs only during scheduled rain and keeps its remainder between
                // showers.
                thunderTimer -= dt;
                if (thunderTimer <= 0.0f)
                {
                    if (level != nullptr)
                        level->GetServices().PlaySound("Sounds/BackgroundThunder");
                    thunderTimer = RandomFloat(10.0f, 20.0f);
                }
            }
        }
        else
        {
            nextShower -= dt;
            if (nextShower <= 0.0f)
                StartShower();
        }
    }
    // With the factor 20 below, a drop of depth 0 falls 400 units per second as rain and 60 as
    // snow; at depth 0.5 it falls half as fast.
    const float fall = isRain ? 20.0f : 3.0f;
    for (WeatherDrop& drop : drops)
    {
        if (!drop.active)
            continue;
        float sideways = 0.0f;
        float sway = 0.0f;
        // Rain drifts at one slant shared by the shower, chosen by lane. Snow adds a sway of its
        // own to the common wind, wider for flakes of small depth.
        if (isRain)
            sideways = lanes[static_cast<size_t>(lane)];
        else
        {
            sideways = wind;
            float s = 0.0f;
            float c = 0.0f;
            SinCosDegrees(static_cast<int>(drop.phase * 57.2957f), s, c);
            sway = (1.0f - drop.depth) * 2.0f * s;
        }
        drop.x += dt * 20.0f * (sway + sideways);
        drop.y += dt * 20.0f * (1.0f - drop.depth) * fall;
        drop.phase += dt;
        // A landed drop goes back above the screen at a new x, and takes part again only while the
        // shower lasts.
        if (drop.y >= 798.0f || drop.y > drop.endY)
        {
            drop.y = -20.0f;
            drop.x = RandomFloat(0.0f, kScreenWidth);
            drop.active = falling;
        }
        // The drop re-enters 10 units inside the opposite limit, so it is not thrown straight back
        // by the other test.
        if (drop.x <= -30.0f)
            drop.x = 1044.0f;
        else if (drop.x >= 1054.0f)
            drop.x = -20.0f;
    }
}

void WeatherOverlay::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    const Color ambient =
        level != nullptr ? level->GetProperties().GetAmbientColor() : Color::White();
    Bitmap* picture =
        ingameResources.Image(isRain ? IngameResources::RainDrop : IngameResources::Snow);
    if (picture != nullptr)
    {
        const float frameWidth = isRain ? static_cast<float>(picture->GetWidth() / 5)
                                        : static_cast<float>(picture->GetWidth());
        const float height = static_cast<float>(picture->GetHeight());
        // The rain picture holds five frames side by side, in the reverse order of the lanes: lane
        // 0 takes frame 4 and lane 4 frame 0.
        const float frame = isRain ? static_cast<float>(4 - lane) : 0.0f;
        // Its scope ends before the splashes are drawn, because DrawSplashes reads the canvas's
        // transform as the given one.
        KeptTransform kept(canvas);
        for (const WeatherDrop& drop : drops)
        {
            if (!drop.active)
                continue;
            // Without this the scales would multiply from drop to drop.
            kept.Restore();
            canvas->ScaleAround(1.0f - drop.depth, 1.0f - drop.depth, drop.x, drop.y);
            canvas->DrawImagePartColored(Rect(frame * frameWidth, 0.0f, frameWidth, height),
                                         Rect(drop.x, drop.y, frameWidth, height), picture,
                                         ambient);
        }
    }
    Bitmap* ring = ingameResources.Image(IngameResources::CircleRain);
    if (ring != nullptr)
        DrawSplashes(canvas, ring, ambient);
}

void WeatherOverlay::DrawSplashes(Canvas* canvas, Bitmap* ring, Color ambient)
{
    // Each splash is placed where the canvas will put it: its droplets under
    // the transform the overlay was given, its ring scaled about the splash.
    const Matrix3 given = canvas->GetTransform();
    const float halfWidth = static_cast<float>(ring->GetWidth()) / 2.0f;
    const float halfHeight = static_cast<float>(ring->GetHeight()) / 2.0f;
    auto bounds = [&given](Vector2 a, Vector2 b)
    {
        // All four corners are transformed and the extremes taken, since a turning or mirroring
        // transform can make any corner the leftmost or topmost.
        const Vector2 corners[4] = {
            given.TransformPoint(a), given.TransformPoint(Vector2(a.x, b.y)),
            given.TransformPoint(b), given.TransformPoint(Vector2(b.x, a.y))};
        float left = corners[0].x;
        float right = left;
        float top = corners[0].y;
        float bottom = top;
        for (const Vector2& corner : corners)
        {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            top = std::min(top, corner.y);
            bottom = std::max(bottom, corner.y);
        }
        return Rect(left, top, right - left, bottom - top);
    };
    splashRuns.Clear();
    size_t first = 0;
    for (size_t i = 0; i < splashes.size(); ++i)
    {
        const RainSplash& splash = splashes[i];
        if (!splash.active)
            continue;
        const float x = static_cast<float>(splash.x);
        const float y = static_cast<float>(splash.y);
        std::array<Rect, 3> droplets;
        // The clamp keeps the count within the array of three.
        const size_t count = static_cast<size_t>(std::clamp(splash.dropletCount, 0, 3));
        for (size_t k = 0; k < count; ++k)
        {
            const Vector2 at = splash.dropletAt[k];
            droplets[k] = bounds(Vector2(x + at.x, y + at.y), Vector2(x + at.x, y + at.y + 1.0f));
        }
        // Must match the scale in DrawSplashRun, or Join would judge a ring of another size. At
        // half its life the scale is 0.25, so a ring 40 wide covers 10.
        const float scale = splash.age / splash.life / 2.0f;
        const Rect ringBounds = bounds(Vector2(x - halfWidth * scale, y - halfHeight * scale),
                                       Vector2(x + halfWidth * scale, y + halfHeight * scale));
        // Join has already recorded splash i as the start of the next run, so the finished run is
        // drawn without it. If splash 3 of six clashes, the runs are 0 to 2 and 3 to 5.
        if (!splashRuns.Join(std::span<const Rect>(droplets.data(), count), ringBounds))
        {
            DrawSplashRun(canvas, given, ring, ambient, first, i);
            first = i;
        }
    }
    // The last run has no clash to end it, so it is drawn here.
    DrawSplashRun(canvas, given, ring, ambient, first, splashes.size());
}

void WeatherOverlay::DrawSplashRun(Canvas* canvas, const Matrix3& given, Bitmap* ring,
                                   Color ambient, size_t first, size_t end)
{
    const Color droplet(ambient.red, ambient.green, ambient.blue, 150);
    // The droplets are drawn unscaled, the ring about the splash.
    canvas->SetTransform(given);
    // All the droplets go before the first ring; Join has checked that this order does not change
    // the picture.
    for (size_t i = first; i < end; ++i)
    {
        const RainSplash& splash = splashes[i];
        if (!splash.active)
            continue;
        const float x = static_cast<float>(splash.x);
        const float y = static_cast<float>(splash.y);
        for (int k = 0; k < splash.dropletCount; ++k)
        {
            const Vector2 at = splash.dropletAt[static_cast<size_t>(k)];
            canvas->DrawLine(droplet, x + at.x, y + at.y, x + at.x, y + at.y + 1.0f);
        }
    }
    // Taken after the transform was set above, so it restores the given one between rings.
    KeptTransform kept(canvas);
    for (size_t i = first; i < end; ++i)
    {
        const RainSplash& splash = splashes[i];
        if (!splash.active)
            continue;
        kept.Restore();
        const float x = static_cast<float>(splash.x);
        const float y = static_cast<float>(splash.y);
        const float t = splash.age / splash.life;
        int alpha = splash.dropletCount > 0 ? 150 : ambient.alpha;
        // In the second half the ring fades to nothing: t = 0.75 gives alpha 100, t = 1 gives 0.
        if (t > 0.5f)
            alpha = static_cast<int>((1.0f - (t - 0.5f) / 0.5f) * 200.0f);
        // The ring grows from a point to half the picture's size over the splash's life.
        canvas->ScaleAround(t / 2.0f, t / 2.0f, x, y);
        canvas->DrawImageColored(ring,
                                 Color(ambient.red, ambient.green, ambient.blue,
                                       static_cast<uint8_t>(std::clamp(alpha, 0, 255))),
                                 x - static_cast<float>(ring->GetWidth()) / 2.0f,
                                 y - static_cast<float>(ring->GetHeight()) / 2.0f);
    }
}
