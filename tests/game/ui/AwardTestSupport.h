#pragma once
// Doubles for the award popup and trophy tests: hosts that record the
// popup's calls and hand out a trophy animation built in code.
#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "game/ui/AwardHost.h"
#include "game/ui/TrophyHost.h"

#include <memory>
#include <string>
#include <vector>

namespace awards_test
{

// "Outline", "Gold/Normal", "Gold/Over", "Silver/Normal" and "Silver/Over",
// each of `frames` frames; frame i of sequence s cuts (i * 10, s * 10, 10, 10)
// out of one picture.
inline std::unique_ptr<Animation> MakeTrophies(int frames = 12)
{
    auto animation = std::make_unique<Animation>();
    auto* picture = new Bitmap();
    picture->width = 200;
    picture->height = 60;
    animation->textures.Add(picture);
    const char* names[] = {"Outline", "Gold/Normal", "Gold/Over", "Silver/Normal", "Silver/Over"};
    for (int s = 0; s < 5; ++s)
    {
        auto* sequence = new AnimationSequence();
        sequence->name = names[s];
        for (int i = 0; i < frames; ++i)
        {
            AnimationFrame frame;
            frame.image = picture;
            frame.rectangle = IntRect(i * 10, s * 10, 10, 10);
            sequence->frames.Add(frame);
        }
        animation->sequences.Add(sequence);
    }
    return animation;
}

// Both hosts of the popup in one: the calls of the award host and the
// trophy pictures.
class RecordingAwardHost : public AwardHost, public TrophyHost
{
public:
    Animation* GetTrophiesAnimation() override { return trophies; }
    void PauseGame() override { calls.push_back("pause"); }
    void ReleaseGame() override { calls.push_back("release"); }
    void ApplyItemBonuses() override { calls.push_back("bonuses"); }
    void SetItemAcquired(int item) override { calls.push_back("item " + std::to_string(item)); }

    Animation* trophies = nullptr;
    std::vector<std::string> calls;
};

} // namespace awards_test
