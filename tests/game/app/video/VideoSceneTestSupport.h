#pragma once
// Doubles and fixtures of the video scene tests: the game's services
// recording what the scenes ask of the application, a recording audio device, fonts and images made
// in code, movies written with the Theora encoder into a temporary "Data/Video/" folder that is
// made the current folder, and a clock that only moves through Step.
#include "framework/audio/AudioInterface.h"
#include "framework/audio/Music.h"
#include "framework/audio/Sound.h"
#include "framework/audio/SoundChannel.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/ImageData.h"
#include "framework/text/TextTable.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/video/VideoScenePlayer.h"
#include "game/decor/ScreenFade.h"

#include "tests/framework/video/TheoraWriter.h"
#include "tests/game/decor/ScreenTestApp.h"
#include "tests/support/LogCapture.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scenetest
{

// What one channel went through; kept by the audio device after the event
// that owned the channel deleted it.
struct ChannelRecord
{
    std::string sound;
    int plays = 0;
    bool loop = false;
    bool restart = false;
    bool stopped = false;
    bool deleted = false;
    std::vector<float> volumes;
};

class FakeChannel : public SoundChannel
{
public:
    explicit FakeChannel(std::shared_ptr<ChannelRecord> record) : record(std::move(record)) {}
    ~FakeChannel() override { record->deleted = true; }
    void Play(bool loop, bool restart) override
    {
        ++record->plays;
        record->loop = loop;
        record->restart = restart;
        record->stopped = false;
    }
    void Stop() override { record->stopped = true; }
    void SetVolume(float v) override { record->volumes.push_back(v); }
    float GetVolume() const override
    {
        return record->volumes.empty() ? 0.0f : record->volumes.back();
    }
    bool IsStopped() const override { return record->stopped || record->plays == 0; }

    std::shared_ptr<ChannelRecord> record;
};

class FakeAudio : public AudioInterface
{
public:
    SoundChannel* CreateChannel(Sound* sound) override
    {
        auto record = std::make_shared<ChannelRecord>();
        record->sound = sound != nullptr ? sound->name.c_str() : "";
        channels.push_back(record);
        return new FakeChannel(record);
    }
    // The last channel made for the sound.
    std::shared_ptr<ChannelRecord> Channel(const std::string& sound) const
    {
        for (auto it = channels.rbegin(); it != channels.rend(); ++it)
            if ((*it)->sound == sound)
                return *it;
        return nullptr;
    }

    std::vector<std::shared_ptr<ChannelRecord>> channels;
};

// A bitmap of flat colour, not in any resource group.
inline std::unique_ptr<Bitmap> MakeBitmap(int width, int height)
{
    ImageData image;
    image.width = width;
    image.height = height;
    image.format = PixelFormatA8R8G8B8;
    image.pixels.SetSize(width * height * 4);
    for (int i = 0; i < width * height * 4; ++i)
        image.pixels[i] = 0xff;
    return std::make_unique<Bitmap>(image, false);
}

// A one-layer font in which every printable ASCII character is 8 x 12
// pixels of the layer image and advances `advance` pixels.
struct TestFont
{
    TestFont(int height, int advance) : image(MakeBitmap(16, 16)), font(std::make_unique<Font>())
    {
        font->height = height;
        FontGlyph glyph;
        glyph.rect = Rect(0, 0, 8, 12);
        glyph.advance = advance;
        font->glyphs.push_back(glyph);
        font->pages[0] = std::make_unique<int32_t[]>(Font::kPageSize);
        for (int c = 0; c < Font::kPageSize; ++c)
            font->pages[0][c] = c >= 32 && c < 127 ? 0 : -1;
        FontLayer layer;
        layer.image = image.get();
        font->layers.Add(layer);
        font->defaultImage = image.get();
        font->defaultAdvance = float(advance);
        font->defaultHeight = float(height);
    }

    std::unique_ptr<Bitmap> image;
    std::unique_ptr<Font> font;
};

// The game's services as the player sees them, on the test application's
// widget manager. The scenes' resources, sounds, music and level starts are
// written into `calls` as one line each.
class FakeHost : public ScreenTestServices
{
public:
    explicit FakeHost(GameAppBase& app) : ScreenTestServices(app), app(app)
    {
        for (const char* name :
             {"Sounds/HOShowBuilding", "Sounds/BackgroundForest", "Sounds/BackgroundSea"})
        {
            auto sound = std::make_unique<Sound>();
            sound->name = name;
            sounds[name] = std::move(sound);
        }
        music0.name = "Sounds/Music0";
    }

    Music* GetMusic(const String& name) override
    {
        return name == "Sounds/Music0" ? &music0 : nullptr;
    }
    Sound* GetSound(const String& name) override
    {
        auto it = sounds.find(name.c_str());
        return it == sounds.end() ? nullptr : it->second.get();
    }
    Font* GetFont(const String& name) override
    {
        if (name == "Fonts/Video")
            return videoFont.font.get();
        if (name == "Fonts/TrebuchetMSBold10")
            return captionFont.font.get();
        return nullptr;
    }
    Bitmap* GetImage(const String& name) override
    {
        return name == "Images/Interface/Video_Dialog" ? panel.get() : nullptr;
    }
    void PlaySound(Sound* sound) override
    {
        calls.push_back(std::string("PlaySound ") + (sound ? sound->name.c_str() : "null"));
    }
    void PlayMusic(Music* music) override
    {
        calls.push_back(std::string("PlayMusic ") + (music ? music->name.c_str() : "null"));
    }
    // The career flow's starts, each kept waiting.
    bool DeferLevelStart(const LevelRequest& request) override
    {
        const std::string what = std::to_string(request.index) + " " +
                                 std::to_string(request.kind == LevelKind::Career) + " " +
                                 std::to_string(request.kind == LevelKind::Menu);
        if (request.fromSave)
            calls.push_back("StartLevelFromSave " + what);
        else
            calls.push_back("StartLevel " + what + " " +
                            std::to_string(request.kind == LevelKind::GameEnd));
        return true;
    }

    // The quit reaches the application.
    void QuitWithCode(int code) override { app.QuitWithCode(code); }

    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }

    std::map<std::string, std::unique_ptr<Sound>> sounds;
    Music music0;
    TestFont videoFont{16, 10};
    TestFont captionFont{14, 7};
    std::unique_ptr<Bitmap> panel = MakeBitmap(1024, 90);
    std::vector<std::string> calls;

private:
    GameAppBase& app;
};

// A movie of 32 x 32 pixels (drawn 32 times enlarged to fill the width);
// frame k is a flat grey of luma 16 + 8k, so that the picture tells which
// frame was converted.
inline fixture::MovieSpec Movie(float seconds, int fps)
{
    fixture::MovieSpec recipe;
    recipe.width = 32;
    recipe.height = 32;
    recipe.fpsNumerator = uint32_t(fps);
    recipe.fpsDenominator = 1;
    recipe.frameCount = int(seconds * float(fps) + 0.5f);
    recipe.paint = [](int frame, fixture::MovieImage& image)
    { image.Fill(uint8_t(16 + (frame * 8) % 220), 128, 128); };
    return recipe;
}

// A temporary folder made the current one (the scenes open "Data/Video/..."
// relative to it), with the resource manager's root under it.
class SceneFolder
{
public:
    SceneFolder() : folder(temp.Folder())
    {
        std::filesystem::create_directories(folder / "Data" / "Video");
    }

    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::filesystem::create_directories((folder / name).parent_path());
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void WriteMovie(const std::string& name, const fixture::MovieSpec& recipe) const
    {
        WriteBytes(name, fixture::WriteMovie(recipe));
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

private:
    TempFolder temp;
    WorkingFolder inside{temp.Folder()};

public:
    const std::filesystem::path folder;
};

// The keys the scenes look up, with short texts; the skip caption is "SKIP".
inline void LoadSceneTexts()
{
    TextTable::Clear();
    TextTable::Add("Video.ClickToSkip", u"SKIP");
    TextTable::Add("VideoScene.01.HiTobin", u"Hi");
    TextTable::Add("VideoScene.02.GrowingLight", u"Light");
    LoadCommonTexts();
}

class VideoSceneFixture : public ::testing::Test
{
protected:
    VideoSceneFixture()
    {
        app.AdoptResources(std::make_unique<ResourceManager>());
        resources = app.GetResources();
        resources->rootFolder = String((folder.folder / "Data").string().c_str()) + "/";
        LoadSceneTexts();
        MakePlayer(String());
    }
    ~VideoSceneFixture() override
    {
        player.reset();
        TextTable::Clear();
    }

    // The player as the application makes it, with this trailer movie.
    void MakePlayer(const String& trailer)
    {
        player.reset();
        player = std::make_unique<VideoScenePlayer>(host, host.careerFlow, resources, &audio,
                                                    &app.device, trailer);
    }
    void Step(float dt) { app.Step(dt); }
    // Steps until the condition holds, for at most `limit` seconds; returns
    // the time it took, or -1.
    float StepUntil(const std::function<bool()>& condition, float dt = 0.01f, float limit = 60.0f)
    {
        float t = 0.0f;
        while (!condition())
        {
            if (t > limit)
                return -1.0f;
            Step(dt);
            t += dt;
        }
        return t;
    }
    bool Attached() const { return player->GetParent() != nullptr; }
    void PressKey(int key) { app.OnKeyDown(key); }

    // The application makes its own folder the current one: the scene
    // folder comes after it, and the log capture after the application's own.
    ScreenTestApp app;
    SceneFolder folder;
    LogCapture log;
    ResourceManager* resources = nullptr; // the application's
    FakeAudio audio;
    FakeHost host{app};
    std::unique_ptr<VideoScenePlayer> player;
};

} // namespace scenetest
