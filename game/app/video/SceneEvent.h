#pragma once
// The timed events of a video scene. A scene is a timeline on the scene
// clock: the player starts each event when the clock reaches its start time,
// stops it at its end time (0 or less: it ends with the scene), updates it
// while it runs and draws the visual ones. Events are plain objects owned by
// the player; their destructors stop and free what they hold.
#include "framework/core/Rect.h"
#include "framework/core/String.h"

#include <memory>

class AudioInterface;
class AudioResource;
class Canvas;
class GraphicsInterface;
class ResourceManager;
class SoundChannel;
class GameServices;

// What the events of a scene reach of the application, taken when the scene
// is built. Any of them may be null: the event then does without.
struct SceneEventServices
{
    // The common fonts, images and sounds, and the application's sound and
    // music.
    GameServices* game = nullptr;
    ResourceManager* resources = nullptr;
    AudioInterface* audio = nullptr;
    // The device that holds the video frame's texture.
    GraphicsInterface* graphics = nullptr;
    float screenWidth = 1024.0f;
    float screenHeight = 768.0f;
};

class SceneEvent
{
public:
    SceneEvent(const SceneEventServices& services, float startTime, float endTime);
    virtual ~SceneEvent() = default;
    SceneEvent(const SceneEvent&) = delete;
    SceneEvent& operator=(const SceneEvent&) = delete;

    // Every frame while it runs, with the frame's step and the scene clock.
    virtual void Update(float dt, float time);
    virtual void Start();
    virtual void Stop();
    // Once, when the scene is built: everything the event needs is loaded here.
    virtual void Prepare();
    virtual bool IsVisual() const { return false; }

    bool started = false;
    bool stopped = false;
    float startTime = 0.0f;
    // 0 or less: open-ended, the event lasts as long as the scene.
    float endTime = 0.0f;
    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;

protected:
    SceneEventServices services;
};

class VisualSceneEvent : public SceneEvent
{
public:
    using SceneEvent::SceneEvent;

    bool IsVisual() const override { return true; }
    virtual void Draw(Canvas* canvas);

    Rect rect;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float alpha = 1.0f;
};

class AudioSceneEvent : public SceneEvent
{
public:
    // From a file name, loaded when the scene is prepared and released with
    // the event.
    AudioSceneEvent(const SceneEventServices& services, const String& fileName, float startTime,
                    float endTime);
    // From a resource loaded elsewhere, which the event never releases.
    AudioSceneEvent(const SceneEventServices& services, AudioResource* resource, float startTime,
                    float endTime);
    ~AudioSceneEvent() override;

    float volume = 1.0f;
    String fileName;
    AudioResource* resource = nullptr;
    // The looping sounds' own channel; null until started.
    std::unique_ptr<SoundChannel> channel;
};
