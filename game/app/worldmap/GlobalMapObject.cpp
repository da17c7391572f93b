/*
 * Moves and draws the ornaments and fog sprites of the world map. The constructor turns a name
 * into a kind and picks random starting values, OnShow fetches the animation or wave the kind
 * needs, and then OnUpdate advances timers and position while OnDraw chooses the drawing by kind.
 * The drawing reads phase, pause and fadeTime as OnUpdate left them; wrapWidth goes the other way,
 * from DrawAnimated to OnUpdate. Positions stay in map coordinates, and the scroll comes off when
 * drawing, or in OnUpdate for the coast wave's child widget.
 */
#include "game/app/worldmap/GlobalMapObject.h"

#include "framework/core/IntPoint.h"
#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Material.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/decor/WaveWidget.h"

#include <cmath>

namespace
{
// A name's place in this list is its kind's number, so the order must follow GlobalMapObjectKind
// and the loop bound in KindFromName must follow the length.
const char* const KindNames[] = {"Seagull",   "FlyingFish", "Cloud",   "Tree",
                                 "Waterfall", "FogWar",     "SunBeam", "CoastWave"};

AnimationSequence* FindSequenceOrFirst(Animation* animation, const char* name)
{
    if (AnimationSequence* found = animation->FindSequence(name, false))
        return found;
    return animation->sequences.GetCount() > 0 ? animation->sequences[0] : nullptr;
}

// Maps a phase to a frame: with 8 frames, 0.5 gives 4, while 1 gives 8, which is past the end and
// becomes 0. An empty sequence gives 0 too, so callers check the frame count first.
int FrameIndex(const AnimationSequence* sequence, float phase)
{
    const int count = sequence->frames.GetCount();
    const int index = static_cast<int>(static_cast<float>(count) * phase);
    return (index >= count || index < 0) ? 0 : index;
}
} // namespace

int32_t GlobalMapObject::KindFromName(const String& name)
{
    for (int32_t kind = 0; kind < 8; ++kind)
        if (name == KindNames[kind])
            return kind;
    return -1;
}

GlobalMapObject::GlobalMapObject(GlobalMapScreen& map, const String& name,
                                 const IntPoint& mapPosition, float speed, const Rect& spawnRect,
                                 float rotation, float scale)
    : position(Vector2(mapPosition)), name(name), speed(speed), spawnRect(spawnRect),
      rotation(rotation), scale(scale), map(map)
{
    SetHitTestable(false);
    direction = Random01() < 0.5f ? -1 : 1;
    kind = KindFromName(name);
    movesLeft = Random01() > 0.5f;
    phase = Random01();
    // A random clock keeps objects of one kind from swaying or shining in step.
    clock = RandomFloat(0, 100);

    position.x += Random01() * spawnRect.w;
    position.y += Random01() * spawnRect.h;

    const GlobalMapImages& images = map.GetImages();
    switch (kind)
    {
    case GlobalMapFlyingFish:
        // With the sign turned, a fish whose movesLeft is true travels right for a positive map
        // speed. The turning test in OnUpdate and the mirroring in DrawAnimated rely on this.
        this->speed = -speed;
        break;
    case GlobalMapCloud:
        variant = RandomInt(3);
        image = images.clouds[variant];
        movesLeft = false;
        // Replaces the x chosen above: a cloud starts 100 to 900 pixels left of the map and drifts
        // in.
        position.x = -100 - RandomFloat(0, 800);
        break;
    case GlobalMapFogWar:
        variant = RandomInt(3);
        image = images.fog[variant];
        break;
    case GlobalMapSunBeam:
        image = map.GetHost().GetDecorImage("Images/Props/Common/SunRay_01");
        this->speed = 0;
        break;
    case GlobalMapCoastWave:
        this->speed = 0;
        break;
    case -1:
        dead = true;
        break;
    default:
        break;
    }
    // The area begins at the randomly shifted position, not at the corner given by the map file,
    // so a fish's turning limits differ from object to object.
    area = Rect(position.x, position.y, spawnRect.w, spawnRect.h);
}

GlobalMapObject::~GlobalMapObject()
{
    if (wave)
    {
        // The wave leaves its parent before it is deleted, so the tree keeps no pointer to it.
        if (wave->GetParent())
            wave->GetParent()->RemoveChild(wave);
        delete wave;
    }
}

void GlobalMapObject::OnShow()
{
    String animationName;
    if (kind == GlobalMapSeagull)
        animationName = "Animation/Decor/Sea-Gull";
    else if (kind == GlobalMapFlyingFish)
        animationName = "Animation/Decor/Flying_Fish";

    if (kind == GlobalMapCoastWave)
    {
        // OnHide takes the wave off but keeps it, so a later showing reuses it.
        if (!wave)
            wave = new WaveWidget(rotation, 1, scale);
        wave->SetImage(map.GetImages().seaWave);
        wave->SetPosition(static_cast<float>(static_cast<int>(position.x)),
                          static_cast<float>(static_cast<int>(position.y)));
        AddChild(wave);
    }

    if (!animationName.IsEmpty())
    {
        // Without the animation moveSequence stays null, and DrawAnimated then draws nothing.
        if (Animation* animation = map.GetServices().GetDecorAnimation(animationName))
        {
            moveSequence = FindSequenceOrFirst(animation, "Move");
            if (kind == GlobalMapSeagull)
                shadowSequence = FindSequenceOrFirst(animation, "Shadow");
        }
    }

    if (dead && GetParent())
        GetParent()->RemoveChild(this);

    minimumBrightness = static_cast<float>(Balance::SunBeamMinAlpha.GetRandom());
}

void GlobalMapObject::OnHide()
{
    if (wave && wave->GetParent())
        wave->GetParent()->RemoveChild(wave);
}

void GlobalMapObject::OnUpdate(float dt)
{
    clock += dt;
    if (wave)
        wave->SetPosition(position.x - map.scroll, position.y);

    // 0 means still and is not advanced; StartFade lifts it just above 0 to set the fade going.
    // Past 2.5 seconds it becomes -1, which DrawFog takes as gone.
    if (fadeTime > 0)
    {
        fadeTime += dt;
        if (fadeTime > 2.5f)
            fadeTime = -1;
    }

    if (moveSequence && moveSequence->fps > 0 && moveSequence->frames.GetCount() > 0)
    {
        // Seconds for one pass: 12 frames at 24 fps take 0.5 s, so a dt of 0.05 moves the phase by
        // 0.1. The test above keeps both divisors from being 0.
        const float cycle = static_cast<float>(moveSequence->frames.GetCount()) /
                            static_cast<float>(moveSequence->fps);
        phase += dt / cycle;
        if (phase > 1)
        {
            phase = 0;
            if (kind == GlobalMapFlyingFish)
            {
                // A fish rests 2 to 4 seconds after each pass. Its position still moves meanwhile,
                // but DrawAnimated hides it until the pause runs out.
                pause = RandomFloat(2, 4);
                // The fish turns back once it has swum out of its area.
                if ((!movesLeft && position.x < area.x) ||
                    (movesLeft && position.x > area.x + area.w))
                    movesLeft = !movesLeft;
            }
        }
    }

    pause -= dt;
    if (pause > 0)
        phase = 0;

    position.x += dt * speed * (movesLeft ? -1.0f : 1.0f);

    const float mapWidth = map.GetMapWidth();
    // Fog leaves before the wrapping below, so it is not carried to the other side of the map.
    if (kind == GlobalMapFogWar)
        return;
    if (kind == GlobalMapCloud)
    {
        if (position.x > mapWidth + wrapWidth)
            position.x = -100 - RandomFloat(0, 800);
        return;
    }
    // With a map 3000 wide and a frame 80 wide, an object past 3080 reappears at -80. The strict
    // comparisons keep it there instead of sending it straight back.
    if (position.x > mapWidth + wrapWidth)
        position.x = -wrapWidth;
    else if (position.x < -wrapWidth)
        position.x = mapWidth + wrapWidth;
}

void GlobalMapObject::OnDraw(Canvas* canvas)
{
    if (!canvas)
        return;
    const float scroll = map.scroll;
    switch (kind)
    {
    case GlobalMapSeagull:
    case GlobalMapFlyingFish:
        DrawAnimated(canvas, scroll);
        break;
    case GlobalMapCloud:
        if (image)
        {
            CanvasStateGuard guard(canvas);
            const float x = position.x - scroll;
            canvas->ScaleAround(scale, scale, x + image->GetWidth() / 2.0f,
                                position.y + image->GetHeight() / 2.0f);
            canvas->DrawImage(image, x, position.y);
        }
        break;
    case GlobalMapFogWar:
        DrawFog(canvas, scroll);
        break;
    case GlobalMapSunBeam:
        DrawSunBeam(canvas, scroll);
        break;
    // The coast wave is drawn by its child widget; the kinds without a case draw nothing here.
    default:
        break;
    }
}

void GlobalMapObject::DrawAnimated(Canvas* canvas, float scroll)
{
    if (pause > 0 || !moveSequence || moveSequence->frames.GetCount() == 0)
        return;
    const float x = position.x - scroll;
    const float y = position.y;
    // Frames of an object moving right are mirrored about its position.
    auto destination = [&](const AnimationFrame& frame, float dy)
    {
        const float w = static_cast<float>(frame.rectangle.w);
        const float h = static_cast<float>(frame.rectangle.h);
        if (movesLeft)
            return Rect(x + frame.offset.x, y + frame.offset.y + dy, w, h);
        // The negative width mirrors the frame: at x 200 with offset 10 and width 40, a frame
        // facing left covers 210 to 250 and a mirrored one 190 back to 150.
        return Rect(x - frame.offset.x, y + frame.offset.y + dy, -w, h);
    };

    // The shadow lies 150 pixels lower, shares the bird's phase and is drawn first, so the bird
    // covers it. It comes before the scaling below and keeps its own size.
    if (kind == GlobalMapSeagull && shadowSequence && shadowSequence->frames.GetCount() > 0)
    {
        const AnimationFrame& shadow = shadowSequence->frames[FrameIndex(shadowSequence, phase)];
        canvas->DrawImagePartColored(Rect(shadow.rectangle), destination(shadow, 150), shadow.image,
                                     Color::White());
    }

    const AnimationFrame& frame = moveSequence->frames[FrameIndex(moveSequence, phase)];
    const Rect dest = destination(frame, 0);
    wrapWidth = static_cast<float>(frame.rectangle.w);
    CanvasStateGuard guard(canvas);
    // The centre holds for mirrored frames too, since half of a negative width points back into
    // the picture.
    canvas->ScaleAround(scale, scale, dest.x + dest.w / 2, dest.y + dest.h / 2);
    canvas->DrawImagePartColored(Rect(frame.rectangle), dest, frame.image, Color::White());
}

void GlobalMapObject::DrawFog(Canvas* canvas, float scroll)
{
    if (fadeTime < 0 || !image)
        return;
    const float t = clock;
    // Runs from 1 at one second to 0 at 2.5, and is about 1.67 while the sprite is still. At 1.75
    // seconds it is 0.5: alpha 127 and a sideways shift of 25 pixels. The sprite thus slides from
    // the start of the fade but stays opaque for the first second.
    const float k = 1 - (fadeTime - 1) / 1.5f;
    const float dx = std::sin(std::sin(t) * 0.1f + t * 0.2f) * 13.5f;
    const float dy = std::cos(std::cos(t) * 0.1f + t * 0.2f) * 13.5f;
    int alpha = 255;
    if (fadeTime > 1)
    {
        alpha = static_cast<int>(k * 255);
        alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    }
    canvas->DrawImageColored(image, Color(255, 255, 255, alpha),
                             position.x - scroll + static_cast<float>(direction) * k * 50 + dx,
                             position.y + dy);
}

void GlobalMapObject::DrawSunBeam(Canvas* canvas, float scroll)
{
    if (!image)
        return;
    float sine = 0;
    float cosine = 0;
    SinCosDegrees(static_cast<int>(clock * Balance::SunBeamShineSpeed), sine, cosine);
    const float b = minimumBrightness;
    // Swings between the minimum and 255: with a minimum of 55, a sine of -1, 0 and 1 gives 55,
    // 155 and 255. Under additive blending a darker grey adds less light, so alpha can stay at
    // 255.
    int g = static_cast<int>(b + (255 - b) * (sine + 1) / 2);
    g = g < 0 ? 0 : (g > 255 ? 255 : g);
    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    const float x = position.x - scroll + w / 2;
    CanvasStateGuard guard(canvas);
    canvas->SetBlendMode(BlendAdditive);
    canvas->ScaleAround(scale, scale, x, position.y);
    // The beam hangs from the middle of its top edge and swings 15 degrees to either side of its
    // set rotation.
    canvas->DrawImageRotatedColored(image, Color(g, g, g, 255), x, position.y,
                                    Rect(-w / 2, 0, w, h),
                                    rotation + 90 + std::sin(clock * 0.075f) * 15);
}
