/*
 * Keeps the level's hints (arrows, highlight rings and click ripples) and draws the arrows and
 * ripples. OnUpdate advances their state, while drawing goes through LevelProxyLayer, whose OnDraw
 * calls DrawHints; the overlay's own OnDraw is empty. Arrows and rings are known by the place text
 * they were added with, and the same text hides them. While it is hit-testable the overlay also
 * swallows clicks, which OnUpdate ends soon after the level starts. Rings are held by plain
 * pointers and belong to the overlay until RemoveHighlight or the destructor disposes of them.
 */
#include "game/level/LevelHintOverlay.h"

#include "framework/core/MathUtils.h"
#include "framework/core/TextConversion.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/GameSettings.h"
#include "game/app/resources/ResourceGroups.h"
#include "game/level/GameStateDump.h"
#include "game/level/HintRing.h"
#include "game/level/LevelDecorLink.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

// The sparkles of an arrow made in the level's first half second never
// start: the level is still fading in.
constexpr float kSparkleStartSeconds = 0.5f;
constexpr float kSparkleDistance = 44.0f;
constexpr float kPulseCycle = 5.0f;
constexpr float kPi = 3.14159265f;

bool StartsWithNoCase(const String& text, const char* prefix, int length)
{
    return text.GetLength() >= length && text.CompareNoCase(prefix, length) == 0;
}

bool IsUpright(float angle)
{
    return angle == 0.0f || angle == 180.0f;
}

} // namespace

LevelHintOverlay::LevelHintOverlay(LevelScreen& level) : level(level)
{
    GameServices& services = level.GetServices();
    SetSize(static_cast<float>(services.GetScreenWidth()),
            static_cast<float>(services.GetScreenHeight()));
    SetHitTestable(true);
    proxyLayer = std::make_unique<LevelProxyLayer>(*this);
}

LevelHintOverlay::~LevelHintOverlay()
{
    proxyLayer.reset();
    // Sparkles are taken out of their parent before the arrow's pointer frees them, so that the
    // parent is not left with a dead child.
    for (Arrow& arrow : arrows)
        if (arrow.sparkles != nullptr && arrow.sparkles->GetParent() != nullptr)
            arrow.sparkles->GetParent()->RemoveChild(arrow.sparkles.get());
    // Rings still listed were never handed to the widget manager.
    for (HintRing* ring : highlights)
    {
        if (ring->GetParent() != nullptr)
            ring->GetParent()->RemoveChild(ring);
        delete ring;
    }
}

void LevelHintOverlay::OnUpdate(float dt)
{
    for (size_t i = 0; i < ripples.size();)
    {
        // A ripple lives half a second, as t runs from 0 to 1 at two per second.
        ripples[i].t += 2.0f * dt;
        if (ripples[i].t < 1.0f)
        {
            ++i;
            continue;
        }
        // The last ripple takes the finished one's place, so i stays put and that ripple still
        // gets its step this frame.
        ripples[i] = ripples.back();
        ripples.pop_back();
    }
    if (IsHitTestable() && blockAtStart && level.GetClocks().GetLevelTime() > BlockSeconds)
    {
        blockAtStart = false;
        // A script's pause keeps the clicks swallowed until it resumes.
        if (!LinkOf(level.GetFlow()).IsGamePaused())
            SetHitTestable(false);
    }
    UpdateArrows(dt);
}

void LevelHintOverlay::UpdateArrows(float dt)
{
    for (Arrow& arrow : arrows)
    {
        // Each frame closes dt * 8 of the gap, about 13 percent at 60 frames a second, so the
        // arrow slows down as it nears the target.
        if (arrow.current.x != arrow.target.x)
            arrow.current.x += (arrow.target.x - arrow.current.x) * dt * 8.0f;
        if (arrow.current.y != arrow.target.y)
            arrow.current.y += (arrow.target.y - arrow.current.y) * dt * 8.0f;
        if (arrow.entity != nullptr)
        {
            // Read again each frame, so that the arrow follows a moving entity. The null sparkles
            // of a new or just loaded entity arrow are filled here, once the target is known.
            arrow.target = arrow.entity->GetEdgePoint(arrow.angle);
            if (arrow.sparkles == nullptr)
                StartSparkles(arrow);
        }
        arrow.time += dt;
        // An arrow takes half a second to appear and a third to vanish. A hidden one stays in the
        // list at alpha 0, which lets AddArrow bring it back.
        if (arrow.shown)
            arrow.alpha = std::min(arrow.alpha + 2.0f * dt, 1.0f);
        else
            arrow.alpha = std::max(arrow.alpha - 3.0f * dt, 0.0f);
        arrow.pulse += dt;
        if (arrow.pulse > kPulseCycle)
            arrow.pulse = 0.0f;
    }
}

void LevelHintOverlay::StartSparkles(Arrow& arrow)
{
    LevelDecorLink& decor = LinkOf(level.GetDecor());
    if (level.GetClocks().GetRunTime() <= kSparkleStartSeconds)
    {
        // Sparkles without a parent still fill the arrow's pointer, and while that is not null
        // UpdateArrows does not ask again.
        arrow.sparkles = decor.MakeHintSparkles(nullptr, Vector2());
        return;
    }
    // The point lies 44 pixels from the target on the side where the arrow stands: above it for
    // angle 0, to its left for angle 90.
    const float radians = DegToRad(arrow.angle + 90.0f);
    arrow.sparkles = decor.MakeHintSparkles(
        this, Vector2(arrow.target.x + std::cos(radians) * kSparkleDistance,
                      arrow.target.y - std::sin(radians) * kSparkleDistance));
}

void LevelHintOverlay::OnDraw(Canvas* canvas)
{
    (void)canvas;
}

void LevelHintOverlay::OnMouseDown(float x, float y, int button)
{
    (void)x, (void)y, (void)button;
}

void LevelHintOverlay::DrawHints(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    GameServices& services = level.GetServices();
    if (Bitmap* picture = services.GetImage("Images/Interface/TutorialArrow"))
    {
        const float tw = static_cast<float>(picture->GetWidth());
        const float th = static_cast<float>(picture->GetHeight());
        for (const Arrow& arrow : arrows)
        {
            const float radians = DegToRad(arrow.angle);
            // The arrow swings 0 to 20 pixels back from its target along its own direction; the
            // absolute value makes it bounce at the near end rather than pass through.
            const float bob = std::fabs(std::cos(arrow.time * 3.0f)) * 20.0f;
            float x = arrow.current.x - std::sin(radians) * bob;
            float y = arrow.current.y - std::cos(radians) * bob;
            if (IsUpright(arrow.angle))
                y += 8.0f;
            else
                x -= 1.0f;
            // g runs between 1.00 and 1.14 while h falls from 1 to about 0.82, so the arrow widens
            // as it shortens. For sideways arrows the two are swapped, since their length lies
            // along x.
            const float g = std::cos((arrow.time + 0.5f) * 6.0f) * 0.07f + 1.07f;
            const float h = 1.0f - (g - 1.0f) * 1.3f;
            const bool sideways = arrow.angle == 90.0f || arrow.angle == 270.0f;
            canvas->PushState();
            canvas->ScaleAround(sideways ? h : g, sideways ? g : h, x, y - th / 2.0f);
            if (arrow.pulse > 3.0f)
            {
                // Over the last two seconds of the five-second cycle the flash rises from 0 to 75
                // at pulse 4 and falls back to 0, so the restart of the cycle does not show.
                const float o = (arrow.pulse - 3.0f) / 2.0f * kPi;
                const int flash =
                    static_cast<int>((1.0f - (std::cos(2.0f * o) + 1.0f) / 2.0f) * 75.0f);
                canvas->SetSecondaryColor(Color(flash, flash, flash, 255));
                canvas->SetColorMode(2);
            }
            // The negative width flips the picture; starting at half a width to the right instead
            // of the left keeps it over the same place.
            const bool mirrored = arrow.angle == 90.0f || arrow.angle == 180.0f;
            const Rect source =
                mirrored ? Rect(tw * 0.5f, -th, -tw, th) : Rect(-tw * 0.5f, -th, tw, th);
            canvas->DrawImageRotatedColored(picture,
                                            Color::White(static_cast<int>(arrow.alpha * 255.0f)), x,
                                            y, source, arrow.angle);
            canvas->PopState();
            if (level.GetSettings().IsDeveloperSwitchOn(0))
                canvas->DrawCircle(arrow.target, Color::Red(), 5.0f);
        }
    }
    // The ripple is the hidden-object screen's miss mark, loaded with that
    // screen's pictures, which the common lookup does not search.
    Bitmap* ripplePicture =
        hiddenObjectScreenResources.Image(HiddenObjectScreenResources::MouseDownEmpty);
    if (ripplePicture == nullptr)
        ripplePicture = services.GetImage("Images/HiddenObjects/MouseDownEmpty");
    if (ripplePicture == nullptr)
        return;
    for (const Ripple& ripple : ripples)
    {
        canvas->PushState();
        canvas->ScaleAround(ripple.t, ripple.t, ripple.x, ripple.y);
        canvas->DrawImageRotatedCentered(ripplePicture,
                                         Color::White(static_cast<int>((1.0f - ripple.t) * 255.0f)),
                                         ripple.x, ripple.y, 0.0f);
        canvas->PopState();
    }
}

void LevelHintOverlay::OnHide()
{
    for (Arrow& arrow : arrows)
    {
        if (arrow.sparkles != nullptr && arrow.sparkles->GetParent() != nullptr)
            arrow.sparkles->GetParent()->RemoveChild(arrow.sparkles.get());
        arrow.sparkles.reset();
    }
    // RemoveHighlight erases the ring from the list, which is what ends this loop.
    while (!highlights.empty())
        RemoveHighlight(highlights.back());
    RemoveAllChildren(false, true);
}

void LevelHintOverlay::AddArrow(const String& place)
{
    // A known place is only shown again, keeping its position and time, so repeated calls do not
    // stack arrows.
    for (Arrow& arrow : arrows)
        if (arrow.place.CompareNoCase(place) == 0)
        {
            arrow.shown = true;
            return;
        }
    const Array<String> parts = SplitString(place, ",");
    if (parts.IsEmpty())
        return;
    LevelEntity* entity = nullptr;
    Vector2 point;
    float angle = 0.0f;
    const String& first = parts[0];
    // The accepted forms are Entity.name or Building.name with an optional angle, and x,y with an
    // optional angle. The prefix length is also how much is cut off to get the name.
    const int prefix = StartsWithNoCase(first, "Entity.", 7)     ? 7
                       : StartsWithNoCase(first, "Building.", 9) ? 9
                                                                 : 0;
    if (prefix > 0)
    {
        entity = level.FindEntityByName(first.Mid(prefix));
        if (entity == nullptr)
            return;
        if (parts.GetCount() > 1)
            angle = StringToFloat(parts[1]);
    }
    else
    {
        if (parts.GetCount() < 2)
            return;
        point = Vector2(StringToFloat(parts[0]), StringToFloat(parts[1]));
        if (parts.GetCount() > 2)
            angle = StringToFloat(parts[2]);
    }
    Arrow arrow;
    arrow.place = place;
    arrow.entity = entity;
    arrow.target = arrow.current = point;
    arrow.angle = angle;
    arrows.push_back(std::move(arrow));
    Arrow& added = arrows.back();
    // Only an arrow at a fixed point starts its sparkles here. An entity's arrow still has the
    // target (0, 0) and gets them in the next UpdateArrows.
    if (point.x != 0.0f || point.y != 0.0f)
        StartSparkles(added);
    if (entity != nullptr)
        added.target = added.current = entity->GetEdgePoint(angle);
}

void LevelHintOverlay::HideArrow(const String& place)
{
    for (Arrow& arrow : arrows)
        if (arrow.place.CompareNoCase(place) == 0)
        {
            arrow.shown = false;
            return;
        }
}

void LevelHintOverlay::AddHighlight(const String& place)
{
    const Array<String> parts = SplitString(place, ",");
    if (parts.IsEmpty())
        return;
    LevelDecorLink& decor = LinkOf(level.GetDecor());
    std::unique_ptr<HintRing> made;
    if (StartsWithNoCase(parts[0], "Entity.", 7))
    {
        LevelEntity* entity = level.FindEntityByName(parts[0].Mid(7));
        if (entity == nullptr)
            return;
        made = decor.MakeHintRing(entity);
    }
    else
    {
        // A fixed ring needs all four numbers: the first two are its position and the last two go
        // to the ring's maker. Unlike in AddArrow, Building. is no known prefix here.
        if (parts.GetCount() != 4)
            return;
        made = decor.MakeHintRing(StringToFloat(parts[2]), StringToFloat(parts[3]));
        made->SetPosition(StringToFloat(parts[0]), StringToFloat(parts[1]));
    }
    HintRing* ring = made.release();
    ring->name = place;
    highlights.push_back(ring);
    if (LevelProxyLayer* proxy = proxyLayer.get())
        proxy->AddChild(ring);
}

void LevelHintOverlay::HideHighlight(const String& place)
{
    for (HintRing* ring : highlights)
        if (ring->name.CompareNoCase(place) == 0)
        {
            ring->Hide();
            return;
        }
}

void LevelHintOverlay::RemoveHighlight(HintRing* ring)
{
    // Only the pointer's value is looked up before anything is read through it, so a ring already
    // removed is simply ignored.
    auto found = std::find(highlights.begin(), highlights.end(), ring);
    if (ring == nullptr || found == highlights.end())
        return;
    highlights.erase(found);
    if (ring->GetParent() != nullptr)
        ring->GetParent()->RemoveChild(ring);
    // The manager frees the ring later, so a caller still working with it is not left holding
    // freed memory.
    if (WidgetManager* widgets = level.GetServices().GetWidgets())
        widgets->DeleteLater(ring);
    else
        delete ring;
}

void LevelHintOverlay::AddRipple(float x, float y)
{
    ripples.push_back(Ripple{0.0f, x, y});
}

void LevelHintOverlay::ReleaseArrowOf(LevelEntity* entity)
{
    if (entity == nullptr)
        return;
    for (Arrow& arrow : arrows)
        if (arrow.entity == entity)
        {
            // Clearing the entity stops UpdateArrows from asking it for edge points; the arrow
            // fades out where it last pointed.
            arrow.entity = nullptr;
            arrow.shown = false;
            return;
        }
}

void LevelHintOverlay::ReleaseHighlightOf(LevelEntity* entity)
{
    if (entity == nullptr)
        return;
    for (HintRing* ring : highlights)
        if (ring->GetTarget() == entity)
        {
            ring->ForgetTarget();
            ring->Hide();
            return;
        }
}

// ReadArrow must read the same fields in the same order. The entity is stored as an id, as its
// address means nothing in a later run.
void LevelHintOverlay::WriteArrow(GameStateDump& dump, const Arrow& arrow) const
{
    dump.WriteString(arrow.place)
        .WritePair(arrow.target)
        .WriteInt(arrow.angle)
        .WriteByte(arrow.shown)
        .WriteInt(arrow.alpha)
        .WriteInt(arrow.time)
        .WriteInt(LevelScreen::GetEntityId(arrow.entity));
}

void LevelHintOverlay::ReadArrow(GameStateDump& dump, Arrow& arrow) const
{
    int32_t id = -1;
    dump.ReadString(arrow.place)
        .ReadPair(arrow.target)
        .ReadInt(arrow.angle)
        .ReadByte(arrow.shown)
        .ReadInt(arrow.alpha)
        .ReadInt(arrow.time)
        .ReadInt(id);
    arrow.entity = level.FindEntityById(id);
    // The alpha becomes a colour's byte: a damaged value must not.
    if (!(arrow.alpha >= 0.0f))
        arrow.alpha = 0.0f;
    arrow.alpha = std::min(arrow.alpha, 1.0f);
    // Time feeds the cosines that place and scale the arrow, so a NaN would spread into its
    // drawing position. The negated alpha test above catches NaN as well.
    if (!std::isfinite(arrow.time))
        arrow.time = 0.0f;
    if (!std::isfinite(arrow.angle))
        arrow.angle = 0.0f;
    arrow.sparkles.reset();
    arrow.pulse = 0.0f;
    arrow.current = arrow.target;
}

void LevelHintOverlay::AppendArrow(Arrow arrow)
{
    arrows.push_back(std::move(arrow));
}

LevelProxyLayer::LevelProxyLayer(LevelHintOverlay& overlay) : overlay(overlay)
{
    // Clicks pass by the drawing layer, so it is the overlay that decides whether they are
    // swallowed.
    SetHitTestable(false);
}

void LevelProxyLayer::OnDraw(Canvas* canvas)
{
    overlay.DrawHints(canvas);
}

void LevelProxyLayer::OnHide()
{
    RemoveAllChildren(false, true);
}
