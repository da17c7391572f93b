// The hidden-object places' own pictures: the ship's sails and the
// fairground's flags waving, its balloons circling and its lights blinking,
// the UFO coming down, and the beams, wave and glow of the appear effect.
#include "framework/core/Format.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsInterface.h"
#include "game/app/common/GameServices.h"
#include "game/buildings/HiddenObjectBuilding.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// Cuts off the fraction and limits the result to a colour channel: 127.5 gives 127, 260 gives 255
// and -3 gives 0.
int Trunc255(float value)
{
    return std::clamp(static_cast<int>(std::trunc(value)), 0, 255);
}

// The source rectangle that goes with At, which gives the target at the same size, so pictures are
// drawn unscaled. Both read the picture's size, so the caller must rule out null first.
Rect WholeOf(const Bitmap* picture)
{
    return Rect(0.0f, 0.0f, static_cast<float>(picture->GetWidth()),
                static_cast<float>(picture->GetHeight()));
}

Rect At(const Bitmap* picture, float x, float y)
{
    return Rect(x, y, static_cast<float>(picture->GetWidth()),
                static_cast<float>(picture->GetHeight()));
}

// Additive drawing keeps the texture's own colour: a whitening asked for
// before does not carry over.
void Additive(Canvas* canvas)
{
    canvas->SetBlendMode(BlendAdditive);
    if (canvas->GetColorMode() == ColorModeAddSecondary)
        canvas->SetColorMode(ColorModeModulate);
}
} // namespace

// Pushes a canvas state only while the fade is active, so callers must pop under the same
// condition. At a fade progress of 0.25 the alpha becomes 63 and the added white 191; without a
// fade neither the canvas nor the colour changes.
void HiddenObjectBuilding::PushWhitening(Canvas* canvas, Color& colour) const
{
    // While the place appears it comes out of white: the picture's alpha
    // rises with the fade and the added white falls.
    if (!fadeActive)
        return;
    colour = Color(colour, Trunc255(fadeProgress * 255.0f));
    const int g = Trunc255((1.0f - fadeProgress) * 255.0f);
    canvas->PushState();
    canvas->SetSecondaryColor(Color(g, g, g, 255));
    canvas->SetColorMode(ColorModeAddSecondary);
}

// Paints from back to front: flags behind the building, sails, balloons and lights before it, the
// glow on top. During the effect the waving picture takes the place of the plain one. The helpers
// use the level without testing it, so the check here covers them as well.
void HiddenObjectBuilding::DrawEntity(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    if (GetKindType() == BuildingType::Lunapark)
        DrawFlags(canvas);
    if (!fadeActive && !beamsActive)
        Building::DrawEntity(canvas);
    if (GetKindType() == BuildingType::UFO && ufoState >= 2)
        DrawUfo(canvas);
    if (fadeActive)
        DrawWavingPicture(canvas);
    if (GetKindType() == BuildingType::Ship)
        DrawSails(canvas);
    if (GetKindType() == BuildingType::Lunapark)
        DrawBalloonsAndLights(canvas);
    if (fadeActive)
        DrawGlow(canvas);
}

void HiddenObjectBuilding::DrawFlags(Canvas* canvas)
{
    GameServices& services = level->GetServices();
    Color colour = level->GetProperties().GetAmbientColorLight();
    PushWhitening(canvas, colour);
    static constexpr const char* kFlags[2] = {"Images/Constructions/Lunapark/Flags/01",
                                              "Images/Constructions/Lunapark/Flags/02"};
    static constexpr float kFlagAt[2][2] = {{55.0f, 15.0f}, {203.0f, 88.0f}};
    for (size_t i = 0; i < 2; ++i)
        if (Bitmap* flag = services.GetImage(kFlags[i]))
            flagGrids[i].Draw(*canvas, flag, colour, WholeOf(flag),
                              At(flag, kFlagAt[i][0], kFlagAt[i][1]));
    if (fadeActive)
        canvas->PopState();
}

// Called only while the fade is active, so PushWhitening has certainly pushed a state and the pop
// below needs no condition.
void HiddenObjectBuilding::DrawWavingPicture(Canvas* canvas)
{
    Bitmap* whole = GetPicture();
    if (whole == nullptr)
        return;
    Color colour = Color::White(255);
    PushWhitening(canvas, colour);
    colour = Color(colour, Trunc255(255.0f - (1.0f - fadeProgress) * 255.0f));
    waveGrid.Draw(*canvas, whole, colour, WholeOf(whole), At(whole, 0.0f, 0.0f));
    canvas->PopState();
}

void HiddenObjectBuilding::DrawSails(Canvas* canvas)
{
    GameServices& services = level->GetServices();
    Color colour = Color::White(255);
    PushWhitening(canvas, colour);
    static constexpr float kSailAt[4][2] = {
        {97.0f, 98.0f}, {166.0f, 64.0f}, {103.0f, 144.0f}, {171.0f, 124.0f}};
    // File names count from 1 and positions from 0. All four sails share one grid and so wave in
    // step, whereas each flag has its own.
    for (int i = 1; i <= 4; ++i)
        if (Bitmap* sail = services.GetImage(Format("Images/Constructions/Ship/sail%i", i)))
            sailGrid.Draw(*canvas, sail, colour, WholeOf(sail),
                          At(sail, kSailAt[i - 1][0], kSailAt[i - 1][1]));
    if (fadeActive)
        canvas->PopState();
}

void HiddenObjectBuilding::DrawBalloonsAndLights(Canvas* canvas)
{
    GameServices& services = level->GetServices();
    // This outer state undoes the additive blending set for the lights. While fading,
    // PushWhitening puts a second state on top, so the end of the method pops that one first.
    canvas->PushState();
    Color colour = level->GetProperties().GetAmbientColor();
    PushWhitening(canvas, colour);
    static constexpr float kBalloonAt[LightCount][2] = {
        {68.0f, 81.0f}, {21.0f, 114.0f}, {29.0f, 88.0f}, {57.0f, 87.0f}, {41.0f, 56.0f},
        {25.0f, 71.0f}, {22.0f, 84.0f},  {50.0f, 69.0f}, {45.0f, 77.0f}, {63.0f, 59.0f}};
    // The k-th balloon drawn is the one whose order is k: the near ones last.
    static constexpr int kOrder[LightCount] = {0, 9, 8, 7, 6, 4, 1, 5, 2, 3};
    // Searches for the balloon of each rank. With this table the pictures come out in the order 0,
    // 6, 8, 9, 5, 7, 4, 3, 2, 1.
    for (int k = 0; k < LightCount; ++k)
        for (int i = 0; i < LightCount; ++i)
        {
            if (kOrder[i] != k)
                continue;
            Bitmap* balloon =
                services.GetImage(Format("Images/Constructions/Lunapark/Balloons/0%i", i));
            if (balloon == nullptr)
                continue;
            const float fi = static_cast<float>(i);
            // The index shifts the phases of x and y in opposite directions, so each balloon sways
            // on a path of its own, at most 1.25 pixels from its place on either axis. For i = 5
            // both phases are 5 and the path is a circle.
            canvas->DrawImageColored(balloon, colour,
                                     kBalloonAt[i][0] + 1.25f * std::cos(fi + wheelAngle),
                                     kBalloonAt[i][1] + 1.25f * std::sin(10.0f - fi + wheelAngle));
        }
    static constexpr float kLightAt[LightCount][2] = {
        {160.0f, 63.0f}, {155.0f, 44.0f}, {157.0f, 23.0f}, {167.0f, 8.0f},  {185.0f, 3.0f},
        {202.0f, 8.0f},  {215.0f, 21.0f}, {221.0f, 38.0f}, {217.0f, 58.0f}, {208.0f, 72.0f}};
    // The balloons need normal blending, so they must be drawn before this switch.
    Additive(canvas);
    if (Bitmap* glow = services.GetImage("Images/Constructions/Lunapark/GlowSmall"))
        for (int i = 0; i < LightCount; ++i)
            if (lights[static_cast<size_t>(i)])
                canvas->DrawImagePartColored(
                    WholeOf(glow),
                    Rect(kLightAt[i][0] - 11.0f, kLightAt[i][1] - 10.0f, 22.0f, 22.0f), glow,
                    colour);
    if (fadeActive)
        canvas->PopState();
    canvas->PopState();
}

void HiddenObjectBuilding::DrawUfo(Canvas* canvas)
{
    GameServices& services = level->GetServices();
    Bitmap* shadow1 = services.GetImage("Images/Constructions/UFO/Shadow1");
    Bitmap* shadow2 = services.GetImage("Images/Constructions/UFO/Shadow2");
    Bitmap* support = services.GetImage("Images/Constructions/UFO/Support");
    Bitmap* forLight = services.GetImage("Images/Constructions/UFO/ForLight");
    const float t = ufoStateTime;
    auto drawShadow = [&](float lift)
    {
        // The value follows the lift up to 10 pixels: a lift of 0 gives 0, 5 gives 127, and 10 or
        // more gives 255.
        if (shadow1 != nullptr && shadow2 != nullptr)
            canvas->DrawMaskedImage(shadow1, 0, shadow2,
                                    Color::White(Trunc255(std::min(lift, 10.0f) / 10.0f * 255.0f)),
                                    0.0f, 0.0f);
    };
    // The craft rests at 7.5. Screen y grows downwards, so the lift is subtracted to raise it.
    float y = 7.5f;
    if (ufoState <= 6)
    {
        float lift = 0.0f;
        // Each curve begins at the height where the one before ended: 0 to 14 in state 2, back to
        // 0 in 3, a small hop to 4 and back in 4, up to 14 in 5 and down to 0 in 6. They are
        // fitted to the lengths in kUfoStepSeconds, so changing a length there without its formula
        // here makes the craft jump.
        switch (ufoState)
        {
        case 2:
            lift = 14.0f * std::sin(kPi * t / 2.0f);
            break;
        case 3:
            lift = 7.0f * std::cos(kPi * t / 2.0f) + 7.0f;
            break;
        case 4:
            lift = 2.0f * std::cos(2.0f * kPi * t / 3.0f + kPi) + 2.0f;
            break;
        case 5:
            lift = 7.0f * std::cos(kPi * (1.0f - t)) + 7.0f;
            break;
        default:
            lift = 14.0f * std::sin(kPi * (1.0f - t) / 2.0f);
            break;
        }
        drawShadow(lift);
        y = 7.5f - lift;
        if (ufoState == 6 && t > 0.3f && support != nullptr)
        {
            // The legs come out.
            canvas->PushState();
            canvas->Translate(0.0f, y);
            // The legs grow from 0.3 to full size in the rest of the second. The pivot is the
            // middle of their top edge, so they extend downwards from the hull, and the
            // translation before it carries them along with the craft.
            canvas->ScaleAround(t, t, static_cast<float>(support->GetWidth()) / 2.0f, 0.0f);
            canvas->DrawImage(support, 0.0f, 0.0f);
            canvas->PopState();
        }
    }
    else
    {
        drawShadow(0.0f);
        if (support != nullptr)
            canvas->DrawImage(support, 0.0f, y);
        // On landing the hull dips 3 pixels and comes back within the second. The legs are drawn
        // before y changes, so they stay put while the hull sinks onto them.
        if (ufoState == 7)
            y += 3.0f * std::sin(kPi * t);
    }
    if (forLight != nullptr)
        canvas->DrawImage(forLight, 0.0f, y);

    canvas->PushState();
    Additive(canvas);
    // Both values swing between 0 and 1 about every 2.1 seconds and add up to 1, so the middle
    // light is at one end of its path when the outer two are at the other. The first light, for
    // example, moves in x from 48 to 90.
    const float a = 1.0f - (std::cos(3.0f * clock) + 1.0f) / 2.0f;
    const float b = 1.0f - (std::cos(3.0f * clock + kPi) + 1.0f) / 2.0f;
    if (Bitmap* light = services.GetImage("Images/Constructions/UFO/Light"))
    {
        canvas->DrawImage(light, 48.0f + 42.0f * a, 113.0f + 17.0f * a + y);
        canvas->DrawImage(light, 101.0f + 49.0f * b, 130.0f - 6.0f * b + y);
        canvas->DrawImage(light, 157.0f + 32.0f * a, 119.0f - 25.0f * a + y);
    }
    canvas->PopState();
    // Drawn last, so the hull picture lies over the moving lights.
    if (Bitmap* flying = services.GetImage("Images/Constructions/UFO/Flying"))
        canvas->DrawImageColored(flying, level->GetProperties().GetAmbientColor(), 0.0f, y);
}

void HiddenObjectBuilding::DrawGlow(Canvas* canvas)
{
    Bitmap* glow = level->GetServices().GetImage("Images/Constructions/Airship/BlurGlow");
    if (glow == nullptr)
        return;
    // The glow swells and fades once per effect: s is 0 at both ends and 0.5 halfway, which gives
    // a grey of 127. At a progress of 0.25 it is 63.
    const float s = (1.0f - (std::cos(2.0f * kPi * fadeProgress) + 1.0f) / 2.0f) * 0.5f;
    const int c = Trunc255(255.0f * s);
    const float cx = GetWidth() / 2.0f;
    const float cy = GetHeight() / 2.0f;
    const float x = cx - static_cast<float>(glow->GetWidth()) / 2.0f;
    const float y = cy - static_cast<float>(glow->GetHeight()) / 2.0f;
    // Two additive passes of different size overlap, so the middle, covered by both, shines
    // brighter than the rim.
    for (float scale : {9.0f, 6.5f})
    {
        canvas->PushState();
        Additive(canvas);
        canvas->ScaleAround(scale, scale, cx, cy);
        canvas->DrawImageColored(glow, Color(c, c, c, 255), x, y);
        canvas->PopState();
    }
}

void HiddenObjectBuilding::DrawOverlay(Canvas* canvas)
{
    Building::DrawOverlay(canvas);
    // Hiding keeps turning the beams but shows none of them; only the fade, wave and glow are seen
    // then.
    if (canvas != nullptr && level != nullptr && beamsActive && !hiding)
        DrawBeams(canvas);
}

void HiddenObjectBuilding::DrawBeams(Canvas* canvas)
{
    Bitmap* beam = level->GetServices().GetImage("Images/Particles/BeamShowHO");
    if (beam == nullptr)
        return;
    const float cx = GetWidth() / 2.0f;
    const float cy = GetHeight() / 2.0f;
    const float w = static_cast<float>(beam->GetWidth());
    const float h = static_cast<float>(beam->GetHeight());
    // With additive blending black adds nothing, so scaling the colour by the pulse is enough to
    // fade the beams. At a pulse of 0.5 the colour is 50, 120, 120.
    const Color colour(Trunc255(101.0f * beamPulse), Trunc255(240.0f * beamPulse),
                       Trunc255(241.0f * beamPulse), 255);
    for (const Vector3& direction : beams)
    {
        // Each beam has its own scale, so the state is pushed for every one; otherwise the scales
        // would multiply from beam to beam.
        canvas->PushState();
        // Beams further back stand smaller.
        const float f = direction.z + 200.0f > 0.0f ? 50.0f / (direction.z + 200.0f) : 1.0f;
        Additive(canvas);
        // A beam at z = -100 is drawn at half size, at z = 0 at a quarter and at z = 100 at a
        // sixth.
        canvas->ScaleAround(f, f, cx, cy);
        // atan2 gives -180 to 180 degrees and the next step moves negative results up by a full
        // turn: a direction of (-1, -1) gives -135 and becomes 225.
        float angle = std::atan2(direction.y, direction.x) * 180.0f / kPi;
        if (angle < 0.0f)
            angle += 360.0f;
        // Directions count y upwards and the screen downwards, hence the minus sign. The rectangle
        // starts at the beam's root and is centred on its long axis, so the beam points away from
        // the middle of the building.
        canvas->DrawImageRotatedColored(beam, colour, cx + 1.5f * direction.x,
                                        cy - 1.5f * direction.y, Rect(0.0f, -h / 2.0f, w, h),
                                        angle);
        canvas->PopState();
    }
}
