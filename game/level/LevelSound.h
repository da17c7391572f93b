#pragma once
// The level's sound and pictures behind it: the ambient loops that entities
// and the level-end raise and lower, the background calls of the level
// file, the level's music, and the background, waterfall, splash and roads
// pictures. A part of the level (LevelParts.h).
#include "framework/core/String.h"

#include <array>
#include <memory>

class Bitmap;
class LevelScreen;
class SoundChannel;
struct ImageData;

class LevelSound
{
public:
    static constexpr int AmbientLoopCount = 16;
    // The ambient loop the level-end sequence raises: it keeps rising while
    // the level is blocked, and falls only when nothing wants it.
    static constexpr int LevelCompleteLoop = 15;

    explicit LevelSound(LevelScreen& level);
    ~LevelSound();
    LevelSound(const LevelSound&) = delete;
    LevelSound& operator=(const LevelSound&) = delete;

    // Ambient loops: a loop sounds while anything wants it (its count above
    // 0), fading in and out.
    void ChangeAmbientSound(int index, bool raise);
    float GetAmbientVolume(int index) const;
    int GetAmbientRefCount(int index) const;
    // Every frame, also while the level is blocked: the loops that are not
    // wanted, or are held by the block, fade out.
    void UpdateAmbientLoops(float dt, bool blocked);
    // The counts as the level's save keeps them.
    using AmbientCounts = std::array<int, AmbientLoopCount>;
    const AmbientCounts& GetAmbientRefCounts() const { return ambientRefCounts; }
    void RestoreAmbientRefCounts(const AmbientCounts& counts) { ambientRefCounts = counts; }

    // The seagull, forest and bird calls of the level file, each at random
    // 10 to 20 s apart while the level updates.
    struct BackgroundCall
    {
        bool on = false;
        float timer = 0.0f;
    };
    static constexpr int BackgroundCallCount = 3;
    using BackgroundCalls = std::array<BackgroundCall, BackgroundCallCount>;
    void SetBackgroundCalls(bool seagull, bool forest, bool bird);
    void PlayBackgroundCalls(float dt);
    const BackgroundCalls& GetBackgroundCalls() const { return calls; }
    void RestoreBackgroundCalls(const BackgroundCalls& saved) { calls = saved; }

    // The track the level plays once set up: one by name ("Music0".."Music4",
    // "music5", "musicEnemy", exact case), any other name (empty too) a
    // random one of the seven.
    void SetMusicName(const String& name) { musicName = name; }
    void PlayLevelMusic();

    void LoadBackgroundImages(const String& name);
    // The pictures go back to the resource manager.
    void ReleaseBackgroundImages();
    Bitmap* GetBackgroundImage() const { return backgroundImage; }
    Bitmap* GetWaterfallImage() const { return waterfallImage; }
    // A splay picture existed; the water animation is then left out.
    bool HadSplayImage() const { return hadSplayImage; }
    bool HasBackgroundAlpha() const { return backgroundHasAlpha; }
    const String& GetBackgroundName() const { return backgroundName; }
    // The pixels of the background's splash picture, or null.
    const ImageData* GetSplashMask() const { return splayPixels.get(); }

    // Loads the roads sheet of the level's roads setting ("LVL_BACKGROUND"
    // group).
    void LoadRoadsImage();
    // A picture the caller keeps; null gives a loaded one back.
    void SetRoadsImage(Bitmap* image);
    Bitmap* GetRoadsImage() const { return roadsImage; }

private:
    Bitmap* AttachBackgroundAlpha(Bitmap* background, const String& name);

    LevelScreen& level;
    std::array<std::unique_ptr<SoundChannel>, AmbientLoopCount> ambientChannels;
    std::array<float, AmbientLoopCount> ambientVolumes{};
    AmbientCounts ambientRefCounts{};
    BackgroundCalls calls;
    String musicName;
    String backgroundName;
    Bitmap* backgroundImage = nullptr;
    Bitmap* waterfallImage = nullptr;
    Bitmap* splayImage = nullptr;
    bool hadSplayImage = false;
    // The background combined with its alpha mask, owned here.
    std::unique_ptr<Bitmap> combinedBackground;
    // A copy of the splay picture's pixels.
    std::unique_ptr<ImageData> splayPixels;
    bool backgroundHasAlpha = false;
    Bitmap* roadsImage = nullptr;
    // The roads picture came from LoadRoadsImage and is given back.
    bool roadsImageLoaded = false;
};
