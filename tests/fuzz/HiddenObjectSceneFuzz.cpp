// Feeds arbitrary bytes to the readers of the hidden-object scene files and
// the catalogue: a scene read from the bytes opens as a visit that runs,
// takes clicks on its objects, saves and restores, all without a crash, an
// overrun or a hang; the same bytes read as a catalogue leave it usable.
#include "FuzzSupport.h"
#include "framework/core/Exception.h"
#include "game/hiddenobjects/HiddenObjectCatalogue.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"
#include "game/hiddenobjects/HiddenObjectScreen.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"
#include "tests/game/support/HiddenObjectVisitView.h"
#include "tests/support/FakeGameServices.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The names match those used by the seeds below. The paths /a, /b, /bi, /c, /t, /g and /s
// correspond to the seven pictures registered for each run, while Empty has no image at all.
const char* const kCatalogue =
    "<Objects><Object name=\"A\" image=\"/a\" defaultValues=\"Gold:5\"/>"
    "<Object name=\"B\" image=\"/b\" interfaceImg=\"/bi\" defaultValues=\"ItemBoots:1,Wood:2\"/>"
    "<Object name=\"Gold.Coin1\" image=\"/c\" defaultValues=\"Gold:10\"/>"
    "<Object name=\"CrashPlane.Teddybear\" image=\"/t\"/><Object name=\"Lunapark.Glow\" "
    "image=\"/g\"/><Object name=\"CrashPlane.Swing\" image=\"/s\"/><Object name=\"Empty\"/>"
    "</Objects>";

void LoadFixedCatalogue()
{
    // A file of its own, so the fuzzed bytes in Scene.xml stay intact for the two screens that
    // read them later.
    const std::string path = fuzzsupport::ScratchFolder() + "Objects.xml";
    const std::string text = kCatalogue;
    fuzzsupport::WriteBytes(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    LoadHiddenObjectCatalogue(String(path.c_str()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The first seed reaches for limits: a pack without a cost, a count of -5 and a position at
    // both ends of the 32-bit range. The second has a pack number of -7 with no packs defined, and
    // a child element inside an object.
    fuzzsupport::WriteSeeds(
        *argc, *argv,
        {"<?xml version=\"1.0\"?>\n<Scene><Param name=\"Crashed Plane\" background=\"X/Bg\" "
         "bonusReward=\"Gold:50\" bonusTime=\"10\" changeRandomObject=\"false\"/>"
         "<ExploreCost><Pack cost=\"Gold:100\"/><Pack/></ExploreCost><Objects>"
         "<Object name=\"A\" pos=\"100 100\" type=\"task\" packID=\"0\"/>"
         "<Object name=\"B\" pos=\"200 100\" type=\"task\" packID=\"1\"/>"
         "<Object name=\"Gold.Coin1\" pos=\"300 100\" type=\"bonus\"/>"
         "<Object name=\"CrashPlane.Teddybear\" pos=\"927 378\" type=\"task\"/>"
         "<Object name=\"Lunapark.Glow\" pos=\"0 0\" type=\"special\" count=\"-5\"/>"
         "<Object name=\"Empty\" pos=\"-2147483648 2147483647\" type=\"light\"/>"
         "</Objects></Scene>\n",
         "<Scene><Objects><Object name=\"A\" type=\"task\" packID=\"-7\"><x/></Object>"
         "</Objects></Scene>"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    const std::string path = fuzzsupport::ScratchFolder() + "Scene.xml";
    if (!fuzzsupport::WriteBytes(path, data, size))
        return 0;

    // The bytes as a catalogue.
    LoadHiddenObjectCatalogue(String(path.c_str()));
    // Loaded after the fuzzed catalogue and before any screen is made, so the scene is opened with
    // the known object names on offer.
    LoadFixedCatalogue();

    FakeGameServices services;
    // This vector owns the bitmaps, while services.images gets plain pointers to them. It has to
    // outlive the level and both screens, which the inner block ensures by ending first.
    std::vector<std::unique_ptr<Bitmap>> pictures;
    for (const char* name : {"a", "b", "bi", "c", "t", "g", "s"})
    {
        ImageData image;
        image.width = 8;
        image.height = 8;
        image.format = PixelFormatA8R8G8B8;
        // Four bytes for each of 64 pixels make 256 bytes. As 37 is odd, i * 37 cut to eight bits
        // gives each byte value once; i = 7 gives 259, stored as 3.
        image.pixels.SetSize(8 * 8 * 4);
        for (int i = 0; i < image.pixels.GetCount(); ++i)
            image.pixels[i] = static_cast<std::uint8_t>(i * 37);
        auto picture = std::make_unique<Bitmap>(image, false);
        services.images[std::string("Images/HiddenObjects/") + name] = picture.get();
        pictures.push_back(std::move(picture));
    }
    {
        LevelScreen level(services.Links());
        HiddenObjectScreen screen(services, level, String(path.c_str()));
        services.widgets.AddChild(&screen);
        // Forty steps of 0.1 come to about four seconds of play, with clicks in frames 0, 8, 16,
        // 24 and 32.
        for (int frame = 0; frame < 40; ++frame)
        {
            services.widgets.Update(0.1f);
            services.widgets.FlushDeletes();
            if (frame % 8 == 0)
            {
                // Positions are copied out before the first click, so no object pointer is still
                // in use if a click removes its object.
                std::vector<IntPoint> spots;
                for (const HiddenObjectSceneObject* object : ObjectsOnScreen(screen))
                {
                    // The mouse stays on the screen; objects placed off it are
                    // clicked at its edge.
                    const float x = std::clamp(object->GetX() + 2.0f, 0.0f, 1023.0f);
                    // The upper bounds are the last column and row of a 1024 x 768 screen: a y of
                    // 378 becomes 380, and one of 900 becomes 767. Clamping before the cast also
                    // keeps huge coordinates within what an int can hold.
                    const float y = std::clamp(object->GetY() + 2.0f, 0.0f, 767.0f);
                    spots.push_back(IntPoint(static_cast<int>(x), static_cast<int>(y)));
                }
                for (const IntPoint& spot : spots)
                    services.Click(spot.x, spot.y);
                screen.OnButtonClicked(HiddenObjectScreen::kHintButtonId);
            }
        }
        GameStateDump dump;
        screen.SaveToDump(dump);
        // The screen is a local object whose address the widget tree was given, so it is taken out
        // before the block destroys it. Pending deletions are flushed before the second screen is
        // made.
        services.widgets.RemoveChild(&screen);
        services.widgets.FlushDeletes();
        HiddenObjectScreen restored(services, level, String(path.c_str()));
        dump.Rewind();
        try
        {
            // The dump comes from a scene made of arbitrary bytes, so a read error is accepted
            // here as a refusal.
            restored.LoadFromDump(dump);
        }
        catch (const Exception&)
        {
        }
        services.widgets.FlushDeletes();
    }
    // The catalogue outlives a call and the fuzzer runs many inputs in one process, so it is
    // emptied to keep this input's entries from the next.
    ClearHiddenObjectCatalogue();
    return 0;
}
