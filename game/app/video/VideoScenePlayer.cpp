/*
 * Plays the intro as a chain of scenes, or the trailer alone, each scene being a list of timed
 * events run by one clock. PlayScene builds and prepares the events and fades in; OnUpdate starts,
 * stops and updates them until the movie, the first event, has stopped, then fades out. The end of
 * the fade-out leads through OnSceneFinished to the next scene, to the first career level or,
 * after the trailer, to quitting. The event list owns the events, while the list of visual ones
 * only points to them.
 */
#include "game/app/video/VideoScenePlayer.h"

#include "framework/app/KeyCodes.h"
#include "framework/core/Color.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/gui/WidgetManager.h"
#include "game/app/career/CareerFlow.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/common/GameServices.h"
#include "game/app/video/LoopSoundEvent.h"
#include "game/app/video/MusicEvent.h"
#include "game/app/video/OneShotSoundEvent.h"
#include "game/app/video/SubtitleEvent.h"
#include "game/app/video/VideoEvent.h"
#include "game/app/widgets/ImageButton.h"
#include "game/decor/ScreenFade.h"

namespace
{

constexpr float kOpenEnded = -1.0f;
// Open-ended events end this long after the movie, with the fade-out.
constexpr float kTailSeconds = 0.5f;

} // namespace

VideoScenePlayer::VideoScenePlayer(GameServices& services, CareerFlow& career,
                                   ResourceManager* resources, AudioInterface* audio,
                                   GraphicsInterface* graphics, const String& trailerPath)
    : services(services), career(career), resources(resources), audio(audio), graphics(graphics),
      trailerPath(trailerPath), fade(std::make_unique<ScreenFade>(services, this)),
      skipButton(std::make_unique<ImageButton>(services, 0, this))
{
    SetRect(0.0f, 0.0f, static_cast<float>(services.GetScreenWidth()),
            static_cast<float>(services.GetScreenHeight()));
}

VideoScenePlayer::~VideoScenePlayer()
{
    // Detached here, while OnHide is still this class's, so the skip button
    // leaves with it.
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
    DeleteEvents();
}

void VideoScenePlayer::PlayScene(int32_t scene)
{
    WidgetManager* widgets = services.GetWidgets();
    if (GetParent() == nullptr && widgets != nullptr)
        widgets->AddChild(this);
    // A scene asked for while another one still plays (the trailer when the
    // window is closed during the intro) replaces it; its events would
    // otherwise stay in front of the new movie.
    DeleteEvents();
    sceneIndex = scene;
    clock = 0.0f;
    ending = false;
    BuildScene(scene);
    for (SceneEvent* event : events)
    {
        // Keeps the order of the events, so the movie is the first visual event too, as OnDraw
        // expects. The cast relies on IsVisual being true only for classes derived from
        // VisualSceneEvent.
        if (event->IsVisual())
            visualEvents.Add(static_cast<VisualSceneEvent*>(event));
        event->Prepare();
    }
    if (events.IsEmpty())
    {
        // A scene without events is over at once. OnSceneFinished may already have started the
        // next one or left, so the fade-in below must not follow.
        OnSceneFinished();
        return;
    }
    fade->FadeIn(Color::Black(255), kFadeSeconds, 0, true);
}

// The movie must be added first in a scene, because OnUpdate and OnDraw treat index 0 as the
// movie.
void VideoScenePlayer::BuildScene(int32_t scene)
{
    // Each event keeps its own copy of this struct, so it may be a local.
    SceneEventServices sceneServices;
    sceneServices.game = &services;
    sceneServices.resources = resources;
    sceneServices.audio = audio;
    sceneServices.graphics = graphics;
    sceneServices.screenWidth = GetWidth();
    sceneServices.screenHeight = GetHeight();

    auto video = [&](const String& file, float start, float end)
    { events.Add(new VideoEvent(sceneServices, file, start, end)); };
    auto subtitle = [&](const char* key, float start, float end)
    { events.Add(new SubtitleEvent(sceneServices, start, end, key)); };
    auto once = [&](const char* file, float time)
    { events.Add(new OneShotSoundEvent(sceneServices, String(file), time)); };
    auto onceLoaded = [&](const char* name, float time)
    { events.Add(new OneShotSoundEvent(sceneServices, services.GetSound(name), time)); };
    auto loop = [&](const char* file, float start, float end)
    {
        auto* event = new LoopSoundEvent(sceneServices, String(file), start, end);
        events.Add(event);
        return event;
    };
    auto loopLoaded = [&](const char* name, float start, float end)
    { events.Add(new LoopSoundEvent(sceneServices, services.GetSound(name), start, end)); };
    auto musicLoaded = [&](const char* name, float start, float end)
    { events.Add(new MusicEvent(sceneServices, services.GetMusic(name), start, end)); };

    switch (scene)
    {
    case 0:
        video("Data/Video/Scene1.ogv", 0.0f, 12.8f);
        // No other scene adds music, so this piece goes on through those that follow.
        musicLoaded("Sounds/Music0", 0.0f, kOpenEnded);
        subtitle("VideoScene.01.HiTobin", 3.5f, 12.5f);
        loop("Sounds/scenes/park", 0.0f, kOpenEnded);
        break;
    case 1:
        video("Data/Video/Scene1.5.ogv", 0.0f, kOpenEnded);
        subtitle("VideoScene.01.5.UnforgettableAdventure", 0.5f, 8.0f);
        loop("Sounds/scenes/park", 0.0f, kOpenEnded);
        break;
    case 2:
        video("Data/Video/Scene2.ogv", 0.0f, kOpenEnded);
        subtitle("VideoScene.02.GrowingLight", 0.5f, 6.0f);
        subtitle("VideoScene.02.BlindingFlash", 6.0f, 10.0f);
        onceLoaded("Sounds/HOShowBuilding", 7.5f);
        loop("Sounds/scenes/wagonroll", 0.0f, 9.0f);
        break;
    case 3:
        video("Data/Video/Scene3.ogv", 0.0f, kOpenEnded);
        once("Sounds/scenes/fall_scream", 4.5f);
        once("Sounds/scenes/fall_boom", 7.5f);
        loop("Sounds/scenes/fall_waterfall", 0.0f, kOpenEnded);
        break;
    case 4:
        video("Data/Video/Scene4.ogv", 0.0f, kOpenEnded);
        once("Sounds/scenes/bush_leaves", 0.3f);
        once("Sounds/scenes/bush_leaves", 1.5f);
        once("Sounds/scenes/bush_wonder", 3.0f);
        loopLoaded("Sounds/BackgroundForest", 0.0f, kOpenEnded);
        break;
    case 5:
        video("Data/Video/Scene5.ogv", 0.0f, kOpenEnded);
        subtitle("VideoScene.05.WhereIAm", 0.5f, 7.0f);
        loop("Sounds/scenes/fall_waterfall", 0.0f, kOpenEnded);
        break;
    case 6:
        video("Data/Video/Scene6.ogv", 0.0f, kOpenEnded);
        // Each line ends when the next begins: at 18.0 one pass of OnUpdate stops the first and
        // then starts the second, so they are not drawn together.
        subtitle("VideoScene.06.WhatHappened", 13.0f, 18.0f);
        subtitle("VideoScene.06.LegendSays", 18.0f, 23.0f);
        subtitle("VideoScene.06.WhatLegend", 23.0f, 28.0f);
        subtitle("VideoScene.06.GreatShaman", 28.0f, 33.0f);
        subtitle("VideoScene.06.MonsoonSeason", 33.0f, 41.0f);
        loopLoaded("Sounds/BackgroundSea", 0.0f, kOpenEnded);
        loop("Sounds/scenes/talks1", 0.0f, 13.3f)->fadeOutTime = 2.0f;
        break;
    case kTrailerScene:
        video(trailerPath, 0.0f, kOpenEnded);
        break;
    default:
        break; // scene 7 and every other number: no events
    }
}

void VideoScenePlayer::OnUpdate(float dt)
{
    clock += dt;
    for (int i = 0; i < events.GetCount(); ++i)
    {
        SceneEvent* event = events[i];
        // Start comes before the end check, so an event that begins and ends within one long step
        // is still started.
        if (!event->started && event->startTime <= clock)
            event->Start();
        if (!event->stopped && event->endTime <= clock && event->endTime > 0.0f)
            event->Stop();
        // The movie is updated after it stopped as well, so that its picture
        // goes on moving under the fade-out.
        if (event->started && (!event->stopped || i == 0))
            event->Update(dt, clock);
    }
    if ((events.IsEmpty() || events[0]->stopped) && !ending)
    {
        // Reached at most once per scene, when the movie has run out or passed its end time. If
        // that is at 20.0, open-ended events get 20.5, and a loop with a 0.5 s fade-out starts
        // fading at once.
        ending = true;
        for (SceneEvent* event : events)
            if (event->endTime <= 0.0f)
                event->endTime = clock + kTailSeconds;
    }
    // A fade-out due while the fade-in still runs waits for it.
    if (ending && !fade->IsRunning())
        StartFadeOut();
}

void VideoScenePlayer::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    const float width = GetWidth();
    // Shows wherever the movie leaves the screen free: 640 by 360 scaled by 1.6 covers 1024 by
    // 576, which leaves 192 of 768 rows.
    canvas->DrawImageStretched(nullptr, Color::Black(255), 0.0f, 0.0f, width, GetHeight());
    for (int i = 0; i < visualEvents.GetCount(); ++i)
    {
        VisualSceneEvent* event = visualEvents[i];
        // The movie is drawn whatever its state, so its first frame is there under the fade-in and
        // its picture stays under the fade-out.
        if (i == 0 || (event->started && !event->stopped))
            event->Draw(canvas);
    }

    Font* font = services.GetFont(kCaptionFont);
    if (font == nullptr)
        return;
    const WString caption = GetCommonText(kSkipCaptionText);
    const float x = width - 15.0f - static_cast<float>(font->GetTextWidth(caption));
    const float hovered = skipButton->IsHovered() ? 1.0f : 0.0f;
    // Under the mouse the white text moves one pixel up and left, and a
    // second shadow fills the place it left.
    if (hovered != 0.0f)
        font->DrawText(canvas, caption, x, 3.0f, Color::Black(150));
    // With x at 909, the plain caption has its shadow at 910, 4; hovered, the text is at 908, 2
    // with shadows at 910, 4 and 909, 3.
    font->DrawText(canvas, caption, x + 1.0f, 4.0f, Color::Black(150));
    font->DrawText(canvas, caption, x - hovered, 3.0f - hovered, Color::White(255));
}

void VideoScenePlayer::OnShow()
{
    SetFocus();
    Font* font = services.GetFont(kCaptionFont);
    const float captionWidth =
        font != nullptr ? static_cast<float>(font->GetTextWidth(GetCommonText(kSkipCaptionText)))
                        : 0.0f;
    const float fontHeight = font != nullptr ? static_cast<float>(font->height) : 0.0f;
    // The margins fit OnDraw: on a 1024 screen a caption 100 wide starts at 909 and the button at
    // 894, which leaves 15 pixels on either side. Without the font the button shrinks to 30 by 10.
    skipButton->SetSize(captionWidth + 30.0f, fontHeight + 10.0f);
    skipButton->SetPosition(GetWidth() - skipButton->GetWidth(), 0.0f);
    AddChild(skipButton.get());
}

void VideoScenePlayer::OnHide()
{
    // The player owns the button, so it is only detached here and can be added again at the next
    // OnShow.
    RemoveChild(skipButton.get());
}

void VideoScenePlayer::OnKeyDown(int key)
{
    if (key == platform::Key::Escape)
        Skip();
}

void VideoScenePlayer::OnButtonClicked(int32_t id)
{
    (void)id;
    Skip();
}

void VideoScenePlayer::Skip()
{
    // A running fade isn't interrupted. After a fade-in, the ending flag makes OnUpdate start the
    // fade-out; a fade-out already under way simply serves for the skip.
    if (!fade->IsRunning())
        StartFadeOut();
    ending = true;
    // The closing scene counts as the last of the intro; the trailer stays
    // the trailer.
    if (sceneIndex < 7)
        sceneIndex = kIntroEndScene;
}

void VideoScenePlayer::StartFadeOut()
{
    fade->FadeOut(Color::Black(255), kFadeSeconds, 0, true);
}

void VideoScenePlayer::OnFadeFinished(int32_t direction, int32_t id)
{
    (void)id;
    if (direction == ScreenFade::kDirectionOut)
        OnSceneFinished();
}

void VideoScenePlayer::OnSceneFinished()
{
    // The loops fall silent here, as their destructors stop the channels, before a level or the
    // next scene starts.
    DeleteEvents();
    if (sceneIndex == kTrailerScene)
    {
        Leave();
        career.QuitWithCode(0);
        return;
    }
    const int32_t next = sceneIndex + 1;
    if (next <= kIntroEndScene)
    {
        PlayScene(next);
        return;
    }
    Leave();
    // If the first career level has a save, it is resumed from there instead of started anew.
    if (career.SaveExists(false, 0, false))
        career.StartLevel({.index = 0, .kind = LevelKind::Career, .fromSave = true});
    else
        career.StartLevel({.index = 0, .kind = LevelKind::Career});
}

void VideoScenePlayer::DeleteEvents()
{
    for (SceneEvent* event : events)
        delete event;
    // Both lists must be emptied, or OnDraw would follow pointers to deleted events.
    events.RemoveAll();
    visualEvents.RemoveAll();
}

void VideoScenePlayer::Leave()
{
    if (GetParent() != nullptr)
        GetParent()->RemoveChild(this);
}
