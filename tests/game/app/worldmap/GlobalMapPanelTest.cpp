// The level panel over the world map: the rank bar's count and rank-up, the
// inventory's arrows, what Play starts, the waiting bar, the zoom's cover and
// the trophies dialog.
#include "tests/game/app/worldmap/GlobalMapTestSupport.h"

#include "framework/graphics/Canvas.h"
#include "framework/text/TextTable.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/widgets/ImageButton.h"
#include "game/ui/TrophiesDialog.h"
#include "tests/support/ReadableFont.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WidgetSearch.h"

namespace
{
const std::vector<IntPoint> FiveLevels = {
    {300, 400}, {700, 450}, {1300, 400}, {1900, 420}, {2600, 380}};

// The panel's common texts, recognisable by their keys.
void LoadPanelTexts()
{
    TextTable::Clear();
    for (int i : {60, 61, 62, 63, 64, 65})
        TextTable::Add(GetCommonTextKey(i), u"rank " + WString(1, char16_t(u'0' + i - 60)));
    TextTable::Add(GetCommonTextKey(67), u"next at %s");
    TextTable::Add(GetCommonTextKey(68), u"highest rank");
    TextTable::Add(GetCommonTextKey(69), u"total %s");
    LoadCommonTexts();
}

struct PanelFixture : MapFixture
{
    explicit PanelFixture(int completed = 4)
    {
        LoadPanelTexts();
        SetCareerLevels(FiveLevels);
        // Ranks begin at 0, 1000, 3000 and 6000.
        Balance::GlobalMapScoreUpgradeValues = Array<int>();
        for (int step : {1000, 2000, 3000})
            Balance::GlobalMapScoreUpgradeValues.Add(step);
        host.Profile().numCareerLevelsCompleted = completed;
        awards.map = map.get();
        // The mouse rests in the middle, away from the scrolling edges.
        manager.OnMouseMove(500, 400);
        host.font = &font.font;
    }
    ~PanelFixture()
    {
        manager.RemoveChild(&map->GetAwardPopup());
        TextTable::Clear();
        LoadCommonTexts();
    }

    // Frames of the whole tree: the map, then the panel above it.
    void Run(float seconds, float dt = 0.05f)
    {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i)
            manager.Update(dt);
    }
    // The panel's texts are drawn in a font that can be read back.
    ReadableFont font;

    void Click(int x, int y)
    {
        host.cursor = IntPoint(x, y);
        manager.OnMouseMove(x, y);
        manager.DispatchMouseMove();
        manager.OnMouseDown(x, y, 1);
        manager.OnMouseUp(x, y, 1);
    }
    // What the panel draws now, every quad kept.
    std::unique_ptr<BatchRecordingDevice> Drawn()
    {
        auto device = std::make_unique<BatchRecordingDevice>();
        Canvas canvas(device.get(), 1024, 768);
        Panel().OnDraw(&canvas);
        canvas.Finish();
        return device;
    }
    // How far the controls have slid away, 0 (in place) to 1 (off the
    // screen): the trophies' plate at the top rises by 150 pixels over it.
    float DrawnSlide()
    {
        const std::vector<CanvasQuad> plate = Drawn()->Of(host.trophiesPanel.get());
        return plate.empty() ? -1.0f : -plate[0].y[0] / 150.0f;
    }
    // The rank bar's fill: the share of its full picture's width drawn.
    float DrawnBarFill()
    {
        const std::vector<CanvasQuad> full = Drawn()->Of(host.rankBarFull.get());
        if (full.empty())
            return 0.0f;
        const CanvasQuad& q = full[0];
        const float left = std::min({q.x[0], q.x[1], q.x[2], q.x[3]});
        const float right = std::max({q.x[0], q.x[1], q.x[2], q.x[3]});
        return (right - left) / static_cast<float>(host.rankBarFull->GetWidth());
    }
    // The text the panel draws between two rows of the screen, as the
    // player reads it.
    std::string DrawnText(float top, float bottom)
    {
        std::vector<CanvasQuad> glyphs;
        for (const CanvasQuad& q : Drawn()->Of(font.image.get()))
            if (q.y[0] >= top && q.y[0] < bottom)
                glyphs.push_back(q);
        return ReadableFont::Read(glyphs);
    }
    // The rank's name, written over the rank bar at the top left.
    std::string RankName() { return DrawnText(0, 40); }
    // The rank tooltip's two lines under the bar ("total ..." and "next at
    // ..."); empty while it is not shown.
    std::string RankTip() { return DrawnText(60, 100); }
    // The score the tooltip shows as the total; -1 while it is not shown.
    long ShownTotal()
    {
        const std::string tip = RankTip();
        if (tip.rfind("total ", 0) != 0)
            return -1;
        return std::stol(tip.substr(6));
    }
    // The mouse rests on the rank bar until its tooltip has come in full.
    void RestOnTheBar()
    {
        host.cursor = IntPoint(50, 30);
        Run(0.5f);
    }
    // The middle of a button's hit rectangle on the screen.
    void ClickButton(GlobalMapLevelPanel::ButtonId id)
    {
        ImageButton& button = PanelButton(id);
        const Rect& hit = button.GetHitRect();
        Click(static_cast<int>(button.GetX() + hit.x + hit.w / 2),
              static_cast<int>(button.GetY() + hit.y + hit.h / 2));
    }
};
} // namespace

TEST(GlobalMapPanel, TheFirstShowingTakesTheTotalScoreWithoutCounting)
{
    PanelFixture f;
    f.host.totalScore = 1500;
    f.Show();
    // Half a second in, a count from nothing would show a quarter of it.
    f.RestOnTheBar();
    EXPECT_EQ(f.ShownTotal(), 1500);
    f.Run(1.0f);
    EXPECT_EQ(f.ShownTotal(), 1500);
    // Rank 1 runs from 1000 to 3000: 1500 fills a quarter of its bar.
    EXPECT_EQ(f.RankName(), "rank 1");
    EXPECT_EQ(f.RankTip(), "total 1500\nnext at 3000");
    EXPECT_FLOAT_EQ(f.DrawnBarFill(), 0.25f);
}

TEST(GlobalMapPanel, AfterALevelTheScoreCountsUpOverTwoSeconds)
{
    PanelFixture f;
    f.host.totalScore = 1500;
    f.Show();
    f.RestOnTheBar();
    f.Hide();
    // The level is won while the map is away.
    f.host.totalScore = 2500;
    f.Show();
    struct Step
    {
        float seconds;
        uint64_t shown;
    };
    const Step steps[] = {{0.0f, 1500}, {0.5f, 1750}, {0.5f, 2000}, {1.0f, 2500}, {1.0f, 2500}};
    for (const Step& step : steps)
    {
        f.Run(step.seconds);
        EXPECT_NEAR(static_cast<double>(f.ShownTotal()), static_cast<double>(step.shown), 2.0);
    }
    EXPECT_EQ(f.ShownTotal(), 2500) << "the count ends on the total";
}

TEST(GlobalMapPanel, ANewPlayerStartsAtTheTotalWithoutCounting)
{
    PanelFixture f;
    f.host.totalScore = 1500;
    f.Show();
    f.Hide();
    f.host.totalScore = 5000;
    f.Panel().ResetShownScore();
    f.Show();
    f.RestOnTheBar();
    EXPECT_EQ(f.ShownTotal(), 5000);
    EXPECT_EQ(f.RankName(), "rank 2");
}

TEST(GlobalMapPanel, ACountOverTheRankBoundStopsEmptiesTheBarAndShowsTheNewRank)
{
    PanelFixture f;
    f.host.totalScore = 2500;
    f.Show();
    f.RestOnTheBar();
    f.Hide();
    f.host.totalScore = 4000;
    f.Show();

    // 2500 to 4000 over two seconds passes 3000 after two thirds of a second.
    f.Run(0.6f);
    EXPECT_LT(f.ShownTotal(), 3000);
    EXPECT_FALSE(f.map->GetAwardPopup().IsShown());
    f.Run(0.1f);
    EXPECT_EQ(f.ShownTotal(), 3000) << "stopped at the bound";
    // The rank goes up: its bar, full at the bound, starts to empty.
    EXPECT_NEAR(f.DrawnBarFill(), 1 - 0.05f / 0.3f, 0.01f);
    // Rank 2 runs from 3000 to 6000.
    EXPECT_EQ(f.RankName(), "rank 2");
    EXPECT_EQ(f.RankTip(), "total 3000\nnext at 6000");
    ASSERT_TRUE(f.map->GetAwardPopup().IsShown());
    EXPECT_EQ(f.map->GetAwardPopup().GetDescription(), WString(u"rank 2"));

    // The bar empties in 0.3 s.
    f.Run(0.1f);
    EXPECT_NEAR(f.DrawnBarFill(), 1 - 0.15f / 0.3f, 0.01f);
    f.Run(0.2f);
    // The rank-up is over: the new rank's bar stands empty at its lower
    // bound, and stays so after the emptying's time.
    EXPECT_EQ(f.DrawnBarFill(), 0.0f);
    // The popup holds the count at the bound.
    f.Run(0.5f);
    EXPECT_EQ(f.ShownTotal(), 3000);
    EXPECT_EQ(f.DrawnBarFill(), 0.0f);

    // It goes on from the new lower bound once the popup has gone.
    f.manager.RemoveChild(&f.map->GetAwardPopup());
    f.Run(1.0f);
    EXPECT_NEAR(static_cast<double>(f.ShownTotal()), 3500.0, 40.0);
    f.Run(1.2f);
    EXPECT_EQ(f.ShownTotal(), 4000);
    EXPECT_NEAR(f.DrawnBarFill(), 1000.0f / 3000.0f, 1e-4f);
}

TEST(GlobalMapPanel, TheRankTooltipNamesTheNextRankOrTheLastOne)
{
    struct Case
    {
        uint64_t total;
        int rank;
        const char16_t* line;
    };
    const Case cases[] = {
        {500, 0, u"next at 1000"},
        {5000, 2, u"next at 6000"},
        // Past the last rank's bound.
        {7000, 2, u"highest rank"},
    };
    for (const Case& c : cases)
    {
        PanelFixture f;
        f.host.totalScore = c.total;
        f.Show();
        EXPECT_EQ(f.RankName(), "rank " + std::to_string(c.rank)) << c.total;
        EXPECT_EQ(f.Panel().GetRankTipLine(), WString(c.line)) << c.total;
    }

    // The tooltip comes after a short rest of the mouse on the bar.
    PanelFixture f;
    f.Show();
    const auto tipAlpha = [&]
    {
        const std::vector<CanvasQuad> tip = f.Drawn()->Of(f.host.rankTip.get());
        return tip.empty() ? -1 : static_cast<int>(tip[0].color.alpha);
    };
    f.host.cursor = IntPoint(50, 30);
    f.Run(0.1f);
    EXPECT_EQ(tipAlpha(), -1);
    EXPECT_EQ(f.RankTip(), "");
    f.Run(0.5f);
    EXPECT_EQ(tipAlpha(), 255);
    EXPECT_EQ(f.RankTip(), "total 0\nnext at 1000");
    f.host.cursor = IntPoint(500, 400);
    f.Run(1.0f);
    EXPECT_EQ(tipAlpha(), -1);
    // Gone, it waits as long again for the next rest before it comes back.
    f.host.cursor = IntPoint(50, 30);
    f.Run(0.1f);
    EXPECT_EQ(tipAlpha(), -1);
    f.Run(0.1f);
    EXPECT_GT(tipAlpha(), 0);
}

TEST(GlobalMapPanel, TheInventoryArrowsScrollOnlyWhileThereIsMoreToSee)
{
    struct Case
    {
        int items;
        int nextClicks; // before the next arrow is disabled
    };
    const Case cases[] = {{0, 0}, {5, 0}, {6, 1}, {7, 2}};
    for (const Case& c : cases)
    {
        PanelFixture f;
        for (int i = 0; i < c.items; ++i)
            f.host.Profile().SetItem(8 + 2 * i, true);
        f.Show();
        ImageButton& next = f.PanelButton(GlobalMapLevelPanel::NextId);
        ImageButton& previous = f.PanelButton(GlobalMapLevelPanel::PreviousId);
        ASSERT_EQ(f.Panel().GetItems().GetCount(), c.items);
        EXPECT_TRUE(previous.IsDisabled());
        for (int i = 0; i < c.nextClicks; ++i)
        {
            EXPECT_FALSE(next.IsDisabled()) << c.items << " items, click " << i;
            f.ClickButton(GlobalMapLevelPanel::NextId);
            EXPECT_EQ(f.Panel().GetFirstItem(), i + 1);
            EXPECT_FALSE(previous.IsDisabled());
        }
        EXPECT_TRUE(next.IsDisabled()) << c.items << " items";
        f.ClickButton(GlobalMapLevelPanel::NextId);
        EXPECT_EQ(f.Panel().GetFirstItem(), c.nextClicks) << "a disabled arrow does nothing";

        for (int i = c.nextClicks; i > 0; --i)
            f.ClickButton(GlobalMapLevelPanel::PreviousId);
        EXPECT_EQ(f.Panel().GetFirstItem(), 0);
        EXPECT_TRUE(previous.IsDisabled());
        EXPECT_EQ(next.IsDisabled(), c.nextClicks == 0);
    }
}

TEST(GlobalMapPanel, PlayStartsTheNewestLevelFromItsSaveAndReplaysOthersAfresh)
{
    struct Case
    {
        const char* what;
        int completed;
        std::set<int> saves;
        int pin; // -1: the Play button
        std::string start;
    };
    const Case cases[] = {
        {"every level done: the last again", 5, {}, -1, "start 4 career"},
        {"every level done, with a save", 5, {4}, -1, "start 4 career"},
        {"the newest level with a save", 2, {2}, -1, "save 2 career"},
        {"the newest level without a save", 2, {}, -1, "start 2 career"},
        {"an older level with a save", 2, {0, 2}, 0, "start 0 career"},
        {"the newest level's pin", 2, {2}, 2, "save 2 career"},
    };
    for (const Case& c : cases)
    {
        // The player's saves are real files, in a folder under the current one.
        TempFolder temp;
        WorkingFolder inside(temp.Folder());
        PanelFixture f(c.completed);
        for (int level : c.saves)
        {
            const String save = f.host.careerFlow.GetSavePath(false, level, false);
            ASSERT_FALSE(save.IsEmpty());
            temp.Write(save.c_str(), "saved");
        }
        f.Show();
        f.Run(0.1f);
        if (c.pin < 0)
            f.ClickButton(GlobalMapLevelPanel::PlayId);
        else
        {
            const IntPoint pin = FiveLevels[c.pin];
            f.map->OnMouseDown(static_cast<float>(pin.x) - f.map->scroll,
                               static_cast<float>(pin.y) - 40, 1);
            f.map->OnMouseUp(static_cast<float>(pin.x) - f.map->scroll,
                             static_cast<float>(pin.y) - 40, 1);
        }
        ASSERT_TRUE(f.Panel().IsLeaving()) << c.what;
        EXPECT_TRUE(f.Panel().IsHitTestable()) << "a leaving panel takes every click";
        EXPECT_TRUE(f.host.starts.empty());
        // The controls slide away in half a second while the map scrolls to
        // the pin; then the level starts, the controls off the screen.
        for (int frame = 0; frame < 80 && f.host.starts.empty(); ++frame)
            f.Run(0.05f);
        ASSERT_FALSE(f.host.starts.empty()) << c.what;
        EXPECT_EQ(f.host.starts.front(), c.start) << c.what;
        EXPECT_FLOAT_EQ(f.PanelButton(GlobalMapLevelPanel::PlayId).GetY(), 678 + 150) << c.what;
    }
}

TEST(GlobalMapPanel, TheWaitingBarShowsOnlyWhileTheLevelsResourcesLoadOnTheThread)
{
    struct Case
    {
        bool memoryEfficient;
        bool inGameLoaded;
        float waitFade;
        bool started; // within three seconds
    };
    const Case cases[] = {
        {false, false, 1.0f, false},
        {false, true, 0.0f, true},
        // Memory-efficient loading starts at once and never waits.
        {true, false, 0.0f, true},
        {true, true, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        PanelFixture f;
        f.host.loading.SetMemoryEfficientLoading(c.memoryEfficient);
        f.host.loading.SetInGameResources(c.inGameLoaded);
        f.Show();
        f.ClickButton(GlobalMapLevelPanel::PlayId);
        float highest = 0;
        for (int i = 0; i < 60; ++i)
        {
            f.Run(0.05f);
            highest = std::max(highest, f.Panel().GetWaitFade());
        }
        EXPECT_FLOAT_EQ(highest, c.waitFade) << c.memoryEfficient << c.inGameLoaded;
        EXPECT_EQ(!f.host.starts.empty(), c.started) << c.memoryEfficient << c.inGameLoaded;
    }

    // The resources arrive: the bar goes and the level starts.
    PanelFixture f;
    f.host.loading.SetInGameResources(false);
    f.Show();
    f.ClickButton(GlobalMapLevelPanel::PlayId);
    f.Run(2.0f);
    EXPECT_TRUE(f.host.starts.empty());
    f.host.loading.SetInGameResources(true);
    f.Run(0.05f);
    EXPECT_EQ(f.Panel().GetWaitFade(), 0);
    EXPECT_EQ(f.host.starts.front(), "start 4 career");
}

TEST(GlobalMapPanel, ALevelTheGameCannotStartGivesTheMapBack)
{
    for (bool memoryEfficient : {false, true})
    {
        PanelFixture f;
        f.host.levelsStart = false;
        f.host.snapshots = true;
        f.host.loading.SetMemoryEfficientLoading(memoryEfficient);
        f.Show();
        f.ClickButton(GlobalMapLevelPanel::PlayId);
        f.Run(1.5f);
        ASSERT_EQ(f.host.starts, std::vector<std::string>{"start 4 career"}) << memoryEfficient;
        EXPECT_EQ(f.map->GetParent(), &f.manager);
        EXPECT_EQ(f.Panel().GetParent(), &f.manager);
        EXPECT_FALSE(f.Panel().IsLeaving());
        EXPECT_FALSE(ZoomOf(f).drawn);
        EXPECT_EQ(f.map->snapshot, nullptr);
        // The map fades in again and can be played once more.
        f.Run(1.0f);
        EXPECT_EQ(f.map->GetState(), GlobalMapState::Idle);
        f.ClickButton(GlobalMapLevelPanel::PlayId);
        EXPECT_TRUE(f.Panel().IsLeaving());
    }
}

TEST(GlobalMapPanel, TheCoverOverTheLevelFollowsTheZoom)
{
    PanelFixture f;
    f.Show();
    struct Step
    {
        float seconds; // of zooming in, at 0.6 a second
        int alpha;
    };
    // clamp(trunc((1 - zoom) * 510), 0, 255)
    const Step steps[] = {{0.0f, 255}, {0.5f, 255}, {0.5f, 204}, {0.25f, 127}, {0.25f, 51}};
    f.Panel().StartZoomIn(500, 400);
    for (const Step& step : steps)
    {
        for (int i = 0; i < static_cast<int>(std::lround(step.seconds / 0.05f)); ++i)
            f.Panel().Update(0.05f);
        EXPECT_NEAR(f.Panel().GetCoverAlpha(), step.alpha, 1) << step.seconds;
    }
    f.Panel().StartZoomOut(500, 400);
    EXPECT_EQ(f.Panel().GetCoverAlpha(), 0);
    EXPECT_FLOAT_EQ(f.DrawnSlide(), 1) << "the controls wait outside the screen";
}

TEST(GlobalMapPanel, TheZoomOutOfALevelBringsTheControlsBackAndFreesTheCaches)
{
    PanelFixture f;
    f.host.snapshots = true;
    f.Show();
    f.map->SetState(GlobalMapState::EnterFromLevel);
    ASSERT_TRUE(ZoomOf(f).drawn);
    ASSERT_FLOAT_EQ(ZoomOf(f).scale, 3.0f) << "a zoom out starts three times as large";
    f.Panel().Update(1.0f);
    EXPECT_FLOAT_EQ(f.DrawnSlide(), 1) << "the controls come in the last 0.3";
    f.Run(0.7f);
    EXPECT_FALSE(ZoomOf(f).drawn);
    EXPECT_EQ(f.map->GetState(), GlobalMapState::Idle);
    EXPECT_EQ(f.map->snapshot, nullptr);
    EXPECT_EQ(f.host.Only("FlushCaches").size(), 1u);
    // The slide ends with the zoom, within a frame of its place.
    EXPECT_NEAR(f.DrawnSlide(), 0, 0.11f);
    EXPECT_NEAR(f.PanelButton(GlobalMapLevelPanel::PlayId).GetY(), 678, 16);
}

TEST(GlobalMapPanel, TheTrophyButtonOpensTheTrophiesOverAMapThatTakesNoClicks)
{
    PanelFixture f;
    f.Show();
    f.Run(0.1f);
    EXPECT_TRUE(f.map->IsHitTestable());
    f.ClickButton(GlobalMapLevelPanel::TrophyId);
    TrophiesDialog* shown = FindShown<TrophiesDialog>(&f.manager);
    ASSERT_NE(shown, nullptr);
    TrophiesDialog& trophies = *shown;
    EXPECT_TRUE(trophies.IsShowing());
    EXPECT_TRUE(f.Panel().IsTrophiesDialogShown());
    EXPECT_FALSE(f.map->IsHitTestable());
    EXPECT_EQ(trophies.GetParent(), &f.manager);

    // While it is open the map neither scrolls nor takes the keys' scrolling.
    f.Run(1.5f);
    const float scroll = f.map->scroll;
    f.map->rightKeyHeld = true;
    f.Run(0.5f);
    EXPECT_EQ(f.map->scroll, scroll);
    f.map->rightKeyHeld = false;

    // Its Ok button closes it and the map takes clicks again.
    trophies.OnButtonClicked(0);
    EXPECT_FALSE(trophies.IsShowing());
    EXPECT_TRUE(f.map->IsHitTestable());
    f.Run(1.5f);
    EXPECT_EQ(trophies.GetParent(), nullptr);
}

TEST(GlobalMapPanel, ButtonsDoNothingWhileTheMapIsBusy)
{
    PanelFixture f;
    f.Show();
    f.map->SetState(GlobalMapState::FadeIn);
    f.Panel().OnButtonClicked(GlobalMapLevelPanel::PlayId);
    f.Panel().OnButtonClicked(GlobalMapLevelPanel::TrophyId);
    EXPECT_FALSE(f.Panel().IsLeaving());
    EXPECT_FALSE(f.Panel().IsTrophiesDialogShown());

    // Back, once idle, leaves for the menu.
    f.map->SetState(GlobalMapState::Idle);
    f.ClickButton(GlobalMapLevelPanel::BackId);
    EXPECT_EQ(f.map->GetState(), GlobalMapState::BackToMenu);
}

TEST(GlobalMapPanel, DrawsTheBarByItsFillTheArrowsMirroredAndSlidesAway)
{
    PanelFixture f;
    f.host.totalScore = 2000; // rank 1, from 1000 to 3000: half full
    for (int code : {8, 9, 10})
        f.host.Profile().SetItem(code, true);
    f.Show();
    f.Run(0.05f); // the bar takes its fill in the first frame
    f.map->leftArrowScale = 1.1f;
    f.map->rightArrowScale = 1.1f;
    auto draw = [&]() { return f.Drawn(); };
    auto device = draw();

    const auto full = device->Of(f.host.rankBarFull.get());
    ASSERT_EQ(full.size(), 1u);
    EXPECT_FLOAT_EQ(full[0].x[0], 79);
    EXPECT_FLOAT_EQ(full[0].y[0], 21);
    EXPECT_FLOAT_EQ(full[0].x[3] - full[0].x[0], 190 * 0.5f);
    const auto empty = device->Of(f.host.rankBarEmpty.get());
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].color.alpha, 255);

    // The left arrow as it is, the right one mirrored at the other edge.
    const auto arrows = device->Of(f.host.scrollArrow.get());
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_LT(arrows[0].x[0], arrows[0].x[3]);
    EXPECT_LT(arrows[0].x[3], 100);
    EXPECT_GT(arrows[1].x[0], arrows[1].x[3]);
    EXPECT_GT(arrows[1].x[3], 900);
    EXPECT_EQ(arrows[1].color.alpha, 255);

    // Three slots, each item with its shadow first.
    EXPECT_EQ(device->Of(f.host.inventorySlot.get()).size(), 3u);
    const auto items = device->Of(f.host.item.get());
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].color.alpha, 150);
    EXPECT_FLOAT_EQ(items[0].x[0], items[1].x[0] + 5);
    EXPECT_FLOAT_EQ(items[1].x[0], 222 + 45 - 30);

    const auto trophies = device->Of(f.host.trophiesPanel.get());
    ASSERT_EQ(trophies.size(), 1u);
    EXPECT_FLOAT_EQ(trophies[0].x[0], 1024 - 260);
    EXPECT_FLOAT_EQ(trophies[0].y[0], 0);

    // Half-way out: the bars fade and the panels move off the screen.
    f.ClickButton(GlobalMapLevelPanel::PlayId);
    f.Panel().Update(0.25f);
    ASSERT_FLOAT_EQ(f.DrawnSlide(), 0.5f);
    device = draw();
    EXPECT_EQ(device->Of(f.host.rankBarEmpty.get())[0].color.alpha, 127);
    EXPECT_FLOAT_EQ(device->Of(f.host.trophiesPanel.get())[0].y[0], -75);
    EXPECT_FLOAT_EQ(device->Of(f.host.inventorySlot.get())[0].y[0], 768 - 3 - 80 + 75);
    EXPECT_FLOAT_EQ(f.PanelButton(GlobalMapLevelPanel::PlayId).GetY(), 678 + 75);
    EXPECT_FLOAT_EQ(f.PanelButton(GlobalMapLevelPanel::TrophyId).GetY(), 3 - 75);
}
