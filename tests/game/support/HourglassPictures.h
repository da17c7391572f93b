#pragma once
// The hourglass a building shows over an action nobody works on, made in code:
// four frames that turn, then one that stands. It stands in the game's slot
// for as long as the object lives, so buildings made meanwhile take it, and a
// test reads from what the building draws whether it waits under it.
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/ImageData.h"
#include "game/app/resources/IngameResources.h"
#include "game/buildings/Building.h"
#include "tests/support/RecordingDevice.h"

class HourglassPictures
{
public:
    HourglassPictures()
    {
        for (const char* name : {"Rotate", "Static"})
        {
            auto* sequence = new AnimationSequence();
            sequence->name = name;
            const int frames = sequence->name == String("Rotate") ? 4 : 1;
            for (int i = 0; i < frames; ++i)
            {
                ImageData image;
                image.width = 16;
                image.height = 20;
                image.format = PixelFormatA8R8G8B8;
                animation.textures.Add(new Bitmap(image, false));
                AnimationFrame frame;
                frame.image = animation.textures.Last();
                frame.rectangle = IntRect(0, 0, 16, 20);
                frame.offset = Vector2(-8.0f, -10.0f);
                sequence->frames.Add(frame);
            }
            animation.sequences.Add(sequence);
        }
        ingameResources.slots[IngameResources::IconHourglass] = &animation;
    }
    ~HourglassPictures() { ingameResources.slots[IngameResources::IconHourglass] = nullptr; }
    HourglassPictures(const HourglassPictures&) = delete;
    HourglassPictures& operator=(const HourglassPictures&) = delete;

    // The building's overlay shows a frame of the hourglass.
    bool ShownBy(Building& building)
    {
        device.RecordAfresh([&](Canvas* canvas) { building.DrawOverlay(canvas); });
        for (Bitmap* frame : animation.textures)
            if (!device.With(frame).empty())
                return true;
        return false;
    }

    Animation animation;

private:
    RecordingDevice device;
};
