/*
 * Turns one level-file element into a stream of raiders. ReadXml fills the settings, and OnUpdate
 * runs the clock: a countdown opens a lead phase, then a warning phase, and at its end SpawnEnemy
 * puts an Enemy into the level. DrawOverlay only reads the phase timer and marker values that
 * OnUpdate advances, apart from starting the warning sound. Way point names are turned into points
 * on the first update that gets that far, because the lookup needs the level's properties. The
 * dump carries settings and countdown but not the phases, so a restored emitter starts between
 * announcements.
 */
#include "game/creatures/EnemyEmitter.h"

#include "framework/core/Random.h"
#include "framework/core/SineTable.h"
#include "framework/core/TextConversion.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/ApproachValue.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ValueParsers.h"
#include "game/app/resources/IngameResources.h"
#include "game/creatures/Enemy.h"
#include "game/creatures/LevelEnemies.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

// The absolute x limits in ComputeMarkerPoint, such as 404, 580 and 624, are positions on a screen
// of this size, so they have to change together.
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;

// Returns the position of the word in the list, which callers store directly as the class or type
// number. The lists must therefore keep the order of the EnemyClass and EnemyType values; -1 means
// no word matched.
int FindWord(const WString& value, std::initializer_list<const char16_t*> words)
{
    int index = 0;
    for (const char16_t* word : words)
    {
        if (value.CompareNoCase(word) == 0)
            return index;
        ++index;
    }
    return -1;
}

} // namespace

EnemyEmitter::EnemyEmitter() : LevelEntity(EntityEnemyEmitter)
{
    SetHitTestable(false);
    selectable = false;
}

EnemyEmitter::~EnemyEmitter() = default;

void EnemyEmitter::ReadXml(const LevelElement& element)
{
    for (const XmlAttribute& attribute : element.attributes)
    {
        const WString& value = attribute.value;
        auto is = [&](const char16_t* name) { return attribute.name.CompareNoCase(name) == 0; };
        if (is(u"id"))
            name = WideToNarrow(value);
        else if (is(u"position"))
        {
            const IntPoint point = ParsePoint(value);
            SetMapPosition(static_cast<float>(point.x), static_cast<float>(point.y));
        }
        else if (is(u"class"))
        {
            // An unknown word leaves the field as it was, by default -1, which SpawnEnemy reads as
            // a random pick.
            const int word = FindWord(value, {u"Robber", u"Incendiary", u"Wizard"});
            if (word >= 0)
                enemyClass = word;
        }
        else if (is(u"type"))
        {
            const int word = FindWord(value, {u"Bear", u"Ogre", u"Zombie", u"Fireraiser"});
            if (word >= 0)
                enemyType = word;
        }
        else if (is(u"enemyId"))
            enemyId = WideToNarrow(value);
        else if (is(u"enemyCanStealLivestock"))
            canStealLivestock = ParseBool(value);
        else if (is(u"period"))
            period.Parse(value);
        else if (is(u"delay"))
            countdown = static_cast<float>(WideToInt(value));
        else if (is(u"needActivate"))
            needActivate = ParseBool(value);
        else if (is(u"wayPoints"))
            wayPointNames = WideToNarrow(value);
        else if (is(u"allowManyEnemies"))
            allowManyEnemies = ParseBool(value);
    }
    // Pending means no countdown is running. With a valid period but no delay it is false and the
    // countdown is 0, so the first update that isn't held back opens a lead phase at once. With
    // neither, OnUpdate finds nothing to count and returns early.
    pending = countdown <= 0.0f && !HasValidPeriod();
}

void EnemyEmitter::OnAddedToLevel()
{
    LevelEntity::OnAddedToLevel();
    if (level != nullptr)
        level->GetEnemies().Add(this);
}

void EnemyEmitter::OnRemovedFromLevel()
{
    if (level != nullptr)
    {
        level->GetEnemies().Remove(this);
        // Raiders outlive their emitter and hold a plain pointer to it, so the pointer is cleared
        // here before it can dangle. Raiders of other emitters keep theirs.
        for (Enemy* enemy : level->GetEnemies().GetRaiders())
            if (enemy->GetEmitter() == this)
                enemy->SetEmitter(nullptr);
    }
    LevelEntity::OnRemovedFromLevel();
}

void EnemyEmitter::OnUpdate(float dt)
{
    LevelEntity::OnUpdate(dt);
    // A frozen emitter or a paused game stops everything below, including the phases and the
    // marker clock; they go on from the same values afterwards.
    if (needActivate || level == nullptr || LinkOf(level->GetFlow()).IsGamePaused())
        return;
    if (pending)
    {
        if (HasValidPeriod())
        {
            countdown = static_cast<float>(period.GetRandom());
            pending = false;
        }
        return;
    }
    if (leadPhase)
    {
        phaseTimer += dt;
        if (phaseTimer > Balance::EnemyAppearanceDelay)
        {
            leadPhase = false;
            warningPhase = true;
            phaseTimer = 0.0f;
        }
    }
    // Tested separately from the lead phase, so the update that ends the lead also counts its dt
    // towards the warning: with dt 0.02 the warning begins at 0.02, not 0.
    if (warningPhase)
    {
        phaseTimer += dt;
        if (phaseTimer > WarningSeconds)
        {
            warningPhase = false;
            SpawnEnemy();
        }
    }
    // ResolveWayPoints empties the names, so this runs once per set of names. It comes before the
    // fallback below so that a computed marker position wins over the emitter's own; a marker at
    // 0,0 counts as not yet placed.
    if (!wayPointNames.IsEmpty())
        ResolveWayPoints();
    if (markerPoint.x == 0.0f && markerPoint.y == 0.0f)
        markerPoint = mapPosition;
    // DrawOverlay uses this scale only after three seconds of warning, to shrink and fade the
    // marker. The floor of 0.2 is the value at which that fade reaches alpha 0.
    if (markerScale < 1.2f && warningPhase && phaseTimer < 3.0f)
        ApproachValue(markerScale, 1.1f, true, dt * 1.6f);
    else if (markerScale > 0.2f && warningPhase && phaseTimer > 3.0f)
        ApproachValue(markerScale, 1.1f, false, dt * 1.6f);
    else if (markerScale < 0.2f)
        markerScale = 0.2f;
    markerClock += dt;
    if (allowManyEnemies || !enemyOut || !(leadPhase || warningPhase))
        countdown -= dt;
    // A countdown that runs out during an announcement waits here until both phases are over, so
    // announcements never overlap.
    if (countdown <= 0.0f && !leadPhase && !warningPhase)
    {
        leadPhase = true;
        phaseTimer = 0.0f;
        // The new period is added to the remainder instead of replacing it, so overshoot isn't
        // lost: a countdown at -0.25 with a draw of 30 becomes 29.75. The period thus runs from
        // the start of the announcement, not from the enemy's appearance.
        if (HasValidPeriod())
            countdown += static_cast<float>(period.GetRandom());
        else
            pending = true;
        if (!allowManyEnemies)
            enemyOut = true;
    }
}

void EnemyEmitter::ResolveWayPoints()
{
    wayPoints.RemoveAll();
    // The split parts are taken before the names are cleared. Points are added in the order of the
    // names, not of the level's list; the first point with a matching name is used, and a name
    // without a match is skipped and not tried again.
    const Array<String> parts = SplitString(wayPointNames, ",");
    wayPointNames = String();
    for (const String& part : parts)
        for (const LevelProperties::NamedPoint& point : level->GetProperties().GetWayPoints())
            if (point.name.CompareNoCase(part) == 0)
            {
                wayPoints.Add(point.point);
                break;
            }
    if (wayPoints.IsEmpty())
        return;
    // The last warning picture supplies the size for the margins. If it is missing, the size is 0
    // and only the fixed margins apply.
    Bitmap* image = humanResources.Image(HumanResources::EnemyWarnings + 2);
    const float w = image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f;
    const float h = image != nullptr ? static_cast<float>(image->GetHeight()) : 0.0f;
    const IntPoint& first = wayPoints[0];
    markerPoint = ComputeMarkerPoint(
        mapPosition, Vector2(static_cast<float>(first.x), static_cast<float>(first.y)), w, h);
}

Vector2 EnemyEmitter::ComputeMarkerPoint(const Vector2& emitter, const Vector2& wayPoint, float w,
                                         float h)
{
    const float ex = emitter.x;
    const float ey = emitter.y;
    const float dx = wayPoint.x - ex;
    const float dy = wayPoint.y - ey;
    Vector2 p = emitter;
    // Along the line from the emitter to the way point; a line straight up or
    // across moves only the coordinate named (no division by zero).
    auto setX = [&](float x)
    {
        p.x = x;
        if (dx != 0.0f)
            p.y = ey + (x - ex) * dy / dx;
    };
    auto setY = [&](float y)
    {
        p.y = y;
        if (dy != 0.0f)
            p.x = ex + (y - ey) * dx / dy;
    };
    // Margins are half the picture plus 10 pixels, since the point is the picture's centre. For a
    // 60 x 60 picture both are 40: an emitter at 1100,400 with a way point at 900,300 is first cut
    // to x 984, which gives y 400 - 58 = 342, and no later rule moves it.
    const float hw = w / 2.0f + 10.0f;
    const float hh = h / 2.0f + 10.0f;
    const float W = kScreenWidth;
    const float H = kScreenHeight;
    if (p.x > W - hw)
        setX(W - hw);
    if (p.x < hw)
        setX(hw);
    if (p.y < hh + 10.0f)
        setY(hh + 10.0f);
    if (p.y > H - hh - 10.0f)
        setY(H - hh - 10.0f);
    // From here on each test keeps the marker out of one screen area, sliding it along the same
    // line. Every test sees the point as the earlier ones left it, so changing their order can
    // change the result.
    if (p.x < hw + 95.0f && p.y < hh + 133.0f)
        setX(hw + 95.0f);
    if (p.x < hw + 32.0f && p.y < hh + 378.0f)
        setX(hw + 32.0f);
    if (p.y < hh + 44.0f && p.x > 404.0f - hw)
        setY(hh + 44.0f);
    if (p.y > H - hh - 64.0f && p.x < hw + 170.0f)
        setY(H - hh - 64.0f);
    if (p.y > H - hh - 46.0f && p.x > 580.0f - hw)
        setY(H - hh - 46.0f);
    if (p.y > H - hh - 123.0f && p.x > 624.0f - hw)
        setY(H - hh - 123.0f);
    return p;
}

void EnemyEmitter::SpawnEnemy()
{
    if (level == nullptr)
        return;
    // A negative type or class is drawn anew for each enemy, so one emitter can send a mixture.
    const int type = enemyType >= 0 ? enemyType : RandomInt(EnemyType::Count);
    const int enemyClassNow = enemyClass >= 0 ? enemyClass : RandomInt(EnemyClass::Count);
    auto* enemy = new Enemy(enemyClassNow, type, canStealLivestock);
    enemy->SetName(enemyId);
    enemy->SetEmitter(this);
    // The enemy must be in the level before StartAtEmitter is called, and its emitter is already
    // set when it joins.
    level->AddEntity(enemy);
    const Vector2 start = mapPosition.Rounded();
    enemy->StartAtEmitter(IntPoint(static_cast<int>(start.x), static_cast<int>(start.y)),
                          wayPoints);
    // Lets DrawOverlay play the sound again for the next announcement.
    warningSoundPlayed = false;
}

int EnemyEmitter::MarkerImageIndex(float t)
{
    if (t < 5.0f / 3.0f)
        return 0;
    if (t < 7.0f / 3.0f)
        return 1;
    return 2;
}

void EnemyEmitter::DrawOverlay(Canvas* canvas)
{
    if (!warningPhase || pending || needActivate)
        return;
    const float t = phaseTimer;
    int alpha = 255;
    float zoom = 1.0f;
    float sine = 0.0f;
    float cosine = 1.0f;
    if (t > 1.0f)
    {
        // One full pulse a second: the cosine runs from -1 to 1, so the zoom swings between 1.0
        // and 1.1.
        const int angle = static_cast<int>(std::fmod(markerClock * 360.0f + 180.0f, 360.0f));
        SinCosDegrees(angle, sine, cosine);
        zoom = (cosine + 1.0f) / 20.0f + 1.0f;
    }
    else
    {
        // In the first second the marker drops in: at t 0 it is invisible at five times its size,
        // at 0.5 about half opaque at three times, and at 1 opaque at normal size.
        alpha = static_cast<int>(t * 255.0f);
        SinCosDegrees(static_cast<int>(180.0f + 180.0f * t), sine, cosine);
        zoom = 1.0f + 4.0f * (1.0f - (cosine + 1.0f) / 2.0f);
        if (!warningSoundPlayed)
        {
            warningSoundPlayed = true;
            if (level != nullptr)
                level->GetServices().PlaySound(String("Sounds/EnemyWarning"));
        }
    }
    if (t > 3.0f)
    {
        // Scales above 1.1 are mirrored back below it, so 1.15 draws as 1.05. Alpha is full from a
        // scale of 1.0 upwards and falls to 0 at 0.2.
        zoom *= markerScale <= 1.1f ? markerScale : 2.2f - markerScale;
        alpha = std::clamp(static_cast<int>((markerScale - 0.2f) * 1.25f * 255.0f), 0, 255);
    }
    Bitmap* image = humanResources.Image(HumanResources::EnemyWarnings + MarkerImageIndex(t));
    if (image == nullptr)
        return;
    // The marker stands in level coordinates, not in the entity's own.
    const Vector2 at = markerPoint - GetPosition();
    canvas->PushState();
    canvas->ScaleAround(zoom, zoom, at.x, at.y);
    canvas->DrawImageColored(image, Color(255, 255, 255, static_cast<uint8_t>(alpha)),
                             at.x - static_cast<float>(image->GetWidth()) / 2.0f,
                             at.y - static_cast<float>(image->GetHeight()) / 2.0f);
    canvas->PopState();
}

void EnemyEmitter::WriteDump(GameStateDump& dump, bool identityOnly) const
{
    LevelEntity::WriteDump(dump, identityOnly);
    if (identityOnly)
        return;
    // ReadDump reads these fields in exactly this order, so both methods must change together.
    dump.WriteInt(int32_t(enemyClass));
    dump.WriteInt(int32_t(enemyType));
    dump.WriteString(enemyId);
    dump.WriteByte(canStealLivestock);
    dump.WriteInt(int32_t(period.min));
    dump.WriteInt(int32_t(period.max));
    // Still filled if the emitter was saved before its names were resolved, for instance while
    // frozen; the restored emitter then resolves them itself.
    dump.WriteString(wayPointNames);
    dump.WriteByte(needActivate);
    dump.WriteInt(countdown);
    dump.WriteByte(pending);
    dump.WriteByte(warningSoundPlayed);
    dump.WriteByte(allowManyEnemies);
    dump.WriteInt(int32_t(wayPoints.GetCount()));
    for (const IntPoint& point : wayPoints)
        dump.WritePair(point);
}

void EnemyEmitter::ReadDump(GameStateDump& dump, bool identityOnly)
{
    LevelEntity::ReadDump(dump, identityOnly);
    if (identityOnly)
        return;
    int32_t value = 0;
    // A class or type out of range would pick tables outside: random instead.
    dump.ReadInt(value);
    enemyClass = value >= 0 && value < EnemyClass::Count ? value : -1;
    dump.ReadInt(value);
    enemyType = value >= 0 && value < EnemyType::Count ? value : -1;
    dump.ReadString(enemyId);
    dump.ReadByte(canStealLivestock);
    int32_t low = 0;
    int32_t high = 0;
    dump.ReadInt(low).ReadInt(high);
    period = IntRange(low, high);
    dump.ReadString(wayPointNames);
    dump.ReadByte(needActivate);
    dump.ReadInt(countdown);
    // A NaN would fail every comparison with zero and an infinite value would never count down, so
    // either could stall the emitter for good.
    if (!std::isfinite(countdown))
        countdown = 0.0f;
    dump.ReadByte(pending);
    dump.ReadByte(warningSoundPlayed);
    dump.ReadByte(allowManyEnemies);
    wayPoints.RemoveAll();
    const int32_t count = dump.ReadCount(8);
    for (int32_t i = 0; i < count; ++i)
    {
        IntPoint point;
        dump.ReadPair(point);
        wayPoints.Add(point);
    }
    enemyOut = false;
    leadPhase = false;
    warningPhase = false;
    phaseTimer = 0.0f;
    markerPoint = Vector2();
}
