// The world map's story: the lines and arrows of each stage, when the first
// line comes, the fog the story clears, and how Play and Back end it.
#include "tests/game/app/worldmap/GlobalMapTestSupport.h"

#include "framework/text/TextTable.h"
#include "game/app/widgets/ImageButton.h"
#include "game/ui/DialogManager.h"
#include "tests/support/ReadableFont.h"

namespace
{
// Twenty-five career levels, so that every stage of the story has its pins:
// the first seven along the top, level 8 in the fog of the second screen,
// the others far to the right.
std::vector<IntPoint> StoryLevels()
{
    std::vector<IntPoint> levels;
    for (int i = 0; i < 25; ++i)
        levels.push_back(i <= 6 ? IntPoint(100 + 100 * i, 150) : IntPoint(2200 + 30 * i, 600));
    levels[8] = IntPoint(1500, 500);
    return levels;
}

const char16_t* const StoryKeys[] = {
    u"TutorialGM.Start",
    u"TutorialGM.Reputation",
    u"TutorialGM.Shoes1",
    u"TutorialGM.Shoes2",
    u"BullSpearGM.PirateShip",
    u"HeroGM.Clothes",
    u"RainbowGM.Carnivale",
    u"HeroGM.Mushrooms",
    u"RainbowGM.Wedding",
    u"HeadFamily2GM.Observation",
    u"HeroGM.Wish",
};

struct StoryFixture : MapFixture
{
    explicit StoryFixture(int completed, const std::vector<IntPoint>& levels = StoryLevels())
    {
        TextTable::Clear();
        // Each line's text is its key in capitals, so a shown line names itself.
        for (const char16_t* key : StoryKeys)
        {
            WString text(key);
            for (char16_t& ch : text)
                if (ch >= u'a' && ch <= u'z')
                    ch = static_cast<char16_t>(ch - u'a' + u'A');
            TextTable::Add(
                String(std::string(key, key + std::char_traits<char16_t>::length(key)).c_str()),
                text);
        }
        SetCareerLevels(levels);
        host.font = &readable.font;
        host.Profile().numCareerLevelsCompleted = completed;
        awards.map = map.get();
        manager.OnMouseMove(500, 400);
        // A stage just opened: the map walks to it and tells its story.
        map->Show(false, true);
        map->SetState(GlobalMapState::Idle);
    }
    ~StoryFixture()
    {
        TextTable::Clear();
        host.font = nullptr;
    }

    DialogManager& Dialogs() { return map->GetDialogs(); }
    GlobalMapStory& Story() { return map->GetStory(); }
    void Run(float seconds, float dt = 0.05f)
    {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i)
            manager.Update(dt);
    }
    // Runs until a line is on the screen; the seconds it took, or -1.
    float RunUntilLine(float limit = 30.0f, float dt = 0.05f)
    {
        float t = 0;
        while (t < limit)
        {
            if (Dialogs().IsActive())
                return t;
            manager.Update(dt);
            t += dt;
        }
        return -1;
    }
    // The fog sprites within the story's clearing radius of level 8's pin
    // (near), or the others. The story measures from about the middle of a
    // fog sprite: (300 * 3 / 3 * 0.75, 200 * 3 / 3 * 0.75) past its corner.
    std::vector<GlobalMapObject*> FogByPin8(bool near, const IntPoint& pin8)
    {
        std::vector<GlobalMapObject*> found;
        for (GlobalMapObject* fog : Objects(GlobalMapFogWar))
        {
            const float dx = static_cast<float>(pin8.x) - (fog->position.x + 225);
            const float dy = static_cast<float>(pin8.y) - (fog->position.y + 150);
            const bool inside =
                static_cast<int>(std::sqrt(dx * dx + dy * dy)) < Balance::LevelRadiusFogWar;
            if (inside == near)
                found.push_back(fog);
        }
        return found;
    }
    // The words in the story's speech bubble as the player reads them: the
    // text drawn in the bubble's brown, not the prompt to click under it.
    std::string ShownLine()
    {
        BatchRecordingDevice device;
        Canvas canvas(&device, 1024, 768);
        Dialogs().OnDraw(&canvas);
        canvas.Finish();
        std::vector<CanvasQuad> words;
        for (const CanvasQuad& quad : device.Of(readable.image.get()))
            if (quad.color.red == 97 && quad.color.green == 63 && quad.color.blue == 15)
                words.push_back(quad);
        return ReadableFont::Read(words);
    }
    // The player clicks the line away.
    void ClickLine()
    {
        Dialogs().EndWait();
        Run(0.3f);
    }
    void Click(int x, int y)
    {
        host.cursor = IntPoint(x, y);
        manager.OnMouseMove(x, y);
        manager.DispatchMouseMove();
        manager.OnMouseDown(x, y, 1);
        manager.OnMouseUp(x, y, 1);
    }
    void ClickButton(GlobalMapLevelPanel::ButtonId id)
    {
        ImageButton& button = PanelButton(id);
        const Rect& hit = button.GetHitRect();
        Click(static_cast<int>(button.GetX() + hit.x + hit.w / 2),
              static_cast<int>(button.GetY() + hit.y + hit.h / 2));
    }

    ReadableFont readable;
};

struct Line
{
    const char* speaker;
    const char16_t* text;
};

struct Arrow
{
    float x; // 0, 0: the empty arrow
    float y;
    float angle;
    bool onMap;
};

std::string Describe(const GlobalMapArrow& a)
{
    return std::to_string(a.target.x) + "," + std::to_string(a.target.y) + " at " +
           std::to_string(a.angle) + (a.onMap ? " on the map" : "");
}
} // namespace

TEST(GlobalMapStory, EachStageTellsItsLinesWithTheirArrows)
{
    const std::vector<IntPoint> levels = StoryLevels();
    const float pin8x = static_cast<float>(levels[8].x);
    const float pin8y = static_cast<float>(levels[8].y);
    struct Case
    {
        int stage;
        std::vector<Line> lines;
        std::vector<Arrow> arrows;
    };
    const Case cases[] = {
        {1, {{"Rainbow", u"TUTORIALGM.START"}}, {{941, 685, 270, false}, {0, 0, 270, false}}},
        {2, {{"Rainbow", u"TUTORIALGM.REPUTATION"}}, {{274, 39, 180, false}}},
        {3,
         {{"Hero", u"TUTORIALGM.SHOES1"}, {"Hero", u"TUTORIALGM.SHOES2"}},
         {{268, 660, 270, false}, {0, 0, 270, false}}},
        {6,
         {{"BullSpear", u"BULLSPEARGM.PIRATESHIP"}, {"Hero", u"HEROGM.CLOTHES"}},
         {{pin8x, pin8y, 270, true}, {0, 0, 270, false}}},
        {10,
         {{"Rainbow", u"RAINBOWGM.CARNIVALE"}, {"Hero", u"HEROGM.MUSHROOMS"}},
         {{static_cast<float>(levels[12].x) - 56, static_cast<float>(levels[12].y), 270, true},
          {0, 0, 270, false}}},
        {19,
         {{"Rainbow", u"RAINBOWGM.WEDDING"}},
         {{static_cast<float>(levels[20].x), static_cast<float>(levels[20].y), 270, true}}},
        {21,
         {{"HeadFamily2", u"HEADFAMILY2GM.OBSERVATION"}, {"Hero", u"HEROGM.WISH"}},
         {{static_cast<float>(levels[24].x), static_cast<float>(levels[24].y), 270, true},
          {0, 0, 270, false}}},
    };
    for (const Case& c : cases)
    {
        StoryFixture f(c.stage);
        ASSERT_TRUE(f.Story().IsPending()) << "stage " << c.stage;
        const Array<GlobalMapArrow>& arrows = f.Panel().GetArrows();
        ASSERT_EQ(arrows.GetCount(), static_cast<int>(c.arrows.size())) << "stage " << c.stage;
        for (size_t i = 0; i < c.arrows.size(); ++i)
        {
            const Arrow& want = c.arrows[i];
            EXPECT_TRUE(arrows[static_cast<int>(i)].target == Vector2(want.x, want.y) &&
                        arrows[static_cast<int>(i)].angle == want.angle &&
                        arrows[static_cast<int>(i)].onMap == want.onMap &&
                        !arrows[static_cast<int>(i)].timed)
                << "stage " << c.stage << " arrow " << i << ": "
                << Describe(arrows[static_cast<int>(i)]);
        }

        for (size_t i = 0; i < c.lines.size(); ++i)
        {
            ASSERT_GE(f.RunUntilLine(), 0) << "stage " << c.stage << " line " << i;
            EXPECT_TRUE(f.Dialogs().IsSpeaking(c.lines[i].speaker)) << c.lines[i].speaker;
            EXPECT_TRUE(f.Dialogs().IsCharacterShown(c.lines[i].speaker));
            // The line's own arrow is the one shown: the previous line's has
            // gone once the arrows are out.
            f.Run(2.0f);
            const std::u16string text = c.lines[i].text;
            EXPECT_EQ(f.ShownLine(), std::string(text.begin(), text.end()));
            ASSERT_GT(f.Panel().GetArrows().GetCount(), 0);
            const GlobalMapArrow& shown = f.Panel().GetArrows()[0];
            const Arrow& want = c.arrows[i];
            EXPECT_TRUE(shown.target == Vector2(want.x, want.y))
                << "stage " << c.stage << " line " << i << ": " << Describe(shown);
            f.ClickLine();
        }
        f.Run(1.0f);
        // The stage's lines were all the story queued: no further one comes.
        EXPECT_LT(f.RunUntilLine(5.0f), 0) << "stage " << c.stage;
        EXPECT_FALSE(f.Story().IsPending()) << "stage " << c.stage;
        EXPECT_TRUE(f.host.playerProfiles.HasFlag(3)) << "stage " << c.stage;
        EXPECT_FALSE(f.Dialogs().IsActive());
        // The story's last arrow leaves with it.
        EXPECT_EQ(f.Panel().GetArrows().GetCount(),
                  static_cast<int>(c.arrows.size()) - static_cast<int>(c.lines.size()))
            << "stage " << c.stage;
    }
}

TEST(GlobalMapStory, OtherStagesAndTheToldShoesTellNothing)
{
    for (int stage : {0, 4, 5, 7, 20, 22})
    {
        StoryFixture f(stage);
        EXPECT_FALSE(f.Story().IsPending()) << "stage " << stage;
        EXPECT_EQ(f.Panel().GetArrows().GetCount(), 0);
    }
    // Flag 4: the shoes were shown by a timed arrow; the walk does not wait.
    MapFixture f;
    SetCareerLevels(StoryLevels());
    f.host.Profile().numCareerLevelsCompleted = 3;
    f.host.Profile().SetFlag(4, true);
    f.map->Show(false, true);
    f.map->SetState(GlobalMapState::Idle);
    EXPECT_FALSE(f.map->GetStory().IsPending());
    EXPECT_EQ(f.map->GetPanel().GetArrows().GetCount(), 0);
    for (int i = 0; i < 25; ++i)
        f.manager.Update(0.1f);
    EXPECT_FALSE(f.map->walkPending);
}

TEST(GlobalMapStory, TheFirstStagesLineComesSevenSecondsLaterAfterThePinAppeared)
{
    // Other stages: the line comes once the timer passes its second.
    StoryFixture other(2);
    const float otherTime = other.RunUntilLine();
    EXPECT_NEAR(otherTime, 1.0f, 0.11f);

    // Stage 1: the walk (2 s of waiting, 1.5 s of walking) and the new pin's
    // appearance (1.6 s) come first, then eight seconds.
    StoryFixture first(1);
    const float firstTime = first.RunUntilLine();
    EXPECT_NEAR(firstTime, 2.0f + 1.5f + 1.6f + 8.0f, 0.2f);
    EXPECT_FALSE(first.map->walkPending) << "the walk did not wait for the story";
}

TEST(GlobalMapStory, TheFogAroundTheStoryPlaceFadesOnEveryLine)
{
    StoryFixture f(6);
    const std::vector<GlobalMapObject*> near = f.FogByPin8(true, StoryLevels()[8]);
    const std::vector<GlobalMapObject*> far = f.FogByPin8(false, StoryLevels()[8]);
    ASSERT_FALSE(near.empty());
    ASSERT_FALSE(far.empty());
    for (GlobalMapObject* fog : near)
        ASSERT_EQ(fog->fadeTime, 0);

    ASSERT_GE(f.RunUntilLine(), 0);
    // The story's fog target is level 8: the fog around it, and only there,
    // starts to fade.
    for (GlobalMapObject* fog : near)
        EXPECT_GT(fog->fadeTime, 0);
    size_t stillFar = 0;
    for (GlobalMapObject* fog : far)
        stillFar += fog->fadeTime == 0 ? 1 : 0;
    EXPECT_EQ(stillFar, far.size()) << "only the fog around level 8 clears";

    // The second line starts the fade again.
    f.Run(0.5f);
    std::vector<float> before;
    for (GlobalMapObject* fog : near)
        before.push_back(fog->fadeTime);
    f.ClickLine();
    ASSERT_GE(f.RunUntilLine(), 0);
    ASSERT_TRUE(f.Dialogs().IsSpeaking("Hero"));
    for (size_t i = 0; i < near.size(); ++i)
        EXPECT_LT(near[i]->fadeTime, before[i]);
}

TEST(GlobalMapStory, StagesBeyondTheLevelsListKeepTheirLinesWithoutArrowOrFog)
{
    // A short levels list, like the demo data's: stage 6 opens level 6, the
    // last one, and its story points at level 8.
    std::vector<IntPoint> seven = StoryLevels();
    seven.resize(7);
    StoryFixture f(6, seven);
    ASSERT_TRUE(f.Story().IsPending());
    ASSERT_EQ(f.Panel().GetArrows().GetCount(), 2);
    EXPECT_TRUE(f.Panel().GetArrows()[0].target == Vector2(0, 0)) << "level 8 is not there";
    ASSERT_GE(f.RunUntilLine(), 0);
    // The fog target, level 8, has no pin: no fog fades.
    for (GlobalMapObject* fog : f.Objects(GlobalMapFogWar))
        EXPECT_EQ(fog->fadeTime, 0);
    f.ClickLine();
    ASSERT_GE(f.RunUntilLine(), 0);
    f.ClickLine();
    f.Run(1.0f);
    EXPECT_FALSE(f.Story().IsPending());
}

TEST(GlobalMapStory, PlayDuringALineHidesTheCharactersAndEndsTheStory)
{
    StoryFixture f(6);
    ASSERT_GE(f.RunUntilLine(), 0);
    ASSERT_TRUE(f.Dialogs().IsCharacterShown("BullSpear"));
    f.ClickButton(GlobalMapLevelPanel::PlayId);
    EXPECT_FALSE(f.Story().IsPending());
    EXPECT_FALSE(f.Dialogs().IsActive());
    for (const char* name : {"Rainbow", "Hero", "BullSpear", "HeadFamily2"})
        EXPECT_FALSE(f.Dialogs().IsCharacterShown(name)) << name;
    EXPECT_TRUE(f.Panel().IsLeaving());
    EXPECT_EQ(f.map->currentLevel, 6);
    // The rest of the story stays queued until the next showing.
    EXPECT_EQ(f.Story().GetQueuedLineCount(), 1);
    EXPECT_FALSE(f.host.playerProfiles.HasFlag(3));
    f.Run(1.0f);
    EXPECT_FALSE(f.Dialogs().IsActive()) << "no further line is fed";
}

TEST(GlobalMapStory, BackEndsThePendingStoryAndRecordsIt)
{
    StoryFixture f(2);
    ASSERT_GE(f.RunUntilLine(), 0);
    ASSERT_TRUE(f.Dialogs().IsCharacterShown("Rainbow"));
    f.map->SetHitTestable(false);
    f.ClickButton(GlobalMapLevelPanel::BackId);
    EXPECT_EQ(f.map->GetState(), GlobalMapState::BackToMenu);
    EXPECT_FALSE(f.Story().IsPending());
    EXPECT_FALSE(f.Dialogs().IsCharacterShown("Rainbow"));
    EXPECT_TRUE(f.host.playerProfiles.HasFlag(3));
    EXPECT_TRUE(f.map->IsHitTestable());
    EXPECT_TRUE(f.Panel().GetAdvance());

    // The next showing starts afresh: no queued line, no portrait and no fog
    // clearing are left over from the ended story.
    f.Hide();
    f.map->SetState(GlobalMapState::Idle);
    f.Show();
    EXPECT_FALSE(f.Story().IsPending());
    EXPECT_EQ(f.Story().GetQueuedLineCount(), 0);
    for (const char* speaker : {"Rainbow", "Hero", "BullSpear"})
        EXPECT_FALSE(f.Dialogs().IsCharacterShown(speaker)) << speaker;
    for (GlobalMapObject* fog : f.Objects(GlobalMapFogWar))
        EXPECT_EQ(fog->fadeTime, 0);
    EXPECT_TRUE(f.Story().GetCurrentSpeaker().IsEmpty());
    EXPECT_EQ(f.Story().GetFogTarget(), -1);
}
