#pragma once
// The game's services and the career flow's stage for tests: a 1024 x 768
// widget manager without an application, common resources registered by
// name, and a log of what was asked ("sound <name>", "cursor <kind>",
// "StartLevel 3 1 0 0", "ShowGlobalMap 1 0", ...), in call order, that a test
// may share with its own doubles. The career flow, the player profiles, the
// loading progress and the game settings with their readouts are the real
// ones, over a loaded count the test sets and caches whose flush is logged.
#include "framework/audio/Sound.h"
#include "framework/core/Rect.h"
#include "framework/graphics/Bitmap.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/career/CareerFlow.h"
#include "game/app/career/CareerProgress.h"
#include "game/app/career/CareerStage.h"
#include "game/app/career/PlayerProfiles.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/GameSettings.h"
#include "game/app/common/LoadingProgress.h"
#include "game/level/LevelLinks.h"
#include "game/level/LevelLoading.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FakeGameServices : public GameServices, public CareerStage, public ProfileHost
{
public:
    using Log = std::vector<std::string>;

    FakeGameServices() : log(ownLog) { Start(); }
    explicit FakeGameServices(Log& log) : log(log) { Start(); }

    // The screen, the tree and the mouse.
    WidgetManager* GetWidgets() override { return &widgets; }
    int32_t GetScreenWidth() override { return 1024; }
    int32_t GetScreenHeight() override { return 768; }
    IntPoint GetCursorPosition(bool clamp) override
    {
        if (!clamp)
            return mouse;
        return IntPoint(std::clamp(mouse.x, 0, 1023), std::clamp(mouse.y, 0, 767));
    }
    void SetCursor(int kind) override
    {
        if (kind == cursor)
            return;
        cursor = kind;
        Add("cursor " + std::to_string(kind));
    }
    bool IsAppInactive() override { return inactive; }
    // ---- Enemies: the custom pointer last set.
    void SetCustomCursor(const Rect& part, const Vector2& hotspot, Material* image) override
    {
        customCursor = image;
        customCursorPart = part;
        customCursorHotspot = hotspot;
    }
    uint32_t GetMilliseconds() override { return milliseconds; }
    void AddInputListener(InputListener* listener, bool first) override
    {
        RemoveInputListener(listener);
        inputListeners.insert(first ? inputListeners.begin() : inputListeners.end(), listener);
    }
    void RemoveInputListener(InputListener* listener) override
    {
        inputListeners.erase(std::remove(inputListeners.begin(), inputListeners.end(), listener),
                             inputListeners.end());
    }
    void AddBorderDrawer(BorderDrawer* drawer) override { borderDrawers.push_back(drawer); }
    void RemoveBorderDrawer(BorderDrawer* drawer) override
    {
        borderDrawers.erase(std::remove(borderDrawers.begin(), borderDrawers.end(), drawer),
                            borderDrawers.end());
    }
    bool HasBorderDrawer(BorderDrawer* drawer) const
    {
        return std::find(borderDrawers.begin(), borderDrawers.end(), drawer) != borderDrawers.end();
    }

    // Common resources: what a test registered, else null. Every font name
    // gives `font` when one is set.
    Bitmap* GetImage(const String& name) override { return Find(images, name); }
    Font* GetFont(const String& name) override
    {
        Font* named = Find(fonts, name);
        return named != nullptr ? named : font;
    }
    Animation* GetAnimation(const String& name) override { return Find(animations, name); }
    Sound* GetSound(const String& name) override { return Find(sounds, name); }
    Music* GetMusic(const String& name) override { return Find(musics, name); }
    // Registered images by name; the group and every call are logged.
    Bitmap* LoadImage(const String& name, const String& group, bool optional) override
    {
        Add(std::string("LoadImage ") + name.c_str() + " " + group.c_str());
        Bitmap* image = Find(images, name);
        return image != nullptr || optional ? image : placeholder.get();
    }
    // ---- Decor: registered animations by name.
    Animation* GetDecorAnimation(const String& name) override { return Find(animations, name); }
    void ReleaseImage(Bitmap* image) override
    {
        if (image != nullptr)
            Add("ReleaseImage");
    }
    Bitmap* AddImage(const std::string& name, int width, int height)
    {
        auto bitmap = std::make_unique<Bitmap>();
        bitmap->width = width;
        bitmap->height = height;
        Bitmap* raw = bitmap.get();
        ownedImages.push_back(std::move(bitmap));
        images[name] = raw;
        return raw;
    }

    void PlaySound(const String& name) override { Add(std::string("sound ") + name.c_str()); }
    void PlaySound(Sound* sound) override
    {
        Add(std::string("sound ") + (sound != nullptr ? sound->GetName().c_str() : "(none)"));
    }
    void PlayMusic(Music* music) override
    {
        Add(std::string("music ") + (music != nullptr ? "on" : "(none)"));
        playingMusic = music;
    }
    void FadeOutMusic(float seconds) override
    {
        Add("music (none) fade " + std::to_string(seconds));
        playingMusic = nullptr;
    }
    SoundChannel* CreateSoundChannel(const String& name) override
    {
        Add(std::string("channel ") + name.c_str());
        return nullptr;
    }

    int GetMusicVolume() override { return musicVolume; }
    void SetMusicVolume(int volume) override
    {
        musicVolume = volume;
        Add("SetMusicVolume " + std::to_string(volume));
    }
    int GetSoundVolume() override { return soundVolume; }
    void SetSoundVolume(int volume) override
    {
        soundVolume = volume;
        Add("SetSoundVolume " + std::to_string(volume));
    }
    bool IsWindowed() override { return windowed; }
    void SetWindowMode(bool on) override
    {
        windowed = on;
        Add(std::string("SetWindowed ") + (on ? "1" : "0"));
    }

    // The career flow's stage. Every start is logged (one from a save
    // without `gameEnd`, which such a start never has) and, while
    // `startsWait`, waits as if the in-game resources were still loading, so
    // that no level file is needed. The rest is logged as asked; a save
    // restores when `savesRestore`.
    PlayerProfiles* GetLoadedProfiles() override { return &playerProfiles; }
    bool DeferLevelStart(const LevelRequest& request) override
    {
        if (request.fromSave)
            Add("StartLevelFromSave " + Numbers({request.index, request.kind == LevelKind::Career,
                                                 request.kind == LevelKind::Menu}));
        else
            Add("StartLevel " +
                Numbers({request.index, request.kind == LevelKind::Career,
                         request.kind == LevelKind::Menu, request.kind == LevelKind::GameEnd}));
        return startsWait;
    }
    bool HasRunningLevel() override { return levelRunning; }
    bool IsLevelWon() override { return levelWon; }
    void MakeLevel(const LevelStart& start, bool gameEnd) override
    {
        Add(std::string("MakeLevel ") + start.name.c_str() + (gameEnd ? " end" : ""));
    }
    bool RestoreLevel(const LevelStart& start, const String& path) override
    {
        Add(std::string("RestoreLevel ") + start.name.c_str() + " " + path.c_str());
        return savesRestore;
    }
    void WriteLevelSave(const String& path) override
    {
        Add(std::string("WriteLevelSave ") + path.c_str());
    }
    void ReleaseLevel() override { Add("ReleaseLevel"); }
    CompletedLevel GetCompletedLevel() override { return CompletedLevel(); }
    void WriteLevelStats(const char* event) override { Add(std::string("stats ") + event); }
    void SavePlayerProfiles() override { Add("SavePlayerProfiles"); }
    void ShowGlobalMap(bool enterAtCurrentLevel, bool newLevelUnlocked) override
    {
        Add("ShowGlobalMap " + Numbers({enterAtCurrentLevel, newLevelUnlocked}));
    }
    void ShowMainMenu() override { Add("ShowMainMenu"); }
    void QuitWithCode(int code) override { Add("QuitWithCode " + std::to_string(code)); }

    // The application in each role a level knows it in; the award popup's
    // hosts stay null.
    LevelLinks Links()
    {
        return {.services = *this,
                .career = careerFlow,
                .profiles = playerProfiles,
                .loading = loading,
                .settings = settings,
                .panelCover = [this] { return levelPanelCoverAlpha; }};
    }

    // Moves the mouse as the window would, and lets the manager see it.
    void MoveMouse(int x, int y)
    {
        mouse = IntPoint(x, y);
        widgets.OnMouseMove(x, y);
        widgets.Update(0.01f);
    }
    void Click(int x, int y)
    {
        widgets.OnMouseDown(x, y, 1);
        widgets.OnMouseUp(x, y, 1);
    }
    // The log entries that contain `word`.
    Log Only(const std::string& word) const
    {
        Log out;
        for (const std::string& entry : log)
            if (entry.find(word) != std::string::npos)
                out.push_back(entry);
        return out;
    }

    Log ownLog;
    Log& log;
    WidgetManager widgets{nullptr};
    IntPoint mouse;
    int cursor = 0;
    // ---- Enemies
    Material* customCursor = nullptr;
    Rect customCursorPart;
    Vector2 customCursorHotspot;
    bool inactive = false;
    // The real game speed, developer switches and readouts, as the application
    // keeps them; the readouts read 60 pictures a second and 3 MB of textures.
    GameSettings settings;
    uint32_t milliseconds = 0;
    std::vector<InputListener*> inputListeners;
    std::vector<BorderDrawer*> borderDrawers;
    std::map<std::string, Bitmap*> images;
    std::map<std::string, Font*> fonts;
    std::map<std::string, Animation*> animations;
    std::map<std::string, Sound*> sounds;
    std::map<std::string, Music*> musics;
    Font* font = nullptr;
    std::unique_ptr<Bitmap> placeholder = std::make_unique<Bitmap>();
    Music* playingMusic = nullptr;
    int musicVolume = 100;
    int soundVolume = 100;
    bool windowed = false;
    bool levelRunning = false;
    bool levelWon = false;
    bool startsWait = true;
    bool savesRestore = false;

    // The real loading progress: the loading thread has ended with every
    // phase in; its count is `resourcesLoadedCount` and its flush of the
    // devices' caches is logged ("FlushCaches").
    uint32_t resourcesLoadedCount = 0;
    LoadingProgress loading{
        LoadingProgress::Machine{.loadedCount = [this] { return resourcesLoadedCount; },
                                 .flushCaches = [this] { Add("FlushCaches"); }}};

    // The real player profiles, kept in no folder (a test saves nothing),
    // without a current player until Profile() makes one.
    ProfileLevelNames profileLevelNames;
    PlayerProfiles playerProfiles{"", profileLevelNames, TrophyNeedTable, careerFlow, *this};
    // The real career flow on this stage.
    CareerFlow careerFlow{*this, loading, profileLevelNames};
    // ProfileHost: the window exists; nothing on a world map to reset.
    bool IsInitialized() override { return true; }
    void ResetShownScore() override {}
    void ResetMapProgress() override {}
    // The current player ("Tester"), made current on first use. Making a
    // player current applies its volumes and window mode, which are the ones
    // it was made with: those requests are left out of the log.
    PlayerProfile& Profile()
    {
        if (PlayerProfile* current = playerProfiles.GetCurrentProfile())
            return *current;
        bool created = false;
        PlayerProfile* made = playerProfiles.FindOrCreateProfile(u"Tester", created);
        const size_t logged = log.size();
        playerProfiles.SetCurrentProfile(made);
        log.resize(logged);
        return *made;
    }

    // ---- Side pictures: how far the world map's panel covers a level made
    // with Links() (-1: the panel is not on the screen).
    int levelPanelCoverAlpha = -1;

private:
    template <typename T>
    static T* Find(const std::map<std::string, T*>& table, const String& name)
    {
        auto it = table.find(name.c_str());
        return it == table.end() ? nullptr : it->second;
    }
    static std::string Numbers(std::initializer_list<int> values)
    {
        std::string out;
        for (int v : values)
            out += (out.empty() ? "" : " ") + std::to_string(v);
        return out;
    }
    void Add(const std::string& entry) { log.push_back(entry); }
    void Start()
    {
        loading.SetLoadingThreadEnded(true);
        loading.SetInGameResources(true);
        settings.SetReadouts(
            {.fps = [] { return 60.0f; }, .textureBytes = [] { return uint32_t(3u << 20); }});
        widgets.SetRect(Rect(0, 0, 1024, 768));
        // The mouse starts far from anything a test places.
        MoveMouse(1000, 700);
    }

    std::vector<std::unique_ptr<Bitmap>> ownedImages;
};
