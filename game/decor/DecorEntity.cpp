/*
 * Puts one prop of the level on the screen, as a still picture or an animation. OnAddedToLevel
 * picks and loads the pictures, sets the size and hotspot, and starts a fire for campfire props. A
 * timed FadeIn or FadeOut sets a direction and a speed; OnUpdate moves fadeAlpha along and hides
 * the decor at 0, and GetDrawColor turns the result into a colour for the still picture. The decor
 * and its fire are linked by pointers, so ReleaseCampfire lets the fire go on removal and on
 * destruction.
 */
#include "game/decor/DecorEntity.h"

#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/GameSettings.h"
#include "game/app/common/PropsLibrary.h"
#include "game/app/resources/IngameResources.h"
#include "game/decor/BuildingEffect.h"
#include "game/decor/DecorSave.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

const char* const kDecorGroup = "DECOR";
// The developer switch that outlines every entity.
constexpr int kDebugOutlineSwitch = 3;
constexpr float kDayEndFadeSeconds = 3.0f;

// One offset for each of the eleven leaf pictures, in picture order; DrawLeaves runs over the same
// eleven.
constexpr float kLeafOffsets[][2] = {{0, 10},   {50, 9},    {97, 20},  {0, 66},
                                     {31, 51},  {72, 71},   {126, 66}, {167, 65},
                                     {45, 128}, {120, 128}, {177, 103}};

bool SameName(const String& a, const char* b)
{
    return a.CompareNoCase(b) == 0;
}

bool IsSunBeam(const PropDefinition& prop)
{
    return SameName(prop.name, "Common.Effect.SunBeam.01") ||
           SameName(prop.name, "Common.Effect.SunBeam.02");
}

bool IsRainbow(const PropDefinition& prop)
{
    return SameName(prop.name, "Common.Effect.Rainbow");
}

float SineOfDegrees(float degrees)
{
    float s = 0.0f;
    float c = 0.0f;
    SinCosDegrees(static_cast<int>(degrees), s, c);
    return s;
}

uint8_t Channel(float value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

} // namespace

DecorEntity::DecorEntity(const PropDefinition* prop) : LevelEntity(EntityDecor), prop(prop)
{
    SetInteractive(false);
    SetHitTestable(false);
    selectable = false;
    animClock = Random01() * 100.0f;
}

DecorEntity::~DecorEntity()
{
    ReleaseCampfire();
}

// OnUpdate carries a timed fade on from the present fadeAlpha, so turning back halfway through a
// fade-out does not jump: 2 seconds give a speed of 0.5, and from 0.5 the rest takes 1 second.
void DecorEntity::FadeIn(float seconds)
{
    if (!IsVisible())
        SetVisible(true);
    shown = true;
    if (seconds > 0.0f)
        fadeSpeed = 1.0f / seconds;
    else
    {
        fadeAlpha = 1.0f;
        fadeSpeed = 1.0f;
    }
}

// A timed fade leaves the decor visible, and OnUpdate hides it when fadeAlpha reaches 0; with no
// time it disappears at once.
void DecorEntity::FadeOut(float seconds)
{
    shown = false;
    if (seconds > 0.0f)
        fadeSpeed = 1.0f / seconds;
    else
    {
        SetVisible(false);
        fadeAlpha = 0.0f;
        fadeSpeed = 1.0f;
    }
}

void DecorEntity::AdvanceAnimation(float dt)
{
    if (sequence == nullptr)
        return;
    animClock += dt * animSpeed;
    const float duration = sequence->GetDuration();
    // Wrapping keeps the clock within one run; without the duration test, a length of zero would
    // turn it into NaN.
    if (duration > 0.0f && animClock >= duration)
        animClock = std::fmod(animClock, duration);
    const AnimationFrame* frame = sequence->GetFrame(animClock, true);
    if (frame == nullptr)
        return;
    // Frames can differ in size, so size and hotspot follow the current one. A bounds x of -20
    // puts the hotspot 20 from the left edge.
    SetSize(frame->bounds.w, frame->bounds.h);
    SetHotspot(-frame->bounds.x, -frame->bounds.y);
}

void DecorEntity::OnAddedToLevel()
{
    LevelEntity::OnAddedToLevel();
    if (level == nullptr || prop == nullptr)
        return;
    animClock = Random01() * 100.0f;
    sunBeamMinAlpha = Balance::SunBeamMinAlpha.GetRandom();
    rainbowMinAlpha = Balance::RainbowMinAlpha.GetRandom();
    GameServices& services = level->GetServices();
    // A prop that names an animation does not fall back to its still image, even when the
    // animation is not found.
    if (prop->animation.IsEmpty())
    {
        if (!prop->image.IsEmpty() && image == nullptr)
        {
            image = services.LoadImage(prop->image, kDecorGroup, true);
            if (image != nullptr)
                SetSize(static_cast<float>(image->GetWidth()),
                        static_cast<float>(image->GetHeight()));
        }
    }
    else if (Animation* animation = services.GetDecorAnimation(prop->animation))
    {
        sequence = animation->FindSequence("Default", true);
        if (sequence == nullptr && animation->sequences.GetCount() > 0)
            sequence = animation->sequences[0];
        if (sequence != nullptr)
            AdvanceAnimation(0.0f);
    }
    // Loaded just at night and kept once loaded; it decides the size only when there is no still
    // image.
    if (level->GetProperties().IsNightMode() && !prop->lightImage.IsEmpty() &&
        lightImage == nullptr)
    {
        lightImage = services.LoadImage(prop->lightImage, kDecorGroup, true);
        if (lightImage != nullptr && image == nullptr)
            SetSize(static_cast<float>(lightImage->GetWidth()),
                    static_cast<float>(lightImage->GetHeight()));
    }
    // An animation has taken its hotspot from the frame already, and the prop's origin would
    // overwrite it.
    if (sequence == nullptr)
        SetHotspot(static_cast<float>(prop->origin.x), static_cast<float>(prop->origin.y));
    if (campfire == nullptr)
    {
        int fireKind = -1;
        if (prop->type.CompareNoCase(u"campfire") == 0)
            fireKind = BuildingEffect::Campfire;
        else if (prop->type.CompareNoCase(u"campfiresmall") == 0)
            fireKind = BuildingEffect::SmallCampfire;
        if (fireKind >= 0)
        {
            campfire = new BuildingEffect(0.1f, 0.1f, fireKind, level);
            // The fire clears this pointer if it is deleted elsewhere, which keeps ReleaseCampfire
            // from deleting it twice.
            campfire->SetHolder(&campfire);
            campfire->SetMapPosition(mapPosition);
            level->AddEntity(campfire);
        }
    }
    square = level->GetGrid().GetSquareAt(mapPosition.x, mapPosition.y);
    OnMoved();
}

void DecorEntity::OnRemovedFromLevel()
{
    ReleaseCampfire();
    LevelEntity::OnRemovedFromLevel();
}

void DecorEntity::ReleaseCampfire()
{
    if (campfire == nullptr)
        return;
    BuildingEffect* fire = campfire;
    // Both links are cut before the removal, so the dying fire does not write into this decor, and
    // a second call, as when the destructor follows OnRemovedFromLevel, finds nothing to do.
    campfire = nullptr;
    fire->SetHolder(nullptr);
    if (fire->GetLevel() != nullptr && fire->GetParent() != nullptr)
        fire->GetLevel()->RemoveEntity(fire, true);
    else
        delete fire;
}

// The layer is worked out when the decor moves or joins the level, so a building placed on the
// square later changes nothing until the next call.
void DecorEntity::OnMoved()
{
    if (level == nullptr || prop == nullptr)
        return;
    const Vector2 grid = level->GetGrid().ScreenToGrid(mapPosition.x, mapPosition.y);
    int layer = prop->zorder;
    square = level->GetGrid().GetSquareAt(mapPosition.x, mapPosition.y);
    if (layer == 0 && square != nullptr && square->building != nullptr)
    {
        // A decor standing on a building's square of the ground layer is
        // drawn behind that building.
        if (const auto* entity = dynamic_cast<const LevelEntity*>(square->building);
            entity != nullptr && entity->GetDrawLayer() == 0)
            layer = -1;
    }
    AddToDrawLayer(grid.x, grid.y, std::clamp(layer, -2, 2), 0.0f, 0.0f);
}

// FadeOut clears shown, so the day test starts that fade once; a light effect shown again later in
// the day is sent out again at the next update.
void DecorEntity::OnUpdate(float dt)
{
    clock += dt;
    if (sequence != nullptr)
        AdvanceAnimation(dt);
    else if (prop != nullptr && prop->shining)
        animClock += dt;
    // Light effects go out once the day has moved past its first phase.
    if (prop != nullptr && prop->additive && shown && level != nullptr &&
        level->GetProperties().GetDayPhase() > 0)
        FadeOut(kDayEndFadeSeconds);
    if (shown)
        fadeAlpha = std::min(1.0f, fadeAlpha + dt * fadeSpeed);
    else
    {
        fadeAlpha -= dt * fadeSpeed;
        if (fadeAlpha <= 0.0f)
        {
            fadeAlpha = 0.0f;
            if (IsVisible())
                SetVisible(false);
        }
    }
}

// A prop that ignores the ambient light starts from white and does not shine. The shining of beams
// and rainbows replaces the ambient colour with a grey.
Color DecorEntity::GetDrawColor() const
{
    const Color ambient =
        level != nullptr ? level->GetProperties().GetAmbientColor() : Color::White();
    Color colour = prop != nullptr && prop->noAmbientLight ? Color::White() : ambient;
    if (prop != nullptr && prop->shining && !prop->noAmbientLight &&
        (IsSunBeam(*prop) || IsRainbow(*prop)))
    {
        const bool beam = IsSunBeam(*prop);
        const float speed = beam ? Balance::SunBeamShineSpeed : Balance::RainbowShineSpeed;
        const int low = beam ? sunBeamMinAlpha : rainbowMinAlpha;
        // Brings the sine from -1..1 to 0..1. With a low of 100 and a wave of 0.5 the grey is 100
        // + 155 * 0.5, cut to 177.
        const float wave = (SineOfDegrees(animClock * speed) + 1.0f) / 2.0f;
        const uint8_t v =
            Channel(static_cast<float>(low) + (255.0f - static_cast<float>(low)) * wave);
        colour.red = colour.green = colour.blue = v;
    }
    // Additive drawing fades by darkening, as black adds nothing to the picture below; other props
    // fade through alpha.
    if (prop != nullptr && prop->additive)
    {
        colour.red = Channel(colour.red * fadeAlpha);
        colour.green = Channel(colour.green * fadeAlpha);
        colour.blue = Channel(colour.blue * fadeAlpha);
    }
    else
        colour.alpha = Channel(colour.alpha * fadeAlpha);
    return colour;
}

void DecorEntity::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || prop == nullptr || (image == nullptr && sequence == nullptr))
        return;
    CanvasStateGuard guard(canvas);
    if (rotation != 0.0f)
        canvas->RotateAround(rotation, hotspot.x, hotspot.y);
    if (scale != 1.0f)
        canvas->ScaleAround(scale, scale, hotspot.x, hotspot.y);
    if (prop->additive)
        canvas->SetBlendMode(BlendAdditive);
    const Color ambient =
        level != nullptr ? level->GetProperties().GetAmbientColor() : Color::White();
    if (sequence == nullptr)
    {
        // A full sway takes about 84 units of animClock, which for a still picture advances only
        // while the prop is shining; other beams hold the angle of their random start.
        if (IsSunBeam(*prop))
        {
            // The beams sway slowly about their foot.
            const float sway = std::sin(animClock * 0.075f) * 15.0f;
            canvas->RotateAround(sway, hotspot.x, hotspot.y);
        }
        canvas->DrawImageColored(image, GetDrawColor(), 0.0f, 0.0f);
        if (SameName(prop->name, "Levels.07_Tree"))
            DrawLeaves(canvas, ambient);
        // Drawn in white over the picture, so the ambient colour does not dim the light; it still
        // follows the fade.
        if (lightImage != nullptr)
            canvas->DrawImageColored(lightImage, Color(255, 255, 255, Channel(fadeAlpha * 255.0f)),
                                     0.0f, 0.0f);
    }
    else if (const AnimationFrame* frame = sequence->GetFrame(animClock, true))
        frame->Draw(canvas, hotspot.x, hotspot.y, ambient);
    if (level != nullptr && level->GetSettings().IsDeveloperSwitchOn(kDebugOutlineSwitch))
    {
        const Color blue(0, 0, 255, 100);
        canvas->DrawRect(Rect(0.0f, 0.0f, GetWidth(), GetHeight()), blue);
        canvas->DrawLine(blue, hotspot.x - 10, hotspot.y, hotspot.x + 10, hotspot.y);
        canvas->DrawLine(blue, hotspot.x, hotspot.y - 10, hotspot.x, hotspot.y + 10);
    }
}

void DecorEntity::DrawLeaves(Canvas* canvas, const Color& ambient)
{
    for (int i = 0; i < 11; ++i)
    {
        Bitmap* leaf = ingameResources.Image(IngameResources::Leaves + i);
        if (leaf == nullptr)
            continue;
        const Vector2 at(kLeafOffsets[i][0], kLeafOffsets[i][1]);
        // The offset of 2 per leaf sets neighbours at different points of the swing, which reaches
        // 1.5 either way.
        const float turn = std::sin(2.0f * static_cast<float>(i) + clock) * 1.5f;
        const Rect local(0.0f, 0.0f, static_cast<float>(leaf->GetWidth()),
                         static_cast<float>(leaf->GetHeight()));
        canvas->DrawImageRotatedColored(leaf, ambient, at.x, at.y, local, turn);
    }
}

void DecorEntity::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    LevelEntity::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    // ReadDump takes these seven fields in the same order, so a field added here needs its match
    // there.
    dump.WriteInt(rotation).WriteInt(scale).WriteInt(animClock);
    dump.WriteByte(shown);
    dump.WriteInt(fadeSpeed).WriteInt(fadeAlpha).WriteInt(clock);
}

void DecorEntity::ReadDump(GameStateDump& dump, bool identityOnly)
{
    if (!identityOnly)
    {
        rotation = decorsave::ReadFinite(dump, "a decor's rotation");
        scale = decorsave::ReadFinite(dump, "a decor's scale");
        animClock = decorsave::ReadFinite(dump, "a decor's animation clock");
        dump.ReadByte(shown);
        fadeSpeed = decorsave::ReadFinite(dump, "a decor's fade speed");
        // The fade multiplies colour channels and OnUpdate keeps it between 0 and 1, so a stored
        // value outside that range is cut to fit.
        fadeAlpha = std::clamp(decorsave::ReadFinite(dump, "a decor's fade"), 0.0f, 1.0f);
        clock = decorsave::ReadFinite(dump, "a decor's clock");
    }
    LevelEntity::ReadDump(dump, identityOnly);
}
