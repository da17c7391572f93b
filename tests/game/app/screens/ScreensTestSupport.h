#pragma once
// Doubles for the screens' tests: the game's services and a host that record
// what the screens ask of the application, a watch over each screen's fade
// that the test can also finish, and a painter that records every draw (text
// widths are 10 pixels a unit).
#include "framework/audio/Music.h"
#include "framework/core/Array.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Font.h"
#include "framework/gui/ButtonListener.h"
#include "framework/gui/FadeListener.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/career/VersionSettings.h"
#include "game/app/screens/LoadingScreen.h"
#include "game/app/screens/MainMenuScreen.h"
#include "game/app/screens/ScreensHost.h"
#include "game/app/screens/WaitingScreen.h"
#include "game/decor/ScreenFade.h"
#include "tests/game/support/LevelsListScope.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace screens_test
{

inline std::string Narrow(const WString& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(static_cast<char>(c));
    return out;
}

// A screen's fade as the tests see it: every start, seen by polling after
// each step of a test. A start is a fade that joined the tree or changed its
// direction, id or clock; after each sighting the clock is nudged on by a
// microsecond so that a restart in place is seen too.
struct FadeWatch
{
    struct Start
    {
        int32_t direction;
        Color color;
        float seconds;
        int32_t id;
        bool remove;
    };

    explicit FadeWatch(ScreenFade& fade) : fade(fade) {}
    void Poll()
    {
        const bool running = fade.IsRunning();
        if (running && (!wasRunning || fade.GetDirection() != direction || fade.GetId() != id ||
                        fade.GetElapsed() < elapsed))
        {
            starts.push_back({fade.GetDirection(), fade.GetColor(), fade.GetDuration(),
                              fade.GetId(), fade.GetRemoveWhenFinished()});
            if (fade.GetElapsed() == 0.0f && fade.GetDuration() > 1e-3f)
                fade.OnUpdate(1e-6f);
        }
        wasRunning = running;
        direction = fade.GetDirection();
        id = fade.GetId();
        elapsed = fade.GetElapsed();
    }
    // Runs the fade to its end: the last frame, then the frame that reports it.
    void Finish()
    {
        Poll();
        fade.OnUpdate(fade.GetDuration() + 1.0f);
        fade.OnUpdate(0.01f);
        Poll();
    }

    ScreenFade& fade;
    std::vector<Start> starts;
    bool wasRunning = false;
    int32_t direction = 0;
    int32_t id = 0;
    float elapsed = 0.0f;
};

struct Draw
{
    std::string op; // fill, image, colored, part, push, pop, rotate, text, textrect
    Material* image = nullptr;
    Rect source;
    Rect destination; // position in x, y for whole images and text
    Color color = Color::Black(0);
    std::string text;
    float degrees = 0.0f;
};

inline Draw Op(const char* op)
{
    Draw d;
    d.op = op;
    return d;
}

struct RecordingPainter : ScreenPainter
{
    void FillRect(Canvas*, const Rect& rect, Color color) override
    {
        Draw d;
        d.op = "fill";
        d.destination = rect;
        d.color = color;
        draws.push_back(d);
    }
    void DrawImage(Canvas*, Material* image, float x, float y) override
    {
        Draw d;
        d.op = "image";
        d.image = image;
        d.destination = Rect(x, y, 0, 0);
        draws.push_back(d);
    }
    void DrawImageColored(Canvas*, Material* image, Color color, float x, float y) override
    {
        Draw d;
        d.op = "colored";
        d.image = image;
        d.color = color;
        d.destination = Rect(x, y, 0, 0);
        draws.push_back(d);
    }
    void DrawImagePart(Canvas*, const Rect& source, Material* image,
                       const Rect& destination) override
    {
        Draw d;
        d.op = "part";
        d.image = image;
        d.source = source;
        d.destination = destination;
        draws.push_back(d);
    }
    void PushState(Canvas*) override { draws.push_back(Op("push")); }
    void PopState(Canvas*) override { draws.push_back(Op("pop")); }
    void RotateAround(Canvas*, float degrees, float x, float y) override
    {
        Draw d;
        d.op = "rotate";
        d.degrees = degrees;
        d.destination = Rect(x, y, 0, 0);
        draws.push_back(d);
    }
    int GetTextWidth(Font* font, const WString& text) override
    {
        return font != nullptr ? 10 * text.GetLength() : 0;
    }
    void DrawText(Font*, Canvas*, const WString& text, float x, float y, Color color) override
    {
        Draw d;
        d.op = "text";
        d.text = Narrow(text);
        d.destination = Rect(x, y, 0, 0);
        d.color = color;
        draws.push_back(d);
    }
    void DrawTextInRect(Font*, Canvas*, const WString& text, const Rect& box, Color color,
                        int flags, float) override
    {
        Draw d;
        d.op = "textrect";
        d.text = Narrow(text);
        d.destination = box;
        d.color = color;
        d.degrees = static_cast<float>(flags);
        draws.push_back(d);
    }

    std::vector<Draw> Of(const std::string& op) const
    {
        std::vector<Draw> out;
        for (const Draw& d : draws)
            if (d.op == op)
                out.push_back(d);
        return out;
    }
    const Draw* FindImage(const Material* image) const
    {
        for (const Draw& d : draws)
            if ((d.op == "image" || d.op == "colored") && d.image == image)
                return &d;
        return nullptr;
    }

    std::vector<Draw> draws;
};

inline Bitmap* MakeBitmap(std::vector<std::unique_ptr<Bitmap>>& store, int w, int h)
{
    store.push_back(std::make_unique<Bitmap>());
    store.back()->width = w;
    store.back()->height = h;
    return store.back().get();
}

// The game's services, the screens' host and the profiles' host in one,
// recording in one log what the screens ask of the application; the players
// are real profiles in a temporary folder.
struct FakeHost : FakeGameServices, ScreensHost
{
    FakeHost() : profiles(String(folder.Root().c_str()), levels, table, careerFlow, *this)
    {
        // The screens start while the loading thread still runs.
        loading.SetLoadingThreadEnded(false);
        loading.SetInGameResources(false);
        musics["Sounds/MusicMainMenu"] = &menuMusic;
        // Printable ASCII, 8 x 12 pixels each, so that names can be typed.
        fontImage.width = 64;
        fontImage.height = 64;
        theFont.height = 12;
        theFont.defaultImage = &fontImage;
        FontLayer layer;
        layer.image = &fontImage;
        theFont.layers.Add(layer);
        theFont.pages[0] = std::make_unique<int32_t[]>(Font::kPageSize);
        for (int c = 0; c < Font::kPageSize; ++c)
            theFont.pages[0][c] = -1;
        for (int c = 32; c < 127; ++c)
        {
            theFont.pages[0][c] = static_cast<int32_t>(theFont.glyphs.size());
            FontGlyph glyph;
            glyph.rect = Rect(0, 0, 8, 12);
            glyph.advance = 8;
            theFont.glyphs.push_back(glyph);
        }
    }
    // GameServices, recording in the screens' own words.
    Bitmap* LoadImage(const String& name, const String& group, bool optional) override
    {
        (void)optional;
        if (group == String("SPLASH"))
            log.push_back("load splash " + std::string(name.c_str()));
        Bitmap* b = MakeBitmap(bitmaps, 1024, 768);
        splashes[b] = name.c_str();
        return b;
    }
    void ReleaseImage(Bitmap* bitmap) override
    {
        log.push_back("release splash " + splashes[bitmap]);
    }
    void PlayMusic(Music* music) override
    {
        log.push_back(std::string("music ") +
                      (music == &menuMusic ? "Sounds/MusicMainMenu" : "(other)"));
    }
    // The career flow's stage, in the screens' words: every start is kept
    // waiting; one from a save stands for the level that comes.
    void QuitWithCode(int code) override { log.push_back("quit " + std::to_string(code)); }
    bool DeferLevelStart(const LevelRequest& request) override
    {
        const std::string what = std::to_string(request.index) +
                                 (request.kind == LevelKind::Career ? " career" : "") +
                                 (request.kind == LevelKind::Menu ? " menu" : "");
        if (!request.fromSave)
        {
            log.push_back("start level " + what +
                          (request.kind == LevelKind::GameEnd ? " end" : ""));
            return true;
        }
        log.push_back("start from save " + what);
        levelRunning = true;
        // A level adds itself to the tree after whatever is there.
        if (levelWidget.GetParent() == nullptr)
            widgets.AddChild(&levelWidget);
        return true;
    }
    PlayerProfiles* GetLoadedProfiles() override { return &profiles; }
    void WriteLevelSave(const String& path) override
    {
        log.push_back("save level " + std::string(path.c_str()).substr(folder.Root().size()));
    }
    void SavePlayerProfiles() override { log.push_back("save profiles"); }
    void ReleaseLevel() override
    {
        log.push_back("release level");
        levelRunning = false;
        if (levelWidget.GetParent() != nullptr)
            levelWidget.GetParent()->RemoveChild(&levelWidget);
    }
    void ShowGlobalMap(bool a, bool b) override
    {
        log.push_back(std::string("world map ") + (a ? "1" : "0") + (b ? "1" : "0"));
    }
    // The current player's save of the first career level exists (the
    // career list then has that level).
    void SaveFirstLevel()
    {
        firstLevel = std::make_unique<LevelsListScope>(std::initializer_list<const char*>{"first"});
        const String path = careerFlow.GetSavePath(false, 0, false);
        ASSERT_FALSE(path.IsEmpty());
        folder.Write(std::string(path.c_str()).substr(folder.Root().size()), "saved");
    }
    // The profiles apply a player's settings quietly here.
    void SetMusicVolume(int volume) override { musicVolume = volume; }
    void SetSoundVolume(int volume) override { soundVolume = volume; }
    void SetWindowMode(bool on) override { windowed = on; }

    // ScreensHost.
    Array<SplashImage>& GetSplashImages() override { return settings.splashImages; }
    int32_t GetNumCommonResources() override { return settings.numCommonResoures; }
    bool IsCheatsEnabled() override { return settings.cheatsEnabled; }
    bool IsExitButtonShown() override { return settings.showExitButton; }
    bool IsLatinLettersOnlyInProfileName() override
    {
        return settings.latinLettersOnlyInProfileName;
    }
    void LoadInGamePhase() override
    {
        log.push_back("load in-game resources");
        loading.SetInGameResources(true);
    }
    void LoadMainMenuPhase() override { log.push_back("load main menu resources"); }
    void ReleaseMainMenuPhase() override { log.push_back("unload main menu resources"); }
    Bitmap* GetLoadingLogo() override { return logo; }
    Bitmap* GetMainMenuImage(int slot) override
    {
        auto it = menuImages.find(slot);
        return it != menuImages.end() ? it->second : nullptr;
    }
    int32_t GetLevelOption() override { return levelOption; }
    void PlayVideoScene(int32_t scene) override
    {
        log.push_back("video scene " + std::to_string(scene));
    }
    MainMenuScreen* GetMainMenuScreen() override { return mainMenu; }
    WaitingScreen* GetWaitingScreen() override { return waiting.get(); }
    void AdoptWaitingScreen(WaitingScreen* screen) override
    {
        log.push_back("adopt waiting screen");
        waiting.reset(screen);
    }

    // ProfileHost: every switch of the current player is logged with its name.
    bool IsInitialized() override { return true; }
    void ResetShownScore() override
    {
        if (quietProfiles)
            return;
        const PlayerProfile* current = profiles.GetCurrentProfile();
        log.push_back("use profile " + (current != nullptr ? Narrow(current->name) : ""));
    }
    void ResetMapProgress() override {}

    // The current player, made or renamed without a log line; an empty name
    // leaves no player.
    void SetProfileName(const WString& name)
    {
        quietProfiles = true;
        if (name.IsEmpty())
            profiles.SetCurrentProfile(nullptr);
        else if (profiles.GetCurrentProfile() != nullptr)
            profiles.GetCurrentProfile()->name = name;
        else
        {
            bool created = false;
            profiles.SetCurrentProfile(profiles.FindOrCreateProfile(name, created));
        }
        quietProfiles = false;
    }
    PlayerProfile* Profile() { return profiles.GetCurrentProfile(); }

    void LoadAssets()
    {
        logo = MakeBitmap(bitmaps, 300, 200);
        bar = AddImage(kProgressBarImageName, 512, 128);
        font = &theFont;
    }
    // The fade of a screen, watched from its first request on.
    FadeWatch& FadeOf(ScreenFade& fade)
    {
        auto it = fades.find(&fade);
        if (it == fades.end())
            it = fades.emplace(&fade, std::make_unique<FadeWatch>(fade)).first;
        it->second->Poll();
        return *it->second;
    }
    template <typename Screen>
    FadeWatch& FaderOf(Screen* screen)
    {
        return FadeOf(screen->GetFade());
    }
    void PollFades()
    {
        for (auto& [fade, watch] : fades)
            watch->Poll();
    }
    bool Logged(const std::string& line) const
    {
        for (const std::string& l : log)
            if (l == line)
                return true;
        return false;
    }
    // The tree's children without the fades, which cover everything while
    // they run.
    std::vector<Widget*> Screens() const
    {
        std::vector<Widget*> out;
        for (Widget* child : widgets.GetChildren())
            if (dynamic_cast<ScreenFade*>(child) == nullptr)
                out.push_back(child);
        return out;
    }

    TempFolder folder;
    ProfileLevelNames levels;
    Array<int> table;
    PlayerProfiles profiles;
    bool quietProfiles = false;
    // Stands for the running level in the tree.
    Widget levelWidget;
    VersionSettings settings;
    RecordingPainter painter;
    Music menuMusic;
    std::vector<std::unique_ptr<Bitmap>> bitmaps;
    std::map<Bitmap*, std::string> splashes;
    std::map<int, Bitmap*> menuImages;
    std::map<ScreenFade*, std::unique_ptr<FadeWatch>> fades;
    Bitmap fontImage;
    Font theFont;
    Bitmap* logo = nullptr;
    Bitmap* bar = nullptr;
    int32_t levelOption = -1;
    std::unique_ptr<LevelsListScope> firstLevel;
    MainMenuScreen* mainMenu = nullptr;
    std::unique_ptr<WaitingScreen> waiting;
};

} // namespace screens_test
