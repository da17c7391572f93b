#pragma once
// Doubles of the world map tests: the game's services and the map's host
// recording what the map asks of the game, the award popup's host, pictures
// of a given size, a levels list and a map file written by the test.
#include "framework/core/Random.h"
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasQuad.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/graphics/ImageData.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/career/LevelsDescription.h"
#include "game/app/common/Balance.h"
#include "game/app/widgets/ImageButton.h"
#include "game/app/worldmap/GlobalMapHost.h"
#include "game/app/worldmap/GlobalMapLevelPanel.h"
#include "game/app/worldmap/GlobalMapObject.h"
#include "game/app/worldmap/GlobalMapScreen.h"
#include "game/app/worldmap/GlobalMapStory.h"
#include "game/decor/ScreenFade.h"
#include "game/ui/AwardHost.h"
#include "game/ui/AwardPopup.h"
#include "game/ui/TrophyHost.h"

#include "tests/game/support/LevelFixture.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

inline std::unique_ptr<Bitmap> MakePicture(int width, int height)
{
    ImageData image;
    image.width = width;
    image.height = height;
    image.format = PixelFormatA8R8G8B8;
    return std::make_unique<Bitmap>(image, false);
}

// The award popup's view of the game: every trophy shown asks once for the
// trophies' animation, which has no frames.
class MapAwardHost : public AwardHost, public TrophyHost
{
public:
    Animation* GetTrophiesAnimation() override
    {
        ++trophyRequests;
        return &trophies;
    }
    // As the application does: the trophies dialog's closing gives the map
    // its clicks back.
    void SetMapHitTestable(bool on) override
    {
        if (map)
            map->SetHitTestable(on);
    }

    Animation trophies;
    int trophyRequests = 0;
    GlobalMapScreen* map = nullptr;
};

// The game as the map sees it: the game's services and the map's host in one
// object, as the application is. What the map asks is recorded in the fields.
class FakeMapHost : public FakeGameServices, public GlobalMapHost
{
public:
    FakeMapHost()
    {
        fog[0] = MakePicture(300, 200);
        fog[1] = MakePicture(300, 200);
        fog[2] = MakePicture(300, 200);
        for (auto& layer : map)
            layer = MakePicture(1024, 768);
        for (auto& layer : overlay)
            layer = MakePicture(1024, 768);
    }

    // GlobalMapHost.
    int32_t GetCurrentCareerLevel() override { return current; }
    bool IsExpertResult(int level) override { return expertLevels.count(level) != 0; }
    Array<int32_t>* GetTrophyCounters() override { return nullptr; }
    uint64_t GetTotalScore() override { return totalScore; }
    Bitmap* GetRankTipImage() override { return rankTip.get(); }
    int32_t GetPercentTextX() override { return 480; }

    GlobalMapImages GetGlobalMapImages() override
    {
        GlobalMapImages images;
        for (int i = 0; i < 3; ++i)
        {
            images.fog[i] = fog[i].get();
            images.map[i] = map[i].get();
            images.overlay[i] = overlay[i].get();
            images.hiddenObject[i] = hiddenObject[i].get();
            images.clouds[i] = cloud.get();
        }
        images.water = water.get();
        images.scrollArrow = scrollArrow.get();
        images.inventoryPanel = inventoryPanel.get();
        images.inventorySlot = inventorySlot.get();
        images.inventoryButtons = inventoryButtons.get();
        images.buttonSmall = buttonSmall.get();
        images.buttonBig = buttonBig.get();
        images.rankBarEmpty = rankBarEmpty.get();
        images.rankBarFull = rankBarFull.get();
        images.trophiesPanel = trophiesPanel.get();
        for (int code = 8; code < GlobalMapImages::ItemCount; ++code)
            images.items[code] = item.get();
        return images;
    }
    Animation* GetDecorAnimation(const String&) override { return nullptr; }
    Material* GetDecorImage(const String&) override { return nullptr; }
    String GetGlobalMapFilePath() override { return mapFile; }
    // With snapshots on, the map's picture taken for a zoom has the screen's
    // size, so that the zoom draws it; off, it is empty.
    GraphicsInterface* GetSnapshotGraphics() override
    {
        return snapshots ? &snapshotDevice : nullptr;
    }
    IntRect GetSnapshotViewport() override
    {
        return snapshots ? IntRect(0, 0, 1024, 768) : IntRect();
    }

    void LoadGlobalMapGroup() override
    {
        ++loads;
        resourcesLoaded = true;
    }
    void UnloadGlobalMapGroup() override { ++unloads; }
    bool IsGlobalMapGroupLoaded() override { return resourcesLoaded; }
    void SleepWhileLoading(uint32_t ms) override { slept += ms; }

    void StartLevelZoomTransition() override { starts.push_back("zoom transition"); }
    Widget* GetLevelBackgroundLayer() override { return levelBackground; }

    // The career flow's stage, as far as the map reaches it.
    void ShowMainMenu() override { starts.push_back("main menu"); }
    bool IsLevelWon() override { return levelWon; }

    // The game's services the map uses.
    void PlaySound(const String& name) override { sounds.emplace_back(name.c_str()); }
    void SetCursor(int kind) override { cursors.push_back(kind); }
    IntPoint GetCursorPosition(bool) override { return cursor; }
    bool IsAppInactive() override { return inactive; }
    void AddInputListener(InputListener* listener, bool first) override
    {
        listeners.insert(first ? listeners.begin() : listeners.end(), listener);
    }
    void RemoveInputListener(InputListener* listener) override { std::erase(listeners, listener); }
    WidgetManager* GetWidgets() override { return manager; }
    // Every start is kept waiting and stands for the level that comes.
    bool DeferLevelStart(const LevelRequest& request) override
    {
        std::string what = (request.fromSave ? "save " : "start ") + std::to_string(request.index) +
                           (request.kind == LevelKind::Career ? " career" : "") +
                           (request.kind == LevelKind::Menu ? " menu" : "");
        if (!request.fromSave && request.kind == LevelKind::GameEnd)
            what += " end";
        starts.push_back(what);
        levelScreen = levelScreen || levelsStart;
        return true;
    }
    bool HasRunningLevel() override { return levelScreen; }

    int32_t current = 0;
    std::set<int> expertLevels;
    std::unique_ptr<Bitmap> fog[3];
    std::unique_ptr<Bitmap> map[3];
    std::unique_ptr<Bitmap> overlay[3];
    std::unique_ptr<Bitmap> hiddenObject[3];
    std::unique_ptr<Animation> water;
    std::unique_ptr<Bitmap> cloud = MakePicture(100, 50);
    String mapFile = "no-such-folder/GlobalMap.xml";
    std::vector<std::string> sounds;
    std::vector<int> cursors;
    IntPoint cursor{500, 400};
    std::vector<InputListener*> listeners;
    WidgetManager* manager = nullptr;
    bool resourcesLoaded = true;
    int loads = 0;
    int unloads = 0;
    uint32_t slept = 0;
    std::vector<std::string> starts;
    bool levelScreen = false;
    // A start makes a level run; false: the game refuses, as this build does.
    bool levelsStart = true;
    bool levelWon = false;
    Widget* levelBackground = nullptr;
    uint64_t totalScore = 0;
    // The panel's pictures, in the sizes of the game's data.
    std::unique_ptr<Bitmap> rankTip = MakePicture(220, 50);
    std::unique_ptr<Bitmap> scrollArrow = MakePicture(40, 80);
    std::unique_ptr<Bitmap> inventoryPanel = MakePicture(1024, 100);
    std::unique_ptr<Bitmap> inventorySlot = MakePicture(90, 80);
    std::unique_ptr<Bitmap> inventoryButtons = MakePicture(120, 280);
    std::unique_ptr<Bitmap> buttonSmall = MakePicture(104, 4 * 59);
    std::unique_ptr<Bitmap> buttonBig = MakePicture(135, 4 * 77);
    std::unique_ptr<Bitmap> rankBarEmpty = MakePicture(280, 60);
    std::unique_ptr<Bitmap> rankBarFull = MakePicture(190, 20);
    std::unique_ptr<Bitmap> trophiesPanel = MakePicture(260, 60);
    std::unique_ptr<Bitmap> item = MakePicture(60, 60);
    bool snapshots = false;

private:
    // Hands back a picture of the size asked for.
    class SnapshotDevice : public GraphicsInterface
    {
    public:
        void CaptureRect(ImageData& picture, const IntRect&, const IntPoint& size) override
        {
            picture.width = size.x;
            picture.height = size.y;
            picture.format = PixelFormatA8R8G8B8;
            picture.pixels.SetSize(size.x * size.y * 4);
        }
    };
    SnapshotDevice snapshotDevice;
};

// What the map's fade was last asked for, read off the fade itself.
struct FadeCall
{
    bool in;
    Color color;
    float seconds;
    int id;
    bool remove;

    explicit FadeCall(const ScreenFade& fade)
        : in(fade.GetDirection() == ScreenFade::kDirectionIn), color(fade.GetColor()),
          seconds(fade.GetDuration()), id(fade.GetId()), remove(fade.GetRemoveWhenFinished())
    {
    }
};

// The levels list of a test: one career level per map position. The list is
// process-wide; every fixture sets it afresh.
inline void SetCareerLevels(const std::vector<IntPoint>& positions)
{
    LevelsDescription& levels = GetLevelsDescription();
    levels.careerLevels.RemoveAll();
    for (size_t i = 0; i < positions.size(); ++i)
    {
        LevelDescription level;
        level.name = String(std::to_string(i + 1).c_str());
        level.mapPos = positions[i];
        levels.careerLevels.Add(level);
    }
}

// A bare widget manager and a world map of 1024 x 768 on a fake host. The
// map is shown by adding it to the manager and hidden by removing it.
struct MapFixture
{
    MapFixture()
    {
        SeedRandom(1234);
        host.manager = &manager;
        map =
            std::make_unique<GlobalMapScreen>(host, host.careerFlow, host.playerProfiles,
                                              host.settings, host.loading, host, &awards, &awards);
    }
    ~MapFixture()
    {
        map.reset();
        SetCareerLevels({});
    }

    // The fade's last start; none while it never started.
    FadeCall LastFade() const { return FadeCall(map->GetFade()); }
    bool FadeStarted() const { return map->GetFade().GetDirection() != 0; }

    void WriteMapFile(const std::string& body)
    {
        host.mapFile = folder.Write("GlobalMap.xml", "<?xml version=\"1.0\"?>\n<GlobalMap>\n" +
                                                         body + "\n</GlobalMap>\n");
    }
    void Show() { manager.AddChild(map.get()); }
    void Hide() { manager.RemoveChild(map.get()); }
    GlobalMapLevelPanel& Panel() { return map->GetPanel(); }
    // The panel's button with the id, where the player sees it: among the
    // panel's children (it has them while it is shown).
    ImageButton& PanelButton(GlobalMapLevelPanel::ButtonId id)
    {
        for (Widget* child : Panel().GetChildren())
            if (auto* button = dynamic_cast<ImageButton*>(child);
                button != nullptr && button->GetId() == id)
                return *button;
        throw std::runtime_error("the panel shows no button " + std::to_string(id));
    }
    // The panel leaves the screen and comes back: no longer leaving.
    void ReshowPanel()
    {
        manager.RemoveChild(&Panel());
        manager.AddChild(&Panel());
    }
    void Reshow()
    {
        Hide();
        Show();
    }

    std::vector<GlobalMapObject*> Objects(int32_t kind) const
    {
        std::vector<GlobalMapObject*> found;
        for (GlobalMapObject* object : map->GetObjects())
            if (object->kind == kind)
                found.push_back(object);
        return found;
    }

    TempFolder folder;
    FakeMapHost host;
    MapAwardHost awards;
    WidgetManager manager{nullptr};
    std::unique_ptr<GlobalMapScreen> map;
    // The map is made under the defaults; they are there again for the next
    // test.
    BalanceScope balance;
};

// Records each batch the canvas hands over, with the states in force.
class BatchRecordingDevice : public GraphicsInterface
{
public:
    struct Batch
    {
        Material* texture;
        int blend;
        int alphaFunction;
        int alphaReference;
        int quads;
        float x; // first quad's top-left corner
        float y;
        float right; // first quad's top-right corner
        int alpha;   // first quad's colour
        int red;
    };
    void SetAlphaTest(int function, uint8_t reference) override
    {
        alphaFunction = function;
        alphaReference = reference;
    }
    void SetBlendMode(int mode) override { blend = mode; }
    void DrawQuads(Material* texture, int count, const CanvasQuad* quads) override
    {
        batches.push_back({texture, blend, alphaFunction, alphaReference, count, quads[0].x[0],
                           quads[0].y[0], quads[0].x[3], quads[0].color.alpha, quads[0].color.red});
        for (int i = 0; i < count; ++i)
            this->quads.push_back({texture, quads[i]});
    }
    std::vector<Batch> batches;
    // Every quad drawn, with its texture.
    std::vector<std::pair<Material*, CanvasQuad>> quads;
    // The quads of one texture, in drawing order.
    std::vector<CanvasQuad> Of(const Material* texture) const
    {
        std::vector<CanvasQuad> found;
        for (const auto& [t, quad] : quads)
            if (t == texture)
                found.push_back(quad);
        return found;
    }
    int blend = 0;
    int alphaFunction = 0;
    int alphaReference = 0;
};

// The map's picture as the panel draws it over everything while it zooms:
// its scale and the point that stays put, read from the drawn quad; not drawn
// while no zoom runs (or the map kept no picture).
struct DrawnZoom
{
    bool drawn = false;
    float scale = 1.0f;
    Vector2 centre;
};

inline DrawnZoom ZoomOf(MapFixture& f)
{
    BatchRecordingDevice device;
    Canvas canvas(&device, 1024, 768);
    f.Panel().OnDraw(&canvas);
    canvas.Finish();
    DrawnZoom zoom;
    const std::vector<CanvasQuad> drawn =
        f.map->snapshot != nullptr ? device.Of(f.map->snapshot) : std::vector<CanvasQuad>();
    if (drawn.empty())
        return zoom;
    const CanvasQuad& quad = drawn[0];
    const float left = std::min({quad.x[0], quad.x[1], quad.x[2], quad.x[3]});
    const float right = std::max({quad.x[0], quad.x[1], quad.x[2], quad.x[3]});
    const float top = std::min({quad.y[0], quad.y[1], quad.y[2], quad.y[3]});
    zoom.drawn = true;
    zoom.scale = (right - left) / static_cast<float>(f.map->snapshot->GetWidth());
    // The picture's corner at the origin moves away from the centre by the
    // scale: left = centre * (1 - scale).
    if (zoom.scale != 1.0f)
        zoom.centre = Vector2(left / (1.0f - zoom.scale), top / (1.0f - zoom.scale));
    return zoom;
}
