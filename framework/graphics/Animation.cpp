/*
 * Turns a zip archive of numbered PNG pictures and an XML descriptor into sequences of frames that
 * can be looked up by name, picked by time and drawn. The resource manager's getter creates an
 * animation and either replays a prefetch or calls Load, which reads the needed entries into
 * memory and passes them to Build. Build parses the sequences, decodes the pictures and joins the
 * two by index. The animation owns the bitmaps and sequences, while a frame only points at its
 * bitmap, so a frame pointer taken earlier must not be used after unloading or a successful
 * rebuild.
 */
#include "framework/graphics/Animation.h"

#include "framework/core/FileHelpers.h"
#include "framework/core/Log.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/TextConversion.h"
#include "framework/graphics/AttributeNumbers.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/ImageData.h"
#include "framework/graphics/ImageDecoder.h"
#include "framework/text/TextUtils.h"
#include "framework/text/XmlReader.h"

#include <minizip/unzip.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

DEFINE_OBJECT_TYPE(Animation, ResourceBase, Animation::Create);

Animation* ResourceManager::GetAnimation(const String& name, const String& group)
{
    if (name.IsEmpty())
        return nullptr;
    // A prefetched animation comes decoded; its log lines are written where
    // its loading would have written them, once it is linked.
    std::shared_ptr<PrefetchedResource> prefetch;
    return Obtain<Animation>(
        name, group,
        [&]
        {
            prefetch = TakePrefetch(PrefetchKind::Animation, name);
            if (prefetch && prefetch->made)
                return static_cast<Animation*>(prefetch->made.release());
            return new Animation();
        },
        [&](Animation& animation)
        {
            if (prefetch)
                ReplayPrefetch(*prefetch);
            else
                animation.Load();
        },
        [](Animation&) {});
}

// ---------------------------------------------------------------------------
// Frame images

bool LoadPngFromMemory(const Array<uint8_t>& bytes, ImageData& out)
{
    if (bytes.IsEmpty())
        return false;
    const uint8_t* data = bytes.GetData();
    const size_t size = size_t(bytes.GetCount());
    if (IsPngGrey16(data, size))
        return DecodePngGrey16Image(data, size, out);
    return DecodePngImage(data, size, out);
}

Bitmap* DecodePngFrame(const Array<uint8_t>& bytes)
{
    ImageData image;
    if (!LoadPngFromMemory(bytes, image))
        return nullptr;
    auto* bitmap = new Bitmap(image, false);
    // Without a file to decode again, the bitmap has to keep its pixels: with this flag off,
    // Bitmap::TakeImage copies them out instead of moving them.
    bitmap->reloadable = false;
    return bitmap;
}

// ---------------------------------------------------------------------------
// Frames and sequences

void AnimationFrame::Draw(Canvas* canvas, float anchorX, float anchorY, Color colour) const
{
    // The explicit template argument selects the header's template; a plain call would pick this
    // very overload again and recurse without end.
    Draw<Canvas>(canvas, anchorX, anchorY, colour);
}

void AnimationFrame::Draw(ImageDrawTarget& target, float anchorX, float anchorY, Color colour) const
{
    if (image == nullptr)
        return;
    Rect source(rectangle);
    // An anchor of (100, 50) with an offset of (-8, -16) puts the corner at (92, 34); taking the
    // size from the source keeps the part unscaled.
    Rect destination(anchorX + offset.x, anchorY + offset.y, source.w, source.h);
    if (!ClipImagePart(source, destination, image->GetWidth(), image->GetHeight()))
        return;
    target.DrawImagePartColored(source, destination, image, colour);
}

namespace
{
const WString* FindAttribute(const XmlReader& reader, const char16_t* name)
{
    const int index = reader.GetAttributeIndexNoCase(name);
    return index >= 0 ? &reader.attributes[index].value : nullptr;
}

bool IsStart(const XmlReader& reader, const char16_t* name)
{
    return reader.nodeType == XmlNodeStartElement && reader.name.CompareNoCase(name) == 0;
}

// A sequence or tag name: trimmed, each character narrowed to its low byte.
String NameAttribute(const XmlReader& reader)
{
    const WString* value = FindAttribute(reader, u"name");
    return value ? WideToNarrow(TrimWide(*value)) : String();
}

// From a start element to its own end element. False when the document ends
// first. The text inside is collected when asked for.
bool ReadToEndOfElement(XmlReader& reader, WString* text)
{
    // The element's own end is told from nested ones by its depth. For a start at depth 2, text at
    // depth 3 is collected, text inside a child at depth 4 is passed over, and the end element at
    // depth 2 stops the loop.
    const int32_t elementDepth = reader.depth;
    while (reader.Read())
    {
        if (reader.nodeType == XmlNodeEndElement && reader.depth == elementDepth)
            return true;
        if (text != nullptr && reader.nodeType == XmlNodeText && reader.depth == elementDepth + 1)
            *text += reader.value;
    }
    return false;
}

// Each number list counts whole or not at all: a missing or short one leaves the field's default.
// Bounds come last because they fall back on the offset and the rectangle's size, so "0 0 32 48"
// with offset "-16 -48" gives the box (-16, -48, 32, 48).
AnimationFrame ReadFrame(const XmlReader& reader)
{
    AnimationFrame frame;
    if (const WString* texture = FindAttribute(reader, u"texture"))
        frame.texture = WideToInt(*texture);
    int32_t rect[4];
    const WString* rectangle = FindAttribute(reader, u"rectangle");
    if (rectangle && ScanInts(*rectangle, rect, 4) == 4)
        frame.rectangle = IntRect(rect[0], rect[1], rect[2], rect[3]);
    float offset[2];
    const WString* offsetText = FindAttribute(reader, u"offset");
    if (offsetText && ScanFloats(*offsetText, offset, 2) == 2)
        frame.offset = Vector2(offset[0], offset[1]);
    float bounds[4];
    const WString* boundsText = FindAttribute(reader, u"bounds");
    if (boundsText && ScanFloats(*boundsText, bounds, 4) == 4)
        frame.bounds = Rect(bounds[0], bounds[1], bounds[2], bounds[3]);
    else
        frame.bounds = Rect(frame.offset.x, frame.offset.y, float(frame.rectangle.w),
                            float(frame.rectangle.h));
    return frame;
}
} // namespace

// Children are read to their own end elements, so the loop meets only the sequence's end at its
// own depth. The caller owns the result; each failure after the allocation deletes the partial
// sequence before returning null.
AnimationSequence* AnimationSequence::LoadFromXml(XmlReader& reader)
{
    const String sequenceName = NameAttribute(reader);
    if (sequenceName.IsEmpty())
        return nullptr;
    auto* sequence = new AnimationSequence();
    sequence->name = sequenceName;
    int32_t fps = 0;
    if (const WString* fpsText = FindAttribute(reader, u"fps"))
        ScanInts(*fpsText, &fps, 1);
    // An fps that is missing, unreadable, zero or negative becomes 15, so GetFrame and GetDuration
    // have a positive rate to work with.
    sequence->fps = fps > 0 ? fps : 15;

    const int32_t sequenceDepth = reader.depth;
    while (true)
    {
        if (!reader.Read())
        {
            delete sequence;
            return nullptr;
        }
        if (reader.nodeType == XmlNodeEndElement && reader.depth == sequenceDepth)
            break;
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        bool complete = true;
        if (IsStart(reader, u"Frame"))
        {
            sequence->frames.Add(ReadFrame(reader));
            complete = ReadToEndOfElement(reader, nullptr);
        }
        else if (IsStart(reader, u"Tag"))
        {
            AnimationTag tag;
            tag.name = NameAttribute(reader);
            // The text is gathered here rather than with ReadElementString,
            // which fails the whole reader on a tag without text.
            WString text;
            complete = ReadToEndOfElement(reader, &text);
            if (!tag.name.IsEmpty())
            {
                Array<WString> pieces;
                SplitWide(pieces, text, u" ");
                // Points are pairs, and an odd last piece is dropped: "1 2 3" gives the single
                // point (1, 2).
                for (int i = 0; i + 1 < pieces.GetCount(); i += 2)
                    tag.points.Add(Vector2(WideToFloat(pieces[i]), WideToFloat(pieces[i + 1])));
                sequence->tags.Add(std::move(tag));
            }
        }
        else
            complete = ReadToEndOfElement(reader, nullptr);
        if (!complete)
        {
            delete sequence;
            return nullptr;
        }
    }
    if (sequence->frames.IsEmpty())
    {
        delete sequence;
        return nullptr;
    }
    // Left until the end because tags may stand before frames in the document. With four frames, a
    // tag of two points gains two at (0, 0) and one of six loses its last two.
    for (AnimationTag& tag : sequence->tags)
        tag.points.Resize(sequence->frames.GetCount(), Vector2(0.0f, 0.0f));
    return sequence;
}

float AnimationSequence::GetDuration() const
{
    if (fps == 0)
        return 0.0f;
    return float(frames.GetCount()) / float(fps);
}

// At 15 fps with 10 frames, a time of 1 second gives index 15: frame 5 with loop, frame 9 without.
// A time of -0.1 gives floor(-1.5) = -2: frame 8 with loop, frame 0 without. The pointer leads
// into frames, so changing that array can invalidate it.
AnimationFrame* AnimationSequence::GetFrame(float t, bool loop)
{
    const int count = frames.GetCount();
    if (count == 0)
        return nullptr;
    // Kept in floating point until it is known to lie inside the frame range,
    // so a huge or infinite time cannot overflow the conversion to int.
    const double index = std::floor(double(float(fps) * t));
    // An infinite time wraps to no frame in particular (its remainder is not
    // a number): it shows the first, as a time that is not a number does.
    const auto wrap = [count](double at)
    {
        const double wrapped = std::fmod(at, double(count));
        if (wrapped != wrapped)
            return 0;
        // fmod keeps the sign of its first argument, so a negative remainder needs count added;
        // -10 over 10 frames leaves -0.0, which is not below zero and gives frame 0.
        return wrapped < 0.0 ? int(wrapped) + count : int(wrapped);
    };
    int i = 0;
    if (index >= double(count))
        i = loop ? wrap(index) : count - 1;
    else if (index < 0.0)
    {
        if (loop)
            i = wrap(index);
    }
    else if (index == index)
        i = int(index);
    if (i < 0 || i >= count)
        i = 0;
    return frames.At(i);
}

// ---------------------------------------------------------------------------
// The animation

Animation::~Animation()
{
    Animation::NotifyUnloaded();
}

AnimationSequence* Animation::FindSequence(const String& sequenceName, bool ignoreCase) const
{
    for (AnimationSequence* sequence : sequences)
    {
        const int difference = ignoreCase ? sequence->name.CompareNoCase(sequenceName)
                                          : sequence->name.Compare(sequenceName);
        if (difference == 0)
            return sequence;
    }
    return nullptr;
}

// The listener is told while the images still exist, so it can let go of them before they are
// deleted. Emptying both arrays afterwards lets the destructor call this again after an earlier
// unload without deleting anything twice.
void Animation::NotifyUnloaded()
{
    if (listener != nullptr)
        listener->OnResourceUnloaded(this);
    for (Bitmap* texture : textures)
        delete texture;
    for (AnimationSequence* sequence : sequences)
        delete sequence;
    textures.RemoveAll();
    sequences.RemoveAll();
}

namespace
{
// Reads the archive's current entry whole. Entry sizes are the archive's
// claim: one beyond the limit, an entry that ends early or one whose checksum
// fails counts as unreadable.
bool ReadCurrentEntry(unzFile archive, Array<uint8_t>& out)
{
    unz_file_info info;
    if (unzGetCurrentFileInfo(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // Tested before the allocation; the limit of 67108864 bytes also keeps the casts to int and
    // unsigned below in range.
    if (info.uncompressed_size > kMaxAnimationEntrySize)
        return false;
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    // Filled by the reads below; an entry that ends early is refused whole.
    out.SetSizeUninitialized(int(info.uncompressed_size));
    int done = 0;
    while (done < out.GetCount())
    {
        const int read = unzReadCurrentFile(archive, out.At(done), unsigned(out.GetCount() - done));
        if (read <= 0)
            break;
        done += read;
    }
    // minizip reports a checksum mismatch only when an entry that was read to its end is closed,
    // so this result decides as well.
    const int closed = unzCloseCurrentFile(archive);
    return done == out.GetCount() && closed == UNZ_OK;
}

bool EndsWithApk(const String& path)
{
    const int length = path.GetLength();
    const String tail = length < 5 ? path : path.Mid(length - 4);
    return tail.CompareNoCase(".apk") == 0;
}
} // namespace

// Everything needed is copied into memory and the archive closed before Build runs. Each early
// return after a successful open closes the archive first and logs a warning, and the held images
// and sequences have not been touched by then.
void Animation::Load()
{
    ResourceManager* owner = GetManager();
    String path = (owner ? owner->rootFolder : String()) + name;
    if (!EndsWithApk(path))
        path += ".apk";
    if (!FileExists(path))
    {
        LogPrintf("WARNING: Animation file not exists: '%s'.\n", path);
        return;
    }
    unzFile archive = unzOpen(ResolvePath(path).c_str());
    if (archive == nullptr)
    {
        LogPrintf("WARNING: Can not open animation file: '%s'.\n", path);
        return;
    }
    unz_global_info global;
    uLong entryCount = 0;
    if (unzGetGlobalInfo(archive, &global) == UNZ_OK)
        entryCount = global.number_entry;

    // Names are matched without regard to case, as the archives were made on
    // Windows: minizip's case-sensitivity argument 2 asks for exactly that.
    constexpr int kIgnoreCase = 2;
    Array<Array<uint8_t>> frameFiles;
    // The bound leaves one entry for the descriptor: four entries allow at most 00.png to 02.png.
    // Writing i + 1 avoids entryCount - 1, which would wrap around for an unsigned zero. The first
    // missing number ends the run, so a gap hides the pictures after it.
    for (uLong i = 0; i + 1 < entryCount; ++i)
    {
        char entryName[32];
        std::snprintf(entryName, sizeof entryName, "%02lu.png", static_cast<unsigned long>(i));
        if (unzLocateFile(archive, entryName, kIgnoreCase) != UNZ_OK)
            break;
        Array<uint8_t> bytes;
        if (!ReadCurrentEntry(archive, bytes))
        {
            unzClose(archive);
            LogPrintf("WARNING: Can not read contents of animation file: '%s'.\n", path);
            return;
        }
        frameFiles.Add(std::move(bytes));
    }
    if (frameFiles.IsEmpty())
    {
        unzClose(archive);
        LogPrintf("WARNING: No textures found in animation file: '%s'.\n", path);
        return;
    }
    if (unzLocateFile(archive, "Descriptor.xml", kIgnoreCase) != UNZ_OK)
    {
        unzClose(archive);
        LogPrintf("WARNING: Descriptor not found in animation file: '%s'.\n", path);
        return;
    }
    Array<uint8_t> descriptor;
    if (!ReadCurrentEntry(archive, descriptor))
    {
        unzClose(archive);
        LogPrintf("WARNING: Can not read contents of animation file: '%s'.\n", path);
        return;
    }
    unzClose(archive);
    Build(frameFiles, descriptor);
}

// Works on local arrays and moves them in only at the end, which is what keeps the old contents on
// failure. The locals hold plain pointers that delete nothing themselves, so the failing path
// frees them by hand.
void Animation::Build(const Array<Array<uint8_t>>& frameFiles, const Array<uint8_t>& descriptor)
{
    Array<AnimationSequence*> newSequences;
    {
        XmlReader reader(descriptor);
        while (reader.Read())
        {
            if (!IsStart(reader, u"Sequence"))
                continue;
            // A null result is skipped, so an unnamed or frameless sequence does not reject the
            // others.
            if (AnimationSequence* sequence = AnimationSequence::LoadFromXml(reader))
                newSequences.Add(sequence);
        }
    }
    Array<Bitmap*> images;
    bool decoded = true;
    for (const Array<uint8_t>& file : frameFiles)
    {
        Bitmap* image = DecodePngFrame(file);
        if (image == nullptr)
        {
            // A picture that is refused is named, as every refused picture is.
            const ResourceManager* owner = GetManager();
            LogPrintf("WARNING: Can not decode frame %i of animation '%s'.\n", images.GetCount(),
                      (owner != nullptr ? owner->rootFolder : String()) + name);
            decoded = false;
            break;
        }
        images.Add(image);
    }
    bool usable = decoded && !newSequences.IsEmpty() && !images.IsEmpty();
    for (int s = 0; usable && s < newSequences.GetCount(); ++s)
    {
        for (const AnimationFrame& frame : newSequences[s]->frames)
        {
            // The index comes from the descriptor and is used unchecked further down; with three
            // images, a texture of 3 refuses the whole animation.
            if (frame.texture < 0 || frame.texture >= images.GetCount())
            {
                usable = false;
                break;
            }
        }
    }
    if (!usable)
    {
        for (Bitmap* image : images)
            delete image;
        for (AnimationSequence* sequence : newSequences)
            delete sequence;
        return;
    }
    for (AnimationSequence* sequence : newSequences)
    {
        // Must happen before images is moved away; the frames store bitmap addresses, which the
        // move does not change.
        for (AnimationFrame& frame : sequence->frames)
            frame.image = images[frame.texture];
    }
    // Whatever an earlier build made goes first, so nothing is leaked.
    for (Bitmap* texture : textures)
        delete texture;
    for (AnimationSequence* sequence : sequences)
        delete sequence;
    textures = std::move(images);
    sequences = std::move(newSequences);
}
