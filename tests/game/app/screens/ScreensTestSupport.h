#pragma once
// Doubles for the screens' tests: a host that records what the screens ask of
// the application, a fade that the test finishes by hand, the menu's dialogs
// and a painter that records every draw (text widths are 10 pixels a unit).
#include "framework/core/Array.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Font.h"
#include "framework/gui/ButtonListener.h"
#include "framework/gui/FadeListener.h"
#include "framework/gui/WidgetManager.h"
#include "framework/text/TextTable.h"
#include "game/app/screens/LoadingScreen.h"
#include "game/app/screens/MainMenuScreen.h"
#include "game/app/screens/ScreensHost.h"
#include "game/app/career/VersionSettings.h"
#include "game/app/screens/WaitingScreen.h"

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

struct FakeFader : ScreenFader
{
    struct Start
    {
        int32_t direction;
        Color color;
        float seconds;
        int32_t id;
        bool remove;
    };

    explicit FakeFader(FadeListener* listener) : listener(listener) {}
    void FadeIn(Color color, float seconds, int32_t id, bool remove) override
    {
        starts.push_back({1, color, seconds, id, remove});
        running = true;
    }
    void FadeOut(Color color, float seconds, int32_t id, bool remove) override
    {
        starts.push_back({2, color, seconds, id, remove});
        running = true;
    }
    bool IsRunning() const override { return running; }
    // The fade's end as a removing fade reports it: out of the tree first.
    void Finish()
    {
        running = false;
        const Start& last = starts.back();
        listener->OnFadeFinished(last.direction, last.id);
    }

    FadeListener* listener;
    std::vector<Start> starts;
    bool running = false;
};

struct FakeDialogs : MainMenuDialogs
{
    explicit FakeDialogs(std::vector<std::string>& log) : log(log) {}
    void ShowOptions() override { log.push_back("options"); }
    void ShowProfiles() override { log.push_back("profiles"); }
    bool IsNameDialogShown() const override { return nameShown; }
    void AskForName(const WString& proposed) override
    {
        log.push_back("ask name " + Narrow(proposed) + " preselected");
        input = proposed;
        preselected = true;
        nameShown = true;
    }
    WString GetEnteredName() const override { return input; }
    void CloseNameDialog() override
    {
        log.push_back("close name");
        nameShown = false;
    }
    void ShowQuitQuestion(const WString& text) override
    {
        log.push_back("quit question " + Narrow(text));
    }
    void CloseQuitQuestion() override { log.push_back("close quit"); }
    // Typing into a preselected proposal replaces it.
    void Type(const WString& text)
    {
        if (preselected)
            input.clear();
        preselected = false;
        input += text;
    }

    std::vector<std::string>& log;
    bool nameShown = false;
    bool preselected = false;
    WString input;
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
    RecordingPainter() { SetScreenPainter(this); }
    ~RecordingPainter() override { SetScreenPainter(nullptr); }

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

struct FakeHost : ScreensHost
{
    FakeHost() : widgets(nullptr) {}

    int32_t GetLogicalWidth() override { return 1024; }
    int32_t GetLogicalHeight() override { return 768; }
    WidgetManager* GetWidgets() override { return &widgets; }
    Array<SplashImage>& GetSplashImages() override { return settings.splashImages; }
    int32_t GetNumCommonResources() override { return settings.numCommonResoures; }
    int32_t GetNumTotalResources() override { return settings.numTotalResources; }
    bool IsCheatsEnabled() override { return settings.cheatsEnabled; }
    bool IsMemoryEfficientLoading() override { return settings.memoryEfficientLoading; }
    bool IsExitButtonShown() override { return settings.showExitButton; }
    uint32_t GetLoadedCount() override { return loadedCount; }
    Bitmap* GetLoadingLogo() override { return logo; }
    Font* GetCommonFont() override { return font; }
    Bitmap* GetProgressBar() override { return bar; }
    Bitmap* GetMainMenuImage(int slot) override
    {
        auto it = menuImages.find(slot);
        return it != menuImages.end() ? it->second : nullptr;
    }
    Bitmap* LoadSplashImage(const String& name) override
    {
        log.push_back("load splash " + std::string(name.c_str()));
        Bitmap* b = MakeBitmap(bitmaps, 1024, 768);
        splashes[b] = name.c_str();
        return b;
    }
    void ReleaseSplashImage(Bitmap* bitmap) override
    {
        log.push_back("release splash " + splashes[bitmap]);
    }
    void AddBorderDrawer(BorderDrawer* drawer) override { borderDrawers.push_back(drawer); }
    void RemoveBorderDrawer(BorderDrawer* drawer) override { std::erase(borderDrawers, drawer); }
    std::unique_ptr<ScreenFader> MakeFade(FadeListener* listener) override
    {
        auto fader = std::make_unique<FakeFader>(listener);
        faders[listener] = fader.get();
        return fader;
    }
    std::unique_ptr<MainMenuDialogs> MakeMainMenuDialogs(ButtonListener*) override
    {
        auto d = std::make_unique<FakeDialogs>(log);
        dialogs = d.get();
        return d;
    }
    void PlayCommonMusic(const String& name) override
    {
        log.push_back("music " + std::string(name.c_str()));
    }
    void PlayCommonSound(const String& name) override
    {
        log.push_back("sound " + std::string(name.c_str()));
    }
    Vector2 GetCursorPosition() override { return cursor; }
    void QuitWithCode(int code) override { log.push_back("quit " + std::to_string(code)); }
    bool IsLoaderFinished() override { return loaderFinished; }
    bool IsInGameResourcesLoaded() override { return inGameLoaded; }
    void LoadMainMenuResources() override { log.push_back("load main menu resources"); }
    void UnloadMainMenuResources() override { log.push_back("unload main menu resources"); }
    void LoadInGameResources() override
    {
        log.push_back("load in-game resources");
        inGameLoaded = true;
    }
    bool HasCurrentProfile() override { return !profileName.IsEmpty(); }
    WString GetCurrentProfileName() override { return profileName; }
    int32_t GetCareerLevelsCompleted() override { return levelsCompleted; }
    void UseProfile(const WString& name) override
    {
        log.push_back("use profile " + Narrow(name));
        profileName = name;
    }
    int32_t GetLevelOption() override { return levelOption; }
    void StartLevel(int32_t index, bool career, bool isMenu, bool isEnd) override
    {
        log.push_back("start level " + std::to_string(index) + (career ? " career" : "") +
                      (isMenu ? " menu" : "") + (isEnd ? " end" : ""));
    }
    void StartLevelFromSave(int32_t index, bool career, bool isMenu) override
    {
        log.push_back("start from save " + std::to_string(index) + (career ? " career" : "") +
                      (isMenu ? " menu" : ""));
        levelShown = true;
        // A level adds itself to the tree after whatever is there.
        if (levelWidget.GetParent() == nullptr)
            widgets.AddChild(&levelWidget);
    }
    void SaveAndReleaseLevel() override
    {
        log.push_back("save and release level");
        levelShown = false;
        if (levelWidget.GetParent() != nullptr)
            levelWidget.GetParent()->RemoveChild(&levelWidget);
    }
    bool IsLevelShown() override { return levelShown; }
    bool SaveExists(bool sandbox, int32_t index, bool isMenu) override
    {
        return !sandbox && index == 0 && !isMenu && firstLevelSaved;
    }
    void PlayVideoScene(int32_t scene) override
    {
        log.push_back("video scene " + std::to_string(scene));
    }
    void ShowGlobalMap(bool a, bool b) override
    {
        log.push_back(std::string("world map ") + (a ? "1" : "0") + (b ? "1" : "0"));
    }
    MainMenuScreen* GetMainMenuScreen() override { return mainMenu; }
    WaitingScreen* GetWaitingScreen() override { return waiting.get(); }
    void AdoptWaitingScreen(WaitingScreen* screen) override
    {
        log.push_back("adopt waiting screen");
        waiting.reset(screen);
    }

    void LoadAssets()
    {
        logo = MakeBitmap(bitmaps, 300, 200);
        bar = MakeBitmap(bitmaps, 512, 128);
        font = &theFont;
    }
    FakeFader* FaderOf(FadeListener* listener) { return faders[listener]; }
    bool Logged(const std::string& line) const
    {
        for (const std::string& l : log)
            if (l == line)
                return true;
        return false;
    }

    // Declared first so that it outlives the screens below, which leave it
    // when they are deleted.
    WidgetManager widgets;
    // Stands for the running level in the tree.
    Widget levelWidget;
    VersionSettings settings;
    std::vector<std::unique_ptr<Bitmap>> bitmaps;
    std::map<Bitmap*, std::string> splashes;
    std::map<int, Bitmap*> menuImages;
    std::map<FadeListener*, FakeFader*> faders;
    std::vector<BorderDrawer*> borderDrawers;
    std::vector<std::string> log;
    FakeDialogs* dialogs = nullptr;
    Font theFont;
    Bitmap* logo = nullptr;
    Bitmap* bar = nullptr;
    Font* font = nullptr;
    uint32_t loadedCount = 0;
    Vector2 cursor;
    bool loaderFinished = false;
    bool inGameLoaded = false;
    WString profileName;
    int32_t levelsCompleted = 0;
    int32_t levelOption = -1;
    bool levelShown = false;
    bool firstLevelSaved = false;
    MainMenuScreen* mainMenu = nullptr;
    std::unique_ptr<WaitingScreen> waiting;
};

} // namespace screens_test
