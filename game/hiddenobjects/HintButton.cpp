/*
 * Layers the flash and the refill picture over the ordinary image button. readyFlash is the timer
 * they turn on: zero means no flash, Flash() lifts it above zero, OnUpdate runs it up to 1 and
 * back to zero, and OnDraw turns it into brightness and scale and may cut it short when it starts
 * the burst. The burst emitter is made on first show, owned by the button, and linked as a child
 * between OnShow and OnHide.
 */
#include "game/hiddenobjects/HintButton.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Font.h"
#include "framework/text/TextTable.h"
#include "game/app/common/GameServices.h"
#include "game/decor/ParticleEmitter.h"

#include <algorithm>

namespace
{
constexpr int kReadyBurstPreset = 6;
} // namespace

HintButton::HintButton(GameServices& services, EffectsLevelHost* level, int32_t id,
                       ButtonListener* listener)
    : ImageButton(services, id, listener), level(level),
      hintCaption(TextTable::Get("HOButtons.Hint"))
{
}

HintButton::~HintButton()
{
    // Members are freed before the base class destructor runs, so the emitter is unlinked first;
    // otherwise its parent would still hold a pointer to it.
    if (readyBurst != nullptr && readyBurst->GetParent() != nullptr)
        readyBurst->GetParent()->RemoveChild(readyBurst.get());
}

void HintButton::OnShow()
{
    ImageButton::OnShow();
    if (readyBurst == nullptr && level != nullptr)
    {
        readyBurst = std::make_unique<ParticleEmitter>(services, *level, kReadyBurstPreset, this);
        // The centre is taken from the size at the first show and is not worked out again on later
        // ones.
        readyBurst->SetPosition(GetWidth() / 2.0f, GetHeight() / 2.0f);
    }
    if (readyBurst != nullptr && readyBurst->GetParent() == nullptr)
        AddChild(readyBurst.get());
}

void HintButton::OnHide()
{
    ImageButton::OnHide();
    if (readyBurst != nullptr && readyBurst->GetParent() != nullptr)
        RemoveChild(readyBurst.get());
}

void HintButton::OnUpdate(float dt)
{
    ImageButton::OnUpdate(dt);
    if (readyFlash > 0.0f)
    {
        readyFlash += dt;
        if (readyFlash > 1.0f)
            readyFlash = 0.0f;
    }
}

void HintButton::OnDraw(Canvas* canvas)
{
    Bitmap* normal = GetStateImage(kStateNormal);
    // A source rectangle without width stands for the whole picture.
    const Rect source = normal != nullptr && GetSourceRect(kStateNormal).w <= 0.0f
                            ? Rect(0, 0, static_cast<float>(normal->GetWidth()),
                                   static_cast<float>(normal->GetHeight()))
                            : GetSourceRect(kStateNormal);
    {
        // Kept in a local because starting the burst zeroes readyFlash before the colour mode is
        // put back below.
        const bool flashing = readyFlash > 0.0f;
        CanvasStateGuard state(flashing ? canvas : nullptr);
        if (flashing)
        {
            // At 0.1, where Flash() starts, the grey is about 90 and the scale 1.09; near 1 they
            // sink to 0 and 1.
            const uint8_t g = static_cast<uint8_t>(
                std::clamp(static_cast<int>((1.0f - readyFlash) * 100.0f), 0, 255));
            canvas->SetSecondaryColor(Color(g, g, g, 255));
            canvas->SetColorMode(2);
            const float s = 1.0f + (1.0f - readyFlash) * 0.1f;
            canvas->ScaleAround(s, s, source.w / 2.0f, source.h / 2.0f);
            // The flash shows for the frame the burst starts in, and goes on
            // only while the burst of an earlier flash still runs.
            if (readyBurst != nullptr && !readyBurst->IsActive())
            {
                readyBurst->Start();
                readyFlash = 0.0f;
            }
        }
        ImageButton::OnDraw(canvas);
        if (flashing)
            canvas->SetColorMode(0);
    }
    if (IsDisabled() && normal != nullptr)
    {
        // With a picture 60 high, progress 0 gives offset 55, so 5 rows show; 0.5 gives 30, and 1
        // gives 5.
        const float o = FillOffset(rechargeProgress, source.h);
        canvas->DrawImagePart(Rect(source.x, source.y + o, source.w, source.h - o), normal,
                              Rect(0.0f, o, source.w, source.h - o));
    }
    if (!hintCaption.empty())
    {
        Font* font = services.GetFont("Fonts/TrebuchetMSBold10");
        if (font != nullptr)
        {
            const Rect box =
                GetCaptionRect().w > 0.0f ? GetCaptionRect() : Rect(0, 0, GetWidth(), GetHeight());
            font->DrawTextInRect(hintCaption, box, canvas, Color::White(), 15, 0.0f);
        }
    }
}
