/*
 * Shows a movie by decoding up to the frame the scene clock asks for and copying that frame into
 * one reused bitmap. Prepare opens the decoder, makes the bitmap from the first frame and sets the
 * scale; Update moves both on, and Draw paints what the bitmap holds. A null bitmap marks a movie
 * that can't be shown, and Update and Draw test for it first.
 */
#include "game/app/video/VideoEvent.h"

#include "framework/core/Color.h"
#include "framework/core/Log.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/ImageData.h"
#include "game/app/common/GameServices.h"

#include <cmath>
#include <cstdint>

VideoEvent::VideoEvent(const SceneEventServices& services, const String& fileName, float startTime,
                       float endTime)
    : VisualSceneEvent(services, startTime, endTime), fileName(fileName)
{
}

VideoEvent::~VideoEvent()
{
    // Without a frame there is nothing to release here: Prepare has already released a decoder
    // that opened but gave none.
    if (frame)
    {
        decoder.Release();
        frame.reset();
    }
    decoder.Close();
}

void VideoEvent::Prepare()
{
    if (services.game != nullptr)
        panel = services.game->GetImage(kPanelImage);
    if (!fileName.IsEmpty() && decoder.Open(fileName.c_str()))
    {
        if (decoder.DecodeNextFrame())
        {
            decoder.GetInfo(width, height, fps);
            if (width > 0 && height > 0)
            {
                ImageData image;
                image.width = width;
                image.height = height;
                image.format = PixelFormatA8R8G8B8;
                image.pixels.SetSize(width * height * 4);
                decoder.ConvertToRgb(reinterpret_cast<uint32_t*>(image.pixels.GetData()), width * 4,
                                     width, height);
                frame = std::make_unique<Bitmap>(image, true, services.graphics);
                frame->reloadable = false;
            }
        }
        if (!frame)
            decoder.Release();
    }
    if (frame)
    {
        // One factor for both axes keeps the proportions: a frame 640 wide on a 1024 screen is
        // scaled by 1.6.
        scaleX = scaleY = services.screenWidth / static_cast<float>(frame->GetWidth());
        return;
    }
    LogPrintf("warning: can't play video file '%s'.\n", fileName);
    // The player finds the movie stopped at its next update and ends the scene; started keeps it
    // from calling Start.
    endTime = startTime;
    started = true;
    stopped = true;
}

void VideoEvent::Update(float dt, float time)
{
    (void)dt;
    if (!frame || decoder.IsFinished())
    {
        stopped = true;
        return;
    }
    // The frame rate comes from the file: a target beyond the counter's range
    // is held at its edge, and one that is no number decodes nothing.
    const double wanted = std::trunc((static_cast<double>(time) - startTime) * fps);
    // A NaN fails both comparisons and leaves this value. At 25 frames per second, 2.5 s after the
    // start gives 62.5, cut to frame 62.
    int32_t target = INT32_MIN;
    if (wanted >= 2147483647.0)
        target = INT32_MAX;
    else if (wanted > -2147483648.0)
        target = static_cast<int32_t>(wanted);
    const int32_t shown = decoder.GetFrameNumber();
    while (decoder.GetFrameNumber() < target && decoder.DecodeNextFrame())
    {
    }
    if (decoder.GetFrameNumber() == shown)
        return;
    int pitch = 0;
    uint8_t* pixels = frame->Lock(pitch);
    if (pixels == nullptr)
        return; // not refreshed; the next frame is tried at the next step
    // Rows follow the pitch that Lock reports, which need not be width * 4.
    decoder.ConvertToRgb(reinterpret_cast<uint32_t*>(pixels), pitch, width, height);
    frame->Unlock();
}

void VideoEvent::Draw(Canvas* canvas)
{
    if (!frame || canvas == nullptr)
        return;
    canvas->PushState();
    canvas->ScaleAround(scaleX, scaleY, rect.x, rect.y);
    canvas->DrawImageColored(frame.get(), Color::White(255), rect.x, rect.y);
    canvas->PopState();
    // Drawn after PopState, so the movie's scale doesn't touch it; a panel 100 high on a 768
    // screen starts at y 668.
    if (panel != nullptr)
        canvas->DrawImage(panel, 0.0f,
                          services.screenHeight - static_cast<float>(panel->GetHeight()));
}
