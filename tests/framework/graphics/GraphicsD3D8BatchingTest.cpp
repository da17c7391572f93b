/*
 * Checks how the Direct3D 8 graphics object cuts quads and lines into batches, what it writes into
 * the vertex buffer and what happens when the device fails. A test draws through the graphics
 * object and compares the log of device calls, or the raw bytes of the vertex buffer, with numbers
 * worked out by hand. Quads and lines share one vertex buffer and continue behind each other until
 * it is full, so the order of draws within a test decides the expected offsets.
 */
#include "GraphicsTestHost.h"

#include "framework/core/Exception.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gfxtest;

namespace
{

// Makes unit quads on a grid of 32 by 32 that repeats after 1024; quad 33, for instance, lies at
// (1, 1). The corners run top left, bottom left, bottom right, top right, in the same order for x
// and y.
std::vector<CanvasQuad> Quads(int n)
{
    std::vector<CanvasQuad> q(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        float x = float(i % 32);
        float y = float(i / 32 % 32);
        const float xs[4] = {x, x, x + 1, x + 1};
        const float ys[4] = {y, y + 1, y + 1, y};
        std::memcpy(q[size_t(i)].x, xs, sizeof xs);
        std::memcpy(q[size_t(i)].y, ys, sizeof ys);
    }
    return q;
}

// Makes horizontal lines from x 0 to 10, one pixel row apart, starting over at the top after 64.
std::vector<CanvasLine> Lines(int n)
{
    std::vector<CanvasLine> l(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        l[size_t(i)] =
            CanvasLine{0, float(i % 64), 10, float(i % 64), Color::White(), Color::White()};
    return l;
}

// Brings the graphics object to the point where it can draw. Setting the mode creates the buffers
// and has to come before the frame begins. The log is cleared last, so that it holds just the
// calls of the test.
struct Frame : Rig
{
    Frame()
    {
        bool windowed = true;
        gfx->SetMode(64, 64, &windowed);
        gfx->BeginFrame();
        Calls().Clear();
    }

    std::vector<std::string> Draws() { return Calls().Matching("DrawIndexedPrimitive"); }
    std::vector<std::string> VertexLocks() { return Calls().Matching("Lock(VB"); }
};

} // namespace

TEST(GraphicsD3D8Batching, FiveThousandQuadsDrawInBatchesThatStartOver)
{
    Frame f;
    // A batch holds 1024 quads, which are 4096 vertices and 2048 triangles. 5000 quads are four
    // full batches and a rest of 904, with 904 x 4 = 3616 vertices and 904 x 2 = 1808 triangles.
    auto quads = Quads(5000);
    f.gfx->DrawQuads(nullptr, 5000, quads.data());
    EXPECT_EQ(f.Draws(), (std::vector<std::string>{
                             "DrawIndexedPrimitive(TriangleList, 0, 4096, 0, 2048)",
                             "DrawIndexedPrimitive(TriangleList, 0, 4096, 0, 2048)",
                             "DrawIndexedPrimitive(TriangleList, 0, 4096, 0, 2048)",
                             "DrawIndexedPrimitive(TriangleList, 0, 4096, 0, 2048)",
                             "DrawIndexedPrimitive(TriangleList, 0, 3616, 0, 1808)",
                         }));
    // The first lock starts the frame, the others follow a start-over: all discard.
    for (const std::string& lock : f.VertexLocks())
        EXPECT_NE(lock.find("Discard|NoSysLock"), std::string::npos) << lock;
    for (const std::string& lock : f.Calls().Matching("Lock(IB"))
        EXPECT_NE(lock.find("Discard|NoSysLock"), std::string::npos) << lock;
    // One lock for each batch: the vertices of a batch are written in one go.
    EXPECT_EQ(f.VertexLocks().size(), 5u);
}

TEST(GraphicsD3D8Batching, ThreeThousandLines)
{
    Frame f;
    // Lines take two vertices each, so 2048 of them fill the same 4096 vertices. The other 952
    // need 1904.
    auto lines = Lines(3000);
    f.gfx->DrawLines(3000, lines.data());
    EXPECT_EQ(f.Draws(), (std::vector<std::string>{
                             "DrawIndexedPrimitive(LineList, 0, 4096, 0, 2048)",
                             "DrawIndexedPrimitive(LineList, 0, 1904, 0, 952)",
                         }));
}

TEST(GraphicsD3D8Batching, StartOverOnlyWhenTheTailIsBelowSixtyFour)
{
    {
        Frame f;
        auto quads = Quads(1024);
        f.gfx->DrawQuads(nullptr, 960, quads.data()); // 64 quads of room left
        f.Calls().Clear();
        // The 64 free places are filled first and the other 36 quads start over. The first draw
        // begins at index 960 x 6 = 5760, the second at 0.
        f.gfx->DrawQuads(nullptr, 100, quads.data());
        EXPECT_EQ(f.Draws(), (std::vector<std::string>{
                                 "DrawIndexedPrimitive(TriangleList, 0, 256, 5760, 128)",
                                 "DrawIndexedPrimitive(TriangleList, 0, 144, 0, 72)",
                             }));
        auto locks = f.VertexLocks();
        ASSERT_EQ(locks.size(), 2u);
        // A vertex takes 32 bytes and a quad 128. The first lock starts at 960 x 128 = 122880 and
        // covers 64 x 128 = 8192 bytes. It must not overwrite, since the device may still be
        // reading the quads before it. The second starts over and discards the old contents, with
        // 36 x 128 = 4608 bytes.
        EXPECT_EQ(locks[0], "Lock(VB#2, 122880, 8192, NoOverwrite|NoSysLock)");
        EXPECT_EQ(locks[1], "Lock(VB#2, 0, 4608, Discard|NoSysLock)");
        // The second number is the base vertex, 960 x 4 = 3840. It is added to the indices, so it
        // has to move along with the place in the vertex buffer.
        EXPECT_EQ(f.Calls().Matching("SetIndices"),
                  (std::vector<std::string>{"SetIndices(IB#1, 3840)", "SetIndices(IB#1, 0)"}));
    }
    {
        Frame f;
        auto quads = Quads(1024);
        f.gfx->DrawQuads(nullptr, 1014, quads.data()); // room for 10
        f.Calls().Clear();
        // Only 10 places are left, fewer than 64, but the 5 quads fit, so they go behind the
        // others at 1014 x 128 = 129792 without starting over.
        f.gfx->DrawQuads(nullptr, 5, quads.data());
        EXPECT_EQ(f.VertexLocks(),
                  (std::vector<std::string>{"Lock(VB#2, 129792, 640, NoOverwrite|NoSysLock)"}));
    }
}

TEST(GraphicsD3D8Batching, TwoTextureQuadsBeyondTheirBufferStillFinish)
{
    Frame f;
    Material* a = f.cache->Add(4, 4, {0xFFFF0000u});
    Material* b = f.cache->Add(4, 4, {0xFF0000FFu});
    std::vector<CanvasQuadEx> quads(20);
    // Quads with two textures go out in batches of 16, so 20 of them give one full batch and one
    // of 4, with 16 vertices and 8 triangles.
    f.gfx->DrawQuadsEx(0, a, b, 20, quads.data());
    EXPECT_EQ(f.Draws(), (std::vector<std::string>{
                             "DrawIndexedPrimitive(TriangleList, 0, 64, 0, 32)",
                             "DrawIndexedPrimitive(TriangleList, 0, 16, 0, 8)",
                         }));
    // Afterwards the material is forgotten so the next quads bind afresh.
    EXPECT_EQ(f.R().currentMaterial, nullptr);
    EXPECT_EQ(f.R().stageWords[0], 0x4242u);
    EXPECT_EQ(f.Calls().Matching("SetPixelShader").back(), "SetPixelShader(0)");
}

TEST(GraphicsD3D8Batching, VerticesAreShiftedScaledAndNormalised)
{
    Frame f;
    Material* tex = f.cache->Add(512, 256, {0xFFFFFFFFu});
    CanvasQuad q;
    const float xs[4] = {10, 10, 20, 20};
    const float ys[4] = {20, 30, 30, 20};
    const float us[4] = {0, 0, 256, 256};
    const float vs[4] = {0, 128, 128, 0};
    std::memcpy(q.x, xs, sizeof xs);
    std::memcpy(q.y, ys, sizeof ys);
    std::memcpy(q.u, us, sizeof us);
    std::memcpy(q.v, vs, sizeof vs);
    q.color = Color(1, 2, 3, 4);
    q.secondaryColor = Color(5, 6, 7, 8);
    // A quad is shifted by half a pixel, 10 to 9.5, because Direct3D 8 puts pixel centres on whole
    // coordinates. Texture coordinates arrive in texels and are divided by the texture size: 256 /
    // 512 and 128 / 256 are both 0.5. Colours are packed with alpha in the top byte, then red,
    // green and blue.
    f.gfx->DrawQuads(tex, 1, &q);
    QuadVertex v[4];
    std::memcpy(v, f.R().quadVertexBuffer.buffer->Data(), sizeof v);
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, 19.5f);
    EXPECT_FLOAT_EQ(v[0].z, 0.0f);
    EXPECT_FLOAT_EQ(v[0].rhw, 1.0f);
    EXPECT_FLOAT_EQ(v[2].u, 0.5f);
    EXPECT_FLOAT_EQ(v[2].v, 0.5f);
    EXPECT_EQ(v[0].diffuse, 0x04010203u);
    EXPECT_EQ(v[0].specular, 0x08050607u);

    CanvasLine line{10, 20, 30, 40, Color::Red(), Color::Blue()};
    f.gfx->DrawLines(1, &line);
    // The two line vertices follow the four of the quad. Lines get no half-pixel shift, so 10
    // stays 10.
    std::memcpy(v, f.R().quadVertexBuffer.buffer->Data() + 4 * sizeof(QuadVertex), 2 * sizeof v[0]);
    EXPECT_FLOAT_EQ(v[0].x, 10.0f);
    EXPECT_FLOAT_EQ(v[0].y, 20.0f);
    EXPECT_FLOAT_EQ(v[1].x, 30.0f);
    EXPECT_EQ(v[0].diffuse, 0xFFFF0000u);
    EXPECT_EQ(v[1].diffuse, 0xFF0000FFu);

    // The shift comes before the scaling: (10 - 0.5) x 2 = 19 and (20 - 0.5) x 3 = 58.5. Scaling
    // first would give 19.5 and 59.5.
    f.R().scaledDrawing = true;
    f.R().scaleX = 2.0f;
    f.R().scaleY = 3.0f;
    f.gfx->DrawQuads(tex, 1, &q);
    // Four quad vertices and two line vertices lie ahead of this quad.
    std::memcpy(v, f.R().quadVertexBuffer.buffer->Data() + 6 * sizeof(QuadVertex), sizeof v);
    EXPECT_FLOAT_EQ(v[0].x, 19.0f);
    EXPECT_FLOAT_EQ(v[0].y, 58.5f);
}

TEST(GraphicsD3D8Batching, NothingToDrawBindsNothing)
{
    // A count of zero, or a null array even with a count of 3, returns before the first device
    // call.
    Frame f;
    auto quads = Quads(1);
    f.gfx->DrawQuads(nullptr, 0, quads.data());
    f.gfx->DrawQuads(nullptr, 3, nullptr);
    f.gfx->DrawLines(0, nullptr);
    f.gfx->DrawQuadsEx(0, nullptr, nullptr, 0, nullptr);
    EXPECT_TRUE(f.Calls().entries.empty());
}

TEST(GraphicsD3D8Batching, BufferFailuresThrowOrSkip)
{
    struct Case
    {
        const char* name;
        void (*fault)(platform::GraphicsFaults&);
        const char* message;
    };
    const Case cases[] = {
        {"index buffer", [](platform::GraphicsFaults& f) { f.failIndexBufferCreates = 1; },
         "IDirect3DDevice8::CreateIndexBuffer failed."},
        {"vertex buffer", [](platform::GraphicsFaults& f) { f.failVertexBufferCreates = 1; },
         "IDirect3DDevice8::CreateVertexBuffer failed."},
        {"shader", [](platform::GraphicsFaults& f) { f.failShaderCreates = 1; },
         "Direct3D does not have enough display memory to perform the operation."},
    };
    for (const Case& c : cases)
    {
        // A bare Rig is used because Frame sets the mode in its constructor. The fault has to be
        // in place before SetMode, which is where the buffers and shaders are created.
        Rig rig;
        c.fault(rig.Faults());
        bool windowed = true;
        try
        {
            rig.gfx->SetMode(64, 64, &windowed);
            ADD_FAILURE() << c.name << ": expected an exception";
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ(e.GetMessage().c_str(), c.message) << c.name;
            std::string trace = e.GetTrace().c_str();
            // The trace lists the innermost method first, then its caller.
            EXPECT_NE(trace.find("    at GraphicsD3D8Impl::CreateBuffers\n"
                                 "    at GraphicsD3D8Impl::SetMode\n"),
                      std::string::npos)
                << c.name << ": " << trace;
        }
    }

    Frame f;
    auto quads = Quads(2);
    // A failed index lock throws out of DrawQuads, while a vertex lock that yields no pointer
    // merely drops that draw. The same graphics object goes on drawing after both.
    f.Faults().failIndexLocks = 1;
    try
    {
        f.gfx->DrawQuads(nullptr, 2, quads.data());
        ADD_FAILURE() << "expected an exception";
    }
    catch (const GraphicsDeviceException& e)
    {
        EXPECT_STREQ(e.GetMessage().c_str(), "IDirect3DIndexBuffer8::Lock failed.");
        EXPECT_STREQ(e.GetTrace().c_str(), "    at GraphicsD3D8Impl::DrawQuads\n");
    }
    // A vertex lock without a pointer skips that draw; the next one goes ahead.
    f.Calls().Clear();
    f.Faults().nullVertexLocks = 1;
    f.gfx->DrawQuads(nullptr, 2, quads.data());
    EXPECT_TRUE(f.Draws().empty());
    f.gfx->DrawQuads(nullptr, 2, quads.data());
    EXPECT_EQ(f.Draws().size(), 1u);
}

TEST(GraphicsD3D8Batching, MalformedShaderTextGivesTheMessage)
{
    Frame f;
    try
    {
        // The second line holds an instruction that doesn't exist, so compiling must fail with an
        // exception and not return a shader.
        f.R().CompilePixelShader("ps.1.1\nfrobnicate\tr0, t0\n");
        ADD_FAILURE() << "expected an exception";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.GetMessage().c_str(), "The data is invalid.");
        EXPECT_STREQ(e.GetTrace().c_str(), "    at GraphicsD3D8Impl::CompilePixelShader\n");
    }
    EXPECT_STREQ(
        GraphicsD3D8Impl::ResultMessage(platform::Result::InvalidCall),
        "The method call is invalid. For example, a method's parameter might not be valid.");
    EXPECT_STREQ(GraphicsD3D8Impl::ResultMessage(platform::Result(0x80004005u)),
                 "Unspecified error.");
}
