#pragma once
// The invisible source of raiders that an "EnemyEmitter" element of a level
// file places. After its delay it announces the next enemy: a lead phase of
// the balance's appearance delay, then four seconds of a pulsing warning
// marker near the screen edge with a warning sound, then one Enemy appears at
// the emitter and the emitter re-arms from its random period. A level script
// freezes and frees it through its needActivate state.
#include "framework/core/Array.h"
#include "framework/core/IntPoint.h"
#include "framework/core/IntRange.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "game/level/LevelEntity.h"

struct LevelElement;

class EnemyEmitter : public LevelEntity
{
public:
    // The warning phase lasts this long before the enemy appears.
    static constexpr float WarningSeconds = 4.0f;

    EnemyEmitter();
    ~EnemyEmitter() override;

    // The attributes of an "EnemyEmitter" element (names and words compared
    // ignoring case; unknown attributes and words change nothing).
    void ReadXml(const LevelElement& element);
    void SetNeedActivate(bool on) { needActivate = on; }
    // Creates one enemy at the emitter with its class, type and way points.
    void SpawnEnemy();
    // An enemy of this emitter left the level.
    void OnEnemyLeft() { enemyOut = false; }

    void OnUpdate(float dt) override;
    void WriteDump(GameStateDump& dump, bool identityOnly) const override;
    void ReadDump(GameStateDump& dump, bool identityOnly) override;
    void OnAddedToLevel() override;
    void OnRemovedFromLevel() override;
    void DrawOverlay(Canvas* canvas) override;

    // ---- state
    bool HasValidPeriod() const { return period.min > 0 && period.max > 0; }
    int GetEnemyClass() const { return enemyClass; }
    int GetEnemyType() const { return enemyType; }
    bool CanStealLivestock() const { return canStealLivestock; }
    float GetCountdown() const { return countdown; }
    bool IsPending() const { return pending; }
    bool IsLeadPhase() const { return leadPhase; }
    const Array<IntPoint>& GetWayPoints() const { return wayPoints; }
    // The picture the marker shows at phase time t: 0, 1 or 2.
    static int MarkerImageIndex(float t);
    // The marker on the line from the emitter towards the first way point,
    // kept on the screen and off the HUD's panels; the marker picture is
    // w x h pixels.
    static Vector2 ComputeMarkerPoint(const Vector2& emitter, const Vector2& wayPoint, float w,
                                      float h);

private:
    void ResolveWayPoints();

    bool enemyOut = false;
    String enemyId;
    Vector2 markerPoint;
    int enemyClass = -1;
    int enemyType = -1;
    bool canStealLivestock = false;
    IntRange period{0, 0};
    Array<IntPoint> wayPoints;
    String wayPointNames;
    bool needActivate = false;
    float countdown = 0.0f;
    float markerClock = 0.0f;
    float markerScale = 0.2f;
    float phaseTimer = 0.0f;
    bool pending = true;
    bool warningSoundPlayed = false;
    bool allowManyEnemies = true;
    bool leadPhase = false;
    bool warningPhase = false;
};
