#pragma once
// A graphics device for tests that look at what was drawn: it keeps every
// quad the canvas hands over, with its texture and colour mode, and every
// cross-fade, and gives textures that can be locked for writing.
#include "framework/graphics/Canvas.h"
#include "framework/graphics/GraphicsInterface.h"
#include "framework/graphics/Material.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

// Every quad the canvas hands over, with its texture, and device textures
// that can be locked for writing.
class RecordingDevice : public GraphicsInterface
{
public:
    struct Quad
    {
        Material* texture = nullptr;
        CanvasQuad quad;
        // The colour mode the quad was drawn in.
        int mode = 0;

        float Left() const { return std::min({quad.x[0], quad.x[1], quad.x[2], quad.x[3]}); }
        float Top() const { return std::min({quad.y[0], quad.y[1], quad.y[2], quad.y[3]}); }
        float Right() const { return std::max({quad.x[0], quad.x[1], quad.x[2], quad.x[3]}); }
        float Bottom() const { return std::max({quad.y[0], quad.y[1], quad.y[2], quad.y[3]}); }
        Color GetColor() const { return quad.color; }
    };

    void DrawQuads(Material* texture, int count, const CanvasQuad* list) override
    {
        for (int i = 0; i < count; ++i)
            quads.push_back({texture, list[i], mode});
        batches.push_back({texture, count});
    }
    // A cross-fade from one picture into another (the second in place of the
    // mask), in the colour whose alpha is the share of the second.
    struct Fade
    {
        Material* from;
        Material* to;
        Color colour;
    };
    void DrawQuadsEx(int, Material* image, Material* mask, int count,
                     const CanvasQuadEx* list) override
    {
        for (int i = 0; i < count; ++i)
            fades.push_back({image, mask, list[i].color});
    }
    void SetColorMode(int value) override { mode = value; }
    void DrawLines(int count, const CanvasLine* list) override
    {
        lines.insert(lines.end(), list, list + count);
        ++lineCalls;
    }

    uint8_t* LockTexture(Material* texture, int* pitch) override
    {
        ++locks;
        if (!texturesLockable || texture == nullptr)
            return nullptr;
        std::vector<uint32_t>& pixels = textures[texture];
        pixels.assign(size_t(texture->GetWidth()) * size_t(texture->GetHeight()), 0u);
        *pitch = texture->GetWidth() * 4;
        return reinterpret_cast<uint8_t*>(pixels.data());
    }
    void UnlockTexture(Material*) override { ++unlocks; }

    // The quads drawn with one texture (null: the untextured ones).
    std::vector<Quad> With(const Material* texture) const
    {
        std::vector<Quad> out;
        for (const Quad& q : quads)
            if (q.texture == texture)
                out.push_back(q);
        return out;
    }

    // The colour modes the quads drawn with the texture were drawn in.
    std::vector<int> ModesOf(const Material* texture) const
    {
        std::vector<int> out;
        for (const Quad& q : quads)
            if (q.texture == texture)
                out.push_back(q.mode);
        return out;
    }

    // The number of quads of each call, in order, with their texture: what the
    // device is asked to set up.
    struct Batch
    {
        Material* texture = nullptr;
        int count = 0;
    };
    std::vector<Batch> BatchesWith(const Material* texture) const
    {
        std::vector<Batch> out;
        for (const Batch& b : batches)
            if (b.texture == texture)
                out.push_back(b);
        return out;
    }

    // Forgets the quads drawn so far and keeps those `draw` puts on a fresh
    // canvas the size of the screen.
    template <class Draw>
    void RecordAfresh(Draw&& draw)
    {
        quads.clear();
        Canvas canvas(this, 1024, 768);
        draw(&canvas);
        canvas.Finish();
    }

    std::vector<Quad> quads;
    std::vector<Batch> batches;
    std::vector<Fade> fades;
    // The colour mode set now.
    int mode = 0;
    std::vector<CanvasLine> lines;
    int lineCalls = 0;
    std::map<Material*, std::vector<uint32_t>> textures;
    bool texturesLockable = true;
    int locks = 0;
    int unlocks = 0;
};
