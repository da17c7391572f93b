/*
 * Presents a trophy, a rank change or a new item in one popup, with an optional flight of the
 * picture into the dialog box. A Show that goes ahead fills the shared layout, text and picture
 * fields and then calls BeginShow, which pauses the game, joins the widget tree and resets the
 * sparkles. From there OnUpdate drives three values: timer runs through pulse and flight, hang
 * counts down once the picture has landed, and fade opens and closes the dialog. The drawing
 * methods work from that state. A click or an expired hang leads to Hide, which releases the game
 * at once, while the popup itself leaves its parent only after fading out.
 */
#include "game/ui/AwardPopup.h"

#include "framework/core/Format.h"
#include "framework/core/Log.h"
#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/app/resources/ResourceGroups.h"
#include "game/decor/TwinkleRect.h"
#include "game/ui/AwardHost.h"
#include "game/ui/TrophyHost.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr float kPi = std::numbers::pi_v<float>;
constexpr const char* kFont = "Fonts/TrebuchetMSBold10";
constexpr const char* kStar = "Images/Particles/HumanStarHappy";
constexpr const char* kCaptionPlate = "Local/Images/Interface/NewItemDialog/Caption";

// Truncates and clamps, so callers may pass values outside the byte range. The glow particles do:
// at their peak they reach 1.3 * 255 = 331.5, which becomes 255 instead of wrapping round.
uint8_t Alpha(float a)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(a), 0, 255));
}

// Indexed by trophy type, so the order must match the type numbers and the first twelve entries of
// TrophyNeedTable.
const char* const kTrophyKeys[12] = {
    "Trophies.Bar",  "Trophies.Bath",   "Trophies.Theatre", "Trophies.Dino",
    "Trophies.Axe",  "Trophies.Stovik", "Trophies.Enemy",   "Trophies.Decor",
    "Trophies.Food", "Trophies.Bucket", "Trophies.Chest",   "Trophies.Expert",
};

// Links an item code to the top left corner of its 60 by 60 cell in the ActionIcons image.
struct IconCell
{
    int item;
    int x;
    int y;
};
// Items missing here simply get no icon. Several items may share a cell: 9, 13 and 18 all use the
// one at 840, 0.
constexpr IconCell kIconCells[] = {
    {9, 840, 0},    {10, 360, 0}, {12, 660, 0}, {13, 840, 0}, {14, 120, 120},
    {15, 180, 120}, {17, 480, 0}, {18, 840, 0}, {21, 660, 0}, {22, 900, 0},
    {24, 540, 120}, {27, 300, 0}, {28, 600, 0},
};

} // namespace

// The text comes from the text table, so its placeholders are checked against the single integer
// argument before formatting. A text that does not fit is logged and shown as it stands, which
// keeps the award visible.
WString FormatAwardText(const WString& text, int value)
{
    const FormatArg args[] = {FormatArg(value)};
    if (!FormatFits(text.c_str(), args))
    {
        LogPrintf("Text '%ls' does not take one number; shown unformatted.", text);
        return text;
    }
    return FormatWithArgs(text.c_str(), args, 4096);
}

const char* TrophyTextKey(int type)
{
    return type >= 0 && type < 12 ? kTrophyKeys[type] : "Trophies.UNKNOWN";
}

// An item without a cell yields a rectangle of zero width, and OnDraw takes that width as the sign
// to draw no icon.
Rect AwardPopup::ItemIconCell(int item)
{
    for (const IconCell& cell : kIconCells)
        if (cell.item == item)
            return Rect(static_cast<float>(cell.x), static_cast<float>(cell.y), 60.0f, 60.0f);
    return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

// Host and trophies may be null; the calls on them are guarded. A host that is given must outlive
// the popup, because the destructor may still call ReleaseGame on it, and so must the services,
// which hold the border registration.
AwardPopup::AwardPopup(GameServices& services, AwardHost* host, TrophyHost* trophies)
    : services(services), host(host), trophies(trophies),
      // Four stars over the caption plate, each waiting 1 to 5 seconds before
      // it comes again; placed by every Show.
      twinkles(std::make_unique<TwinkleRect>(0.0f, 0.0f, 0.0f, 0.0f, 4, 1.0f, 5.0f))
{
    // The widget spans the whole 1024 by 768 area and not just the box, so the darkening drawn by
    // OnDraw from the widget's size covers everything behind the dialog.
    SetRect(0.0f, 0.0f, 1024.0f, 768.0f);
    // This flag is what tells the two bursts apart in StartSparkles, OnUpdate and OnDraw;
    // starBurst keeps the default.
    glowBurst.glow = true;
}

// The popup can be destroyed while still on screen, so it undoes whatever is still open: its place
// in the parent, the border registration and the pause. Each is guarded, so what Hide or OnHide
// already undid is not undone twice.
AwardPopup::~AwardPopup()
{
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
    if (registeredWith != nullptr)
        registeredWith->RemoveBorderDrawer(this);
    ReleasePause();
}

Bitmap* AwardPopup::ItemPicture(int item)
{
    // Codes 0 to 7 are resources, not items: their slots hold no picture.
    return globalMapScreenResources.ItemImage(item);
}

// Without the trophy animation nothing is changed and no popup appears. Otherwise the frame
// pointer refers into the animation's own frame list, so the animation must keep its frames for as
// long as the popup draws them.
void AwardPopup::ShowTrophy(int type, bool gold)
{
    Animation* animation = trophies != nullptr ? trophies->GetTrophiesAnimation() : nullptr;
    if (animation == nullptr)
        return;
    AnimationSequence* sequence =
        animation->FindSequence(gold ? "Gold/Normal" : "Silver/Normal", false);
    // The type picks the frame; a type the animation has no frame for shows
    // the award without a picture rather than reading past the frames.
    trophyFrame = nullptr;
    if (sequence != nullptr && type >= 0 && type < sequence->frames.GetCount())
        trophyFrame = &sequence->frames[type];
    picture = nullptr;
    isTrophy = true;
    background = globalMapScreenResources.Image(GlobalMapScreenResources::TrophyReceiveDialog);
    box = Rect(337.0f, 320.0f, 349.0f, 161.0f);
    captionRect = Rect(box.x + 147.0f, box.y + 36.0f, 192.0f, 55.0f);
    descriptionRect = Rect(box.x + 147.0f, box.y + 87.0f, 192.0f, 50.0f);
    caption = TextTable::Get("Trophies.Caption");
    // The need table holds the silver thresholds first and the gold ones twelve places later: type
    // 3 reads entry 3 for silver and entry 15 for gold. A type outside 0 to 11, or an index past
    // the table, gives 0.
    const int index = gold ? 12 + type : type;
    const int threshold =
        type >= 0 && type < 12 && index < TrophyNeedTable.GetCount() ? TrophyNeedTable[index] : 0;
    description = FormatAwardText(TextTable::Get(TrophyTextKey(type)), threshold);
    itemIconCell = Rect(0.0f, 0.0f, 0.0f, 0.0f);
    flightEnd = Vector2(box.x + 81.0f, box.y + 82.0f);
    position = flightStart = flightEnd;
    // Starting beyond pulse and flight skips both, so the trophy sits in its place in the box from
    // the first frame and the hang time starts with the first update.
    timer = Balance::PulseFoundObjectTime + Balance::FlyingFoundObjectTime + 1.0f;
    BeginShow();
}

// Uses the trophy dialog and its box position, but clears trophyFrame, since DrawPicture prefers a
// frame over the picture and would otherwise show the last trophy.
void AwardPopup::ShowRankChanged(const WString& rank)
{
    trophyFrame = nullptr;
    picture = globalMapScreenResources.Image(GlobalMapScreenResources::RankPortret);
    isTrophy = false;
    background = globalMapScreenResources.Image(GlobalMapScreenResources::TrophyReceiveDialog);
    box = Rect(337.0f, 320.0f, 349.0f, 161.0f);
    captionRect = Rect(box.x + 147.0f, box.y + 47.0f, 192.0f, 55.0f);
    descriptionRect = Rect(box.x + 147.0f, box.y + 87.0f, 192.0f, 50.0f);
    caption = TextTable::Get("PlayerRank.Changed");
    description = rank;
    itemIconCell = Rect(0.0f, 0.0f, 0.0f, 0.0f);
    if (host != nullptr)
        host->ApplyItemBonuses();
    flightEnd = Vector2(box.x + 81.0f, box.y + 82.0f);
    position = flightStart = flightEnd;
    timer = Balance::PulseFoundObjectTime + Balance::FlyingFoundObjectTime + 1.0f;
    BeginShow();
}

void AwardPopup::ShowNewItem(int item, Vector2 start)
{
    itemType = item;
    const String name = ItemTypeName(item);
    trophyFrame = nullptr;
    picture = ItemPicture(item);
    isTrophy = false;
    background = services.GetImage("Images/Interface/NewItemDialog/Dialog");
    box = Rect(337.0f, 547.0f, 349.0f, 161.0f);
    captionRect = Rect(box.x + 147.0f, box.y + 47.0f, 192.0f, 55.0f);
    descriptionRect = Rect(box.x + 147.0f, box.y + 106.0f, 192.0f, 50.0f);
    // The item is marked as acquired before ApplyItemBonuses runs below, so that the bonuses can
    // take the new item into account. Keep this order.
    if (host != nullptr)
        host->SetItemAcquired(item);
    caption = TextTable::GetByString(String("ItemsInfo.ReceiveNewItem.") + name);
    // The stored-items box formats the same text with the whole percent, so
    // both pass it as an integer.
    description = FormatAwardText(TextTable::GetByString(String("ItemsInfo.Info.") + name),
                                  static_cast<int>(Balance::GetItemValue(item) * 100.0f));
    if (host != nullptr)
        host->ApplyItemBonuses();
    itemIconCell = ItemIconCell(item);
    flightEnd = Vector2(box.x + 81.0f, box.y + 82.0f);
    // A start with x equal to 0 means that there is no place to fly from. Start and end then
    // coincide, the distance is 0, and the timer is set past the flight, as for a trophy.
    flightStart = start.x == 0.0f ? flightEnd : start;
    position = flightStart;
    const float dx = flightEnd.x - flightStart.x;
    const float dy = flightEnd.y - flightStart.y;
    timer = std::sqrt(dx * dx + dy * dy) > 0.0f
                ? 0.0f
                : Balance::PulseFoundObjectTime + Balance::FlyingFoundObjectTime + 1.0f;
    BeginShow();
}

// Needs box to be set by the calling Show. It does not touch fade: a popup that is still on
// screen, even one already closing, continues from its present fade, while OnShow starts a newly
// shown one from 0.
void AwardPopup::BeginShow()
{
    services.PlaySound("Sounds/FoundBonusObject");
    busy = true;
    // captionRect and descriptionRect are laid out by the Show operation; the
    // twinkle rectangle follows the caption plate.
    Bitmap* plate = services.GetImage(kCaptionPlate);
    twinklesPlaced = plate != nullptr;
    if (plate != nullptr)
    {
        const float width = static_cast<float>(plate->GetWidth());
        const float height = static_cast<float>(plate->GetHeight());
        // OnDraw puts the plate's left edge at box.x + 246 minus half its width and its top at
        // box.y + 12. This rectangle is the plate inset by 10 on each side: with box.x 337 and a
        // plate 200 wide, the plate starts at 483 and the twinkles at 493, 180 wide.
        twinkles->SetRect(box.x + 246.0f - width / 2.0f + 10.0f, box.y + 22.0f, width - 20.0f,
                          height - 20.0f);
    }
    if (!gamePaused)
    {
        // A second award while one is up keeps the one pause, so that the
        // single Hide releases the game again.
        gamePaused = true;
        if (host != nullptr)
            host->PauseGame();
    }
    if (GetParent() == nullptr)
    {
        if (WidgetManager* widgets = services.GetWidgets())
            widgets->AddChild(this);
    }
    flightEnd = Vector2(box.x + 81.0f, box.y + 82.0f);
    shown = true;
    trail.clear();
    SetHitTestable(true);
    flightSoundPlayed = false;
    hang = Balance::DialogNewItemMaxHangTime;
    StartSparkles();
}

// Refills both bursts around the landing point but leaves them inactive; OnUpdate switches them on
// when the picture has arrived. Clearing the lists first keeps a second award from adding to the
// particles of the one before.
void AwardPopup::StartSparkles()
{
    for (Burst* burst : {&glowBurst, &starBurst})
    {
        burst->active = false;
        burst->origin = flightEnd;
        burst->particles.clear();
        const int count = burst->glow ? 10 : 50;
        for (int i = 0; i < count; ++i)
        {
            Particle p;
            const float angle = static_cast<float>(RandomInt(360)) * kPi / 180.0f;
            p.dirX = std::cos(angle);
            p.dirY = std::sin(angle);
            p.rotation = static_cast<float>(RandomInt(360));
            p.spin = i % 2 == 0 ? 1.0f : -1.0f;
            // The result lies between -5 and 15 degrees per second, so a few particles turn
            // against the direction given by spin.
            p.rotationSpeed = 5.0f + RandomFloat(-10.0f, 10.0f);
            if (burst->glow)
            {
                p.life = 1.0f;
                // The negative age delays a glow particle: OnDraw skips it until its age is above
                // 0, and OnUpdate uses the same limit to start the glows one after another.
                p.age = -0.1f;
                p.startScale = p.scale = 0.5f;
            }
            else
            {
                p.life = 2.0f;
                p.startSpeed = p.speed = 50.0f + RandomFloat(-1.0f, 1.0f) * 15.0f;
                p.startScale = p.scale = 0.4f + RandomFloat(-1.0f, 1.0f) * 0.2f;
                p.alpha = 255.0f;
            }
            burst->particles.push_back(p);
        }
    }
}

// The flag makes this harmless to call repeatedly: Hide and the destructor both come here, but the
// host gets one ReleaseGame for each PauseGame.
void AwardPopup::ReleasePause()
{
    if (!gamePaused)
        return;
    gamePaused = false;
    if (host != nullptr)
        host->ReleaseGame();
}

// Only starts the closing. The game runs again at once, while OnUpdate still has to fade the popup
// out, clear busy and remove it from its parent.
void AwardPopup::Hide()
{
    shown = false;
    ReleasePause();
}

void AwardPopup::OnShow()
{
    shown = true;
    fade = 0.0f;
    // registeredWith doubles as the guard against registering twice. OnHide clears it, so showing
    // the popup again registers it anew and the destructor does not remove it a second time.
    if (registeredWith == nullptr)
    {
        registeredWith = &services;
        if (registeredWith != nullptr)
            registeredWith->AddBorderDrawer(this);
    }
    SetHitTestable(true);
    SetFocus();
}

void AwardPopup::OnHide()
{
    RemoveAllChildren(false, false);
    if (registeredWith != nullptr)
        registeredWith->RemoveBorderDrawer(this);
    registeredWith = nullptr;
}

void AwardPopup::OnMouseDown(float x, float y, int button)
{
    (void)x;
    (void)y;
    if (button != 1)
        return;
    // No click counts until the picture has landed.
    if (timer <= Balance::PulseFoundObjectTime + Balance::FlyingFoundObjectTime)
        return;
    // hang starts at the maximum and counts down, so this range opens only after the minimum time
    // has passed. With a maximum of 10 and a minimum of 2 seconds, clicks count from 8 downwards.
    if (hang <= Balance::DialogNewItemMaxHangTime - Balance::DialogNewItemMinHangTime &&
        hang > 0.0f)
    {
        // Does not close the popup directly: the next OnUpdate finds hang at or below 0 and calls
        // Hide, the same path as when the time runs out.
        hang = 0.0f;
        services.PlaySound("Sounds/Click");
    }
}

void AwardPopup::OnUpdate(float dt)
{
    const float P = Balance::PulseFoundObjectTime;
    const float F = Balance::FlyingFoundObjectTime;
    const float M = Balance::MaxScaleFoundObjectTime;
    (void)M;
    const float ms = static_cast<float>(services.GetMilliseconds());
    twinkles->Update(dt);

    for (Burst* burst : {&glowBurst, &starBurst})
    {
        if (!burst->active)
            continue;
        for (size_t i = 0; i < burst->particles.size(); ++i)
        {
            Particle& p = burst->particles[i];
            p.age += dt;
            const float r = std::min(p.age / p.life, 1.0f);
            // The first particle not yet past age 0 ends the loop, so those behind it do not age.
            // This staggers the glows: with steps of 0.04 the first goes from -0.1 to -0.06, -0.02
            // and 0.02, and only in that third step does the second begin to age. The cleared flag
            // is set again by the landing code at the end of the same update.
            if (!(r > 0.0f && r <= 1.0f))
            {
                burst->active = false;
                break;
            }
            const float fi = static_cast<float>(i);
            float swirl = 0.0f;
            if (burst->glow)
            {
                p.speed = 0.0f;
                p.scale =
                    (0.5f + 0.2f * r) * (0.9f + 0.4f * std::sin(1.15f * p.age + 0.75f * kPi * fi));
                p.alpha = 255.0f * r * (1.0f + 0.3f * std::sin(0.0005f * ms + fi));
            }
            else
            {
                // Stars slow down, shrink towards a scale of 0.1 and dim over their life; the
                // squared sine adds a flicker that never goes negative. At age 1 of 2, r is 0.5
                // and the speed is half the starting speed.
                p.speed = p.startSpeed * (1.0f - r);
                p.scale = p.startScale + (0.1f - p.startScale) * r;
                const float s = std::sin(0.0005f * ms + fi);
                p.alpha = 255.0f * (1.0f - r) * s * s;
                swirl = 30.0f;
            }
            // Offsets are kept with y pointing down, but directions are computed with y pointing
            // up, hence the sign changes here and at p.y below. The swirl is a push at right
            // angles to the line from the origin, which curves the stars clockwise. At the origin
            // itself the length is 0 and no division takes place.
            float ex = p.x;
            float ey = -p.y;
            const float length = std::sqrt(ex * ex + ey * ey);
            if (length > 0.0f)
            {
                ex /= length;
                ey /= length;
            }
            const float vx = p.dirX * p.speed + ey * swirl;
            const float vy = p.dirY * p.speed - ex * swirl;
            p.x += dt * vx;
            p.y -= dt * vy;
            p.rotation += dt * p.spin * p.rotationSpeed;
        }
    }

    // Adds one star per update during the flight, scattered up to 15 pixels around the position
    // left by the previous update.
    if (timer >= P && timer <= P + F)
    {
        TrailStar star;
        star.x = position.x + RandomFloat(-15.0f, 15.0f);
        star.y = position.y + RandomFloat(-15.0f, 15.0f);
        star.angle = RandomInt(360);
        trail.push_back(star);
    }
    // Ages grow by 1.5 per second, so a star lasts about two thirds of a second. Those past 1 must
    // go before drawing, where their size factor would turn negative.
    for (TrailStar& star : trail)
        star.age += 1.5f * dt;
    std::erase_if(trail, [](const TrailStar& s) { return s.age > 1.0f; });

    if (shown)
    {
        if (fade < 1.0f)
        {
            fade += 3.0f * dt;
            if (fade >= 1.0f)
            {
                fade = 1.0f;
                services.PlaySound("Sounds/dialogAppear");
            }
        }
    }
    else
    {
        fade -= 3.0f * dt;
        if (fade <= 0.0f)
        {
            fade = 0.0f;
            busy = false;
            // The rest of this update still uses the popup's members, so RemoveChild must not
            // destroy it.
            if (GetParent() != nullptr)
                GetParent()->RemoveChild(this);
        }
    }

    // The timer stops at the first value beyond P + F, and that lasting state is what the other
    // methods read as landed.
    if (timer <= P + F)
        timer += dt;
    if (!flightSoundPlayed && timer >= P)
    {
        flightSoundPlayed = true;
        services.PlaySound("Sounds/HOFlyingStars");
    }

    if (timer >= P && timer <= P + F)
    {
        const float u = F > 0.0f ? (timer - P) / F : 1.0f;
        const Vector2 S = flightStart;
        const Vector2 E = flightEnd;
        // The path is a quadratic curve whose control point C bends it. Starts at nearly the
        // height of the end get a bend of 100 pixels, and starts near the left edge are pushed 300
        // to the right. From (120, 200) to (418, 629), C is (628.6, 200), so halfway the picture
        // is at about (449, 307).
        Vector2 C;
        C.x = E.x + 0.3f * (S.x - E.x);
        C.y = S.y > E.y ? E.y + 0.85f * (S.y - E.y) : S.y;
        if (std::fabs(S.y - E.y) < 50.0f)
            C.y += S.y < 384.0f ? 100.0f : -100.0f;
        if (S.x < 150.0f)
            C.x += 300.0f;
        const float a = (1.0f - u) * (1.0f - u);
        const float b = 2.0f * u * (1.0f - u);
        const float c = u * u;
        position = Vector2(a * S.x + b * C.x + c * E.x, a * S.y + b * C.y + c * E.y);
    }

    if (timer > P + F)
    {
        // Runs only after landing, so a long flight does not shorten the time for reading. The
        // check of shown keeps Hide from being called again during the fade-out.
        hang -= dt;
        if (hang <= 0.0f && shown)
            Hide();
        for (Burst* burst : {&glowBurst, &starBurst})
        {
            if (!burst->active)
            {
                burst->active = true;
                burst->origin = flightEnd;
                position = flightEnd;
            }
        }
    }
}

// One and a half cosine waves: the scale goes from 1 up to M at a third of P, back to 1 at two
// thirds, and ends at M. DrawPicture starts the flight at M as well, so there is no jump between
// the phases. Only called while timer is below P, so P is not 0 here.
float AwardPopup::Pulse() const
{
    const float P = Balance::PulseFoundObjectTime;
    const float M = Balance::MaxScaleFoundObjectTime;
    return 1.0f + (M - 1.0f) * (1.0f - std::cos(3.0f * kPi * timer / P)) / 2.0f;
}

float AwardPopup::Flight() const
{
    const float P = Balance::PulseFoundObjectTime;
    const float F = Balance::FlyingFoundObjectTime;
    return F > 0.0f ? (timer - P) / F : 1.0f;
}

void AwardPopup::DrawPicture(Canvas* canvas, float alpha)
{
    if (picture == nullptr && trophyFrame == nullptr)
        return;
    const float P = Balance::PulseFoundObjectTime;
    const float F = Balance::FlyingFoundObjectTime;
    const float M = Balance::MaxScaleFoundObjectTime;
    float s = 1.0f;
    float a = alpha;
    if (timer <= P + F)
    {
        a = 255.0f;
        if (timer < P)
            s = Pulse();
        else
        {
            const float u = Flight();
            s = 1.0f + (M - 1.0f) * std::cos(u * kPi / 2.0f);
            // The picture fades out over the last twentieth of the flight: at u = 0.975 its alpha
            // is 127. Once landed, it takes the popup's own alpha instead.
            if (u > 0.95f)
                a = (1.0f - (u - 0.95f) / 0.05f) * 255.0f;
        }
    }
    canvas->PushState();
    canvas->ScaleAround(s, s, position.x, position.y);
    if (isTrophy)
        canvas->ScaleAround(0.9f, 0.9f, position.x, position.y);
    // The shadow moves further away as the picture grows: 5 pixels at scale 1 and 11 at scale 1.5,
    // before the canvas scaling is applied.
    const float d = 12.0f * (s - 1.0f) + 5.0f;
    auto draw = [&](float ox, float oy, Color colour)
    {
        if (trophyFrame != nullptr)
        {
            const IntRect& r = trophyFrame->rectangle;
            const Rect source(static_cast<float>(r.x), static_cast<float>(r.y),
                              static_cast<float>(r.w), static_cast<float>(r.h));
            canvas->DrawImagePartColored(source,
                                         Rect(position.x + ox - source.w / 2.0f,
                                              position.y + oy - source.h / 2.0f, source.w,
                                              source.h),
                                         trophyFrame->image, colour);
        }
        else
            canvas->DrawImageColored(
                picture, colour, position.x + ox - static_cast<float>(picture->GetWidth()) / 2.0f,
                position.y + oy - static_cast<float>(picture->GetHeight()) / 2.0f);
    };
    // The shadow is the same picture at half alpha, drawn first so that it lies underneath. The
    // colour mode is saved and put back before the picture itself is drawn.
    const int mode = canvas->GetColorMode();
    canvas->SetSecondaryColor(Color::Black(255));
    canvas->SetColorMode(4);
    draw(d, d, Color(255, 255, 255, Alpha(a / 2.0f)));
    canvas->SetColorMode(mode);
    draw(0.0f, 0.0f, Color(255, 255, 255, Alpha(a)));
    canvas->PopState();
}

void AwardPopup::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    const float P = Balance::PulseFoundObjectTime;
    const float F = Balance::FlyingFoundObjectTime;
    const float maxHang = Balance::DialogNewItemMaxHangTime;
    const float minHang = Balance::DialogNewItemMinHangTime;
    const uint8_t alpha = Alpha(fade * 255.0f);
    Font* font = services.GetFont(kFont);

    canvas->DrawImageStretched(nullptr, Color(0, 0, 0, Alpha(fade * 100.0f)), 0.0f, 0.0f,
                               GetWidth(), GetHeight());

    const float cx = box.x + box.w / 2.0f;
    const float cy = box.y + box.h / 2.0f;
    canvas->PushState();
    // The dialog grows around the centre of its box together with the fade, from a fifth of its
    // size to full size; at fade 0.5 it is 0.6.
    const float zoom = 0.2f + 0.8f * fade;
    canvas->ScaleAround(zoom, zoom, cx, cy);
    if (Bitmap* glow = services.GetImage("Images/Interface/NewItemDialog/Glow"))
    {
        canvas->PushState();
        canvas->ScaleAround(4.0f, 4.0f, cx, cy);
        canvas->DrawImageColored(glow, Color(255, 255, 255, alpha),
                                 cx - static_cast<float>(glow->GetWidth()) / 2.0f,
                                 cy - static_cast<float>(glow->GetHeight()) / 2.0f);
        canvas->PopState();
    }
    canvas->DrawImageColored(background, Color(255, 255, 255, alpha), box.x - 25.0f, box.y - 35.0f);
    if (Bitmap* plate = services.GetImage(kCaptionPlate))
        canvas->DrawImageColored(plate, Color(255, 255, 255, alpha),
                                 box.x + 246.0f - static_cast<float>(plate->GetWidth()) / 2.0f,
                                 box.y + 12.0f);
    if (twinklesPlaced)
        twinkles->Draw(*canvas, alpha, services.GetImage("Images/Particles/ItemStars"));
    if (font != nullptr)
    {
        font->DrawTextInRect(caption, captionRect, canvas, Color(255, 255, 255, alpha), 15, 0.0f);
        font->DrawTextInRect(description, descriptionRect, canvas, Color(156, 255, 0, alpha), 15,
                             0.0f);
    }
    if (itemIconCell.w > 0.0f)
    {
        canvas->PushState();
        canvas->ScaleAround(0.8f, 0.8f, box.x + 26.0f, box.y + 29.0f);
        canvas->DrawImagePartColored(itemIconCell, Rect(box.x - 2.0f, box.y + 1.0f, 60.0f, 60.0f),
                                     services.GetImage("Images/Constructions/ActionIcons"),
                                     Color(255, 255, 255, alpha));
        canvas->PopState();
    }

    // The dismiss hint shows exactly while a click would close the popup.
    if (hang > 0.0f && hang <= maxHang - minHang && font != nullptr)
    {
        // Seconds since clicking became possible. The hint fades in over the first half second, so
        // at 0.25 its alpha is 127 and that of its shadow 63.
        const float left = maxHang - minHang - hang;
        const float a = left < 0.5f ? 255.0f * left / 0.5f : 255.0f;
        const WString text = TextTable::Get("Dialog.ClickToContinue");
        const float width = static_cast<float>(font->GetTextWidth(text));
        // Whole pixel positions keep the text from shifting by fractions of a pixel; the gentle
        // pulsing comes only from the scale, between 0.9 and 1.1.
        const float x = static_cast<float>(static_cast<int>(box.x + box.w / 2.0f - width / 2.0f));
        const float y = static_cast<float>(static_cast<int>(box.y + box.h + 15.0f));
        const float s = 1.0f + 0.1f * std::sin(5.0f * hang);
        canvas->PushState();
        canvas->ScaleAround(s, s, x + width / 2.0f, y + static_cast<float>(font->height) / 2.0f);
        font->DrawText(canvas, text, x, y, Color(0, 0, 0, Alpha(a / 2.0f)));
        font->DrawText(canvas, text, x - 1.0f, y - 1.0f, Color(255, 255, 255, Alpha(a)));
        canvas->PopState();
    }

    // Decides where the zoom state pushed above ends. During pulse and flight it is popped here,
    // so the trail and the picture are drawn in plain screen coordinates. After landing it stays
    // until the end, so sparkles and picture grow and shrink with the dialog. Exactly one of the
    // two pops must run.
    const bool flightOver = timer > P + F;
    if (!flightOver)
        canvas->PopState();

    for (const Burst* burst : {&glowBurst, &starBurst})
    {
        if (!burst->active)
            continue;
        Bitmap* image =
            services.GetImage(burst->glow ? "Images/Interface/NewItemDialog/Glow2" : kStar);
        if (image == nullptr)
            continue;
        canvas->SetBlendMode(2);
        for (const Particle& p : burst->particles)
        {
            if (p.age <= 0.0f)
                continue;
            float k = p.alpha / 255.0f;
            float colourAlpha = 255.0f;
            if (fade < 1.0f)
            {
                if (burst->glow)
                    colourAlpha *= fade;
                else
                    k *= fade;
            }
            const float px = burst->origin.x + p.x;
            const float py = burst->origin.y + p.y;
            canvas->PushState();
            canvas->ScaleAround(p.scale, p.scale, px, py);
            canvas->DrawImageRotatedCentered(
                image,
                Color(Alpha(k * 255.0f), Alpha(k * 255.0f), Alpha(k * 255.0f), Alpha(colourAlpha)),
                px, py, p.rotation);
            canvas->PopState();
        }
        canvas->SetBlendMode(1);
    }

    if (Bitmap* star = services.GetImage(kStar); star != nullptr && !trail.empty())
    {
        canvas->SetBlendMode(2);
        for (const TrailStar& t : trail)
        {
            // Grows to full size by age 0.3 and then shrinks to nothing at age 1; at 0.65 the
            // factor is 0.5. It scales both size and colour.
            const float k = t.age < 0.3f ? t.age / 0.3f : 1.0f - (t.age - 0.3f) / 0.7f;
            canvas->PushState();
            canvas->ScaleAround(0.25f * k, 0.25f * k, t.x, t.y);
            canvas->DrawImageRotatedCentered(
                star, Color(Alpha(250.0f * k), Alpha(236.0f * k), Alpha(45.0f * k), 255), t.x, t.y,
                50.0f * t.age);
            canvas->PopState();
        }
        canvas->SetBlendMode(1);
    }

    DrawPicture(canvas, static_cast<float>(alpha));
    if (flightOver)
        canvas->PopState();
}

// Covers the bars beside the game area with the same black as OnDraw, at most 100 of 255, so the
// darkening reaches across them and follows the same fade.
void AwardPopup::DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar)
{
    if (canvas == nullptr)
        return;
    const Color cover(0, 0, 0, Alpha(fade * 100.0f));
    for (const IntRect& bar : {leftBar, rightBar})
        canvas->DrawImageStretched(nullptr, cover, static_cast<float>(bar.x),
                                   static_cast<float>(bar.y), static_cast<float>(bar.w),
                                   static_cast<float>(bar.h));
}
