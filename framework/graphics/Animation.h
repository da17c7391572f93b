#pragma once

#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/IntRect.h"
#include "framework/core/Rect.h"
#include "framework/core/ResourceBase.h"
#include "framework/core/String.h"
#include "framework/core/Vector2.h"
#include "framework/graphics/ImageDrawTarget.h"

#include <cstdint>

class Bitmap;
class Canvas;
class XmlReader;
struct ImageData;

struct AnimationFrame
{
    // Resolved from `texture` once the animation has loaded.
    Bitmap* image = nullptr;
    int32_t texture = 0;
    // The part of the frame image to draw, in pixels.
    IntRect rectangle{0, 0, 1, 1};
    // Where the part's top-left corner goes relative to the entity's anchor.
    Vector2 offset{0.0f, 0.0f};
    // The frame's hit and layout box.
    Rect bounds{0.0f, 0.0f, 1.0f, 1.0f};

    // Draws the frame's part of its image with its top-left corner at the
    // anchor plus the offset, at its own size; the part is clipped to the image.
    template <class CanvasT>
    void Draw(CanvasT* canvas, float anchorX, float anchorY, Color colour) const
    {
        if (canvas == nullptr)
            return;
        CanvasDrawTarget<CanvasT> target(*canvas);
        Draw(target, anchorX, anchorY, colour);
    }
    void Draw(Canvas* canvas, float anchorX, float anchorY, Color colour) const;
    void Draw(ImageDrawTarget& target, float anchorX, float anchorY, Color colour) const;
};

// A named track of points that follows the frames: one point per frame.
struct AnimationTag
{
    String name;
    Array<Vector2> points;
};

class AnimationSequence
{
public:
    // Reads a "Sequence" element at which the reader stands. Returns null for
    // a sequence without a name (the reader is left at its start element), or
    // without frames, or when the document ends inside it; otherwise the
    // reader is left at the sequence's end element.
    static AnimationSequence* LoadFromXml(XmlReader& reader);

    // Seconds: frame count / fps; 0 when fps is 0.
    float GetDuration() const;
    // The frame shown at t seconds: wrapped around with loop, else held at the
    // first or last frame. Null when there are no frames.
    AnimationFrame* GetFrame(float t, bool loop);

    String name;
    int32_t fps = 15;
    Array<AnimationFrame> frames;
    Array<AnimationTag> tags;
};

// A frame animation read from a ".apk" archive (a zip file): numbered frame
// images "00.png", "01.png"... and a "Descriptor.xml" naming the sequences.
// An archive that is missing or broken leaves the animation empty for good:
// no sequence is found in it.
class Animation : public ResourceBase
{
public:
    Animation() = default;
    ~Animation() override;

    // Fills the animation from rootFolder + name (+ ".apk").
    void Load();
    // Fills the animation from the frame files and the descriptor, replacing
    // what it held; when anything is wrong with them it is left as it was.
    void Build(const Array<Array<uint8_t>>& frameFiles, const Array<uint8_t>& descriptor);

    // The first sequence of that name, in document order.
    AnimationSequence* FindSequence(const String& sequenceName, bool ignoreCase) const;

    // Tells the listener, then deletes every frame image and every sequence.
    // Nothing loads them again.
    void NotifyUnloaded() override;

    static Object* Create() { return new Animation(); }

    // Owned; not registered in the resource manager.
    Array<Bitmap*> textures;
    Array<AnimationSequence*> sequences;

    DECLARE_OBJECT_TYPE(Animation)
};

// Decodes a frame image held in memory. The conversions are those of the
// image files, except that a 16-bit grey image is kept as it is stored, as
// format 7 (two bytes per pixel in the file's byte order).
bool LoadPngFromMemory(const Array<uint8_t>& bytes, ImageData& out);
// A new bitmap that is not reloadable (it has no file of its own), or null.
Bitmap* DecodePngFrame(const Array<uint8_t>& bytes);

// The largest archive entry that is read: entry sizes come from the archive
// and are not trusted with an allocation of any size.
constexpr uint32_t kMaxAnimationEntrySize = 64u * 1024u * 1024u;
