/*
 * Turns a text key into a line in Prepare, works out its opacity from the scene clock in Update
 * and draws it in black with that opacity.
 */
#include "game/app/video/SubtitleEvent.h"

#include "framework/core/Color.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/text/TextTable.h"
#include "game/app/common/GameServices.h"

SubtitleEvent::SubtitleEvent(const SceneEventServices& services, float startTime, float endTime,
                             const char* key)
    : VisualSceneEvent(services, startTime, endTime)
{
    // The cast to unsigned char keeps a byte above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char* c = key; c != nullptr && *c != 0; ++c)
        text += static_cast<char16_t>(static_cast<unsigned char>(*c));
    fadeInTime = 0.3f;
    fadeOutTime = 0.3f;
}

void SubtitleEvent::Prepare()
{
    text = TextTable::GetWide(text);
    rect = Rect(62.0f, 696.0f, 900.0f, 72.0f);
    if (services.game != nullptr)
        font = services.game->GetFont(kFontName);
}

void SubtitleEvent::Update(float dt, float time)
{
    (void)dt;
    const float sinceStart = time - startTime;
    // A line from 3.5 to 12.5 has alpha 0.5 at 3.65. Unlike the loop's, this fade-out has no test
    // for an open end, so a subtitle needs a positive end time.
    if (fadeInTime > sinceStart)
        alpha = sinceStart / fadeInTime;
    else if (fadeOutTime > endTime - time)
        alpha = (endTime - time) / fadeOutTime;
    else
        alpha = 1.0f;
}

void SubtitleEvent::Draw(Canvas* canvas)
{
    if (font == nullptr || canvas == nullptr)
        return;
    font->DrawTextInRect(text, rect, canvas, Color::Black(static_cast<int>(alpha * 255.0f)),
                         kAlignment, 0.0f);
}
