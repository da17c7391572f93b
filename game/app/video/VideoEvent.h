#pragma once
// The movie of a video scene: an Ogg Theora file decoded in step with the
// scene clock into one device-held bitmap, drawn scaled to the screen width
// with the subtitle panel at the bottom edge.
#include "framework/core/String.h"
#include "framework/video/VideoDecoder.h"
#include "game/app/video/SceneEvent.h"

#include <memory>

class Bitmap;

class VideoEvent : public VisualSceneEvent
{
public:
    static constexpr const char* kPanelImage = "Images/Interface/Video_Dialog";

    VideoEvent(const SceneEventServices& services, const String& fileName, float startTime,
               float endTime);
    ~VideoEvent() override;

    // Opens the file and converts its first frame into a new bitmap. A file
    // that does not open or has no frame finishes the event at once.
    void Prepare() override;
    // Decodes up to the frame the clock has reached (frames that fell behind
    // are skipped) and converts only that one into the texture.
    void Update(float dt, float time) override;
    void Draw(Canvas* canvas) override;

    String fileName;
    VideoDecoder decoder;
    int width = 0;
    int height = 0;
    float fps = 0.0f;
    // Null when the file did not give a frame.
    std::unique_ptr<Bitmap> frame;
    // The subtitle panel of the common resources; may be null.
    Bitmap* panel = nullptr;
};
