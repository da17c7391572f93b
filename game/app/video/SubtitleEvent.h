#pragma once
// One localised line of a video scene, drawn centred in the subtitle panel
// and faded in and out over 0.3 s.
#include "framework/core/WString.h"
#include "game/app/video/SceneEvent.h"

class Font;

class SubtitleEvent : public VisualSceneEvent
{
public:
    static constexpr const char* kFontName = "Fonts/Video";
    // Centred horizontally and vertically.
    static constexpr int kAlignment = 15;

    // `key` is the text table's key of the line.
    SubtitleEvent(const SceneEventServices& services, float startTime, float endTime,
                  const char* key);

    // Looks the line up and places it over the panel.
    void Prepare() override;
    void Update(float dt, float time) override;
    void Draw(Canvas* canvas) override;

    // The key until prepared, then the text.
    WString text;
    Font* font = nullptr;
};
