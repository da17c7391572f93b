#pragma once
// Which picture a pile of goods shows, where the player sees it: the pile is
// drawn on a recording device, and the picture it hands over is looked up
// among "Images/Items/Pack/Food0".."Food4" (and Gold, Wood) of the level's
// services; its number is the picture's index.
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/GameServices.h"
#include "game/collectables/Collectable.h"
#include "game/level/LevelScreen.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/RecordingDevice.h"

#include <string>

class PilePictures
{
public:
    // The pile pictures of every kind, as the game data has them, among the
    // test's images; add them before the piles are made.
    static void AddTo(FakeGameServices& services)
    {
        for (const char* kind : kKinds)
            for (int index = 0; index <= Collectable::MaxPileImage; ++index)
                services.AddImage(Name(kind, index), 40, 30);
    }

    // The index of the pile picture the pile draws; -1 when it draws none.
    int Shown(Collectable& pile)
    {
        LevelScreen* level = pile.GetLevel();
        if (level == nullptr)
            return -1;
        device.RecordAfresh([&](Canvas* canvas) { pile.DrawEntity(canvas); });
        for (const char* kind : kKinds)
            for (int index = 0; index <= Collectable::MaxPileImage; ++index)
            {
                Bitmap* picture = level->GetServices().GetImage(Name(kind, index).c_str());
                if (picture != nullptr && !device.With(picture).empty())
                    return index;
            }
        return -1;
    }

private:
    static constexpr const char* kKinds[] = {"Food", "Gold", "Wood"};
    static std::string Name(const char* kind, int index)
    {
        return std::string("Images/Items/Pack/") + kind + std::to_string(index);
    }

    RecordingDevice device;
};
