// Feeds arbitrary bytes to the reader of the distortion presets: every preset
// is read or dropped without a crash, an overrun or a hang, and a preset read
// from the bytes, however large its grid, is drawn without exhausting memory.
#include "FuzzSupport.h"
#include "framework/graphics/Canvas.h"
#include "game/decor/DistortionGrid.h"
#include "tests/support/RecordingDevice.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::WriteSeeds(
        *argc, *argv,
        {"<?xml version=\"1.0\"?>\n<DistortionPresets>\n  <ShipTails gridSize=\"12 4\" "
         "amplitudeX=\"0\" frequencyX=\"0\" lengthX=\"1\" phaseOffsetX=\"0\" amplitudeY=\"0.04\" "
         "frequencyY=\"2\" lengthY=\"0.7\" phaseOffsetY=\"0.5\"/>\n  <Nested><RopeTails "
         "GRIDSIZE=\"0x7fffffff -5\" LENGTHX=\"0\"/></Nested>\n  <ShipTails gridSize=\"0 0\"/>\n"
         "</DistortionPresets>\n"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InstallDiscardLog();
    const std::string path = fuzzsupport::ScratchFolder() + "DistortionPresets.xml";
    if (!fuzzsupport::WriteBytes(path, data, size))
        return 0;
    ClearDistortionPresets();
    LoadDistortionPresets(String(path.c_str()));
    RecordingDevice device;
    Canvas canvas(&device, 1024, 768);
    for (const char* name : {"ShipTails", "RopeTails", "TapesTails"})
    {
        DistortionGrid grid;
        grid.SetPresetByName(name);
        grid.Update(0.25f);
        grid.Draw(canvas, nullptr, Color::White(), Rect(0, 0, 64, 32), Rect(10, 10, 128, 64));
        canvas.Finish();
        device.quads.clear();
    }
    return 0;
}
