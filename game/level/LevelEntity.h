#pragma once
// The base of everything placed on a level: buildings, creatures, decor,
// collectables, emitters and effects. An entity is a child widget of its
// LevelScreen with a kind, a unique id, a name, a map position held at a
// hotspot inside the widget, a place in one of the level's five depth-sorted
// draw layers, selection and click handling, a periodic shine and the dump
// block that identifies it in a save.
//
// The level draws its entities itself, layer by layer, not through the
// widget tree (LevelScreen::Draw); an entity in no layer is not drawn.
#include "framework/core/Color.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/gui/Widget.h"
#include "game/level/EffectsLevelHost.h"
#include "game/level/LevelResources.h"

#include <cstdint>
#include <vector>

class Canvas;
class GameStateDump;
class LevelScreen;

// The kind of an entity; the constructor argument of each entity class.
enum EntityKind : int
{
    EntityPlain = 0, // draw-layer heads, effects, bullets, attached entities
    EntityVillager = 1,
    EntityTheatreActor = 2,
    EntityDragon = 3,
    EntityLivestock = 4,
    EntityDecor = 5,
    EntityScriptedCharacter = 6,
    EntityEnemy = 7,
    EntityEnemyEmitter = 8,
    EntityBuilding = 9,
    EntityCollectable = 10,
    EntityCollectableEmitter = 11,
    EntityWaterfallSpray = 12,
    EntityWave = 13,
    EntityButterflySwarm = 14,
    EntityLightflySwarm = 15,
};

// A box in grid coordinates (columns, rows); width and height 0 make a point.
struct SortBox
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool IsPoint() const { return width == 0.0f && height == 0.0f; }
};

class LevelEntity : public Widget, public LevelTickListener
{
    DECLARE_OBJECT_TYPE(LevelEntity)

public:
    // The level the entity will belong to may be given now (entity classes
    // that ask their level while they are made); LevelScreen::AddEntity sets
    // it in any case.
    explicit LevelEntity(int kind, LevelScreen* level = nullptr);
    ~LevelEntity() override;

    // Every entity joins its level's tick list; a subclass overrides Tick to
    // run while the level's update is blocked.
    void Tick(float dt) override { (void)dt; }

    void OnDraw(Canvas* canvas) override;
    void SetPosition(float x, float y) override { Widget::SetPosition(x, y); }
    // Hiding also lets the level drop hints that point at the entity.
    void SetVisible(bool visible) override;
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseUp(float x, float y, int button) override;

    // A point on the ellipse inscribed in the widget, at the angle in degrees
    // (0 points up); the map position for a widget without extent.
    virtual Vector2 GetEdgePoint(float angle) const;
    // In the identity pass: name, id, map position, selectable, hover tint,
    // no tint, visible and interactive. Subclasses add their state in the
    // state pass.
    virtual void WriteDump(GameStateDump& dump, bool identityOnly) const;
    virtual void ReadDump(GameStateDump& dump, bool identityOnly);
    virtual bool CanInteract() const { return interactive; }
    virtual void SetVariable(const String& variable, const String& value)
    {
        (void)variable, (void)value;
    }
    virtual void OnMoved() {}
    // Joins the level's tick list and its draw layer with the stored box.
    virtual void OnAddedToLevel();
    virtual void OnRemovedFromLevel();
    virtual void OnSelected() {}
    virtual void OnDeselected() {}
    // The entity's picture, drawn after the tint is set up.
    virtual void DrawEntity(Canvas* canvas) { (void)canvas; }
    virtual void DrawOverlay(Canvas* canvas) { (void)canvas; }
    // Drawn by the level after the ground, over every entity of the lowest
    // layer and under the others.
    virtual void DrawTopPass(Canvas* canvas) { (void)canvas; }
    virtual void DrawInfo(Canvas* canvas) { (void)canvas; }
    // Button 1 left, 2 right; only while the entity is interactive.
    virtual void OnClick(float x, float y, int button);
    virtual void OnRelease(float x, float y, int button);
    // Moves the map position and the widget with it (widget = map - hotspot).
    virtual void SetMapPosition(float x, float y);
    void SetMapPosition(const Vector2& point) { SetMapPosition(point.x, point.y); }

    void SetHotspot(float x, float y);

    void Select();
    void Deselect();
    bool IsSelected() const;

    void SetInteractive(bool on) { interactive = on; }
    bool IsInteractive() const { return interactive; }

    // Joins draw layer `layer` (-2..2) with the grid box, or moves within it;
    // the next sort finds its place. The same origin and layer while linked
    // change nothing, not even the box size.
    void AddToDrawLayer(float x, float y, int layer, float width, float height);
    void RemoveFromDrawLayer();
    bool IsInDrawLayer() const { return prevInLayer != nullptr; }

    // The shine: synced flashes follow the level clock from now on; unsynced
    // ones begin at the next period boundary; switching off lets a running
    // flash finish.
    void SetBlinking(bool on, bool synced);
    bool IsBlinking() const { return shining; }
    bool IsBlinkSynced() const { return shineSynced; }

    int GetKind() const { return kind; }
    int GetId() const { return id; }
    const String& GetName() const { return name; }
    void SetName(const String& text) { name = text; }
    LevelScreen* GetLevel() const { return level; }
    const Vector2& GetMapPosition() const { return mapPosition; }
    const Vector2& GetHotspot() const { return hotspot; }
    int GetDrawLayer() const { return drawLayer; }
    int GetDepthIndex() const { return depthIndex; }
    const SortBox& GetSortBox() const { return sortBox; }
    float GetDepthKey() const { return depthKey; }

    bool selectable = false;
    bool highlighted = false;
    bool marked = false;
    bool hoverTintAlways = false;
    bool hoverTint = false;
    bool noTint = false;
    float shineOn;
    float shinePause;
    int shineColor[3];

    // The process-wide counter the ids come from; a new level sets it to 0
    // and a restored entity raises it past its own id.
    static void ResetIdCounter();

    // The amounts floating over the entity, oldest first: the level appends
    // them, the entity's info drawing ages and shows them.
    std::vector<AmountLabel>& GetAmountLabels() { return amountLabels; }
    const std::vector<AmountLabel>& GetAmountLabels() const { return amountLabels; }

protected:
    // The colour of the tint OnDraw applies, and whether there is one.
    bool ChooseTint(Color& colour) const;

    String name;
    int32_t id;
    int kind;
    LevelScreen* level;
    Vector2 hotspot;
    Vector2 mapPosition;
    int drawLayer = 0;
    int depthIndex = 0;
    bool leftPressed = false;
    bool rightPressed = false;
    SortBox sortBox;
    float depthKey = 0.0f;
    bool shining = false;
    bool shineSynced = false;
    float shineStart = 0.0f;
    float shineStop = 0.0f;
    float shinePhase = 0.0f;
    bool interactive = true;
    std::vector<AmountLabel> amountLabels;

private:
    friend class LevelScreen;

    LevelEntity* prevInLayer = nullptr;
    LevelEntity* nextInLayer = nullptr;
};
