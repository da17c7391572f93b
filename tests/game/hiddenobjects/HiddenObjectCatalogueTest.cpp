// The catalogue, the scene objects' hit test and the scene file.
#include "HiddenObjectTestSupport.h"

#include "game/hiddenobjects/HiddenObjectScene.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{

TEST(HiddenObjectCatalogue, ALaterEntryOfANameHidesTheEarlierAndEmptyNamesAreSkipped)
{
    TempFolder folder;
    LoadHiddenObjectCatalogue(folder.Write(
        "Objects.xml", "<Objects><Group><Object name=\"A\" image=\"/a1\" defaultValues=\"Gold:1\"/>"
                       "</Group><Object name=\"A\" image=\"/a2\" interfaceImg=\"/a2i\" "
                       "defaultValues=\"Wood:2\"/><object name=\"B\" image=\"/b\"/>"
                       "<Object image=\"/nameless\"/></Objects>"));
    const HiddenObjectDefinition* a = FindHiddenObjectDefinition("A");
    ASSERT_NE(a, nullptr);
    // Both entries are named A, and everything checked here comes from the second: picture,
    // interface picture and amounts. Nothing of the first entry may show through.
    EXPECT_STREQ(a->image.c_str(), "/a2");
    EXPECT_STREQ(a->interfaceImg.c_str(), "/a2i");
    EXPECT_EQ(a->defaultValues.GetAmount(ItemType::Wood), 2);
    // Element names and entry names are compared with case.
    EXPECT_EQ(FindHiddenObjectDefinition("B"), nullptr);
    EXPECT_EQ(FindHiddenObjectDefinition("a"), nullptr);
    // The nameless entry must not be filed under the empty name either, or a lookup with no name
    // would find it.
    EXPECT_EQ(FindHiddenObjectDefinition(""), nullptr);

    // A new load forgets the old names.
    LoadHiddenObjectCatalogue(folder.Write("Other.xml", "<Objects><Object name=\"C\"/></Objects>"));
    EXPECT_EQ(FindHiddenObjectDefinition("A"), nullptr);
    EXPECT_NE(FindHiddenObjectDefinition("C"), nullptr);
    // The catalogue outlives the test that loaded it, so it is emptied here to keep its entries
    // out of later tests.
    ClearHiddenObjectCatalogue();
}

TEST(HiddenObjectCatalogue, PicturesOutsideTheDataFolderAreRefusedWithALogLine)
{
    struct Case
    {
        std::u16string image;
        bool safe;
    };
    // Dots count only when they make up a whole part of the path: "a..b" passes and "/x/.." does
    // not. A backslash, a colon or a line break is refused wherever it stands in these names,
    // while an empty name is accepted because it stands for no picture.
    const Case cases[] = {
        {u"/CrashPlane/Teddybear", true},
        {u"/a..b/c.d", true},
        {u"", true},
        {u"/../../etc/passwd", false},
        {u"/x/..", false},
        {u"\\x", false},
        {u"/C:/x", false},
        {u"/x\nY", false},
        // Narrowing keeps the low byte: U+012E U+012E U+012F becomes "../".
        {u"/\u012E\u012E\u012Fsecret", false},
    };
    // Narrowing has to come before the check. In the wide text U+012E is not a dot; only its low
    // byte, 0x2E, turns it into one, so a check of the wide text would miss the last case.
    for (const Case& c : cases)
        EXPECT_EQ(IsSafePictureName(NarrowPictureName(WString(c.image))), c.safe)
            << NarrowPictureName(WString(c.image)).c_str();

    TempFolder folder;
    LogCapture log;
    LoadHiddenObjectCatalogue(folder.Write(
        "Objects.xml", "<Objects><Object name=\"Bad\" image=\"/../../x\"/>"
                       "<Object name=\"BadToo\" image=\"/ok\" interfaceImg=\"/..\\\\y\"/>"
                       "<Object name=\"Good\" image=\"/ok\"/></Objects>"));
    EXPECT_EQ(FindHiddenObjectDefinition("Bad"), nullptr);
    // The main picture of BadToo is acceptable, but one refused picture is enough to drop the
    // whole entry.
    EXPECT_EQ(FindHiddenObjectDefinition("BadToo"), nullptr);
    EXPECT_NE(FindHiddenObjectDefinition("Good"), nullptr);
    // One line for each refused entry, Bad and BadToo; Good adds none.
    EXPECT_EQ(log.Count("outside the data folder"), 2);
    ClearHiddenObjectCatalogue();
}

TEST(HiddenObjectCatalogue, KindsAreParsedExactly)
{
    // Text that matches no kind exactly gives the interface kind instead of an error. That covers
    // a different case, an empty text and a longer word that merely begins with a kind.
    const std::pair<std::u16string, int> cases[] = {
        {u"bonus", HiddenObjectBonus},         {u"task", HiddenObjectTask},
        {u"interface", HiddenObjectInterface}, {u"light", HiddenObjectLight},
        {u"special", HiddenObjectSpecial},     {u"Task", HiddenObjectInterface},
        {u"", HiddenObjectInterface},          {u"tasks", HiddenObjectInterface}};
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(ParseHiddenObjectKind(WString(text)), kind);
}

// A 4 x 3 picture: alpha 49 at (1, 0), 50 at (2, 0), 255 at the first pixel
// of the second row, 0 elsewhere; placed at (100, 200).
struct MaskFixture : HiddenObjectRig
{
    MaskFixture()
    {
        // The function returns the alpha of each pixel. 49 and 50 are neighbours so that the two
        // sides of the hit threshold can be tested next to each other.
        pictures.push_back(MakePicture(4, 3, 0,
                                       [](int x, int y) -> uint8_t
                                       {
                                           if (y == 0 && x == 1)
                                               return 49;
                                           if (y == 0 && x == 2)
                                               return 50;
                                           return y == 1 && x == 0 ? 255 : 0;
                                       }));
        // The key is the picture folder followed by the entry's image. As "/m" brings its own
        // slash, the folder is written without one at its end.
        services.images["Images/HiddenObjects/m"] = pictures.back().get();
        definition.name = "M";
        definition.image = "/m";
    }
    // The caller owns the object and the widget tree gets only a plain pointer to it. Each test
    // therefore calls RemoveChild before the unique_ptr goes out of scope, or the tree would be
    // left with a dangling child.
    std::unique_ptr<HiddenObjectSceneObject> Make(int kind)
    {
        auto object = std::make_unique<HiddenObjectSceneObject>(services, &definition, nullptr);
        object->kind = kind;
        object->SetPosition(100.0f, 200.0f);
        services.widgets.AddChild(object.get()); // OnShow loads the picture and its mask
        return object;
    }
    // Make hands out the address of this one definition, so a change to it, such as clearing the
    // image, applies to the objects made afterwards.
    HiddenObjectDefinition definition;
};

TEST(HiddenObjectHitTest, AlphaFiftyHitsAndTheEdgesReadAsTheMaskRunsOn)
{
    MaskFixture f;
    auto object = f.Make(HiddenObjectTask);
    // The width comes from the picture, so a width of 4 confirms that AddChild has already loaded
    // it; without the picture the hits below would mean nothing.
    ASSERT_EQ(object->GetWidth(), 4.0f);
    struct Case
    {
        float x, y;
        bool hit;
        const char* why;
    };
    // The point is cut down to a whole pixel and looked up at x + y * 4. (101.5, 200) gives entry
    // 1 with alpha 49, and (102, 200.5) gives entry 2 with alpha 50. The right and bottom edges
    // still belong to the widget: (104, 200) gives entry 4, which is the opaque first pixel of the
    // second row, while (100, 203) gives entry 12, one past the last of the 12 entries, and has to
    // count as a miss.
    const Case cases[] = {
        {101.5f, 200.0f, false, "alpha 49"},
        {102.0f, 200.5f, true, "alpha 50"},
        {100.0f, 201.0f, true, "opaque pixel"},
        {104.0f, 200.0f, true, "right edge reads the next row's first pixel"},
        {100.0f, 203.0f, false, "bottom edge is past the mask"},
        {99.9f, 201.0f, false, "left of the widget"},
        {104.1f, 200.0f, false, "right of the widget"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(object->HitTestMask(c.x, c.y), c.hit) << c.why;
    f.services.widgets.RemoveChild(object.get());
}

TEST(HiddenObjectHitTest, OnlyBonusTaskAndLightObjectsWithAPictureAreHit)
{
    MaskFixture f;
    for (int kind : {HiddenObjectBonus, HiddenObjectTask, HiddenObjectLight})
    {
        auto object = f.Make(kind);
        // The point lies on the opaque pixel of the second row, so nothing but the kind decides
        // the answer here and in the loop below.
        EXPECT_TRUE(object->HitTestMask(100.0f, 201.0f)) << kind;
        f.services.widgets.RemoveChild(object.get());
    }
    for (int kind : {HiddenObjectInterface, HiddenObjectSpecial})
    {
        auto object = f.Make(kind);
        EXPECT_FALSE(object->HitTestMask(100.0f, 201.0f)) << kind;
        f.services.widgets.RemoveChild(object.get());
    }
    // An entry without a picture loads nothing, keeps size 0 and is never hit.
    f.definition.image = String();
    auto empty = f.Make(HiddenObjectTask);
    EXPECT_EQ(empty->GetImage(), nullptr);
    EXPECT_EQ(empty->GetWidth(), 0.0f);
    // The point is the object's own corner, which lies within the edges even at size 0, so the
    // answer must come from the lack of a mask.
    EXPECT_FALSE(empty->HitTestMask(100.0f, 200.0f));
    f.services.widgets.RemoveChild(empty.get());
}

TEST(HiddenObjectFlight, TargetsAndBendsFollowTheObjectAndItsRewards)
{
    MaskFixture f;
    auto object = f.Make(HiddenObjectBonus);
    // Pairs a reward with the x its flight ends at. Gold, wood and food each have a place of their
    // own, an item has another, and all four share the height 60.
    const std::pair<AmountList, float> bonus[] = {{AmountList(ItemType::Gold, 5), 479.0f},
                                                  {AmountList(ItemType::Wood, 5), 700.0f},
                                                  {AmountList(ItemType::Food, 5), 875.0f},
                                                  {AmountList(ItemType::ItemBoots, 1), 57.0f}};
    for (const auto& [values, x] : bonus)
    {
        // The target follows the values held at the time of the call, so one object can serve for
        // all the cases.
        object->values = values;
        EXPECT_EQ(object->GetFlightTarget(), Vector2(x, 60.0f));
    }
    // Left of x 150 the bend swings 300 to the right; near the target height it
    // bends down in the upper half and up in the lower half.
    EXPECT_EQ(HiddenObjectSceneObject::FlightControlPoint({100, 500}, {57, 69}, 768).x,
              (100 - 57) * 0.3f + 57 + 300);
    // The heights 60 and 69 are only 9 apart, and 60 is in the upper half of 768, so the bend lies
    // 100 below the start: 60 + 100 = 160.
    EXPECT_FLOAT_EQ(HiddenObjectSceneObject::FlightControlPoint({400, 60}, {57, 69}, 768).y,
                    160.0f);
    // The heights 500 and 480 are 20 apart, and 500 is in the lower half: 20 * 0.85 + 480 = 497,
    // less 100 gives 397.
    EXPECT_FLOAT_EQ(HiddenObjectSceneObject::FlightControlPoint({400, 500}, {700, 480}, 768).y,
                    (500 - 480) * 0.85f + 480 - 100);
    // Far from the target height the bend follows the start.
    EXPECT_FLOAT_EQ(HiddenObjectSceneObject::FlightControlPoint({400, 60}, {57, 300}, 768).y,
                    60.0f);
    f.services.widgets.RemoveChild(object.get());
}

struct SceneFileFixture : HiddenObjectRig
{
    // Scene objects find their entry by name, so the catalogue has to be filled before any Load.
    // Other names, such as "Missing", lead to no entry.
    SceneFileFixture() { Catalogue({"A", "B"}); }
    HiddenObjectSceneFile Load(const std::string& xml)
    {
        return LoadHiddenObjectScene(Scene(xml), services, nullptr);
    }
};

TEST(HiddenObjectSceneFile, DefaultsWithoutParamAndObjectsFromTheCatalogue)
{
    SceneFileFixture f;
    HiddenObjectSceneFile scene = f.Load(
        "<Scene><ExploreCost><Pack cost=\"Gold:100\"/><Pack/><Pack cost=\"Wood:3\"/></ExploreCost>"
        "<Objects><Object name=\"A\" pos=\"10 20\" type=\"Task\"/>"
        "<Object name=\"A\" pos=\"30 40\" type=\"task\" specialValues=\"Food:7\"/>"
        "<Object name=\"Missing\" type=\"task\"/><Object name=\"B\" type=\"bonus\"/></Objects>"
        "</Scene>");
    // This scene has no Param element, so these three values are the defaults a scene starts with.
    EXPECT_TRUE(scene.changeRandomObject);
    EXPECT_EQ(scene.bonusTime, 0.0f);
    EXPECT_TRUE(scene.backgroundPath.IsEmpty());
    // The Pack without a cost still takes its place in the list; skipping it would shift the
    // numbers of the packs after it.
    ASSERT_EQ(scene.packCosts.size(), 3u);
    EXPECT_EQ(scene.packCosts[0].GetAmount(ItemType::Gold), 100);
    EXPECT_EQ(scene.packCosts[1].GetCount(), 0); // a free pack
    // Four elements give three objects: "Missing" is not in the catalogue and is left out, but the
    // reading goes on to B behind it.
    ASSERT_EQ(scene.objects.size(), 3u);
    // "Task" is not "task": an interface object, never hit.
    EXPECT_EQ(scene.objects[0]->kind, HiddenObjectInterface);
    EXPECT_EQ(scene.objects[1]->kind, HiddenObjectTask);
    // Two objects of one entry are independent.
    EXPECT_EQ(scene.objects[0]->position, IntPoint(10, 20));
    EXPECT_EQ(scene.objects[1]->position, IntPoint(30, 40));
    // Without specialValues an object takes the amounts of its entry, here Gold 5. With them it
    // takes only its own: the second object has Food 7 and no Gold at all, so the two lists are
    // not merged.
    EXPECT_EQ(scene.objects[0]->values.GetAmount(ItemType::Gold), 5);
    EXPECT_EQ(scene.objects[1]->values.GetAmount(ItemType::Food), 7);
    EXPECT_EQ(scene.objects[1]->values.GetAmount(ItemType::Gold), 0);
    // Every packID 0 with three packs: the scene is explored after pack 0.
    EXPECT_EQ(scene.maxPackId, 0);
}

TEST(HiddenObjectSceneFile, ParamSettingsAndARefusedBackground)
{
    SceneFileFixture f;
    HiddenObjectSceneFile scene = f.Load(
        "<Scene><Param name=\"Old ship\" background=\"Ship/Background\" bonusReward=\"Gold:50\" "
        "bonusTime=\"7.5\" changeRandomObject=\"FALSE\"/><Objects>"
        "<Object name=\"B\" type=\"task\" packID=\"2\"/></Objects></Scene>");
    EXPECT_TRUE(scene.name == u"Old ship");
    // The file gives the background without a leading slash, and the loader puts the picture
    // folder in front of it.
    EXPECT_STREQ(scene.backgroundPath.c_str(), "Images/HiddenObjects/Ship/Background");
    EXPECT_EQ(scene.bonusReward.GetAmount(ItemType::Gold), 50);
    EXPECT_EQ(scene.bonusTime, 7.5f);
    // "FALSE" in capitals still switches the setting off, unlike the object kinds, whose case
    // matters.
    EXPECT_FALSE(scene.changeRandomObject);
    // The number comes from the objects' packID and not from the list of packs, which this scene
    // does not have.
    EXPECT_EQ(scene.maxPackId, 2);

    LogCapture log;
    HiddenObjectSceneFile refused =
        f.Load("<Scene><Param background=\"../../../home/x\"/></Scene>");
    // Only the background is given up: the path stays empty, a line is logged and the caller still
    // gets a scene.
    EXPECT_TRUE(refused.backgroundPath.IsEmpty());
    EXPECT_EQ(log.Count("outside the data folder"), 1);
}

TEST(HiddenObjectSceneFile, AnElementWithContentEndsTheReadingWithALogLine)
{
    SceneFileFixture f;
    LogCapture log;
    HiddenObjectSceneFile scene =
        f.Load("<Scene><ExploreCost><Pack cost=\"Gold:1\"/><Pack cost=\"Gold:2\"><x/></Pack>"
               "<Pack cost=\"Gold:3\"/></ExploreCost><Objects><Object name=\"A\" type=\"task\"/>"
               "</Objects></Scene>");
    // The second Pack holds a child element. Its own cost is still kept, but the reading stops
    // there, so the third Pack and the whole Objects block after it are lost: two packs and no
    // objects.
    EXPECT_EQ(scene.packCosts.size(), 2u);
    EXPECT_TRUE(scene.objects.empty());
    EXPECT_EQ(log.Count("End of an element expected."), 1);

    // Packs written without white space between them are all read.
    HiddenObjectSceneFile tight = f.Load("<Scene><ExploreCost><Pack cost=\"Gold:1\"/><Pack "
                                         "cost=\"Gold:2\"/></ExploreCost></Scene>");
    EXPECT_EQ(tight.packCosts.size(), 2u);
}

TEST(HiddenObjectSceneFile, OnlyPlainNamesNameASceneFile)
{
    // Letters, digits and an underscore pass. A dot, slash, backslash, colon, space or line break
    // is refused, and so is an empty name. "Ship\n" makes sure that the very last character is
    // looked at too.
    const std::pair<const char*, bool> cases[] = {
        {"CrashPlane", true}, {"UFO_2", true},   {"", false},      {"..", false},
        {"../x", false},      {"/etc/x", false}, {"a.b", false},   {"C:x", false},
        {"a\\b", false},      {"a b", false},    {"Ship\n", false}};
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(IsPlainSceneName(name), plain) << name;
}

TEST(HiddenObjectSceneFile, AMissingFileGivesAnEmptySceneThatStillWorks)
{
    SceneFileFixture f;
    LogCapture log;
    HiddenObjectSceneFile scene =
        LoadHiddenObjectScene(f.folder.Path("Nothing.xml"), f.services, nullptr);
    // A caller can use the result without a special case: the lists are empty and
    // changeRandomObject has the same default as in a scene without Param.
    EXPECT_TRUE(scene.objects.empty());
    EXPECT_TRUE(scene.packCosts.empty());
    EXPECT_TRUE(scene.changeRandomObject);
}

} // namespace
