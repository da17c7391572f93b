/*
 * Loads distortion presets from small XML files, draws a picture through a DistortionGrid, and
 * checks the recorded quads: how many cells there are, where they lie and which part of the
 * picture they read. The presets live in a table shared by the whole program, so it is cleared
 * around the tests. A test loads its file first, then picks the preset by name, advances the time
 * with Update and draws. The expected numbers follow from one source and one destination rectangle
 * of different places and sizes.
 */
#include "game/decor/DistortionGrid.h"

#include "framework/graphics/Canvas.h"
#include "tests/game/decor/EffectsTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDevice.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Source coordinates are in the picture's pixels, not fractions: this rectangle reaches from (10,
// 20) to (110, 70), inside the 256 x 128 picture.
const Rect kSource(10, 20, 100, 50);
const Rect kDestination(300, 200, 120, 60);

struct DistortionFixture : testing::Test
{
    // Presets outlive a fixture, so clearing before and after keeps one test's names from being
    // found by the next.
    DistortionFixture() { ClearDistortionPresets(); }
    ~DistortionFixture() override { ClearDistortionPresets(); }

    // The body holds the preset elements alone; the root element is added here. Loading adds to
    // the table, so presets of an earlier call remain.
    void Load(const std::string& body)
    {
        LoadDistortionPresets(
            folder.Write("DistortionPresets.xml",
                         "<?xml version=\"1.0\"?>\n<Presets>\n" + body + "</Presets>\n"));
    }
    // The quads one grid draws of the whole picture.
    std::vector<RecordingDevice::Quad> DrawQuads(const DistortionGrid& grid)
    {
        // Emptied first, so that the quads of an earlier draw are not counted. The canvas is
        // finished before the list is read.
        device.quads.clear();
        grid.Draw(canvas, picture.get(), Color::White(), kSource, kDestination);
        canvas.Finish();
        return device.quads;
    }

    LogCapture logs;
    TempFolder folder;
    RecordingDevice device;
    Canvas canvas{&device, 1024, 768};
    std::unique_ptr<Bitmap> picture = effects_test::MakeBitmap(256, 128);
};

TEST_F(DistortionFixture, AnUnknownPresetDrawsThePictureUndistortedAsOneQuad)
{
    // A loaded preset of another name shows that an unknown name does not fall back to one that
    // exists.
    Load("  <ShipTails gridSize=\"8 4\" amplitudeX=\"0.02\" frequencyX=\"0.5\"/>\n");
    DistortionGrid grid;
    grid.SetPresetByName("NoSuchPreset");
    grid.Update(0.37f);
    const auto quads = DrawQuads(grid);
    ASSERT_EQ(quads.size(), 1u);
    // Corners top-left, bottom-left, bottom-right, top-right.
    const float xs[4] = {300, 300, 420, 420}, ys[4] = {200, 260, 260, 200};
    const float us[4] = {10, 10, 110, 110}, vs[4] = {20, 70, 70, 20};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(quads[0].quad.x[i], xs[i]) << i;
        EXPECT_FLOAT_EQ(quads[0].quad.y[i], ys[i]) << i;
        EXPECT_NEAR(quads[0].quad.u[i], us[i], 1e-4) << i;
        EXPECT_NEAR(quads[0].quad.v[i], vs[i], 1e-4) << i;
    }
}

TEST_F(DistortionFixture, ZeroAmplitudesGiveThePlainGridWhateverTheOtherWaveValues)
{
    Load("  <Still gridSize=\"3 2\" frequencyX=\"2\" lengthX=\"0.3\" phaseOffsetX=\"0.7\" "
         "frequencyY=\"1.5\" lengthY=\"0.4\" phaseOffsetY=\"0.2\"/>\n");
    DistortionGrid grid;
    grid.SetPresetByName("Still");
    grid.Update(1.3f);
    const auto quads = DrawQuads(grid);
    // 3 x 2 cells, row by row: quad 4 is column 1 of row 1, so it starts at 300 + 40 and 200 + 30.
    ASSERT_EQ(quads.size(), 6u);
    for (size_t n = 0; n < quads.size(); ++n)
    {
        // For example, a corner at x 340 lies 40 / 120, a third of the way across, and must read u
        // = 10 + 100 / 3, about 43.33.
        const CanvasQuad& q = quads[n].quad;
        for (int i = 0; i < 4; ++i)
        {
            // Where the corner lies in the destination, as a fraction, is
            // where it reads the source.
            const float fx = (q.x[i] - kDestination.x) / kDestination.w;
            const float fy = (q.y[i] - kDestination.y) / kDestination.h;
            EXPECT_NEAR(q.u[i], kSource.x + fx * kSource.w, 1e-3) << n << " " << i;
            EXPECT_NEAR(q.v[i], kSource.y + fy * kSource.h, 1e-3) << n << " " << i;
        }
    }
    // The cells tile the destination: 40 x 30 each.
    EXPECT_FLOAT_EQ(quads[4].quad.x[0], 340.0f);
    EXPECT_FLOAT_EQ(quads[4].quad.y[0], 230.0f);
    EXPECT_FLOAT_EQ(quads[4].quad.x[2], 380.0f);
    EXPECT_FLOAT_EQ(quads[4].quad.y[2], 260.0f);
}

TEST_F(DistortionFixture, AWaveMovesTheSourceCornersByTheCosineOfItsPhase)
{
    Load("  <Wave gridSize=\"2 1\" amplitudeX=\"0.1\" frequencyX=\"0.5\" lengthX=\"0.5\" "
         "phaseOffsetX=\"0.25\"/>\n");
    DistortionGrid grid;
    grid.SetPresetByName("Wave");
    // Half a second at frequency 0.5 gives 0.25 of a turn, and the phase offset another 0.25.
    // Together with the whole turn from the position that is 1.5 turns, where the cosine is -1, so
    // u is read at pixel 50 instead of 60.
    grid.Update(0.5f);
    const auto quads = DrawQuads(grid);
    ASSERT_EQ(quads.size(), 2u);
    // Vertex (k = 1, j = 1), the bottom-left corner of the second cell:
    // u 0.5, v 1: 0.5 + cos(2 pi (1 + 0.25 + 0.25)) * 0.1 = 0.4 of the
    // source's width.
    EXPECT_NEAR(quads[1].quad.u[1], kSource.x + 0.4f * kSource.w, 1e-3);
    // No y wave: cos(...) * 0 added.
    EXPECT_NEAR(quads[1].quad.v[1], kSource.y + 1.0f * kSource.h, 1e-3);
    // At phase zero the cosine is 1, so the offset is the full amplitude of 0.2; a sine would give
    // 0 here.
    EXPECT_NEAR(DistortionOffset(0.0f, 0.0f, 0.2f, 0.0f, 1.0f, 0.0f, 0.0f), 0.2f, 1e-6);
}

TEST_F(DistortionFixture, NamesMatchExactlyWhileAttributeNamesMatchInAnyCase)
{
    Load("  <ShipTails GRIDSIZE=\"5 3\" AmplitudeX=\"0.05\" lengthy=\"0.25\" other=\"9\"/>\n"
         "  <Nested><RopeTails gridSize=\"2 6\"/></Nested>\n"
         "  <RopeTails gridSize=\"4 4\"/>\n");
    // A name that is not in the table gives a preset with gridX 0, which the checks below use as
    // the sign of "not found".
    const DistortionPreset ship = FindDistortionPreset("ShipTails");
    EXPECT_EQ(ship.gridX, 5);
    EXPECT_EQ(ship.gridY, 3);
    EXPECT_FLOAT_EQ(ship.amplitudeX, 0.05f);
    EXPECT_FLOAT_EQ(ship.lengthY, 0.25f);
    // Another case of the name is another preset, which the file has not.
    EXPECT_EQ(FindDistortionPreset("shiptails").gridX, 0);
    EXPECT_EQ(FindDistortionPreset("SHIPTAILS").gridX, 0);
    // Elements at any depth are presets; a later one of a name wins.
    EXPECT_EQ(FindDistortionPreset("Nested").gridX, 0);
    // The nested element has 2 columns and the later one 4, so 4 shows which of them was kept.
    EXPECT_EQ(FindDistortionPreset("RopeTails").gridX, 4);
}

// The attributes are pasted into a preset element as they stand; the two numbers are the cells the
// grid must draw.
struct DegenerateCase
{
    const char* attributes;
    int gridX, gridY;
};

class DistortionDegenerate : public DistortionFixture,
                             public testing::WithParamInterface<DegenerateCase>
{
};

TEST_P(DistortionDegenerate, AGridFromTheFileIsKeptInsideItsLimitsAndStillDraws)
{
    Load(std::string("  <P ") + GetParam().attributes + "/>\n");
    DistortionGrid grid;
    grid.SetPresetByName("P");
    grid.Update(0.25f);
    const auto quads = DrawQuads(grid);
    // The product alone would not tell a 1 x 2 grid from a 2 x 1 one, so the cells along two edges
    // are counted as well.
    EXPECT_EQ(quads.size(), static_cast<size_t>(GetParam().gridX * GetParam().gridY));
    // Its cells: gridX along the top edge, gridY down the left one.
    const auto along = [&](bool top)
    {
        // A cell belongs to the top row or left column when its top-left corner, index 0, lies
        // exactly on that edge of the destination.
        int cells = 0;
        for (const auto& q : quads)
            cells += (top ? q.quad.y[0] == kDestination.y : q.quad.x[0] == kDestination.x) ? 1 : 0;
        return cells;
    };
    EXPECT_EQ(along(true), GetParam().gridX);
    EXPECT_EQ(along(false), GetParam().gridY);
    // Some cases give an amplitude and a frequency but no length, and the source coordinates must
    // still be finite numbers.
    for (const auto& q : quads)
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(std::isfinite(q.quad.u[i]) && std::isfinite(q.quad.v[i]));
}

// Zero, negative and absent sizes become 1, separately for each axis: "-3 2" gives 1 x 2, and "3"
// gives 3 x 1. A size far too large is held at kMaxCells.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistortionDegenerate,
    testing::Values(DegenerateCase{"gridSize=\"0 0\" amplitudeX=\"0.1\" frequencyX=\"1\"", 1, 1},
                    DegenerateCase{"gridSize=\"-3 2\"", 1, 2},
                    DegenerateCase{"gridSize=\"3\"", 3, 1},
                    DegenerateCase{"gridSize=\"100000 100000\"", DistortionGrid::kMaxCells,
                                   DistortionGrid::kMaxCells},
                    DegenerateCase{"amplitudeY=\"0.2\" frequencyY=\"1\"", 1, 1}));

TEST_F(DistortionFixture, AMissingOrBrokenFileIsLoggedAndKeepsWhatWasRead)
{
    Load("  <TapesTails gridSize=\"6 2\"/>\n");
    LoadDistortionPresets(folder.Path("Missing.xml"));
    // The file breaks off after a complete element, so "Good" must be kept although the rest
    // cannot be parsed.
    LoadDistortionPresets(folder.Write("Broken.xml", "<Presets><Good gridSize=\"2 2\"/><Bad <"));
    EXPECT_EQ(FindDistortionPreset("TapesTails").gridX, 6);
    EXPECT_EQ(FindDistortionPreset("Good").gridX, 2);
    EXPECT_GE(logs.Count("Missing.xml"), 1);
    EXPECT_GE(logs.Count("Broken.xml"), 1);
}

// Runs without the fixture, so it clears the shared table itself, before loading and at the end.
TEST(DistortionDemoData, TheGeneratedPresetsHoldEveryPresetTheGameNames)
{
    ClearDistortionPresets();
    LoadDistortionPresets(String(TUMBLEROOT_DATA_DIR "/DistortionPresets.xml"));
    // A gridX above 0 proves that the name was found, since an unknown name gives 0.
    for (const char* name :
         {"TapesTails", "ShipTails", "LunaparkFlagTails", "ParachuteTails", "RopeTails"})
        EXPECT_GT(FindDistortionPreset(name).gridX, 0) << name;
    ClearDistortionPresets();
}

} // namespace
