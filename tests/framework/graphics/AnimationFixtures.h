/*
 * Builds the input of the animation tests in two steps. Frames makes a list of named entries in
 * memory, which a test may rename, drop or damage, and WriteZip then puts the list on disk in its
 * order. Pictures come first and the descriptor last, so tests can reach entries by index.
 */
#pragma once
// Animation archives for the tests: zip files written with minizip's own
// writer, holding numbered PNG frames and a descriptor.
#include "ImageFixtures.h"
#include "RecordingImageCanvas.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fixtures
{

using Entries = std::vector<std::pair<std::string, Bytes>>;

// Writes a zip archive with minizip's own writer, entries deflated.
inline void WriteZip(const std::string& path, const Entries& entries)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    // A failed ASSERT returns from this function only; the calling test is marked failed but goes
    // on.
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries)
    {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        ASSERT_EQ(zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        // An empty entry is still created, with length zero; only the write is skipped, as data()
        // of an empty vector may be null.
        if (!bytes.empty())
        {
            ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

inline Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes FramePng(uint8_t shade)
{
    // Every frame is 8 x 4 pixels, the size that the rectangles and clipping checks in the tests
    // count on.
    return RgbaPng(8, 4, shade);
}

// Entries 00.png .. (count - 1) plus the descriptor.
inline Entries Frames(int count, const std::string& descriptor)
{
    Entries entries;
    for (int i = 0; i < count; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.png", i);
        // The shade grows by 10 per frame, so neighbouring frames differ; the cast wraps from
        // frame 26 on.
        entries.emplace_back(name, FramePng(uint8_t(10 * i)));
    }
    entries.emplace_back("Descriptor.xml", Text(descriptor));
    return entries;
}

inline const char* const kSimpleDescriptor = R"(<Animation>
  <Sequence name="Walk" fps="10"><Frame texture="0" rectangle="0 0 8 4"/>
    <Frame texture="1" rectangle="0 0 8 4"/></Sequence>
</Animation>)";

} // namespace fixtures
