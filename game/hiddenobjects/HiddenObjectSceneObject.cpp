/*
 * Loads, animates and draws one placed element of a hidden-object scene, from its first show until
 * its reward is paid. OnShow fetches the pictures and the click mask, OnUpdate advances the clocks
 * and OnDraw turns them into scale, colour and position. foundTime is the shared timeline:
 * StartFoundAnimation lifts it above zero, the picture pulses until Balance::PulseFoundObjectTime,
 * flies for Balance::FlyingFoundObjectTime, and then FinishFlight reports to the screen. A hint
 * uses the same recentring and star burst but leaves foundTime alone. OnShow has to come first,
 * because the size it sets feeds the hit test, the centre and the burst.
 */
#include "game/hiddenobjects/HiddenObjectSceneObject.h"

#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/ImageData.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/hiddenobjects/HiddenObjectEffects.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr float kPi = std::numbers::pi_v<float>;
constexpr const char* kObjectGroup = "HIDDENOBJECT";
// Put directly in front of the catalogue's picture name; no slash is added between the two.
constexpr const char* kPictureFolder = "Images/HiddenObjects";
// The snowfall of a scene is half as thick as it can be.
constexpr int kSnowfallPercent = 50;
constexpr const char* kStarPicture = "Images/Particles/HumanStarHappy";

// Successive "Lunapark.Glow" objects blink in opposite phase.
bool nextGlowLit = true;

bool NameIs(const String& name, const char* text)
{
    return name.CompareNoCase(text) == 0;
}

// True for a match anywhere in the name, position 0 included, so one test covers a whole family of
// numbered or prefixed entries.
bool NameHas(const String& name, const char* text)
{
    return name.Find(text) >= 0;
}

int Trunc(float v)
{
    return static_cast<int>(v);
}

// Cuts the fraction first and clamps afterwards, so 300.7 gives 255 and -3.2 gives 0 instead of
// wrapping round.
uint8_t Byte(float v)
{
    return static_cast<uint8_t>(std::clamp(Trunc(v), 0, 255));
}

// The table works in whole degrees, so the fraction is dropped: 1 radian is looked up as 57
// degrees.
void SinCos(float radians, float& s, float& c)
{
    SinCosDegrees(Trunc(radians * 180.0f / kPi), s, c);
}

bool HoldsGold(const AmountList& values)
{
    return values.GetAmount(ItemType::Gold) > 0;
}

// The quest items, as opposed to the resources.
bool IsItemCode(int id)
{
    return id >= FirstQuestItem && id <= LastQuestItem;
}

} // namespace

// Starts from a fully opaque mask and overwrites it only for the four-byte alpha format. Negative
// sizes count as zero and give an empty mask, which HitTestMask treats as a miss.
void HiddenObjectHitMask::Take(const ImageData& image)
{
    width = std::max(0, image.width);
    const size_t pixels =
        static_cast<size_t>(width) * static_cast<size_t>(std::max(0, image.height));
    alpha.assign(pixels, 255);
    // Only four-byte pixels with alpha carry one; other formats are opaque.
    if (image.format != PixelFormatA8R8G8B8)
        return;
    // Guards against a pixel buffer shorter than the stated size. A 10 by 10 picture with only 200
    // bytes yields 50 entries, and the resize below drops the rest, so rows 5 to 9 miss.
    const size_t available = static_cast<size_t>(image.pixels.GetCount()) / 4;
    const size_t n = std::min(pixels, available);
    for (size_t i = 0; i < n; ++i)
        alpha[i] = image.pixels[static_cast<int>(i * 4 + 3)];
    alpha.resize(n);
}

bool HiddenObjectHitMask::Hits(int column, int row) const
{
    // Computed in 64 bits so that a large row cannot overflow. With width 10, column 10 of row 2
    // gives index 30, which is column 0 of row 3.
    const long long index = static_cast<long long>(row) * width + column;
    return index >= 0 && index < static_cast<long long>(alpha.size()) &&
           alpha[static_cast<size_t>(index)] >= kHitAlpha;
}

// The definition must not be null and has to outlive the object, which keeps the pointer and reads
// the name from it on every update.
HiddenObjectSceneObject::HiddenObjectSceneObject(GameServices& services,
                                                 const HiddenObjectDefinition* definition,
                                                 HiddenObjectScreen* screen)
    : services(services), definition(definition), screen(screen)
{
    values = definition->defaultValues;
    // Each object draws its own speed, in pixels a second, so clouds in one scene drift apart.
    cloudSpeed = RandomFloat(3.0f, 17.0f);
    // Leaves the widget's own hit testing off; clicks are matched through HitTestMask instead.
    SetHitTestable(false);
}

// The flag is shared by all scene objects and outlives them, so without this reset the first
// glow's state would depend on how many were shown before.
void ResetGlowBlinkPhase()
{
    nextGlowLit = true;
}

// The effect is unhooked from its parent before the unique_ptr destroys it, otherwise the parent
// would keep a pointer to a dead child.
HiddenObjectSceneObject::~HiddenObjectSceneObject()
{
    if (effect != nullptr && effect->GetParent() != nullptr)
        effect->GetParent()->RemoveChild(effect.get());
    // Without a picture of its own, interfaceImage is the same pointer as image; the flag keeps
    // that one picture from being released twice.
    if (interfaceImageOwned)
        services.ReleaseImage(interfaceImage);
    services.ReleaseImage(image);
}

bool HiddenObjectSceneObject::IsPaused() const
{
    return screen != nullptr && screen->IsPaused();
}

// May run more than once: pictures and the effect are created only while their pointers are null.
// The random phases and the glow turn, however, are taken anew at each show.
void HiddenObjectSceneObject::OnShow()
{
    const String& name = definition->name;
    if (NameIs(name, "CrashPlane.Parachute"))
        parachuteGrid.SetPresetByName("ParachuteTails");
    else if (NameHas(name, "Rope3"))
        ropeGrid.SetPresetByName("RopeTails");
    // A random start puts the sun beam at an arbitrary point of its sway and brightness cycle.
    sunClock = RandomFloat(0.0f, 100.0f);
    if (!definition->image.IsEmpty() && image == nullptr)
    {
        image = services.LoadImage(String(kPictureFolder) + definition->image, kObjectGroup, false);
        if (image != nullptr)
        {
            // The pixels are copied out only to build the mask; the temporary goes away at the end
            // of the block and the mask keeps one byte a pixel.
            ImageData pixels;
            image->CopyImage(pixels);
            mask.Take(pixels);
        }
    }
    if (interfaceImage == nullptr)
    {
        // An entry without a separate panel picture borrows the scene picture, and
        // interfaceImageOwned stays false.
        if (definition->interfaceImg.IsEmpty())
            interfaceImage = image;
        else
        {
            interfaceImage = services.LoadImage(String(kPictureFolder) + definition->interfaceImg,
                                                kObjectGroup, false);
            interfaceImageOwned = interfaceImage != nullptr;
        }
    }
    // The widget takes the scene picture's size even when the panel picture differs, so the mask
    // and the rectangle agree.
    if (image != nullptr)
        SetSize(static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight()));
    if (kind == HiddenObjectSpecial)
    {
        if (NameIs(name, "Lunapark.Glow"))
        {
            glowBlinkOn = nextGlowLit;
            nextGlowLit = !nextGlowLit;
        }
        else if (NameHas(name, "Lunapark.Balloon"))
        {
            // Used as an angle in radians. Balloons with balloonCircles set travel on from it, the
            // others stay at that fixed offset.
            balloonPhase = RandomInt(100);
            balloonCircles = RandomInt(2) == 0;
        }
        else if (effect == nullptr && NameIs(name, "CrashPlane.LightFly"))
            effect = std::make_unique<LightflySwarmWidget>(
                services, definition, screen, count, width, height, speedMin, speedMax,
                static_cast<float>(lightSpeed), static_cast<float>(alpha));
        else if (effect == nullptr && NameIs(name, "CrashPlane.CampFire"))
            effect = std::make_unique<BuildingEffectWidget>(services, definition, screen);
        else if (effect == nullptr && NameIs(name, "Ship.Snowfall"))
            effect = std::make_unique<HiddenObjectWeatherOverlay>(
                services, definition, screen, screen != nullptr ? &screen->GetLevel() : nullptr,
                kSnowfallPercent);
        // The effect becomes a child just once; on a later show it already has a parent and is
        // left where it is.
        if (effect != nullptr && effect->GetParent() == nullptr)
            AddChild(effect.get());
    }
}

// Cheap tests come first: kinds that cannot be clicked, then the rectangle, and only then the
// alpha under the point. An object whose picture failed to load has an empty mask and cannot be
// hit.
bool HiddenObjectSceneObject::HitTestMask(float x, float y) const
{
    if (kind == HiddenObjectInterface || kind == HiddenObjectSpecial || mask.IsEmpty())
        return false;
    const Rect& r = GetRect();
    if (x < r.x || y < r.y || x > r.x + r.w || y > r.y + r.h)
        return false;
    return mask.Hits(Trunc(x - r.x), Trunc(y - r.y));
}

// Begins the pulse and flight for a real find, or just the recentring and burst for a hint. In the
// hint case OnUpdate moves the object back to homePosition when the highlight runs out.
void HiddenObjectSceneObject::StartFoundAnimation(bool byHint)
{
    const float pulse = Balance::PulseFoundObjectTime;
    if (!byHint)
    {
        // Any value above zero starts the clock in OnUpdate. A bonus holding gold starts just past
        // the pulse instead, so it takes off at once.
        foundTime = 0.01f;
        if (kind == HiddenObjectBonus && HoldsGold(values))
            foundTime = pulse + 0.01f;
    }
    // Centre and home are recorded before the move below, since the flight starts from the old
    // centre. The panel picture is then centred on the same spot: an object of 100 by 60 at (200,
    // 100) has its centre at (250, 130), and a 40 by 40 panel picture goes to (230, 110).
    const Rect& r = GetRect();
    centre = Vector2(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
    homePosition = Vector2(r.x, r.y);
    if (interfaceImage != nullptr)
        SetPosition(centre.x - interfaceImage->GetWidth() / 2.0f,
                    centre.y - interfaceImage->GetHeight() / 2.0f);
    if (!burstActive)
        StartBurst();
}

// Needs centre to be set already. Stars start on an ellipse at 70 percent of the half width and
// half height and fly outwards along the direction that placed them.
void HiddenObjectSceneObject::StartBurst()
{
    const Rect& r = GetRect();
    burstActive = true;
    burstElapsed = 0.0f;
    // Half the width plus half the height, kept between 30 and 70: a 40 by 40 object gives 40, a
    // 200 by 100 one would give 150 and gets 70. Star speeds are scaled from it.
    burstRadius = std::clamp(r.w / 2.0f + r.h / 2.0f, 30.0f, 70.0f);
    burst.assign(kBurstCount, BurstParticle());
    for (BurstParticle& p : burst)
    {
        p.direction = RandomFloat(0.0f, 2.0f * kPi);
        float s = 0.0f, c = 0.0f;
        SinCos(p.direction, s, c);
        p.x = centre.x + c * (r.w / 2.0f) * 0.7f;
        p.y = centre.y + s * (r.h / 2.0f) * 0.7f;
        p.rotation = RandomFloat(0.0f, 2.0f * kPi);
        p.life = kBurstLife;
        p.speed = RandomFloat(burstRadius / 2.0f, burstRadius * 1.5f);
        p.maxAlpha = RandomFloat(0.3f, 1.0f);
        p.spin = RandomInt(2) == 1 ? 1 : -1;
    }
}

// A bonus flies to a fixed point chosen by its first match in the order gold, wood, food, so mixed
// rewards go to gold. Other objects fly to their panel slot, for example slot 2 at y = 69 + 272 =
// 341; one that no slot lists aims at slot 0.
Vector2 HiddenObjectSceneObject::GetFlightTarget() const
{
    if (kind == HiddenObjectBonus)
    {
        float x = 57.0f;
        if (values.GetAmount(ItemType::Gold) > 0)
            x = 479.0f;
        else if (values.GetAmount(ItemType::Wood) > 0)
            x = 700.0f;
        else if (values.GetAmount(ItemType::Food) > 0)
            x = 875.0f;
        return Vector2(x, 60.0f);
    }
    int slotIndex = 0;
    if (screen != nullptr)
    {
        const auto& panel = screen->GetPanel();
        for (int i = 0; i < HiddenObjectScreen::kPanelSlots; ++i)
            if (panel[static_cast<size_t>(i)].object == this)
                slotIndex = i;
    }
    return Vector2(57.0f, 69.0f + 136.0f * slotIndex);
}

// Control point of a quadratic curve. From (600, 500) to (57, 69) it lies at about (220, 435): 30
// percent of the way back to the start in x and 85 percent in y, so the object first moves
// sideways and then climbs.
Vector2 HiddenObjectSceneObject::FlightControlPoint(const Vector2& s, const Vector2& t,
                                                    float height)
{
    Vector2 c;
    c.x = (s.x - t.x) * 0.3f + t.x;
    // A start near the left edge would give an almost straight vertical path; the shift pushes the
    // bend out to the right.
    if (s.x < 150.0f)
        c.x += 300.0f;
    c.y = t.y < s.y ? (s.y - t.y) * 0.85f + t.y : s.y;
    // Nearly level flights get an arc towards the middle of the screen: down from the upper half,
    // up from the lower half.
    if (std::fabs(s.y - t.y) < 50.0f)
        c.y += s.y < height / 2.0f ? 100.0f : -100.0f;
    return c;
}

// Evaluates the curve at t from 0 to 1, where the weights t², 2t(1-t) and (1-t)² sum to 1, so it
// starts exactly at centre and ends at the target. The target is asked for again each frame, so a
// change of slot bends the rest of the path.
void HiddenObjectSceneObject::PlaceOnFlight()
{
    const float t = (foundTime - Balance::PulseFoundObjectTime) / Balance::FlyingFoundObjectTime;
    const Vector2 target = GetFlightTarget();
    const Vector2 control = FlightControlPoint(centre, target, 768.0f);
    const Vector2 at =
        target * (t * t) + control * (2.0f * t * (1.0f - t)) + centre * ((1.0f - t) * (1.0f - t));
    Bitmap* drawn = found && interfaceImage != nullptr ? interfaceImage : image;
    const float w = drawn != nullptr ? static_cast<float>(drawn->GetWidth()) : 0.0f;
    const float h = drawn != nullptr ? static_cast<float>(drawn->GetHeight()) : 0.0f;
    // The curve carries the picture's middle while the widget is placed by its corner, hence half
    // the size is taken off.
    SetPosition(at.x - w / 2.0f, at.y - h / 2.0f);
}

// A bonus pays its whole reward here. Other objects pay only their resources, because their quest
// items were credited when the pulse ended, and only for a slot that lists them and is in the
// shown state.
void HiddenObjectSceneObject::FinishFlight()
{
    if (kind == HiddenObjectBonus)
    {
        if (screen != nullptr)
        {
            // The reward is collected before the report, since values belongs to this object and
            // must not be read after it may have been deleted.
            screen->CollectReward(values);
            screen->OnObjectFound(this); // may hand this object over for deletion
        }
        return;
    }
    if (screen == nullptr)
        return;
    AmountList resources;
    for (const AmountEntry& entry : values)
        if (!IsItemCode(entry.id))
            resources.Add(entry.id, entry.amount);
    for (int i = 0; i < HiddenObjectScreen::kPanelSlots; ++i)
    {
        const HiddenObjectPanelSlot& slot = screen->GetPanel()[static_cast<size_t>(i)];
        if (slot.object == this && slot.state == PanelSlotShown)
        {
            screen->MarkSlotFound(i);
            screen->CollectReward(resources);
        }
    }
}

// Nothing advances while the screen is paused, the found timeline included. The flight position is
// set from foundTime before this frame's dt is added.
void HiddenObjectSceneObject::OnUpdate(float dt)
{
    if (IsPaused())
        return;
    // Runs from 0 to 3 at half speed, a six-second round. UFO.Glow1 lights in the stretch from 1
    // to 2 and UFO.Glow2 in the one after 2, two seconds each.
    glowCycle += 0.5f * dt;
    if (glowCycle > 3.0f)
        glowCycle = 0.0f;
    const String& name = definition->name;
    if (NameIs(name, "CrashPlane.Parachute"))
        parachuteGrid.Update(dt);
    else if (NameHas(name, "Rope3"))
        ropeGrid.Update(dt);
    clock += dt;
    // One round takes about 3.3 seconds.
    glowPulse += 0.3f * dt;
    if (glowPulse > 1.0f)
        glowPulse = 0.0f;
    // Clouds drift left until the picture lies wholly beyond x = 0, then re-enter at x = 1024. The
    // offset is relative to position: at x = 200 it becomes 824.
    cloudOffset -= cloudSpeed * dt;
    if (image != nullptr && position.x + cloudOffset < -static_cast<float>(image->GetWidth()))
        cloudOffset = 1024.0f - static_cast<float>(position.x);
    blinkTimer += dt;
    if (blinkTimer > 0.5f)
    {
        blinkTimer = 0.0f;
        glowBlinkOn = !glowBlinkOn;
    }
    const float pulse = Balance::PulseFoundObjectTime;
    const float flight = Balance::FlyingFoundObjectTime;
    if (pulse <= foundTime && foundTime <= pulse + flight)
        PlaceOnFlight();
    sunClock += dt;
    if (foundTime > 0.0f)
    {
        // True in the single frame whose step carries foundTime across the end of the pulse, so
        // quest items are credited once however long the frame is.
        if (foundTime < pulse && pulse <= foundTime + dt && screen != nullptr)
        {
            AmountList items;
            for (const AmountEntry& entry : values)
                if (IsItemCode(entry.id))
                    items.Add(entry.id, entry.amount);
            if (items.GetCount() > 0)
                screen->CollectReward(items);
        }
        foundTime += dt;
        if (foundTime > pulse + flight)
        {
            // Asked every frame from here on: a found object that no slot
            // lists yet passes to its slot as soon as one shows it.
            FinishFlight(); // a bonus object may be gone after this
            // Leaving here also keeps the highlight and burst code below from touching an object
            // that may no longer exist.
            return;
        }
    }
    // StartHighlight only sets the timer; homePosition comes from StartFoundAnimation, which
    // therefore has to run before the highlight ends.
    if (highlightTime > 0.0f)
    {
        highlightTime -= dt;
        if (highlightTime < 0.0f)
        {
            highlightTime = 0.0f;
            SetPositionVector(homePosition);
        }
    }
    UpdateBurst(dt);
}

// Once the burst has outlived kBurstLife it is switched off, which lets StartFoundAnimation begin
// a new one.
void HiddenObjectSceneObject::UpdateBurst(float dt)
{
    if (!burstActive)
        return;
    burstElapsed += dt;
    const float t = burstElapsed / kBurstLife;
    if (t > 1.0f)
    {
        burstActive = false;
        return;
    }
    for (BurstParticle& p : burst)
    {
        float s = 0.0f, c = 0.0f;
        SinCos(p.direction, s, c);
        // The speed factor falls steadily from about 1.29 at the start, through 0.9 at t = 0.3, to
        // 0 at the end, so the stars come to rest as they fade.
        const float f = (1.0f - (t - 0.3f) / 0.7f) * 0.9f;
        p.x += dt * c * p.speed * f;
        p.y += dt * s * p.speed * f;
        p.scale = 0.3f + (0.1f - 0.3f) * t;
        p.rotation += static_cast<float>(2 * p.spin - 1) * 1.0f * dt;
        p.alpha = p.maxAlpha * (1.0f - t);
    }
}

// The cosine makes one and a half swings over the pulse: p is 0 at the start, 1 after a third, 0
// after two thirds and 1 at the end. The plain form therefore ends at m, the very scale at which
// the flight begins.
float HiddenObjectSceneObject::PulseScale(bool withNames) const
{
    const float m = Balance::MaxScaleFoundObjectTime;
    const float c = std::cos(3.0f * kPi * foundTime / Balance::PulseFoundObjectTime);
    const float p = 1.0f - (c + 1.0f) / 2.0f;
    if (withNames)
    {
        // Words after the name's first character, the first match wins.
        struct Shape
        {
            const char* word;
            float factor, offset;
        };
        // The offset is the resting scale and the factor stretches the swing. They add up to 2 in
        // each row, so all shapes peak at 2 when m is 2; with m = 1.5 a Duck goes from 0.6 to 1.3.
        static constexpr Shape shapes[] = {{"Doll", 1.5f, 0.5f},   {"Shoe", 1.28f, 0.72f},
                                           {"Duck", 1.4f, 0.6f},   {"Backpack", 1.1f, 0.9f},
                                           {"Fan", 1.2f, 0.8f},    {"Shell", 1.35f, 0.65f},
                                           {"Radio", 1.35f, 0.65f}};
        const String& name = definition->name;
        const String rest = name.GetLength() > 1 ? name.Mid(1) : String();
        for (const Shape& shape : shapes)
            if (rest.Find(shape.word) >= 0)
                return (m - 1.0f) * p * shape.factor + shape.offset;
    }
    return (m - 1.0f) * p + 1.0f;
}

// Draws in the widget's own coordinates. Without a picture only the stars appear. The guard's
// block ends before DrawBurst, so the scaling applied to the picture does not reach the stars.
void HiddenObjectSceneObject::OnDraw(Canvas* canvas)
{
    if (image == nullptr)
    {
        DrawBurst(canvas);
        return;
    }
    Bitmap* drawn =
        (found || highlightTime > 0.0f) && interfaceImage != nullptr ? interfaceImage : image;
    const float w = static_cast<float>(drawn->GetWidth());
    const float h = static_cast<float>(drawn->GetHeight());
    const float pulse = Balance::PulseFoundObjectTime;
    const float flight = Balance::FlyingFoundObjectTime;
    const float m = Balance::MaxScaleFoundObjectTime;
    {
        CanvasStateGuard state(canvas);
        if (highlightTime > 0.0f)
        {
            float s = 0.0f, c = 0.0f;
            // A full turn each second, so the three-second highlight swells three times, up to 1.1
            // times the size. At the peak the added grey is 0.1 * 550 = 55.
            SinCosDegrees(Trunc(highlightTime * 360.0f), s, c);
            const float grow = 1.0f + 0.1f * (1.0f - (c + 1.0f) / 2.0f);
            canvas->ScaleAround(grow, grow, w / 2.0f, h / 2.0f);
            const uint8_t g = Byte((grow - 1.0f) * 550.0f);
            canvas->SetSecondaryColor(Color(g, g, g, 255));
            canvas->SetColorMode(2);
        }
        float scale = 1.0f;
        int alphaByte = 255;
        float flightT = 0.0f;
        if (found)
        {
            if (foundTime < pulse)
                scale = PulseScale(true);
            else if (foundTime <= pulse + flight)
            {
                // Drawing may happen many times during the flight; the flag lets the sound start
                // once.
                if (!flightSoundPlayed)
                {
                    services.PlaySound("Sounds/HOFlyingStars");
                    flightSoundPlayed = true;
                }
                flightT = (foundTime - pulse) / flight;
                // Eases from m down to 1 along a quarter cosine. A bonus keeps its scale of 1.
                if (kind != HiddenObjectBonus)
                    scale = 1.0f + (m - 1.0f) * std::cos(flightT * kPi / 2.0f);
                // Fades out over the last twentieth of the flight: at flightT = 0.975 about half
                // the opacity is left.
                if (flightT > 0.95f)
                    alphaByte = Trunc((1.0f - (flightT - 0.95f) / 0.05f) * 255.0f);
            }
            else
                alphaByte = 0;
        }
        const Color colour = Color::White(std::clamp(alphaByte, 0, 255));
        // Has to come before the scaling below, so decorative pictures are not affected by the
        // found scale.
        if (kind == HiddenObjectSpecial || kind == HiddenObjectLight)
            DrawSpecial(canvas, drawn, colour);
        canvas->ScaleAround(scale, scale, static_cast<float>(Trunc(w) / 2),
                            static_cast<float>(Trunc(h) / 2));
        if (kind != HiddenObjectLight && foundTime > 0.0f && foundTime < pulse + flight)
        {
            // The shadow follows the plain pulse even for shapes with their own scale, and its
            // distance grows with it: 5 pixels at scale 1, 11 at 1.5.
            const float s2 = foundTime < pulse ? PulseScale(false)
                                               : 1.0f + (m - 1.0f) * std::cos(flightT * kPi / 2.0f);
            const float o = (s2 - 1.0f) * 12.0f + 5.0f;
            CanvasStateGuard shadow(canvas);
            canvas->SetSecondaryColor(Color::Black(255));
            canvas->SetColorMode(4);
            canvas->DrawImageColored(drawn, Color::White(130), o, o);
        }
        // Special and light objects are left out because DrawSpecial has already drawn what they
        // show.
        if (kind == HiddenObjectBonus || kind == HiddenObjectTask || kind == HiddenObjectInterface)
            canvas->DrawImageColored(drawn, colour, 0.0f, 0.0f);
    }
    if (highlightTime > 0.0f)
        canvas->SetColorMode(0);
    DrawBurst(canvas);
}

// Picks the look by name, and the first matching branch wins. A special object whose name matches
// none draws no picture here, which suits entries that live through their child effect. The swing
// takes 5 seconds for a full sway and Rope1 takes 10, as their sine factors 0.4 and 0.2 are
// multiplied by pi.
void HiddenObjectSceneObject::DrawSpecial(Canvas* canvas, Bitmap* drawn, Color colour)
{
    const String& name = definition->name;
    const float w = static_cast<float>(drawn->GetWidth());
    const float h = static_cast<float>(drawn->GetHeight());
    const int halfW = drawn->GetWidth() / 2;
    if (kind == HiddenObjectLight)
    {
        if (!NameIs(name, "CrashPlane.LightSun"))
            return;
        CanvasStateGuard state(canvas);
        canvas->SetBlendMode(2);
        // Brightness moves between 0 and sunAlphaMax; the angle below sways by up to
        // sunAngleOffset either side of sunAngle + 90.
        const float b = (1.0f - (std::cos(sunAlphaSpeed * sunClock * 0.5f) + 1.0f) / 2.0f) *
                        static_cast<float>(sunAlphaMax);
        const float angle = static_cast<float>(sunAngle) + 90.0f +
                            std::sin(sunAngleSpeed * sunClock * 0.05f) * sunAngleOffset;
        canvas->DrawImageRotatedColored(drawn, Color(Byte(b), Byte(b), Byte(b), 255), 0.0f, 0.0f,
                                        Rect(static_cast<float>(-halfW), 0.0f, w, h), angle);
        return;
    }
    CanvasStateGuard state(canvas);
    if (NameIs(name, "Lunapark.Glow"))
    {
        if (!glowBlinkOn)
            return;
        canvas->SetBlendMode(2);
        canvas->DrawImageColored(drawn, Color(125, 120, 22, colour.alpha), 0.0f, 0.0f);
    }
    else if (NameHas(name, "Lunapark.Balloon"))
    {
        // The angle grows by one radian a second, so a moving balloon circles its place at 2
        // pixels' distance in about 6.3 seconds.
        const float a = balloonCircles ? balloonPhase + clock : static_cast<float>(balloonPhase);
        canvas->DrawImageColored(drawn, colour, 2.0f * std::cos(a), 2.0f * std::sin(a));
    }
    else if (NameHas(name, "Common.Cloud"))
    {
        canvas->ScaleAround(1.5f, 1.5f, w / 2.0f, h / 2.0f);
        canvas->DrawImageColored(drawn, colour, cloudOffset, 0.0f);
    }
    else if (NameIs(name, "CrashPlane.Glow"))
    {
        // Opacity rises from 0 to full at glowPulse = 0.5 and falls back to 0, so the jump from 1
        // to 0 is not seen.
        float s = 0.0f, c = 0.0f;
        SinCosDegrees(Trunc(glowPulse * 360.0f), s, c);
        canvas->DrawImageColored(
            drawn, Color(255, 255, 255, Byte((1.0f - (c + 1.0f) / 2.0f) * 255)), 0.0f, 0.0f);
    }
    else if (NameIs(name, "CrashPlane.Swing"))
        canvas->DrawImageRotatedColored(drawn, colour, 0.0f, 0.0f,
                                        Rect(static_cast<float>(-halfW), 0.0f, w, h),
                                        std::sin(0.4f * kPi * clock) * swingAmplitude);
    else if (NameIs(name, "CrashPlane.Parachute"))
        parachuteGrid.Draw(*canvas, drawn, Color::White(), Rect(0, 0, w, h), Rect(0, 0, w, h));
    else if (NameHas(name, "Rope3"))
        ropeGrid.Draw(*canvas, drawn, Color::White(), Rect(0, 0, w, h), Rect(0, 0, w, h));
    else if (NameHas(name, "Rope1"))
        canvas->DrawImageRotatedColored(drawn, colour, 151.0f, 563.0f,
                                        Rect(static_cast<float>(-halfW), -h, w, h),
                                        std::sin(0.2f * kPi * clock) * 0.5f);
    else if ((NameHas(name, "UFO.Glow1") && glowCycle > 1.0f && glowCycle < 2.0f) ||
             (NameHas(name, "UFO.Glow2") && glowCycle > 2.0f))
    {
        // Shifts either glow's window to start at 0. Brightness is then 0 at both ends and 255 in
        // the middle, so the glow neither pops in nor cuts off.
        const float phase = glowCycle - (NameHas(name, "UFO.Glow1") ? 1.0f : 2.0f);
        const uint8_t g = Byte((1.0f - (std::cos(2.0f * kPi * phase) + 1.0f) / 2.0f) * 255.0f);
        canvas->SetBlendMode(2);
        canvas->DrawImageColored(drawn, Color(g, g, g, colour.alpha), 0.0f, 0.0f);
    }
}

void HiddenObjectSceneObject::DrawBurst(Canvas* canvas)
{
    if (!burstActive)
        return;
    Bitmap* star = services.GetImage(kStarPicture);
    if (star == nullptr)
        return;
    const Rect& r = GetRect();
    for (const BurstParticle& p : burst)
    {
        if (p.age >= p.life)
            continue;
        CanvasStateGuard state(canvas);
        canvas->SetBlendMode(2);
        // Stars are kept in screen coordinates, so the widget's current corner is taken off. They
        // stay where the object was found while it flies away.
        const float lx = p.x - r.x;
        const float ly = p.y - r.y;
        canvas->ScaleAround(p.scale, p.scale, lx, ly);
        canvas->SetColorMode(0);
        // Stars fade by darkening their colour while the alpha byte stays 255: at p.alpha = 0.5
        // the colour is (125, 118, 22). The rotation is stored in radians and handed over in
        // degrees.
        canvas->DrawImageRotatedCentered(
            star, Color(Byte(250 * p.alpha), Byte(236 * p.alpha), Byte(45 * p.alpha), 255), lx, ly,
            p.rotation * 180.0f / kPi);
    }
}
