#pragma once
// A level with fake services, a catalogue and scene files in a temporary
// folder, and pictures with real pixels for the hit tests, so that a test can
// run hidden-object visits frame by frame and click the objects.
#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/ImageData.h"
#include "game/app/common/ItemType.h"
#include "game/decor/ScreenFade.h"
#include "game/hiddenobjects/HiddenObjectCatalogue.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/level/LevelScreen.h"
#include "tests/game/support/HiddenObjectVisitView.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/RecordingDevice.h"
#include "tests/support/TempFolder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A picture whose every pixel has this alpha; `pixel` (when given) sets one
// pixel's alpha.
inline std::unique_ptr<Bitmap> MakePicture(int width, int height, uint8_t alpha,
                                           std::function<uint8_t(int, int)> pixel = nullptr)
{
    ImageData image;
    image.width = width;
    image.height = height;
    image.format = PixelFormatA8R8G8B8;
    image.pixels.SetSize(width * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int i = (y * width + x) * 4;
            image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = 128;
            image.pixels[i + 3] = pixel ? pixel(x, y) : alpha;
        }
    return std::make_unique<Bitmap>(image, false);
}

struct HiddenObjectRig
{
    HiddenObjectRig()
    {
        SeedRandom(11);
        // The player whose flags keep the tutorial's lessons.
        services.Profile();
        level = std::make_unique<LevelScreen>(services.Links());
    }
    ~HiddenObjectRig()
    {
        screen.reset();
        services.widgets.FlushDeletes();
        ClearHiddenObjectCatalogue();
    }

    // Registers a picture under its resource name.
    void Picture(const std::string& name, int width, int height, uint8_t alpha = 255)
    {
        pictures.push_back(MakePicture(width, height, alpha));
        services.images[name] = pictures.back().get();
    }
    // A catalogue of opaque 40 x 40 pictures, one per name.
    void Catalogue(const std::vector<std::string>& names, const std::string& values = "Gold:5")
    {
        std::string xml = "<Objects>";
        for (const std::string& name : names)
        {
            xml += "<Object name=\"" + name + "\" image=\"/T/" + name + "\" defaultValues=\"" +
                   (name.find("Coin") != std::string::npos ? "Gold:10" : values) + "\"/>";
            Picture("Images/HiddenObjects/T/" + name, 40, 40);
        }
        xml += "</Objects>";
        LoadHiddenObjectCatalogue(folder.Write("Objects.xml", xml));
    }
    String Scene(const std::string& xml) { return folder.Write("Scene.xml", xml); }
    // A scene file: every task in a row of 60-pixel steps from (200, 200),
    // a pack each as listed, with the settings given.
    static std::string SceneXml(const std::string& param,
                                const std::vector<std::pair<std::string, int>>& tasks,
                                const std::string& extra = "")
    {
        std::string xml = "<Scene>" + param +
                          "<ExploreCost><Pack cost=\"Gold:10\"/><Pack cost=\"Gold:20\"/>"
                          "<Pack cost=\"Gold:30\"/></ExploreCost><Objects>";
        int i = 0;
        for (const auto& [name, pack] : tasks)
        {
            xml += "<Object name=\"" + name + "\" pos=\"" + std::to_string(200 + 60 * (i % 12)) +
                   " " + std::to_string(200 + 60 * (i / 12)) + "\" type=\"task\" packID=\"" +
                   std::to_string(pack) + "\"/>";
            ++i;
        }
        return xml + extra + "</Objects></Scene>";
    }
    HiddenObjectScreen& Open(const std::string& xml)
    {
        screen = std::make_unique<HiddenObjectScreen>(services, *level, Scene(xml));
        return Visit();
    }
    HiddenObjectScreen& Visit()
    {
        visitSeconds = 0.0f;
        services.widgets.AddChild(screen.get());
        return *screen;
    }
    void Frames(float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds; t += dt)
        {
            services.widgets.Update(dt);
            services.widgets.FlushDeletes();
            visitSeconds += dt;
        }
    }
    // Runs until a panel slot shows an object (at most `seconds`); null when
    // none came.
    HiddenObjectSceneObject* NextShown(float seconds = 5.0f)
    {
        for (float t = 0.0f; t <= seconds; t += 0.05f)
        {
            for (const HiddenObjectPanelSlot& slot : screen->GetPanel())
                if (slot.state == PanelSlotShown && slot.object != nullptr && !slot.object->found)
                    return slot.object;
            Frames(0.05f);
        }
        return nullptr;
    }
    // The mouse goes there first, as a player's does: the manager gives the
    // press to the widget under the mouse.
    void ClickAt(int x, int y)
    {
        services.mouse = IntPoint(x, y);
        services.widgets.OnMouseMove(x, y);
        services.widgets.UpdateHover();
        services.Click(x, y);
    }
    void Click(const HiddenObjectSceneObject* object)
    {
        const Rect& r = object->GetRect();
        ClickAt(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
    }
    // The quads of the named picture that the scene's layer draws now.
    std::vector<RecordingDevice::Quad> Drawn(const std::string& picture)
    {
        RecordingDevice device;
        Canvas canvas(&device, 1024, 768);
        screen->DrawScene(&canvas);
        canvas.Finish();
        return device.With(services.images[picture]);
    }
    // Clicks every listed task as it shows until the pack is won.
    int FindAll(float limit = 120.0f)
    {
        int finds = 0;
        for (float t = 0.0f; t < limit && !IsVisitWon(*screen); t += 0.05f)
        {
            if (HiddenObjectSceneObject* object = NextShown(0.0f))
            {
                Click(object);
                ++finds;
            }
            Frames(0.05f);
        }
        return finds;
    }

    FakeGameServices services;
    TempFolder folder;
    std::unique_ptr<LevelScreen> level;
    std::vector<std::unique_ptr<Bitmap>> pictures;
    std::unique_ptr<HiddenObjectScreen> screen;
    // The seconds of frames run since the last visit began.
    float visitSeconds = 0.0f;
};
