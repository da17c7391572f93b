#pragma once

// Stretches a picture of 32-bit pixels over a target of another size with a
// bilinear filter, the way a renderer's linear scaling shows it: each target
// pixel's centre is mapped onto the source and the four source pixels about
// it are weighted, the edges clamped. A target pixel depends only on the
// source pixels next to its mapped centre, so when part of the source changes
// only the target pixels that read it need stretching again: the window shows
// a changed part of the picture without the whole picture being scaled and
// sent again. The four bytes of each pixel are filtered alike, whatever their
// order. Private to the graphics device's presenter.

#include "platform/graphics/GraphicsTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{

class Stretch
{
public:
    // Prepares for a source of sourceWidth x sourceHeight over a target of
    // targetWidth x targetHeight (every size at least 1).
    void SetSizes(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
    bool Fits(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) const
    {
        return sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ &&
               targetWidth == int(columns_.size()) && targetHeight == int(rows_.size());
    }

    // The target pixels that read any source pixel of `changed` (source
    // coordinates, right and bottom exclusive); empty (left >= right) when
    // the change lies outside the source.
    IntRectLTRB TargetPart(const IntRectLTRB& changed) const;

    // Writes the target pixels of `part` (target coordinates, right and
    // bottom exclusive) from the source. Pitches count bytes.
    void Run(const uint32_t* source, size_t sourcePitch, uint8_t* target, size_t targetPitch,
             const IntRectLTRB& part);

private:
    // Where a target column or row reads: source index `at` and the one after
    // it (clamped), the second weighted by `weight` of 256.
    struct Tap
    {
        int at;
        uint32_t weight;
    };
    static void MakeTaps(int source, int target, std::vector<Tap>& taps);

    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    // The columns' taps once more for the vector paths: each column's source
    // index, and its two weights as 16-bit halves (256 - weight, weight).
    std::vector<int32_t> columnAt_;
    std::vector<uint32_t> columnWeights_;
    // The target columns before this one read both their source pixels from
    // within the source row (the last source column has no right neighbour).
    int pairedColumns_ = 0;
    // One row of source columns blended between two source rows.
    std::vector<uint32_t> blended_;
};

} // namespace platform
