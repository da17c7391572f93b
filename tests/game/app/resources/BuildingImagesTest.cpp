/*
 * Checks how the pictures and extra resources of a building kind are loaded into its record in
 * buildingKindResources. The tests write numbered picture series into a data folder, load one kind
 * or all kinds, and compare the record's lists with the bitmaps held in the "BUILDINGS" group. A
 * record is loaded once and then left alone until ReleaseBuildingResources resets the table, so a
 * test that needs another season or newly written pictures has to release first. Some kinds also
 * borrow frames from other kinds or fill slots in the shared level object and people tables, which
 * the later tests cover.
 */
#include "tests/game/app/resources/ResourceGroupsTestSupport.h"

#include <string>
#include <vector>

using namespace groupstest;

namespace
{
class BuildingImagesTest : public GroupsTest
{
protected:
    // Writes folder + "01" ... folder + n, each picture one pixel wide more
    // than the last so that they differ.
    void WriteSeries(const std::string& folder, int count)
    {
        for (int i = 1; i <= count; ++i)
        {
            // Numbers have at least two digits: 9 gives "09" and 11 gives "11".
            const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
            data.WriteTga("Images/Constructions/" + folder + number, i, 1, 24,
                          [](int, int) {
                              return std::vector<uint8_t>{1, 2, 3};
                          });
        }
    }
    Bitmap* Image(const std::string& name)
    {
        // Null when the group does not hold the name, since the cast keeps a null pointer.
        // Comparing two results of this kind can therefore succeed with both missing.
        return static_cast<Bitmap*>(Held("BUILDINGS", "Images/Constructions/" + name));
    }
    static std::vector<Bitmap*> List(const Array<Bitmap*>& series)
    {
        // Copies the pointers into a vector, which can be compared as a whole. Equal lists mean
        // the very same bitmaps, not just pictures that look alike.
        return std::vector<Bitmap*>(series.begin(), series.end());
    }
};
} // namespace

TEST_F(BuildingImagesTest, TheSeasonChoosesWhichStillImageSeriesAreRead)
{
    // Hut has all three series; House only the default one.
    WriteSeries("Hut/", 3);
    WriteSeries("Hut/Winter/", 2);
    WriteSeries("Hut/Fall/", 1);
    WriteSeries("House/", 2);

    struct Case
    {
        int kind;
        int season;
        // Expected lengths of the three still image series after the load.
        int images, winter, fall;
    };
    // Snow and Fall read their own series and fall back to the default one when the kind has none,
    // as House shows. AllSeasons reads all three, and the other seasons listed read the default
    // series alone.
    const Case cases[] = {
        {BuildingType::Hut, BuildingSeason::Snow, 0, 2, 0},
        {BuildingType::House, BuildingSeason::Snow, 2, 0, 0},
        {BuildingType::Hut, BuildingSeason::Fall, 0, 0, 1},
        {BuildingType::House, BuildingSeason::Fall, 2, 0, 0},
        {BuildingType::Hut, BuildingSeason::AllSeasons, 3, 2, 1},
        {BuildingType::Hut, BuildingSeason::Forest, 3, 0, 0},
        {BuildingType::Hut, BuildingSeason::Spring, 3, 0, 0},
        {BuildingType::Hut, BuildingSeason::Tropic, 3, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " season " + std::to_string(c.season));
        // Hut and House come up repeatedly, and a kind already loaded would ignore the new season,
        // so the table is reset before each case.
        ReleaseBuildingResources();
        LoadBuildingKindResources(c.kind, c.season);
        const BuildingKindResources& record = buildingKindResources[c.kind];
        EXPECT_TRUE(record.loaded);
        EXPECT_EQ(record.images.GetCount(), c.images);
        EXPECT_EQ(record.winterImages.GetCount(), c.winter);
        EXPECT_EQ(record.fallImages.GetCount(), c.fall);
        // What a building of the kind shows on that level.
        EXPECT_FALSE(record.StillImages(c.season).IsEmpty());
    }

    // Series are in number order, in the kind's folder, in "BUILDINGS".
    ReleaseBuildingResources();
    // Called without a season, so the default and winter pictures checked below are both there.
    LoadBuildingKindResources(BuildingType::Hut);
    const BuildingKindResources& hut = buildingKindResources[BuildingType::Hut];
    EXPECT_EQ(List(hut.images),
              (std::vector<Bitmap*>{Image("Hut/01"), Image("Hut/02"), Image("Hut/03")}));
    // WriteSeries makes picture number i exactly i pixels wide, so a width of 3 proves that the
    // third file landed at index 2.
    EXPECT_EQ(hut.images[2]->GetWidth(), 3);
    EXPECT_EQ(hut.winterImages[1], Image("Hut/Winter/02"));
    // Addresses are compared because StillImages returns a reference to one of the record's own
    // lists and not a copy.
    EXPECT_EQ(&hut.StillImages(BuildingSeason::Snow), &hut.winterImages);
    EXPECT_EQ(&hut.StillImages(BuildingSeason::Fall), &hut.fallImages);
    EXPECT_EQ(&hut.StillImages(BuildingSeason::Tropic), &hut.images);
}

TEST_F(BuildingImagesTest, ASeriesEndsAtItsFirstGapAndSingleImagesAreOptional)
{
    WriteSeries("Well/", 3);
    // Number 04 is absent, so the series stops at three and this picture is not picked up.
    data.WriteImage("Images/Constructions/Well/05");
    WriteSeries("Well/Animation/", 11);
    WriteSeries("Well/Construction/", 1);
    data.WriteImage("Images/Constructions/Well/ToBuild");
    data.WriteImage("Images/Constructions/Well/01_Mask");

    LoadBuildingKindResources(BuildingType::Well, BuildingSeason::Forest);
    const BuildingKindResources& well = buildingKindResources[BuildingType::Well];
    EXPECT_EQ(well.images.GetCount(), 3);
    EXPECT_EQ(well.animationFrames.GetCount(), 11);
    // Eleven frames carry the numbering from one digit to two, and index 10 must hold "11".
    EXPECT_EQ(well.animationFrames[10], Image("Well/Animation/11"));
    EXPECT_EQ(well.constructionFrames.GetCount(), 1);
    EXPECT_EQ(well.toBuild, Image("Well/ToBuild"));
    EXPECT_EQ(well.mask, Image("Well/01_Mask"));
    // This picture and the three below were not written, so their pointers stay null.
    EXPECT_EQ(well.burnOut, nullptr);
    EXPECT_EQ(well.toBuildGray, nullptr);
    EXPECT_EQ(well.pitSign, nullptr);
    EXPECT_EQ(well.pitSignGray, nullptr);
    // Looking for optional pictures and for the end of a series must not report a missing file, or
    // every load would fill the log with them.
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("Image file not found"), std::string::npos) << line;

    // Loaded once: another season changes nothing until the table is reset.
    WriteSeries("Well/Winter/", 1);
    // The record still says loaded from the Forest load, so the call returns without looking at
    // the season.
    LoadBuildingKindResources(BuildingType::Well, BuildingSeason::Snow);
    EXPECT_TRUE(well.winterImages.IsEmpty());
    EXPECT_EQ(well.images.GetCount(), 3);

    // Kinds outside the table are ignored.
    LoadBuildingKindResources(-1, 0);
    LoadBuildingKindResources(BuildingKindCount, 0);
}

TEST_F(BuildingImagesTest, PreloadedKindsLoadOnceAndTheirMarksOutliveAReset)
{
    WriteSeries("Hut/", 1);
    WriteSeries("House/", 1);
    // The argument true loads the kinds marked for preloading, and false, used further down, the
    // remaining ones.
    LoadAllBuildingKindResources(true);
    const int made = manager.loadedCount;
    EXPECT_TRUE(buildingKindResources[BuildingType::Hut].loaded);
    EXPECT_FALSE(buildingKindResources[BuildingType::House].loaded);
    int marked = 0;
    for (const BuildingKindResources& record : buildingKindResources)
        marked += record.preload;
    // Each mark adds 1. The number has to follow when a kind gains or loses its mark.
    EXPECT_EQ(marked, 22);
    // Borrowed by BigWheatField, WheatField is loaded with the marked kinds.
    EXPECT_TRUE(buildingKindResources[BuildingType::WheatField].loaded);

    LoadAllBuildingKindResources(true);
    EXPECT_EQ(manager.loadedCount, made) << "the second call loads nothing";

    ReleaseBuildingResources();
    // The reset gives up the bitmaps as well, so the group no longer knows the name.
    EXPECT_EQ(Held("BUILDINGS", "Images/Constructions/Hut/01"), nullptr);
    LoadAllBuildingKindResources(false);
    EXPECT_FALSE(buildingKindResources[BuildingType::Hut].loaded) << "still marked";
    // The mark survives the reset while the loaded flag does not. That is why the call with false
    // passes over Hut although it is not loaded at that moment.
    EXPECT_TRUE(buildingKindResources[BuildingType::Hut].preload);
    EXPECT_TRUE(buildingKindResources[BuildingType::House].loaded);
    EXPECT_EQ(buildingKindResources[BuildingType::House].images.GetCount(), 1);
}

TEST_F(BuildingImagesTest, BigWheatFieldAloneAlsoLoadsWheatFieldAndSharesItsFrames)
{
    WriteSeries("WheatField/Animation/", 3);
    WriteSeries("BigWheatField/Animation/", 5);
    WriteSeries("BigWheatField/", 1);

    // BigWheatField has five frames of its own on disk, yet ends with WheatField's three, so
    // WheatField must be loaded before the frames are taken over.
    LoadBuildingKindResources(BuildingType::BigWheatField, BuildingSeason::Forest);
    const BuildingKindResources& wheat = buildingKindResources[BuildingType::WheatField];
    const BuildingKindResources& big = buildingKindResources[BuildingType::BigWheatField];
    EXPECT_TRUE(wheat.loaded);
    ASSERT_EQ(wheat.animationFrames.GetCount(), 3);
    EXPECT_EQ(List(big.animationFrames), List(wheat.animationFrames)) << "its own are replaced";
    EXPECT_EQ(big.images.GetCount(), 1);
    EXPECT_EQ(NameOf(ingameResources.slots[IngameResources::WheatFieldBorder]),
              "Images/Constructions/WheatField/WheatFieldBorder");

    // WheatFieldBase borrows them too, without loading WheatField again.
    const int made = manager.loadedCount;
    LoadBuildingKindResources(BuildingType::WheatFieldBase, BuildingSeason::Forest);
    EXPECT_EQ(List(buildingKindResources[BuildingType::WheatFieldBase].animationFrames),
              List(wheat.animationFrames));
    // This kind has no pictures of its own here and the borrowed frames are already in memory, so
    // the count of loaded resources stays the same.
    EXPECT_EQ(manager.loadedCount, made);
}

TEST_F(BuildingImagesTest, GarbageHeapsShowTheSmallerHeapsFramesAfterTheirOwn)
{
    WriteSeries("Garbage/", 2);
    WriteSeries("Garbage/Construction/", 3);
    WriteSeries("GarbageBig/", 2);
    WriteSeries("GarbageBig/Construction/", 1);
    WriteSeries("GarbageVeryBig/Construction/", 1);

    // Asking for the largest heap loads the two smaller ones too, and the smallest has to be
    // complete first, because its frames travel through GarbageBig into GarbageVeryBig.
    LoadBuildingKindResources(BuildingType::GarbageVeryBig, BuildingSeason::Forest);

    // After its own frame, GarbageBig takes the first two of Garbage's three construction frames
    // and then Garbage's first still image.
    const std::vector<Bitmap*> big = {Image("GarbageBig/Construction/01"),
                                      Image("Garbage/Construction/01"),
                                      Image("Garbage/Construction/02"), Image("Garbage/01")};
    EXPECT_EQ(List(buildingKindResources[BuildingType::GarbageBig].constructionFrames), big);
    // The largest heap takes the first three of the four frames GarbageBig now has, so Garbage/01
    // is not passed on, and ends with GarbageBig's own first still image.
    const std::vector<Bitmap*> veryBig = {Image("GarbageVeryBig/Construction/01"), big[0], big[1],
                                          big[2], Image("GarbageBig/01")};
    EXPECT_EQ(List(buildingKindResources[BuildingType::GarbageVeryBig].constructionFrames),
              veryBig);
    // Image gives null for a name that is not held, and two nulls would compare equal above, so
    // the frames are checked for being there.
    for (Bitmap* frame : veryBig)
        EXPECT_NE(frame, nullptr);
}

TEST_F(BuildingImagesTest, GarbageBorrowingTakesOnlyWhatTheSmallerHeapHas)
{
    // Garbage: one construction frame and no still image; GarbageBig: none.
    WriteSeries("Garbage/Construction/", 1);

    LoadBuildingKindResources(BuildingType::GarbageVeryBig, BuildingSeason::Forest);
    // Frames and still images the smaller heap lacks are left out and not filled with null, so the
    // list has just one entry.
    EXPECT_EQ(List(buildingKindResources[BuildingType::GarbageBig].constructionFrames),
              (std::vector<Bitmap*>{Image("Garbage/Construction/01")}));
    EXPECT_EQ(List(buildingKindResources[BuildingType::GarbageVeryBig].constructionFrames),
              (std::vector<Bitmap*>{Image("Garbage/Construction/01")}));

    // On a snow level the heap's still image is its winter one.
    ReleaseBuildingResources();
    WriteSeries("Garbage/Winter/", 1);
    // The reset just before lets the heap be loaded a second time, now with the winter picture
    // that was written after the first load.
    LoadBuildingKindResources(BuildingType::GarbageBig, BuildingSeason::Snow);
    EXPECT_EQ(List(buildingKindResources[BuildingType::GarbageBig].constructionFrames),
              (std::vector<Bitmap*>{Image("Garbage/Construction/01"), Image("Garbage/Winter/01")}));
}

TEST_F(BuildingImagesTest, KindsWithExtrasFillTheirLevelObjectAndPeopleSlots)
{
    struct Case
    {
        int kind;
        const char* group;
        // Points at the slot table in which the numbers of filled are looked up; group is the
        // resource group the same entries must belong to.
        ResourceBase** slots;
        std::vector<int> filled;
    };
    const Case cases[] = {
        {BuildingType::PigFarm, "HUMANS", humanResources.slots, {30, 31}},
        {BuildingType::DragonNest, "HUMANS", humanResources.slots, {32, 33}},
        {BuildingType::DefensiveTower, "INGAME", ingameResources.slots, {126}},
        {BuildingType::Ship, "INGAME", ingameResources.slots, {150, 151, 152, 153}},
        {BuildingType::UFO, "INGAME", ingameResources.slots, {79, 80, 81, 82, 83, 84}},
        {BuildingType::Cave, "INGAME", ingameResources.slots, {137, 138, 139}},
        {BuildingType::BridgePendantWithoutShadow, "INGAME", ingameResources.slots, {55}},
        {BuildingType::Raft, "INGAME", ingameResources.slots, {37}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(BuildingTypeName(c.kind));
        LoadBuildingKindResources(c.kind, BuildingSeason::Forest);
        for (int slot : c.filled)
        {
            // Stops the test on an empty slot, since the next line reads through the pointer.
            ASSERT_NE(c.slots[slot], nullptr) << "slot " << slot;
            EXPECT_EQ(c.slots[slot]->GetGroup(), String(c.group));
        }
    }
    // The park's pictures are optional: missing, they leave their slots empty.
    LoadBuildingKindResources(BuildingType::Lunapark, BuildingSeason::Forest);
    for (int slot = 154; slot <= 166; ++slot)
        EXPECT_EQ(ingameResources.slots[slot], nullptr);
    data.WriteImage("Images/Constructions/Lunapark/Balloons/03");
    // Without the reset Lunapark would count as loaded, and the new picture would not be looked
    // for.
    ReleaseBuildingResources();
    LoadBuildingKindResources(BuildingType::Lunapark, BuildingSeason::Forest);
    // Balloon 03 goes to its own slot although 01 and 02 are missing. These slots are fixed by
    // name, unlike a series, which would have ended at the first gap.
    EXPECT_EQ(NameOf(ingameResources.slots[157]), "Images/Constructions/Lunapark/Balloons/03");
}
