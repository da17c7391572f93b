#pragma once
// The hidden-object screen's hint button. While the hint recharges the button
// is disabled and its normal picture rises from the bottom over the disabled
// one as the recharge runs; once charged it flashes and releases a burst of
// particles.
#include "framework/core/WString.h"
#include "game/app/widgets/ImageButton.h"

#include <memory>

class EffectsLevelHost;
class ParticleEmitter;

class HintButton : public ImageButton
{
public:
    // `level` drives the ready burst (null: no burst).
    HintButton(GameServices& services, EffectsLevelHost* level, int32_t id,
               ButtonListener* listener);
    ~HintButton() override;

    void OnUpdate(float dt) override;
    void OnDraw(Canvas* canvas) override;
    void OnShow() override;
    void OnHide() override;

    // 0 to 1, written by the screen while the hint recharges.
    void SetRechargeProgress(float progress) { rechargeProgress = progress; }
    // Starts the ready flash.
    void Flash() { readyFlash = 0.1f; }
    // The rows of the normal picture shown over the disabled one, from the
    // top of the picture: the part below this offset is drawn.
    static float FillOffset(float progress, float pictureHeight)
    {
        return (1.0f - progress) * (pictureHeight - 10.0f) + 5.0f;
    }

private:
    EffectsLevelHost* level;
    float rechargeProgress = 0.0f;
    float readyFlash = 0.0f;
    std::unique_ptr<ParticleEmitter> readyBurst;
    WString hintCaption;
};
