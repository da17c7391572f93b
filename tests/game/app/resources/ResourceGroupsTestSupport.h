#pragma once
// Helpers of the resource-group tests: a scratch data folder into which the
// test writes small TGA pictures, a resource manager rooted there, and a
// recorder that sees every request the loaders make, in order.
#include "framework/core/Log.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/Bitmap.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/app/resources/CommonResources.h"
#include "game/app/resources/IngameResources.h"
#include "game/app/resources/ResourceGroups.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace groupstest
{

class ScratchData
{
public:
    ScratchData() : folder(temp.Folder()) {}
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;

    std::string Root() const { return folder.string() + "/"; }

    // An uncompressed true-colour TGA (24 or 32 bits) of the given size; the
    // pixel at (x, y) is made by `pixel`, bytes blue, green, red (, alpha).
    template <class PixelFn>
    void WriteTga(const std::string& name, int width, int height, int bits, PixelFn pixel) const
    {
        const std::filesystem::path path = folder / (name + ".tga");
        std::filesystem::create_directories(path.parent_path());
        std::vector<uint8_t> bytes(18, 0);
        bytes[2] = 2;
        bytes[12] = uint8_t(width & 0xff);
        bytes[13] = uint8_t(width >> 8);
        bytes[14] = uint8_t(height & 0xff);
        bytes[15] = uint8_t(height >> 8);
        bytes[16] = uint8_t(bits);
        // Rows bottom-up, as the format stores them.
        for (int y = height - 1; y >= 0; --y)
        {
            for (int x = 0; x < width; ++x)
            {
                const std::vector<uint8_t> p = pixel(x, y);
                bytes.insert(bytes.end(), p.begin(), p.begin() + bits / 8);
            }
        }
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A 2 x 2 picture of one colour.
    void WriteImage(const std::string& name, uint8_t blue = 10) const
    {
        WriteTga(name, 2, 2, 24, [&](int, int) { return std::vector<uint8_t>{blue, 20, 30}; });
    }

private:
    TempFolder temp;

public:
    const std::filesystem::path folder;
};

// Sees the manager's requests: every getter first asks whether the
// application is quitting, so at each such question the resources that have
// appeared since the last one are those of the previous request. Only the
// candidates given are watched.
class RequestRecorder
{
public:
    struct Candidate
    {
        std::string group;
        std::string name;
    };

    void Watch(std::vector<Candidate> watched)
    {
        candidates = std::move(watched);
        present.assign(candidates.size(), false);
        order.clear();
    }
    // Called by the manager before each request.
    void OnRequest(ResourceManager& manager)
    {
        ++requests;
        Scan(manager);
    }
    // Records what the last request made.
    void Finish(ResourceManager& manager) { Scan(manager); }

    int requests = 0;
    // "group|name" of each watched resource in the order it appeared.
    std::vector<std::string> order;

private:
    void Scan(ResourceManager& manager)
    {
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            if (present[i])
                continue;
            if (manager.Find(nullptr, String(candidates[i].name.c_str()),
                             String(candidates[i].group.c_str()), false) != nullptr)
            {
                present[i] = true;
                order.push_back(candidates[i].group + "|" + candidates[i].name);
            }
        }
    }

    std::vector<Candidate> candidates;
    std::vector<bool> present;
};

// Empties every global record and the building table, marks included.
inline void ClearAllRecords()
{
    loadingScreenResources.Clear();
    widescreenResources.Clear();
    mainMenuScreenResources.Clear();
    globalMapScreenResources.Clear();
    hudResources.Clear();
    hiddenObjectScreenResources.Clear();
    levelEndScreenResources.Clear();
    humanResources.Clear();
    ingameResources.Clear();
    commonResources = CommonResources();
    for (BuildingKindResources& record : buildingKindResources)
    {
        record.Reset();
        record.preload = false;
    }
}

// A manager rooted in a scratch folder, known to the group loaders for the
// test's length; the global records start and end empty.
class GroupsTest : public ::testing::Test
{
protected:
    GroupsTest()
    {
        manager.rootFolder = data.Root().c_str();
        ClearAllRecords();
        ResourceListsManager = &manager;
    }
    ~GroupsTest() override
    {
        ResourceListsManager = nullptr;
        ClearAllRecords();
    }

    // A group's resource of that name, or null.
    ResourceBase* Held(const char* group, const std::string& name)
    {
        return manager.Find(nullptr, String(name.c_str()), String(group), false);
    }
    static std::string NameOf(const ResourceBase* resource)
    {
        return resource != nullptr ? resource->GetName().c_str() : "";
    }

    LogCapture log;
    ScratchData data;
    RequestRecorder recorder;
    bool quitting = false;
    ResourceManager manager{[this]
                            {
                                recorder.OnRequest(manager);
                                return quitting;
                            }};
};

} // namespace groupstest
