// One level frame with 500 entities at 1024 x 768 on the software device,
// each frame presented (the device draws what a frame queued when it is
// presented, so the drawing's figure includes the rasterising): frames per second and the shares of
// the update, the depth sort and the drawing; then the same with 100 buildings of mixed kinds and
// states added (standing, sites, being built with their pies, burnt out); then with 200 villagers
// walking between the buildings and working at them, with the path searches they make per frame and
// their share of the frame. The depth sort is compared with a plain ordering of the same entities
// by screen y (std::stable_sort, list by list, over every entity in the lists: walkers, buildings
// and villagers), the simplest peer that gives point entities the same order, and
// with the passes run over each whole list instead of its stretches (the sort's class run with that
// option on each list as the level's sort finds it, just before the level sorts it; that work is
// left out of the level's figures); the orders and depth indexes of the two are checked equal every
// frame. The medians per frame of both sorts, and of the frame with either, come last. Figures
// only.
#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsD3D8.h"
#include "framework/graphics/ImageData.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/buildings/Building.h"
#include "game/creatures/Stovik.h"
#include "game/level/LevelBackgroundLayer.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/StovikCodes.h"
#include "tests/game/support/ListDepthSort.h"
#include "tests/support/FakeGameServices.h"

#include "HeadlessGraphicsHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

std::unique_ptr<Bitmap> MakeBitmap(int width, int height, uint32_t argb)
{
    ImageData image;
    image.width = width;
    image.height = height;
    image.format = PixelFormatA8R8G8B8;
    image.pixels.Resize(width * height * 4, 0);
    for (int i = 0; i < width * height; ++i)
        std::memcpy(image.pixels.At(i * 4), &argb, 4);
    auto bitmap = std::make_unique<Bitmap>(image, false);
    bitmap->reloadable = false;
    return bitmap;
}

// A walker: a picture that wanders over the grid and keeps its draw layer
// place up to date, as creatures do.
class Walker : public LevelEntity
{
public:
    Walker(Bitmap* picture, bool box) : LevelEntity(EntityDecor), picture(picture), box(box)
    {
        SetSize(float(picture->GetWidth()), float(picture->GetHeight()));
        SetHotspot(GetWidth() / 2, GetHeight());
        column = RandomFloat(1.0f, 23.0f);
        row = RandomFloat(1.0f, 27.0f);
        speed = RandomFloat(-0.5f, 0.5f);
    }
    void Place()
    {
        const Vector2 at = level->GetGrid().GridToScreen(column, row);
        SetMapPosition(at.x, at.y);
        AddToDrawLayer(column, row, box ? 0 : 1, box ? 1.0f : 0.0f, box ? 1.0f : 0.0f);
    }
    void OnUpdate(float dt) override
    {
        column += speed * dt;
        if (column < 1.0f || column > 23.0f)
            speed = -speed;
        Place();
    }
    void DrawEntity(Canvas* canvas) override { canvas->DrawImage(picture, 0, 0); }

private:
    Bitmap* picture;
    bool box;
    float column = 0.0f;
    float row = 0.0f;
    float speed = 0.0f;
};

// A villager that keeps itself busy the way villagers do: it walks to a
// building, works a cycle there, walks on to a free spot, and again; it
// counts and times the path searches it makes.
class BenchVillager : public Stovik
{
public:
    explicit BenchVillager(std::vector<Building*>& workplaces)
        : Stovik(WString(u"Mister X"), RandomInt(2), nullptr), workplaces(workplaces)
    {
    }
    bool FindPath(Array<Vector2>& path, float x, float y, const Building* target) override
    {
        const Clock::time_point t0 = Clock::now();
        const bool found = Stovik::FindPath(path, x, y, target);
        searchTime += Clock::now() - t0;
        ++searches;
        return found;
    }
    void MoveStep(float dt) override
    {
        Stovik::MoveStep(dt);
        if (GetCommands().GetCount() <= 1)
            PlanNext();
    }
    void PlanNext()
    {
        Building* building = workplaces[size_t(RandomInt(int(workplaces.size())))];
        Array<Vector2> path;
        if (Random01() < 0.5f)
        {
            // To work: a cycle at the building, then the walk there.
            PushCommand(CreatureCommand(StovikTask::Work, building, true, CreatureAction::Wait,
                                        -1.0f, 0, false, 0.0f, 0.0f));
            PlanWorkAt(building);
            if (FindPathToBuilding(path, *building, false))
                PushPathCommands(path,
                                 CreatureCommand(StovikTask::Work, building, false,
                                                 CreatureAction::Walk, -1.0f, 0, true, 0.0f, 0.0f));
        }
        else
        {
            const Vector2 spot =
                FindNearestFreePoint(RandomFloat(100.0f, 900.0f), RandomFloat(150.0f, 650.0f));
            if (FindPath(path, spot.x, spot.y, nullptr))
                PushPathCommands(path,
                                 CreatureCommand(StovikTask::Idle, nullptr, false,
                                                 CreatureAction::Walk, -1.0f, 0, true, 0.0f, 0.0f));
        }
        if (GetCommands().GetCount() <= 1)
            PushCommand(CreatureCommand(StovikTask::Idle, nullptr, false, CreatureAction::Wait,
                                        1.0f, 0, false, 0.0f, 0.0f));
        ProcessCommand();
    }

    static inline long searches = 0;
    static inline Clock::duration searchTime{};

private:
    std::vector<Building*>& workplaces;
};

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

// With a number, that many walkers instead of 500; with "walkers" after it,
// the walkers' run alone.
int main(int argc, char** argv)
{
    const int kEntities = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const bool walkersOnly = argc > 2 && std::strcmp(argv[2], "walkers") == 0;
    constexpr int kFrames = 200;

    bench::HeadlessGraphicsHost host;
    platform::SystemConfig config;
    config.recordCalls = false;
    config.rasterThreads = 1;
    GraphicsD3D8Options options;
    options.system = config;
    GraphicsD3D8 gfx(nullptr, host, options);
    bool windowed = true;
    gfx.SetMode(1024, 768, &windowed);
    Canvas canvas(&gfx, 1024, 768);

    FakeGameServices services;
    std::vector<std::unique_ptr<Bitmap>> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.push_back(
            MakeBitmap(24 + i * 4, 32 + i * 3, 0xFF000000u | uint32_t(i * 0x1F3D5B)));
    std::unique_ptr<Bitmap> background = MakeBitmap(256, 256, 0xFF507040u);
    std::unique_ptr<Bitmap> roads = MakeBitmap(474, 184, 0xFFA08060u);
    services.images["Levels/Bench"] = background.get();
    services.images["Images/Grid/RoadsForest"] = roads.get();

    SeedRandom(11);
    LevelScreen level(services.Links());
    level.SetSize(1024, 768);
    level.GetSound().LoadBackgroundImages("Levels/Bench");
    level.GetSound().LoadRoadsImage();
    for (int column = 2; column < 23; ++column)
        level.GetGrid().SetRoadAt(column, 12, true);
    for (int row = 3; row < 27; ++row)
        level.GetGrid().SetRoadAt(12, row, true);
    level.GetGrid().PickRoadTiles();
    level.GetProperties().SetAmbientColor(Color(230, 220, 250));
    for (int i = 0; i < kEntities; ++i)
    {
        auto* walker = new Walker(pictures[size_t(i % 8)].get(), i % 5 == 0);
        level.AddEntity(walker);
        walker->Place();
    }
    // The passes over each whole list; and the same class in stretches, for
    // the longest stretch of the lists the level's sort finds.
    DepthSort whole;
    DepthSort inStretches;

    auto run = [&](const char* what)
    {
        Clock::duration update{};
        Clock::duration sort{};
        Clock::duration draw{};
        Clock::duration peer{};
        Clock::duration listSort{};
        Clock::duration besides{};
        int differing = 0;
        std::vector<double> stretchSorts;
        std::vector<double> wholeSorts;
        std::vector<double> frames;
        size_t stretchLongest = 0;
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            SeedRandom(uint32_t(frame) * 7919u + 1u);
            const Clock::time_point t0 = Clock::now();
            level.Update(1.0f / 60.0f);
            const Clock::time_point t1 = Clock::now();
            // Each list: first the passes over the whole of it (reading the
            // list as the level does, then sorting), from the order the
            // level's sort finds; then the level's sort.
            Clock::duration levelSort{};
            Clock::duration wholeSort{};
            for (int list = 0; list < LevelScreen::DrawLayerCount; ++list)
            {
                const Clock::time_point w0 = Clock::now();
                std::vector<const LevelEntity*> before;
                const std::vector<DepthSort::Item> items = DrawLayerItems(level, list, before);
                whole.Begin(items.size());
                for (const DepthSort::Item& item : items)
                    whole.Add(item);
                whole.Run(LevelScreen::MaxSortPasses, true, false);
                const Clock::time_point w1 = Clock::now();
                inStretches.Begin(items.size());
                for (const DepthSort::Item& item : items)
                    inStretches.Add(item);
                inStretches.Run(LevelScreen::MaxSortPasses, true);
                stretchLongest = std::max(stretchLongest, inStretches.LongestStretch());
                const Clock::time_point s0 = Clock::now();
                level.SortDrawLayer(list);
                const Clock::time_point s1 = Clock::now();
                // Both sorts must leave the same list, entity for entity.
                if (DrawLayerPlaces(level, list, before) != SortedBy(whole))
                    ++differing;
                wholeSort += w1 - w0;
                levelSort += s1 - s0;
                besides += (s0 - w1) + (Clock::now() - s1);
            }
            const Clock::time_point t2 = Clock::now();
            gfx.BeginFrame();
            gfx.Clear(Color(0, 0, 0));
            level.GetBackgroundLayer()->Draw(&canvas);
            level.Draw(&canvas);
            canvas.Finish();
            gfx.EndFrame();
            gfx.Present();
            const Clock::time_point t3 = Clock::now();
            update += t1 - t0;
            sort += levelSort;
            listSort += wholeSort;
            draw += t3 - t2;
            stretchSorts.push_back(Milliseconds(levelSort));
            wholeSorts.push_back(Milliseconds(wholeSort));
            frames.push_back(Milliseconds((t1 - t0) + levelSort + (t3 - t2)));

            // The peer: the same entities the depth sort ordered (every one in
            // a draw list: walkers, buildings and villagers alike), each list
            // ordered by screen y alone, taken in the level's order of entities.
            std::vector<LevelEntity*> order[LevelScreen::DrawLayerCount];
            for (LevelEntity* entity : level.GetEntities())
                if (entity->IsInDrawLayer() && entity->GetDrawLayer() >= 0 &&
                    entity->GetDrawLayer() < LevelScreen::DrawLayerCount)
                    order[entity->GetDrawLayer()].push_back(entity);
            Clock::time_point p0 = Clock::now();
            for (std::vector<LevelEntity*>& list : order)
                std::stable_sort(list.begin(), list.end(),
                                 [](const LevelEntity* a, const LevelEntity* b)
                                 { return a->GetDepthKey() < b->GetDepthKey(); });
            peer += Clock::now() - p0;
        }
        const double total = Milliseconds(Clock::now() - start) - Milliseconds(peer) -
                             Milliseconds(listSort) - Milliseconds(besides);
        // The level's drawing sorts every list once more, on lists that are
        // already in order: one pass each, about the cost measured for `sort`.
        const double drawOnly = std::max(0.0, Milliseconds(draw) - Milliseconds(sort));
        std::printf("level frame, %d entities%s, %d frames at 1024 x 768 (software device, "
                    "one thread)\n",
                    kEntities, what, kFrames);
        std::printf("  %.1f frames per second (%.3f ms per frame)\n", 1000.0 * kFrames / total,
                    total / kFrames);
        std::printf("  update %.3f ms (%.0f%%), depth sort %.3f ms x 2 (%.0f%%), drawing with "
                    "its present (the rasterising) %.3f ms (%.0f%%)\n",
                    Milliseconds(update) / kFrames, 100.0 * Milliseconds(update) / total,
                    Milliseconds(sort) / kFrames, 200.0 * Milliseconds(sort) / total,
                    drawOnly / kFrames, 100.0 * drawOnly / total);
        std::printf("  peer: std::stable_sort by screen y of the same entities, list by list, "
                    "%.3f ms per frame (depth sort / peer: %.1f)\n",
                    Milliseconds(peer) / kFrames,
                    Milliseconds(peer) > 0.0 ? Milliseconds(sort) / Milliseconds(peer) : 0.0);
        std::printf("  the passes over each whole list (the sort's class, on the same %d "
                    "entities%s as the level's sort finds them): %.3f ms per frame; lists "
                    "differing from them: %d\n",
                    kEntities, what, Milliseconds(listSort) / kFrames, differing);
        std::printf("  depth sort in stretches / over whole lists: %.3f (longest stretch %zu)\n",
                    Milliseconds(listSort) > 0.0 ? Milliseconds(sort) / Milliseconds(listSort)
                                                 : 0.0,
                    stretchLongest);
        // The frame with the passes over whole lists: the same frame with that
        // sort in place of the stretches (the drawing's sort of lists already
        // in order is the stretches' in both).
        std::vector<double> framesWhole;
        for (size_t f = 0; f < frames.size(); ++f)
            framesWhole.push_back(frames[f] - stretchSorts[f] + wholeSorts[f]);
        std::printf("  medians per frame: sort in stretches %.3f ms, over whole lists %.3f ms; "
                    "frame (update, sort, drawing, present) %.3f ms, with the sort over whole "
                    "lists %.3f ms\n",
                    Median(stretchSorts), Median(wholeSorts), Median(frames), Median(framesWhole));
        return total;
    };
    run("");
    if (walkersOnly)
        return 0;

    // 100 buildings on a lattice of 2 x 2 footprints, kinds and states mixed.
    const int kinds[] = {BuildingType::House,   BuildingType::Hut,         BuildingType::Windmill,
                         BuildingType::Well,    BuildingType::Theatre,     BuildingType::Statue,
                         BuildingType::PigFarm, BuildingType::ForesterHut, BuildingType::GoldField,
                         BuildingType::Totem};
    std::vector<std::unique_ptr<Bitmap>> kindPictures;
    for (int k = 0; k < 10; ++k)
    {
        BuildingKindResources& record = buildingKindResources[kinds[k]];
        for (int i = 0; i < 4; ++i)
        {
            kindPictures.push_back(MakeBitmap(80 + k * 8, 70 + k * 6, 0xFF804020u + uint32_t(i)));
            (i == 0 ? record.images : record.constructionFrames).Add(kindPictures.back().get());
        }
    }
    for (const char* name : {"Images/Constructions/Pit2x2", "Images/Constructions/PitSign",
                             "Images/Constructions/Star", "Images/Constructions/ProgressBarEmpty",
                             "Images/Constructions/ProgressBarFull"})
    {
        kindPictures.push_back(MakeBitmap(48, 48, 0xFF60A040u));
        services.images[name] = kindPictures.back().get();
    }
    kindPictures.push_back(MakeBitmap(960, 240, 0xFF4080C0u));
    services.images["Images/Constructions/ActionIcons"] = kindPictures.back().get();
    LevelElement site;
    site.attributes.push_back(XmlAttribute{u"isConstructionRequired", u"true"});
    LevelElement burnt;
    burnt.attributes.push_back(XmlAttribute{u"isBurnOut", u"true"});
    for (int i = 0; i < 100; ++i)
    {
        Building* building = CreateBuilding(kinds[i % 10]).release();
        level.AddEntity(building);
        if (i % 10 == 3)
            building->ReadXml(site);
        if (i % 10 == 7)
            building->ReadXml(burnt);
        building->PlaceAt(1 + (i % 12) * 2, 1 + (i / 12) * 3);
        building->FinishPlacement();
        if (i % 10 == 5)
            building->SetDrawState(BuildingAction::Construct, 0, 0.1f * float(i % 9), 20.0f);
    }
    run(" and 100 buildings");

    // 200 villagers walking between the standing buildings and working at
    // them; the walkers stay.
    std::vector<Building*> workplaces;
    for (GridBuilding* listed : level.GetBuildings())
        if (auto* building = dynamic_cast<Building*>(listed))
            if (!building->IsOffMap())
                workplaces.push_back(building);
    if (workplaces.empty())
        return 0;
    SeedRandom(23);
    for (int i = 0; i < 200; ++i)
    {
        auto* villager = new BenchVillager(workplaces);
        level.AddEntity(villager);
        const Vector2 at = villager->FindNearestFreePoint(RandomFloat(100.0f, 900.0f),
                                                          RandomFloat(150.0f, 650.0f));
        villager->SetMapPosition(at.x, at.y);
        villager->SetMoveSpeed(40.0f);
        villager->PlanNext();
    }
    BenchVillager::searches = 0;
    BenchVillager::searchTime = Clock::duration{};
    const double villagersTotal = run(", 100 buildings and 200 villagers");
    std::printf("  path searches: %.2f per frame, %.3f ms per frame (%.1f%% of the frame)\n",
                double(BenchVillager::searches) / kFrames,
                Milliseconds(BenchVillager::searchTime) / kFrames,
                villagersTotal > 0.0
                    ? 100.0 * Milliseconds(BenchVillager::searchTime) / villagersTotal
                    : 0.0);
    return 0;
}
