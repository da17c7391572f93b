#pragma once
// The running level: one widget that holds every entity placed on the level,
// the grid with its squares and navigation nodes, the level's clocks, its
// five depth-sorted draw layers, its parts (its settings, its sound, its
// economy with the resource stock, ...) and the level's own widgets.
// Exactly one exists while a level runs; the main menu and the ending are
// levels too.
//
// A level file's records are applied through the level's parts and its
// grid on a freshly made level; the level flow then shows it and runs frames.
#include "framework/core/AmountList.h"
#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/IntPoint.h"
#include "framework/core/IntRect.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/gui/Widget.h"
#include "game/level/DepthSort.h" // ---- Performance
#include "game/level/EventConditionList.h"
#include "game/level/EventConditionObjectNames.h"
#include "game/level/GameEventListenerList.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelClocks.h"
#include "game/level/LevelGrid.h"
#include "game/level/LevelLinks.h"
#include "game/level/LevelParts.h"
#include "game/level/LevelResources.h"
#include "game/level/PathSearch.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Bitmap;
class Canvas;
class GameServices;
class GameSettings;
class LevelProperties;
class LoadingProgress;
class PlayerProfiles;
struct ImageData;
class LevelBackgroundLayer;
class LevelDialogs;
class LevelEffects;
class LevelEntity;
class LevelHintOverlay;
class LevelPointer;
class LevelView;
class SoundChannel;

class LevelScreen : public Widget
{
public:
    static constexpr int DrawLayerCount = 5;
    // The depth sort ends after this many passes even when the three rules
    // keep exchanging entities.
    static constexpr int MaxSortPasses = 1000;

    explicit LevelScreen(const LevelLinks& links);
    ~LevelScreen() override;
    LevelScreen(const LevelScreen&) = delete;
    LevelScreen& operator=(const LevelScreen&) = delete;

    // Frame (dt is the frame time; the level scales it by the game speed).
    void Update(float dt) override;
    void OnUpdate(float dt) override;
    void Draw(Canvas* canvas) override;
    // The ground pass: footprints, roads, the day tint, the developer grid
    // overlays and every entity's top pass.
    void OnDraw(Canvas* canvas) override;
    void SetSize(float width, float height) override;

    void BlockUpdates() { ++updateBlockCount; }
    void UnblockUpdates()
    {
        if (updateBlockCount > 0)
            --updateBlockCount;
    }
    bool AreUpdatesBlocked() const { return updateBlockCount > 0; }
    // The running level is the main menu's background level: its clocks for
    // play time, random fires and the day cycle do not run.
    void SetMenuLevel(bool menu) { menuLevel = menu; }
    bool IsMenuLevel() const { return menuLevel; }

    // The grid with its squares, roads, navigation nodes and ground traces.
    LevelGrid& GetGrid() { return grid; }
    const LevelGrid& GetGrid() const { return grid; }

    // Entities. The level owns every entity it holds.
    void AddEntity(LevelEntity* entity);
    // Detaches the entity; with destroy it is deleted at the widget manager's
    // next safe point (at once when there is no manager).
    void RemoveEntity(LevelEntity* entity, bool destroy);
    LevelEntity* FindEntityByName(const String& name) const;
    LevelEntity* FindEntityByNonEmptyName(const String& name) const;
    const std::vector<LevelEntity*>& GetEntities() const { return entities; }
    // The child order of the level: draw layer x 2000 + depth index for
    // entities, 0 for other widgets; true when b's key is the larger.
    static bool CompareChildDepth(const Widget* a, const Widget* b);

    // The buildings standing on the grid, in the order they took their
    // squares; the main building is the one the walkable areas are labelled
    // from. The list does not own them (they are entities of the level).
    void AddBuilding(GridBuilding* building);
    // Forgets the building, and the main building when it is this one.
    void RemoveBuilding(GridBuilding* building);
    const std::vector<GridBuilding*>& GetBuildings() const { return buildings; }
    void SetMainBuilding(GridBuilding* building) { mainBuilding = building; }
    GridBuilding* GetMainBuilding() const { return mainBuilding; }
    // Relabels the grid's walkable areas and every building's touching areas;
    // false (nothing done) without a placed main building.
    bool UpdateReachableAreas();

    // Draw layers: list i holds the entities of layer i - 2, front first.
    LevelEntity* GetFirstInDrawLayer(int list) const;
    static LevelEntity* GetNextInDrawLayer(const LevelEntity* entity);
    void SortDrawLayer(int list);

    LevelBackgroundLayer* GetBackgroundLayer() const { return backgroundLayer.get(); }

    // Events, and the conditions that wait for them.
    GameEventListenerList& GetEventListeners() { return eventListeners; }
    EventConditionList& GetEventConditions() { return eventConditions; }

    // The dialog manager the level owns, and the level as it sees it.
    LevelDialogs& GetDialogs() const { return *dialogs; }

    GameServices& GetServices() const { return services; }
    // The current player's progress, items, trophies and flags.
    PlayerProfiles& GetProfiles() const { return profiles; }
    // The game speed and developer switches of the running game.
    GameSettings& GetSettings() const { return settings; }
    // How the game loads: the memory-saving way, the devices' caches.
    const LoadingProgress& GetLoading() const { return loading; }
    // The level's parts (LevelParts.h).
    LevelCollectables& GetCollectables() const { return *collectables; }
    LevelCreatures& GetCreatures() const { return *creatures; }
    LevelDecor& GetDecor() const { return *decor; }
    LevelEconomy& GetEconomy() const { return *economy; }
    LevelEnemies& GetEnemies() const { return *enemies; }
    LevelFires& GetFires() const { return *fires; }
    LevelGoals& GetGoals() const { return *goals; }
    LevelHiddenObjects& GetHiddenObjects() const { return *hiddenObjects; }
    LevelMenuVillage& GetMenuVillage() const { return *menuVillage; }
    LevelNpcs& GetNpcs() const { return *npcs; }
    LevelScriptServices& GetScriptServices() const { return *scriptServices; }
    // The level's settings as its level file gives them, and its day cycle.
    LevelProperties& GetProperties() const { return *properties; }
    // Ambient loops, background calls, music and the pictures behind the
    // level.
    LevelSound& GetSound() const { return *sound; }
    const LevelClocks& GetClocks() const { return clocks; }
    // The transitions, the game menu, the level's end, the credits, the
    // award popup, the script's pause and the game speed (game/ui/LevelFlow.h;
    // below the dialogs through LevelFlowLink).
    LevelFlow& GetFlow() const { return *flow; }
    // How the level is seen (the hidden-object zoom, the scene whose visit
    // runs over it) and what the player
    // points at on it (selection, carrying, the script's rules for both).
    LevelView& GetView() const { return *view; }
    LevelPointer& GetPointer() const { return *pointer; }
    // What the level's effects and entities ask of the running level, and
    // the tick list the frame runs them by.
    LevelEffects& GetEffects() const { return *effects; }

    // Showing, the set-up after loading and the keys (LevelScreenFlow.cpp).
    void OnShow() override;
    void OnHide() override;
    // Once, after the level is attached: the roads picture, the day cycle,
    // and for a fresh level the road tiles; the music of a game level.
    void SetUpAfterLoad();
    void OnKeyDown(int key) override;
    void OnMouseDown(float x, float y, int button) override;

    // The entities of one kind on the level (the villagers: EntityVillager).
    int CountEntitiesOfKind(int kind) const;

private:
    friend class LevelEntity;
    friend class DraggableEntity;

    void AgeGroundTraces(float dt);
    void DrawGroundTraces(Canvas* canvas);
    void DrawGridOverlays(Canvas* canvas);
    void DrawTopPass(Canvas* canvas);
    // ---- building info labels: those of the visible entities, each in its
    // own coordinates; none while the level is zoomed into a hidden-object
    // place.
    void DrawEntityInfo(Canvas* canvas);
    void LinkAtFront(LevelEntity* entity, int list);
    void Unlink(LevelEntity* entity);
    LevelEntity* Head(int list) const { return drawLayerHeads[list].get(); }

    GameServices& services;
    PlayerProfiles& profiles;
    const LoadingProgress& loading;
    GameSettings& settings;
    // Declared first, so gone last: every part, entity and effect that
    // ticks leaves its list as it goes.
    std::unique_ptr<LevelEffects> effects;
    // Declared before the other parts, so gone after them: what they take
    // back from the level as they go still finds the loops and settings.
    std::unique_ptr<LevelProperties> properties;
    LevelPart<LevelSound> sound;
    LevelClocks clocks;
    // Before the entities, which forget their place in both as they go.
    std::unique_ptr<LevelView> view;
    std::unique_ptr<LevelPointer> pointer;
    // The buildings' names and service spots, and their block of the level
    // save (game/buildings/LevelBuildings.h).
    LevelPart<LevelBuildings> buildingsPart;
    LevelPart<LevelCollectables> collectables;
    LevelPart<LevelEconomy> economy;
    LevelPart<LevelEnemies> enemies;
    LevelPart<LevelFires> fires;
    LevelPart<LevelMenuVillage> menuVillage;
    LevelPart<LevelNpcs> npcs;
    LevelPart<LevelScriptServices> scriptServices;

    // Declared before everything that registers with them.
    GameEventListenerList eventListeners;
    // The names the event conditions compare (game/creatures/EventObjectNames.h).
    LevelPart<EventObjectNames> eventNames;
    EventConditionList eventConditions;
    LevelGrid grid;
    // Goals leave the listeners when they go, before the list does.
    LevelPart<LevelGoals> goals;

    std::array<std::unique_ptr<LevelEntity>, DrawLayerCount> drawLayerHeads;
    std::unique_ptr<LevelBackgroundLayer> backgroundLayer;
    std::unique_ptr<LevelDialogs> dialogs;
    LevelPart<LevelDecor> decor;

    std::vector<LevelEntity*> entities;
    std::vector<GridBuilding*> buildings;
    GridBuilding* mainBuilding = nullptr;

    bool menuLevel = false;
    bool expertNoticePlayed = false;

    int updateBlockCount = 0;

    // ---- creatures: declared after the grid, which their path search uses.
    LevelPart<LevelCreatures> creatures;

    bool restoredFromDump = false;

    // ---- save and restore (LevelSave.cpp, LevelRestore.cpp) and the hint overlay
public:
    // The values every save of this layout opens with; a save that does not
    // carry exactly these is refused. A changed layout needs a changed list.
    static constexpr int SaveSignatureCount = 24;
    static const std::array<int32_t, SaveSignatureCount> SaveSignature;
    // Clears the level's dump and writes the whole level into it; the level
    // is only read and keeps running.
    void SaveLevelToDump();
    // Rebuilds a freshly made level from its dump, read from position 0; its
    // set-up then goes the way of a restored level.
    // False when the dump is not a save of this layout; a dump cut short or
    // damaged inside throws the dump's read error. Entities made from the dump
    // that never joined the level are deleted again either way.
    bool LoadLevelFromDump();
    GameStateDump& GetDump() { return dump; }
    const GameStateDump& GetDump() const { return dump; }
    // Links between saved entities and conditions travel as ids: -1 for
    // none. FindEntityById answers only while a restore runs.
    static int32_t GetEntityId(const LevelEntity* entity);
    LevelEntity* FindEntityById(int32_t id) const;
    // Typed forms of FindEntityById: null when the id names an entity of
    // another kind, so a damaged save cannot make a villager of a building.
    LevelEntity* FindEntityOfKindById(int32_t id, int kind) const;
    LevelHintOverlay* GetHintOverlay() const { return hintOverlay.get(); }

private:
    void WriteLevelState(GameStateDump& out) const;
    void ReadLevelState(GameStateDump& in);
    void WriteCreationRecords(GameStateDump& out) const;
    void WriteEntityStates(GameStateDump& out) const;
    void ReadEntities(GameStateDump& in);
    void WriteHints(GameStateDump& out) const;
    void ReadHints(GameStateDump& in);
    void WriteTail(GameStateDump& out) const;
    void ReadTail(GameStateDump& in);
    void ApplySavedInputFilter();

    GameStateDump dump;
    // The entities a running restore has made, in the order of the dump.
    std::vector<LevelEntity*> restoredEntities;
    bool inputFilterSaved = false;
    uint32_t inputFilterMask = 0;
    std::array<bool, 3> inputFilterButtons{true, true, true};
    // Declared last: it goes before everything its arrows and rings point at.
    std::unique_ptr<LevelHintOverlay> hintOverlay;

    // ---- Script services: the switches level scripts set through the
    // level's part of them (LevelScriptServices), which the level's frame,
    // its buildings and its save read.
public:
    // ---- HUD (game/hud/LevelHud.cpp): the level's side of its heads-up
    // display, a part of the level.
public:
    LevelHud& GetLevelHud() const { return *levelHud; }

private:
    // Declared last, so gone first: the HUD's flying icons and particles
    // leave the level's tick list, which must still be there.
    LevelPart<LevelHud> levelHud;

    // ---- Performance (game/level/LevelScreenDepthSort.cpp): each draw
    // layer is sorted in a DepthSort, in stretches no rule can cross, with
    // the repeat shortcut; the entities keep its order and depth indexes.
private:
    DepthSort depthSort;
    std::vector<LevelEntity*> depthSortEntities;

private:
    // ---- Hidden objects: the level's scene screens and the record of every
    // visit. Declared last, so gone first: their fireworks leave the tick
    // list and they leave the widget tree while the level is still whole.
    LevelPart<LevelHiddenObjects> hiddenObjects;

    // Declared last, so gone first: its fireworks leave the tick list and
    // its overlay the border drawers while the level is still whole.
    LevelPart<LevelFlow> flow;
};
