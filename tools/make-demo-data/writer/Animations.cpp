/*
 * Packs frame animations into zip archives. WriteAnimation encodes each image as a PNG entry, adds
 * the XML text from AnimationDescriptor as the last entry and hands the list to WriteZip, which
 * gets its path from the DataFolder. Frames in the descriptor refer to images by number, so the
 * order of the image list must match the texture numbers in the sequences.
 */
#include "tools/make-demo-data/writer/Animations.h"

#include "tools/make-demo-data/writer/ImageFiles.h"
#include "tools/make-demo-data/writer/Xml.h"

#include <minizip/zip.h>

#include <cstdio>
#include <stdexcept>

namespace demodata
{

void WriteZip(DataFolder& data, std::string_view relativePath, const std::vector<ZipEntry>& entries)
{
    std::filesystem::path path = data.PrepareFile(relativePath);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("cannot create " + path.string());
    bool ok = true;
    for (const ZipEntry& entry : entries)
    {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2010;
        info.tmz_date.tm_mon = 0;
        info.tmz_date.tm_mday = 1;
        info.dosDate = 0; // 0 makes minizip take tmz_date
        int method = entry.compress ? Z_DEFLATED : 0;
        // After the first failure the short circuit skips the calls for this entry and the
        // remaining ones, so no call runs on an entry that did not open.
        ok = ok &&
             zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                 method, entry.compress ? Z_BEST_COMPRESSION : 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, entry.bytes.data(),
                                 static_cast<unsigned>(entry.bytes.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands on the left so that it runs even after a failure and releases the handle;
    // its own result counts too, as it writes the archive's directory.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok)
        throw std::runtime_error("cannot write " + path.string());
}

std::string AnimationDescriptor(const std::vector<SequenceDesc>& sequences)
{
    XmlText xml;
    xml.Declaration();
    xml.Open("Animation");
    for (const SequenceDesc& seq : sequences)
    {
        xml.Open("Sequence", {{"name", seq.name}, {"fps", std::to_string(seq.fps)}});
        for (const FrameDesc& f : seq.frames)
            xml.Empty("Frame", {{"texture", std::to_string(f.texture)},
                                {"rectangle", Join({f.x, f.y, f.width, f.height})},
                                {"offset", Join({f.offsetX, f.offsetY})}});
        for (const TagDesc& tag : seq.tags)
            xml.Element("Tag", {{"name", tag.name}}, Join(tag.points));
        xml.Close();
    }
    xml.Close();
    return xml.Text();
}

void WriteAnimation(DataFolder& data, std::string_view name, const std::vector<Image>& frames,
                    const std::vector<SequenceDesc>& sequences)
{
    std::vector<ZipEntry> entries;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        char entryName[32];
        // The entry number is the image's index, padded to two digits: 7 gives "07.png", 100 gives
        // "100.png".
        std::snprintf(entryName, sizeof entryName, "%02zu.png", i);
        entries.push_back({entryName, EncodePng(frames[i], PngKind::Rgba), false});
    }
    std::string descriptor = AnimationDescriptor(sequences);
    entries.push_back({"Descriptor.xml", Bytes(descriptor.begin(), descriptor.end()), true});
    WriteZip(data, std::string(name) + ".apk", entries);
}

SequenceDesc WholeFrames(std::string name, int fps, const std::vector<int>& textures, int width,
                         int height, float anchorX, float anchorY)
{
    SequenceDesc seq{std::move(name), fps, {}, {}};
    // The offset is the negated anchor: with an anchor of (20, 30) the image starts at (-20, -30),
    // which puts its anchor point on the origin.
    for (int t : textures)
        seq.frames.push_back({t, 0, 0, width, height, -anchorX, -anchorY});
    return seq;
}

} // namespace demodata
